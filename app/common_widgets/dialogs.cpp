#include "common_widgets/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common_widgets/accessibility.h"
#include "common_widgets/common_button.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/typed_text_guard.h"
#include "common_widgets/translate.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::widgets {

using styles::AppColors;
using styles::AppText;
using styles::TextStyle;

namespace {

// The toolkit's barrier: black at 54 %.
const QColor kBarrier = QColor::fromRgba(0x8A000000);
// Space kept free around a dialog.
constexpr int kInsetH = 40;
constexpr int kInsetV = 24;
constexpr int kMinCardWidth = 280;

QColor withOpacity(QColor c, double opacity) {
  c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
  return c;
}

QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent, double lineHeight = 0) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setFont(style.font());
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, style.color);
  label->setPalette(pal);
  if (lineHeight > 0) {
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<p style=\"line-height:%1%\" align=\"center\">%2</p>")
                       .arg(qRound(lineHeight * 100))
                       .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
  }
  return label;
}

// A rounded card: a fill, an optional outline, an optional inner box.
class DialogCard : public QWidget {
 public:
  DialogCard(QColor fill, double radius, std::optional<QColor> outline, QWidget* parent)
      : QWidget(parent), fill_(fill), radius_(radius), outline_(outline) {}
  void setInnerBox(QColor fill, double radius) { inner_ = {fill, radius}; }
  // Kept 10 from the top and right edges.
  void setCornerWidget(QWidget* w) {
    corner_ = w;
    placeCorner();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    placeCorner();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    p.fillPath(shape, fill_);
    if (inner_) {
      QPainterPath box;
      box.addRoundedRect(QRectF(rect()), inner_->second, inner_->second);
      p.fillPath(box, inner_->first);
    }
    if (outline_) {
      p.setPen(QPen(*outline_, 1));
      p.drawPath(shape);
    }
  }

 private:
  QColor fill_;
  double radius_;
  std::optional<QColor> outline_;
  std::optional<std::pair<QColor, double>> inner_;
  QWidget* corner_ = nullptr;

  void placeCorner() {
    if (!corner_) return;
    corner_->move(width() - 10 - corner_->width(), 10);
    corner_->raise();
  }
};

// The icon of the confirmation dialog: the glyph (26) centred in a circle
// of the accent at 12 %, padded 14.
class IconBadge : public QWidget {
 public:
  IconBadge(Glyph glyph, QColor accent, QWidget* parent) : QWidget(parent), glyph_(glyph), accent_(accent) {
    setFixedSize(26 + 2 * 14, 26 + 2 * 14);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(accent_, 0.12));
    p.drawEllipse(QRectF(rect()));
    paintGlyph(p, glyph_, QRectF(14, 14, 26, 26), accent_);
  }

 private:
  Glyph glyph_;
  QColor accent_;
};

// The outlined cancel button.
class OutlinedButton : public QAbstractButton {
 public:
  OutlinedButton(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetrics fm(style().font());
    return {fm.horizontalAdvance(text()) + 32, fm.height() + 28};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (isDown()) p.fillPath(shape, withOpacity(AppColors::textSecondary(), 0.08));
    p.setPen(QPen(AppColors::divider(), 1));
    p.drawPath(shape);
    const TextStyle s = style();
    p.setFont(s.font());
    p.setPen(s.color);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  TextStyle style() const { return AppText::subheading(this, styles::AppTextTone::primary, AppColors::textSecondary()); }
};

// The close glyph of the message dialog: a 48 x 48 target with a 24 icon.
class CloseGlyphButton : public QAbstractButton {
 public:
  explicit CloseGlyphButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(48, 48);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(translated(QStringLiteral("close"), parent));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintGlyph(p, Glyph::close, QRectF(12, 12, 24, 24), AppColors::textPrimary());
  }
};

int cardWidthFor(const QWidget* window, int maxWidth) {
  return std::clamp(window->width() - 2 * kInsetH, std::min(kMinCardWidth, window->width()),
                    std::max(maxWidth, std::min(kMinCardWidth, window->width())));
}

// A scrolling part that asks for its content's height and gives it up
// first when the card is too low. It is a Tab stop only while it has
// something to scroll: a message that shows whole leaves the dialog's
// first stop to its buttons.
class FitScrollArea : public QScrollArea {
 public:
  explicit FitScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    const QWidget* content = widget();
    return content->hasHeightForWidth() ? content->heightForWidth(w) : content->sizeHint().height();
  }
  QSize sizeHint() const override { return {widget()->sizeHint().width(), heightForWidth(width())}; }
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    const bool scrolls = heightForWidth(viewport()->width()) > viewport()->height();
    const Qt::FocusPolicy policy = scrolls ? Qt::StrongFocus : Qt::NoFocus;
    if (scrolls == bool(focusPolicy() & Qt::ClickFocus)) return;
    setFocusPolicy(policy);
    // The keyboard's rule for scroll areas looks again: one whose content
    // holds controls lets Tab go to them.
    if (scrolls) QCoreApplication::postEvent(widget(), new QEvent(QEvent::LayoutRequest));
  }
};

}  // namespace

// --- DialogOverlay

DialogOverlay::DialogOverlay(QWidget* window, bool barrierDismissible, std::function<void(bool)> onClosed)
    : QWidget(window), window_(window), dismissible_(barrierDismissible), onClosed_(std::move(onClosed)) {
  markAsDialog(this);
  setFocusPolicy(Qt::StrongFocus);
  window_->installEventFilter(this);
  setGeometry(window_->rect());
  keepFocusInside(this, [this]() -> QWidget* { return default_.data(); });
}

DialogOverlay::~DialogOverlay() {
  if (window_) window_->removeEventFilter(this);
}

void DialogOverlay::setCard(QWidget* card) {
  card_ = card;
  card_->setParent(this);
  place();
}

void DialogOverlay::place() {
  setGeometry(window_->rect());
  if (!card_) return;
  const int w = cardWidthFor(window_, maxCardWidth_);
  card_->setFixedWidth(w);
  const int h = card_->hasHeightForWidth() ? card_->heightForWidth(w) : card_->sizeHint().height();
  const int maxH = std::max(0, height() - 2 * kInsetV);
  card_->setGeometry((width() - w) / 2, (height() - std::min(h, maxH)) / 2, w, std::min(h, maxH));
}

void DialogOverlay::setMaxCardWidth(int width) {
  maxCardWidth_ = width;
  place();
}

void DialogOverlay::closeWith(bool result) {
  if (closed_) return;
  closed_ = true;
  hide();
  deleteLater();
  auto done = std::move(onClosed_);
  if (done) done(result);
}

void DialogOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBarrier);
}

void DialogOverlay::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (dismissible_ && card_ && !card_->geometry().contains(event->position().toPoint())) dismiss();
}

void DialogOverlay::guardTypedText(std::function<bool()> alsoChanged) {
  if (!guard_) guard_ = new TypedTextGuard(this);
  guard_->setAlsoChanged(std::move(alsoChanged));
}

void DialogOverlay::dismiss() {
  if (!guard_) {
    closeWith(false);
    return;
  }
  QPointer<DialogOverlay> self(this);
  guard_->closeOrAsk([self] {
    if (self) self->closeWith(false);
  });
}

void DialogOverlay::setDefaultButton(QAbstractButton* button) { default_ = button; }

void DialogOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && default_ && default_->isEnabled() &&
      default_->isVisible()) {
    default_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool DialogOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

// --- the two dialogs

DialogOverlay* showConfirmDialog(QWidget* context, const QString& cancelLabel, const QString& confirmLabel,
                                 const QString& message, Glyph icon, const QString& title,
                                 std::function<void(bool)> onResult) {
  return showConfirmDialog(context, cancelLabel, confirmLabel, message, icon, title, std::move(onResult),
                           ConfirmDialogExtras{});
}

DialogOverlay* showConfirmDialog(QWidget* context, const QString& cancelLabel, const QString& confirmLabel,
                                 const QString& message, Glyph icon, const QString& title,
                                 std::function<void(bool)> onResult, ConfirmDialogExtras extras) {
  QWidget* window = context ? context->window() : QApplication::activeWindow();
  if (!window) {
    delete extras.details;
    if (onResult) onResult(false);
    return nullptr;
  }
  auto* overlay = new DialogOverlay(window, true, std::move(onResult));
  overlay->setMaxCardWidth(extras.maxCardWidth);
  const QColor accent = AppColors::brandStrong();
  auto* card = new DialogCard(AppColors::surface(), 20, AppColors::cardBorder(), overlay);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(24, 28, 24, 20);
  column->setSpacing(0);

  auto* upper = new QWidget();
  auto* upperColumn = new QVBoxLayout(upper);
  upperColumn->setContentsMargins(0, 0, 0, 0);
  upperColumn->setSpacing(0);
  upperColumn->addWidget(new IconBadge(icon, accent, upper), 0, Qt::AlignHCenter);
  upperColumn->addSpacing(18);
  QLabel* titleLabel = styledLabel(translated(title, context), AppText::heading(context), upper);
  titleLabel->setObjectName(QStringLiteral("dialogTitle"));
  upperColumn->addWidget(titleLabel);
  upperColumn->addSpacing(10);
  QLabel* messageLabel = styledLabel(translated(message, context),
                                     AppText::body(context, AppColors::textSecondary()), upper, 1.4);
  messageLabel->setObjectName(QStringLiteral("dialogMessage"));
  upperColumn->addWidget(messageLabel);
  if (extras.details) {
    upperColumn->addSpacing(18);
    extras.details->setParent(upper);
    upperColumn->addWidget(extras.details);
  }
  column->addWidget(new FitScrollArea(upper, card), 1);
  column->addSpacing(24);

  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  auto* cancel = new OutlinedButton(translated(cancelLabel, context), card);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  QObject::connect(cancel, &QAbstractButton::clicked, overlay, [overlay] { overlay->closeWith(false); });
  auto* confirm = new CommonButton(translated(confirmLabel, context), [overlay] { overlay->closeWith(true); }, card);
  confirm->setObjectName(QStringLiteral("confirmButton"));
  confirm->setBackgroundColor(accent);
  confirm->setPadding(QMargins(0, 14, 0, 14));
  row->addWidget(cancel, 1);
  row->addWidget(confirm, 1);
  column->addLayout(row);

  overlay->setCard(card);
  overlay->show();
  overlay->raise();
  overlay->setFocus();
  return overlay;
}

DialogOverlay* showCustomDialog(QWidget* context, const QString& buttonLabel, const QString& message,
                                std::function<void()> onPressed, const QString& title,
                                std::function<void()> onClosed) {
  QWidget* window = context ? context->window() : QApplication::activeWindow();
  if (!window) {
    if (onClosed) onClosed();
    return nullptr;
  }
  auto* overlay = new DialogOverlay(window, true, [onClosed = std::move(onClosed)](bool) {
    if (onClosed) onClosed();
  });
  const styles::ThemeData& theme = styles::Styles::current();
  auto* card = new DialogCard(theme.dialogBackground.value_or(theme.colorScheme.background), 20, std::nullopt, overlay);
  card->setInnerBox(AppColors::surface(), 15);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(40, 30, 40, 30);
  column->setSpacing(0);

  QLabel* titleLabel =
      styledLabel(translated(title, context), theme.textTheme.bodyMedium.withColor(AppColors::brand()), card);
  titleLabel->setObjectName(QStringLiteral("dialogTitle"));
  column->addWidget(titleLabel);
  column->addSpacing(20);
  QLabel* messageLabel = styledLabel(translated(message, context),
                                     theme.textTheme.bodySmall.withColor(AppColors::textPrimary()), card);
  messageLabel->setObjectName(QStringLiteral("dialogMessage"));
  column->addWidget(messageLabel);
  column->addSpacing(20);
  // Closes first, then the caller's action.
  auto* button = new CommonButton(translated(buttonLabel, context), [overlay, onPressed] {
    overlay->closeWith(true);
    if (onPressed) onPressed();
  }, card);
  button->setObjectName(QStringLiteral("dialogButton"));
  column->addWidget(button);

  auto* close = new CloseGlyphButton(card);
  close->setObjectName(QStringLiteral("closeButton"));
  QObject::connect(close, &QAbstractButton::clicked, overlay, [overlay] { overlay->closeWith(false); });

  card->setCornerWidget(close);
  overlay->setCard(card);
  overlay->setDefaultButton(button);
  overlay->show();
  overlay->raise();
  overlay->setFocus();
  return overlay;
}

}  // namespace tarvano::widgets
