#pragma once

#include <QColor>
#include <QFrame>

#include <optional>

#include "app_export.h"

namespace tarvano::widgets {

// The outlined box of a text field: one outline when idle, one when the
// field has focus, one when it shows an error; an optional fill. The owner
// puts the editor and its icons in layout().
class APP_EXPORT FieldFrame : public QFrame {
 public:
  struct Outline {
    QColor color;
    double width = 1;
    double radius = 8;
  };

  explicit FieldFrame(QWidget* parent = nullptr);

  void setOutlines(const Outline& idle, const Outline& focused, const Outline& error);
  void setFill(std::optional<QColor> fill);
  // The widget whose focus counts as the field's.
  void setEditor(QWidget* editor);
  void setError(bool error);
  bool hasError() const { return error_; }
  bool hasEditorFocus() const { return focused_; }
  // The outline in force now.
  const Outline& currentOutline() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Outline idle_, focused_outline_, error_outline_;
  std::optional<QColor> fill_;
  QWidget* editor_ = nullptr;
  bool focused_ = false;
  bool error_ = false;
};

}  // namespace tarvano::widgets
