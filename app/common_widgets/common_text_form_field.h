#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "styles/text_style.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tarvano::kundali {
class TextController;
}

namespace tarvano::widgets {

class FieldFrame;

struct TextFieldOptions {
  // The message for an invalid text, nothing for a valid one.
  using Validator = std::function<std::optional<QString>(const QString&)>;
  using Formatter = std::function<QString(const QString&)>;

  QString hintText;
  // What a screen reader calls the field (translated); the label's text or
  // the hint when empty.
  QString accessibleName;
  Validator validator;
  QString initialText;
  // An SVG asset before the text, tinted in the scheme's tertiary colour
  // at 60 % opacity.
  QString prefixIconPath;
  // A share of the window width; infinity takes the width the layout gives.
  double widthFraction = 0.3;
  QWidget* suffix = nullptr;  // taken over by the field
  std::optional<styles::TextStyle> textStyle;
  std::optional<styles::TextStyle> hintStyle;
  // Fixed colours over the theme's text style, for a field on a surface of
  // its own (the first run keeps its light card in the dark theme).
  std::optional<QColor> textColor;
  std::optional<QColor> hintColor;
  QWidget* label = nullptr;  // taken over by the field
  bool obscureText = false;
  // Applied in order to every edit (typed or pasted) before it is kept.
  std::vector<Formatter> inputFormatters;
  // After every edit by the user (not after programmatic changes).
  std::function<void(const QString&)> onChanged;
  int maxLines = 1;
  std::optional<QMargins> contentPadding;
  std::optional<QColor> fillColor;
  bool centerText = false;
  // No outline in any state.
  bool borderless = false;
  // The birth-data forms' box: 46 high, the text 12 from the start (right
  // after a prefix icon) and 8 from the end.
  bool dense = false;
  // Enter in a single-line field.
  std::function<void()> onEditingComplete;
  // A mouse press in the text.
  std::function<void()> onTap;
  bool enableInteractiveSelection = true;
};

// The themed text field of every form: an optional label above a box of
// width = window width x widthFraction (or the layout's width) holding the
// editor. Outlines: greyMedium radius 8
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
  ~CommonTextFormField() override;

  QString text() const;
  void setText(const QString& text);
  // Keeps the text and the controller's text the same both ways.
  void bind(std::shared_ptr<kundali::TextController> controller);
  const std::shared_ptr<kundali::TextController>& controller() const { return controller_; }
  // A widget after the text, inside the box (taken over).
  void addSuffix(QWidget* widget);
  // A width in pixels in place of the window-width fraction (none goes
  // back to the fraction).
  void setFixedBoxWidth(std::optional<int> width);

  // Runs the validator: shows its message (and the error outline) or clears
  // them. True when the text is valid (or there is no validator).
  bool validate();
  std::optional<QString> errorText() const { return error_; }
  // Runs the validator again when an error is shown, so the error goes as
  // soon as the text is right; a field without one stays quiet.
  void revalidateIfShown();

  // The editor: a QLineEdit for one line, a QPlainTextEdit for more.
  QWidget* editor() const;
  QLineEdit* lineEdit() const { return line_; }
  QPlainTextEdit* textEdit() const { return multi_; }
  FieldFrame* frame() const { return frame_; }
  QLabel* errorLabel() const { return errorLabel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyStyle();
  void updateWidth();
  void updateMultiLineHeight();
  void edited(const QString& text);

  Options options_;
  std::shared_ptr<kundali::TextController> controller_;
  FieldFrame* frame_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  QWidget* box_ = nullptr;
  std::optional<QString> error_;
  std::optional<int> fixedBoxWidth_;
  bool formatting_ = false;
  bool syncing_ = false;
};

}  // namespace tarvano::widgets
