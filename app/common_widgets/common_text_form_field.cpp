#include "common_widgets/common_text_form_field.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/field_frame.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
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

}  // namespace

CommonTextFormField::CommonTextFormField(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (options_.label) column->addWidget(options_.label, 0, Qt::AlignLeft);

  box_ = new QWidget(this);
  auto* boxColumn = new QVBoxLayout(box_);
  boxColumn->setContentsMargins(0, 0, 0, 0);
  boxColumn->setSpacing(4);
  column->addWidget(box_, 0, Qt::AlignLeft);

  frame_ = new FieldFrame(box_);
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  boxColumn->addWidget(frame_);

  if (!options_.prefixIconPath.isEmpty()) {
    QColor tint = Styles::current().colorScheme.tertiary;
    tint.setAlphaF(0.6f);
    auto* holder = new QWidget(frame_);
    holder->setFixedWidth(kPrefixBox);
    auto* l = new QHBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new SvgIcon(options_.prefixIconPath, QSize(kPrefixIcon, kPrefixIcon), tint, holder), 0,
                 Qt::AlignCenter);
    row->addWidget(holder);
  }

  auto* padded = new QWidget(frame_);
  auto* paddedLayout = new QVBoxLayout(padded);
  paddedLayout->setContentsMargins(options_.contentPadding.value_or(kDefaultPadding));
  row->addWidget(padded, 1);

  if (options_.maxLines > 1) {
    multi_ = new QPlainTextEdit(padded);
    multi_->setFrameShape(QFrame::NoFrame);
    multi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    multi_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    multi_->document()->setDocumentMargin(0);
    multi_->setTabChangesFocus(true);
    multi_->setPlaceholderText(translated(options_.hintText, this));
    multi_->setPlainText(options_.initialText);
    if (!options_.enableInteractiveSelection) multi_->setContextMenuPolicy(Qt::NoContextMenu);
    paddedLayout->addWidget(multi_);
    connect(multi_, &QPlainTextEdit::textChanged, this, [this] { edited(multi_->toPlainText()); });
    // The plain-text layout measures its height in lines.
    connect(multi_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateMultiLineHeight(); });
    frame_->setEditor(multi_);
  } else {
    line_ = new QLineEdit(padded);
    line_->setFrame(false);
    line_->setPlaceholderText(translated(options_.hintText, this));
    line_->setText(options_.initialText);
    if (options_.obscureText) line_->setEchoMode(QLineEdit::Password);
    if (options_.centerText) line_->setAlignment(Qt::AlignCenter);
    if (!options_.enableInteractiveSelection) line_->setContextMenuPolicy(Qt::NoContextMenu);
    paddedLayout->addWidget(line_);
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& t) { edited(t); });
    connect(line_, &QLineEdit::returnPressed, this, [this] {
      if (options_.onEditingComplete) options_.onEditingComplete();
    });
    frame_->setEditor(line_);
  }
  // A reader names the field by its label; without one, by its hint.
  QWidget* named = line_ ? static_cast<QWidget*>(line_) : multi_;
  if (auto* label = qobject_cast<QLabel*>(options_.label); label && !label->text().isEmpty()) {
    named->setAccessibleName(label->text());
  } else if (!options_.hintText.isEmpty()) {
    named->setAccessibleName(translated(options_.hintText, this));
  }

  if (options_.suffix) {
    options_.suffix->setParent(frame_);
    row->addWidget(options_.suffix, 0, Qt::AlignVCenter);
  }

  errorLabel_ = new QLabel(box_);
  errorLabel_->setWordWrap(true);
  errorLabel_->hide();
  boxColumn->addWidget(errorLabel_);

  setFocusProxy(editor());
  applyStyle();
  new WindowSizeWatcher(this, [this] { updateWidth(); });
  updateWidth();
}

QWidget* CommonTextFormField::editor() const {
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

void CommonTextFormField::edited(const QString& text) {
  if (formatting_) return;
  QString value = text;
  for (const Formatter& f : options_.inputFormatters) value = f(value);
  if (value != text) {
    formatting_ = true;
    setText(value);
    if (line_) line_->setCursorPosition(static_cast<int>(value.size()));
    formatting_ = false;
  }
  if (options_.onChanged) options_.onChanged(value);
}

bool CommonTextFormField::validate() {
  error_ = options_.validator ? options_.validator(text()) : std::nullopt;
  frame_->setError(error_.has_value());
  errorLabel_->setText(error_.value_or(QString()));
  errorLabel_->setVisible(error_.has_value());
  return !error_.has_value();
}

void CommonTextFormField::applyStyle() {
  const styles::ThemeData& theme = Styles::current();
  frame_->setOutlines({AppColors::greyMedium(), 1, 8}, {AppColors::brand(), 1, 10}, {kErrorOutline, 2, 8});
  frame_->setFill(options_.fillColor);

  // A text field's own text is the title-medium role.
  const TextStyle text = options_.textStyle.value_or(theme.textTheme.titleMedium);
  QColor hintColor = theme.hint.value_or([&] {
    QColor c = theme.colorScheme.onSurface;
    c.setAlphaF(0.6f);
    return c;
  }());
  const TextStyle hint = options_.hintStyle.value_or(text.withColor(hintColor));

  QWidget* e = editor();
  e->setFont(text.font());
  QPalette pal = e->palette();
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
  updateMultiLineHeight();
}

void CommonTextFormField::setFixedBoxWidth(std::optional<int> width) {
  fixedBoxWidth_ = width;
  updateWidth();
}

void CommonTextFormField::updateWidth() {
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
  multi_->setFixedHeight(static_cast<int>(std::ceil(lines * fm.lineSpacing())) + 2);
}

void CommonTextFormField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) applyStyle();
  QWidget::changeEvent(event);
}

}  // namespace tarvano::widgets
