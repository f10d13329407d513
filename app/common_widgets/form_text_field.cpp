/*
 * Builds a framed line edit with an optional icon and an error label below, and keeps its text in
 * step with a shared controller. A user's edit runs through the input filter, then to the
 * controller, then to onChanged, and last to the validator if an error is showing. A change made
 * in the controller comes back through the connection set up in bind and does not call onChanged.
 * The frame gets only the error flag from here; it follows the focus itself.
 */
#include "common_widgets/form_text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common_widgets/field_frame.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "features/kundali/kundali_form_data.h"
#include "styles/app_colors.h"
#include "styles/styles.h"

namespace tarvano::widgets {

using styles::AppColors;
using styles::Styles;

namespace {

const QColor kErrorOutline = QColor::fromRgba(0xFFF44336);
constexpr int kPrefixBox = 44;
constexpr int kPrefixIcon = 22;

}  // namespace

FormTextField::FormTextField(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  frame_ = new FieldFrame(this);
  row_ = new QHBoxLayout(frame_);
  // With an icon the left margin is zero, as the icon's 44 pixel holder already sets the text off
  // from the edge.
  row_->setContentsMargins(options_.prefixIconPath.isEmpty() ? 12 : 0, 0, 8, 0);
  row_->setSpacing(0);
  column->addWidget(frame_);

  if (!options_.prefixIconPath.isEmpty()) {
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

  line_ = new QLineEdit(frame_);
  line_->setFrame(false);
  // A style sheet on any page around the field would otherwise paint the
  // text's box white over the field's own fill.
  line_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
  line_->setPlaceholderText(options_.hintText);
  line_->setAccessibleName(options_.accessibleName.isEmpty() ? options_.hintText : options_.accessibleName);
  line_->setMinimumHeight(46);
  if (options_.centerText) line_->setAlignment(Qt::AlignCenter);
  if (!options_.enableInteractiveSelection) line_->setContextMenuPolicy(Qt::NoContextMenu);
  row_->addWidget(line_, 1);
  frame_->setEditor(line_);
  // The frame filters the same line edit for focus. Neither filter consumes events, so both see
  // them and the line edit still gets them.
  line_->installEventFilter(this);

  // textEdited is not emitted by setText, so writing the filtered text back in edited() does not
  // call it again.
  connect(line_, &QLineEdit::textEdited, this, [this](const QString& t) { edited(t); });
  connect(line_, &QLineEdit::returnPressed, this, [this] {
    if (options_.onSubmitted) options_.onSubmitted();
  });

  errorLabel_ = new QLabel(this);
  errorLabel_->setWordWrap(true);
  errorLabel_->hide();
  column->addWidget(errorLabel_);

  setFocusProxy(line_);
  applyStyle();
  if (options_.widthFraction) {
    new WindowSizeWatcher(this, [this] { updateWidth(); });
    updateWidth();
  } else {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
}

FormTextField::~FormTextField() = default;

void FormTextField::bind(std::shared_ptr<kundali::TextController> controller) {
  // The old controller may live on elsewhere, so it is disconnected while controller_ still holds
  // it; otherwise its later changes would still be written into this field.
  if (controller_) disconnect(controller_.get(), nullptr, this, nullptr);
  controller_ = std::move(controller);
  if (!controller_) return;
  // On binding, the controller's text replaces the field's, without onChanged or a validation.
  // Binding null returns above and leaves the text as it is.
  line_->setText(controller_->text());
  connect(controller_.get(), &kundali::TextController::changed, this, [this](const QString& text) {
    // Skips the echo of the field's own edit, and equal text, since setText would move the cursor
    // to the end.
    if (syncing_ || line_->text() == text) return;
    // A replaced value puts the cursor after its last character.
    line_->setText(text);
    revalidateIfShown();
  });
}

QString FormTextField::text() const { return line_->text(); }

void FormTextField::addSuffix(QWidget* widget) {
  widget->setParent(frame_);
  // Suffixes line up in the order they are added; the line edit alone has a stretch, so they stay
  // at the right.
  row_->addWidget(widget, 0, Qt::AlignVCenter);
}

void FormTextField::edited(const QString& typed) {
  QString value = options_.inputFilter ? options_.inputFilter(typed) : typed;
  if (value != typed) {
    // setText loses the cursor, so it is moved back by what the filter removed. With a digits-only
    // filter, typing "a" to make "12a3" leaves the cursor at 3; the text becomes "123" and the
    // cursor 2. A filter that adds characters moves it forward, hence the clamp at both ends.
    const int cursor = line_->cursorPosition() - int(typed.size() - value.size());
    line_->setText(value);
    line_->setCursorPosition(std::clamp(cursor, 0, int(value.size())));
    // The filter undid the whole edit, so onChanged and the validator are not run. Without a
    // controller there is nothing to compare with, and both steps go on.
    if (controller_ && controller_->text() == value) return;  // nothing kept changed
  }
  if (controller_) {
    // The controller's changed signal comes back to the lambda in bind, which must ignore it while
    // this is set.
    syncing_ = true;
    controller_->setText(value);
    syncing_ = false;
  }
  if (options_.onChanged) options_.onChanged(value);
  revalidateIfShown();
}

void FormTextField::revalidateIfShown() {
  // A field showing an error checks again as it is corrected, so the error
  // goes as soon as the text is right; a field without one stays quiet until
  // the next submit.
  if (error_) validate();
}

bool FormTextField::validate() {
  // No validator means no error. A message, even an empty one, counts as an error; only nullopt is
  // valid.
  error_ = options_.validator ? options_.validator(text()) : std::nullopt;
  frame_->setError(error_.has_value());
  errorLabel_->setText(error_.value_or(QString()));
  // A hidden label takes no room in the column, so the field grows when an error appears and
  // shrinks when it goes.
  errorLabel_->setVisible(error_.has_value());
  return !error_.has_value();
}

bool FormTextField::eventFilter(QObject* watched, QEvent* event) {
  // Runs before the line edit handles the press, for any mouse button.
  if (watched == line_ && event->type() == QEvent::MouseButtonPress && options_.onTap) options_.onTap();
  return QWidget::eventFilter(watched, event);
}

void FormTextField::applyStyle() {
  const styles::ThemeData& theme = Styles::current();
  if (options_.borderless) {
    // A pen of width 0 still draws a one pixel line in Qt, so it is the transparent colour that
    // hides the outline.
    const FieldFrame::Outline none{Qt::transparent, 0, 8};
    frame_->setOutlines(none, none, none);
  } else {
    frame_->setOutlines({AppColors::greyMedium(), 1, 8}, {AppColors::brand(), 1, 10}, {kErrorOutline, 2, 8});
  }
  styles::TextStyle text = theme.textTheme.titleMedium;
  if (options_.textColor) text = text.withColor(*options_.textColor);
  // The field's own hint colour comes first, then the theme's, then onSurface at 60 percent.
  QColor hintColor = options_.hintColor.value_or(theme.hint.value_or([&] {
    QColor c = theme.colorScheme.onSurface;
    c.setAlphaF(0.6f);
    return c;
  }()));
  line_->setFont(text.font());
  QPalette pal = line_->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, text.color);
  pal.setColor(QPalette::PlaceholderText, hintColor);
  pal.setColor(QPalette::Highlight, theme.selection);
  pal.setColor(QPalette::HighlightedText, text.color);
  line_->setPalette(pal);

  errorLabel_->setFont(theme.textTheme.bodySmall.font());
  QPalette errorPal = errorLabel_->palette();
  errorPal.setColor(QPalette::WindowText, theme.colorScheme.error);
  errorLabel_->setPalette(errorPal);
}

void FormTextField::updateWidth() {
  if (!options_.widthFraction) return;
  const int w = static_cast<int>(std::lround(BuildContextEx::getWidth(this, *options_.widthFraction)));
  // A fixed width overrides what the layout would give, so it has to be set anew when the window's
  // size changes.
  setFixedWidth(std::max(w, 0));
}

void FormTextField::changeEvent(QEvent* event) {
  // applyStyle sets palettes on the line edit and the label only, not on this widget, so it does
  // not trigger itself again.
  if (event->type() == QEvent::PaletteChange) applyStyle();
  QWidget::changeEvent(event);
}

}  // namespace tarvano::widgets
