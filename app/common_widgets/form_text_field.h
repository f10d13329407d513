#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"

class QLabel;
class QLineEdit;
class QHBoxLayout;

namespace tarvano::kundali {
class TextController;
}

namespace tarvano::widgets {

class FieldFrame;

// A one-line field of the birth-data forms, in the look of the shared text
// field (outlines greyMedium radius 8, brand radius 10 with focus, red 2 px
// on error, the message under the box), that takes the width its layout
// gives it, or a share of the window width when widthFraction is set. Its
// text is bound to a TextController both ways.
class APP_EXPORT FormTextField : public QWidget {
 public:
  struct Options {
    QString hintText;        // shown as given (translate before)
    // What a screen reader calls the field (translated, like its label
    // would be); the hint when empty.
    QString accessibleName;
    QString prefixIconPath;  // SVG asset before the text
    std::function<std::optional<QString>(const QString&)> validator;
    // Applied to every edit (typed or pasted) before it is kept.
    std::function<QString(const QString&)> inputFilter;
    // After every edit by the user (not after programmatic changes).
    std::function<void(const QString&)> onChanged;
    // Enter.
    std::function<void()> onSubmitted;
    // A mouse press in the text.
    std::function<void()> onTap;
    bool centerText = false;
    bool borderless = false;
    bool enableInteractiveSelection = true;
    // A share of the window width, or the layout's width when unset.
    std::optional<double> widthFraction;
    // Fixed colours for a field on a surface of its own (the first run keeps
    // its light card in the dark theme); the theme's when unset.
    std::optional<QColor> textColor;
    std::optional<QColor> hintColor;
  };

  explicit FormTextField(Options options, QWidget* parent = nullptr);
  ~FormTextField() override;

  void bind(std::shared_ptr<kundali::TextController> controller);
  const std::shared_ptr<kundali::TextController>& controller() const { return controller_; }

  QString text() const;
  QLineEdit* lineEdit() const { return line_; }
  FieldFrame* frame() const { return frame_; }
  QLabel* errorLabel() const { return errorLabel_; }
  // A widget after the text, inside the box (taken over).
  void addSuffix(QWidget* widget);

  // Runs the validator and shows or clears its message.
  bool validate();
  std::optional<QString> errorText() const { return error_; }
  // Runs the validator again when an error is shown (after the text changed).
  void revalidateIfShown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyStyle();
  void updateWidth();
  void edited(const QString& text);

  Options options_;
  std::shared_ptr<kundali::TextController> controller_;
  FieldFrame* frame_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  QLineEdit* line_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  std::optional<QString> error_;
  bool syncing_ = false;
};

}  // namespace tarvano::widgets
