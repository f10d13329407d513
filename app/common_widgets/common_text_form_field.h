#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "styles/text_style.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tarvano::widgets {

class FieldFrame;

struct TextFieldOptions {
  // The message for an invalid text, nothing for a valid one.
  using Validator = std::function<std::optional<QString>(const QString&)>;
  using Formatter = std::function<QString(const QString&)>;

  QString hintText;
  Validator validator;
  QString initialText;
  // An SVG asset before the text, tinted in the scheme's tertiary colour
  // at 60 % opacity.
  QString prefixIconPath;
  double widthFraction = 0.3;
  QWidget* suffix = nullptr;  // taken over by the field
  std::optional<styles::TextStyle> textStyle;
  std::optional<styles::TextStyle> hintStyle;
  QWidget* label = nullptr;  // taken over by the field
  bool obscureText = false;
  // Applied in order to every edit.
  std::vector<Formatter> inputFormatters;
  std::function<void(const QString&)> onChanged;
  int maxLines = 1;
  std::optional<QMargins> contentPadding;
  std::optional<QColor> fillColor;
  bool centerText = false;
  // Enter in a single-line field.
  std::function<void()> onEditingComplete;
  bool enableInteractiveSelection = true;
};

// The themed text field: an optional label above a box of width = window
// width x widthFraction holding the editor. Outlines: greyMedium radius 8
// when idle, brand radius 10 with focus, red (FFF44336) 2 px when validate()
// found an error, whose message then shows under the box. With maxLines
// above 1 the field starts that many lines tall and grows with its text;
// with 1 it is a single line that never wraps.
class APP_EXPORT CommonTextFormField : public QWidget {
 public:
  using Options = TextFieldOptions;
  using Validator = TextFieldOptions::Validator;
  using Formatter = TextFieldOptions::Formatter;

  explicit CommonTextFormField(Options options = {}, QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  // A width in pixels in place of the window-width fraction (none goes
  // back to the fraction).
  void setFixedBoxWidth(std::optional<int> width);

  // Runs the validator: shows its message (and the error outline) or clears
  // them. True when the text is valid (or there is no validator).
  bool validate();
  std::optional<QString> errorText() const { return error_; }

  // The editor: a QLineEdit for one line, a QPlainTextEdit for more.
  QWidget* editor() const;
  QLineEdit* lineEdit() const { return line_; }
  QPlainTextEdit* textEdit() const { return multi_; }
  FieldFrame* frame() const { return frame_; }
  QLabel* errorLabel() const { return errorLabel_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyStyle();
  void updateWidth();
  void updateMultiLineHeight();
  void edited(const QString& text);

  Options options_;
  FieldFrame* frame_ = nullptr;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  QWidget* box_ = nullptr;
  std::optional<QString> error_;
  std::optional<int> fixedBoxWidth_;
  bool formatting_ = false;
};

}  // namespace tarvano::widgets
