#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tarvano::kundali {

// A caption above either a text box or, for a drop-down, a full-width
// selection over items; both dense, white-filled and outlined.
class APP_EXPORT CustomTextBox : public QWidget {
 public:
  enum class Keyboard { text, number };

  struct Options {
    QString label;  // no caption when empty
    QString hint;
    Keyboard keyboardType = Keyboard::text;
    bool isDropdown = false;
    // Drop-down entries: the shown text and the value it stands for.
    QStringList items;
    QStringList values;
    std::optional<QString> value;
    // A choice in the drop-down (never called for none).
    std::function<void(const QString& value)> onChanged;
    bool elideItems = false;
  };

  explicit CustomTextBox(Options options, QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return line_; }
  QComboBox* comboBox() const { return combo_; }
  QLabel* caption() const { return caption_; }
  // Shows the entry of that value (none: the hint).
  void setValue(const std::optional<QString>& value);

 private:
  Options options_;
  QLabel* caption_ = nullptr;
  QLineEdit* line_ = nullptr;
  QComboBox* combo_ = nullptr;
};

}  // namespace tarvano::kundali
