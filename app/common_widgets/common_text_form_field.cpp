/*
 * Builds a form field from a set of options: an optional label above a box that holds the framed
 * editor and an error line. The editor is a QLineEdit or, for more than one line, a
 * QPlainTextEdit, and the other methods reach it through editor(), text() and setText(). Typed
 * text runs through edited(): formatters first, then the bound controller, then onChanged, then a
 * new check if an error is showing. Changes made on the controller come back through the
 * connection set up in bind(). The flags formatting_ and syncing_ mark the field's own writes, so
 * that the two directions do not set each other off.
 */
#include "common_widgets/common_text_form_field.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common_widgets/field_frame.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "features/kundali/kundali_form_data.h"
#include "styles/app_colors.h"
#include "styles/styles.h"

namespace tarvano::widgets {

using styles::AppColors;
using styles::Styles;
using styles::TextStyle;

namespace {

const QColor kErrorOutline = QColor::fromRgba(0xFFF44336);
constexpr int kPrefixBox = 48;
constexpr int kPrefixIcon = 24;
// Twelve at the sides, sixteen above and below: a 56-high single line.
const QMargins kDefaultPadding(12, 16, 12, 16);
// Dense fields have no padding above or below by default, so this minimum gives the line its
// height.
constexpr int kDenseHeight = 46;

}  // namespace

CommonTextFormField::CommonTextFormField(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  // A widthFraction that is not finite, such as infinity, asks for all the width the parent gives.
  const bool fullWidth = !std::isfinite(options_.widthFraction);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!fullWidth) column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (options_.label) column->addWidget(options_.label, 0, Qt::AlignLeft);

  box_ = new QWidget(this);
  auto* boxColumn = new QVBoxLayout(box_);
  boxColumn->setContentsMargins(0, 0, 0, 0);
  // The gap between frame and error text; a hidden label takes up neither space nor gap.
  boxColumn->setSpacing(4);
  if (fullWidth) {
    column->addWidget(box_);
  } else {
    column->addWidget(box_, 0, Qt::AlignLeft);
  }

  frame_ = new FieldFrame(box_);
  row_ = new QHBoxLayout(frame_);
  const bool prefixed = !options_.prefixIconPath.isEmpty();
  row_->setContentsMargins(0, 0, options_.dense ? 8 : 0, 0);
  row_->setSpacing(0);
  boxColumn->addWidget(frame_);

  if (prefixed) {
    QColor tint = Styles::current().colorScheme.tertiary;
    tint.setAlphaF(0.6f);
    auto* holder = new QWidget(frame_);
    holder->setFixedWidth(kPrefixBox);
    auto* l = new QHBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new SvgIcon(options_.prefixIconPath, QSize(kPrefixIcon, kPrefixIcon), tint, holder), 0,
                 Qt::AlignCenter);
    row_->addWidget(holder);
  }

  auto* padded = new QWidget(frame_);
  auto* paddedLayout = new QVBoxLayout(padded);
  // With a prefix no left padding is needed: the 24 icon centred in its 48 box already leaves 12
  // on its right.
  const QMargins densePadding(prefixed ? 0 : 12, 0, 0, 0);
  paddedLayout->setContentsMargins(options_.contentPadding.value_or(options_.dense ? densePadding : kDefaultPadding));
  // The stretch of 1 gives the editor all spare width, while prefix and suffix keep their own.
  row_->addWidget(padded, 1);

  const QString hint = translated(options_.hintText, this);
  // obscureText, centerText and onEditingComplete are read only in the single-line branch.
  if (options_.maxLines > 1) {
    multi_ = new QPlainTextEdit(padded);
    multi_->setFrameShape(QFrame::NoFrame);
    // No scroll bars are needed, as updateMultiLineHeight() grows the editor with its text.
    multi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    multi_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    multi_->document()->setDocumentMargin(0);
    multi_->setTabChangesFocus(true);
    multi_->setPlaceholderText(hint);
    multi_->setPlainText(options_.initialText);
    if (!options_.enableInteractiveSelection) multi_->setContextMenuPolicy(Qt::NoContextMenu);
    paddedLayout->addWidget(multi_);
    // Connected after the initial text is set, so that text does not reach onChanged. Unlike
    // textEdited below, textChanged also fires for setPlainText(), which is why writes from code
    // set formatting_.
    connect(multi_, &QPlainTextEdit::textChanged, this, [this] { edited(multi_->toPlainText()); });
    // The plain-text layout measures its height in lines.
    connect(multi_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateMultiLineHeight(); });
    frame_->setEditor(multi_);
  } else {
    line_ = new QLineEdit(padded);
    line_->setFrame(false);
    // A style sheet on any page around the field would otherwise paint the
    // text's box white over the field's own fill.
    line_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    line_->setPlaceholderText(hint);
    line_->setText(options_.initialText);
    if (options_.dense) line_->setMinimumHeight(kDenseHeight);
    if (options_.obscureText) line_->setEchoMode(QLineEdit::Password);
    if (options_.centerText) line_->setAlignment(Qt::AlignCenter);
    if (!options_.enableInteractiveSelection) line_->setContextMenuPolicy(Qt::NoContextMenu);
    paddedLayout->addWidget(line_);
    // textEdited reports the user's edits only, so setText() on the line does not come back here.
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& t) { edited(t); });
    connect(line_, &QLineEdit::returnPressed, this, [this] {
      if (options_.onEditingComplete) options_.onEditingComplete();
    });
    frame_->setEditor(line_);
  }
  editor()->installEventFilter(this);
  // A reader names the field as asked, else by its label, else by its hint.
  QWidget* named = editor();
  if (!options_.accessibleName.isEmpty()) {
    named->setAccessibleName(options_.accessibleName);
  } else if (auto* label = qobject_cast<QLabel*>(options_.label); label && !label->text().isEmpty()) {
    named->setAccessibleName(label->text());
  } else if (!hint.isEmpty()) {
    named->setAccessibleName(hint);
  }

  if (options_.suffix) addSuffix(options_.suffix);

  errorLabel_ = new QLabel(box_);
  errorLabel_->setWordWrap(true);
  errorLabel_->hide();
  boxColumn->addWidget(errorLabel_);

  setFocusProxy(editor());
  // Needs the editor and the error label, so it must come after both are built.
  applyStyle();
  if (fullWidth) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    new WindowSizeWatcher(this, [this] { updateWidth(); });
    // The watcher is there for later changes; this call sets the first width.
    updateWidth();
  }
}

CommonTextFormField::~CommonTextFormField() = default;

void CommonTextFormField::bind(std::shared_ptr<kundali::TextController> controller) {
  // Without this a replaced controller would go on writing into the field. Binding null just
  // detaches and leaves the text as it is.
  if (controller_) disconnect(controller_.get(), nullptr, this, nullptr);
  controller_ = std::move(controller);
  if (!controller_) return;
  // Keeps the multi-line editor's textChanged from sending the controller's own text back and
  // calling onChanged.
  formatting_ = true;
  setText(controller_->text());
  formatting_ = false;
  connect(controller_.get(), &kundali::TextController::changed, this, [this](const QString& value) {
    // Skips the echo of a value that edited() is just handing over, and equal text, since writing
    // it again would move the cursor.
    if (syncing_ || text() == value) return;
    // A replaced value puts the cursor after its last character.
    formatting_ = true;
    setText(value);
    formatting_ = false;
    revalidateIfShown();
  });
}

void CommonTextFormField::addSuffix(QWidget* widget) {
  widget->setParent(frame_);
  row_->addWidget(widget, 0, Qt::AlignVCenter);
}

QWidget* CommonTextFormField::editor() const {
  // The constructor creates exactly one of the two editors.
  return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_);
}

QString CommonTextFormField::text() const { return line_ ? line_->text() : multi_->toPlainText(); }

void CommonTextFormField::setText(const QString& text) {
  if (line_) {
    line_->setText(text);
  } else {
    multi_->setPlainText(text);
  }
}

void CommonTextFormField::edited(const QString& typed) {
  if (formatting_) return;
  QString value = typed;
  // Formatters run in order, each on the result of the one before.
  for (const Formatter& f : options_.inputFormatters) value = f(value);
  if (value != typed) {
    // The cursor stays where it was, less what was dropped before it.
    const int cursor = line_ ? line_->cursorPosition() - int(typed.size() - value.size()) : 0;
    formatting_ = true;
    setText(value);
    if (line_) line_->setCursorPosition(std::clamp(cursor, 0, int(value.size())));
    formatting_ = false;
    // With "12" in the controller, a typed "a" that a formatter drops gives "12" again, so neither
    // onChanged nor the validator runs.
    if (controller_ && controller_->text() == value) return;  // nothing kept changed
  }
  if (controller_) {
    syncing_ = true;
    controller_->setText(value);
    syncing_ = false;
  }
  // Called after the controller is updated, so a callback that reads the controller finds the new
  // value.
  if (options_.onChanged) options_.onChanged(value);
  revalidateIfShown();
}

void CommonTextFormField::revalidateIfShown() {
  // A field that has not failed a check stays quiet while the user types; once an error shows,
  // each edit checks again and clears it as soon as the text passes.
  if (error_) validate();
}

bool CommonTextFormField::validate() {
  // Without a validator the field counts as valid, and an error from before is cleared.
  error_ = options_.validator ? options_.validator(text()) : std::nullopt;
  frame_->setError(error_.has_value());
  errorLabel_->setText(error_.value_or(QString()));
  errorLabel_->setVisible(error_.has_value());
  return !error_.has_value();
}

bool CommonTextFormField::eventFilter(QObject* watched, QEvent* event) {
  // The press is only observed: it is passed on, so the editor still handles it.
  if (watched == editor() && event->type() == QEvent::MouseButtonPress && options_.onTap) options_.onTap();
  return QWidget::eventFilter(watched, event);
}

void CommonTextFormField::applyStyle() {
  const styles::ThemeData& theme = Styles::current();
  if (options_.borderless) {
    const FieldFrame::Outline none{Qt::transparent, 0, 8};
    frame_->setOutlines(none, none, none);
  } else {
    frame_->setOutlines({AppColors::greyMedium(), 1, 8}, {AppColors::brand(), 1, 10}, {kErrorOutline, 2, 8});
  }
  frame_->setFill(options_.fillColor);

  // A text field's own text is the title-medium role.
  TextStyle text = options_.textStyle.value_or(theme.textTheme.titleMedium);
  if (options_.textColor) text = text.withColor(*options_.textColor);
  // The first one set wins: the hintColor option, the theme's hint colour, then onSurface at 60 %.
  QColor hintColor = options_.hintColor.value_or(theme.hint.value_or([&] {
    QColor c = theme.colorScheme.onSurface;
    c.setAlphaF(0.6f);
    return c;
  }()));
  TextStyle hint = options_.hintStyle.value_or(text.withColor(hintColor));
  // An explicit hintColor also overrides the colour inside hintStyle.
  if (options_.hintColor) hint = hint.withColor(*options_.hintColor);

  QWidget* e = editor();
  e->setFont(text.font());
  QPalette pal = e->palette();
  // Lets the fill painted by the frame show through the editor.
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, text.color);
  pal.setColor(QPalette::PlaceholderText, hint.color.isValid() ? hint.color : hintColor);
  pal.setColor(QPalette::Highlight, theme.selection);
  pal.setColor(QPalette::HighlightedText, text.color);
  e->setPalette(pal);
  if (multi_) multi_->viewport()->setAutoFillBackground(false);

  QColor errorColor = theme.colorScheme.error;
  errorLabel_->setFont(theme.textTheme.bodySmall.font());
  QPalette errorPal = errorLabel_->palette();
  errorPal.setColor(QPalette::WindowText, errorColor);
  errorLabel_->setPalette(errorPal);
  // The font may have changed, and the multi-line height is computed from its line spacing.
  updateMultiLineHeight();
}

void CommonTextFormField::setFixedBoxWidth(std::optional<int> width) {
  fixedBoxWidth_ = width;
  updateWidth();
}

void CommonTextFormField::updateWidth() {
  // Lifts the limits an earlier setFixedBoxWidth() left behind, so that passing nullopt gives a
  // full-width field its stretch back.
  if (!std::isfinite(options_.widthFraction) && !fixedBoxWidth_) {
    box_->setMinimumWidth(0);
    box_->setMaximumWidth(QWIDGETSIZE_MAX);
    return;
  }
  // A fixed width goes before the fraction, also when the window changes its size.
  if (fixedBoxWidth_) {
    box_->setFixedWidth(std::max(*fixedBoxWidth_, 0));
    return;
  }
  const int w = static_cast<int>(std::lround(BuildContextEx::getWidth(this, options_.widthFraction)));
  box_->setFixedWidth(std::max(w, 0));
}

void CommonTextFormField::updateMultiLineHeight() {
  if (!multi_) return;
  // Never fewer lines than maxLines, and no upper limit.
  const QFontMetricsF fm(multi_->font());
  const int counted = static_cast<int>(std::ceil(multi_->document()->documentLayout()->documentSize().height()));
  const int lines = std::max(counted, options_.maxLines);
  // With maxLines 3 and a line spacing of 19.5, one line of text still gets ceil(58.5) + 2 = 61,
  // while five lines get ceil(97.5) + 2 = 100.
  multi_->setFixedHeight(static_cast<int>(std::ceil(lines * fm.lineSpacing())) + 2);
}

void CommonTextFormField::changeEvent(QEvent* event) {
  // Follows a theme change. applyStyle() sets the palettes of the editor and the error label, not
  // of this widget, so those calls do not lead back here.
  if (event->type() == QEvent::PaletteChange) applyStyle();
  QWidget::changeEvent(event);
}

}  // namespace tarvano::widgets
