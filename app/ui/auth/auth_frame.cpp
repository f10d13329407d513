/*
 * Builds the shell the sign-in pages share: a picture background, a frosted panel over it, a
 * scroll area for the page's content, and the buttons and labels inside. The picture is decoded
 * once per process on a worker, and every background paints from that one result. The page frame
 * nests the widgets once in its constructor and then works in two modes, a panel sized by
 * fractions of the window or one bounded by a maximum width. Resizes lead to place(), which sets
 * the geometry; refit() must follow a change in the content's height, since a bounded panel has a
 * fixed height.
 */
#include "ui/auth/auth_frame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common_widgets/translate.h"
#include "extensions/app_assets.h"
#include "extensions/build_context_ex.h"
#include "providers/auth_providers/auth_providers.h"
#include "repos/background_work.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::accounts {

using styles::AppText;

// The selection runs first, so the destination is already set when the page is popped or replaced.
// The location matters only when nothing can be popped: a frame that can pop but has no pop
// callback stays where it is, and go is not tried.
void AuthNavigation::leaveTo(AuthDestination destination, const QString& location) const {
  if (select) select(destination);
  if (canPopNow()) {
    if (pop) pop();
  } else if (go) {
    go(location);
  }
}

// ---------------------------------------------------------------------------
// Background

namespace {

// The picture is large (1920 x 1200): decoded once, on a worker, so the first
// sign-in page shows its fill at once and the picture when it is there.
QFuture<QImage> pictureLoad() {
  // A function-local static starts the load on the first call and hands the same future to later
  // callers. The path is resolved on the calling thread while the lambda is built, so the worker
  // uses only its own copy of the string.
  static const QFuture<QImage> load =
      repos::runInBackground<QImage>([file = AppAssets::path(QStringLiteral("assets/images/background.jpg"))] {
        QImage image;
        // A missing or undecodable file leaves the image null, which paintEvent() tests for, so
        // the plain fill stays.
        if (!file.isEmpty() && image.load(file)) {
          // The raster painter's own format: else each paint converts it.
          image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        }
        return image;
      });
  return load;
}

}  // namespace

Background::Background(QWidget* child, bool cover, QWidget* parent) : QWidget(parent), child_(child), cover_(cover) {
  if (child_) child_->setParent(this);
  const QFuture<QImage> load = pictureLoad();
  // With the picture already decoded, the first paint draws it and no later repaint is needed.
  if (load.isFinished()) return;
  // The result itself is ignored: update() makes paintEvent() fetch the shared picture.
  repos::whenSettled<QImage>(load, this, [this](std::exception_ptr, std::optional<QImage>) {
    update();
    // The frosted panels above blurred the fill alone.
    // (GlassMorphism has no meta-object of its own: findChildren cannot pick
    // it out.)
    for (QWidget* w : findChildren<QWidget*>()) {
      if (auto* glass = dynamic_cast<widgets::GlassMorphism*>(w)) glass->refreshBackdrop();
    }
  });
}

// result() blocks until the worker is done, so a caller that must not wait checks isFinished()
// first, as paintEvent() does.
const QImage& Background::picture() {
  static const QImage image = pictureLoad().result();
  return image;
}

// The child has no layout around it; this is what keeps it as large as the background.
void Background::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (child_) child_->setGeometry(rect());
}

void Background::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), fillColor());
  if (!pictureLoad().isFinished()) return;
  const QImage& image = picture();
  if (image.isNull() || width() <= 0 || height() <= 0) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(0.5);
  // Desktop: scaled to the width and centred; phone: covering the window.
  const double byWidth = double(width()) / image.width();
  // Example: a 1920 x 1200 picture in a 1440 x 1000 widget. By width the scale is 0.75, drawn 1440
  // x 900 with 50 of plain fill above and below. With cover the larger scale 0.833 wins, drawn
  // 1600 x 1000 with 80 cut off on the left and right.
  const double scale = cover_ ? std::max(byWidth, double(height()) / image.height()) : byWidth;
  const QSizeF drawn(image.width() * scale, image.height() * scale);
  const QRectF target((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(), drawn.height());
  p.drawImage(target, image);
}

GlassMorphismMobile::GlassMorphismMobile(QWidget* child, double startOpacity, double endOpacity, QWidget* parent)
    : widgets::GlassMorphism(child, startOpacity, endOpacity,
                             Look{8, 16, true, QColor(0xEE, 0xEE, 0xEE, int(std::lround(0.2 * 255)))}, parent) {}

// ---------------------------------------------------------------------------
// AuthButton

AuthButton::AuthButton(const QString& label, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), onTap_(std::move(onTap)) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  const styles::ColorScheme& scheme = styles::Styles::current().colorScheme;
  background_ = scheme.onPrimary;
  text_ = scheme.primary;
  style_ = AppText::labelLarge(this);
  connect(this, &QAbstractButton::clicked, this, [this] {
    // A busy button stays enabled and drops its clicks here, so a second tap cannot start the
    // action again.
    if (busy_ || !onTap_) return;
    onTap_();
  });
}

void AuthButton::setLabel(const QString& label) {
  setText(label);
  updateGeometry();
  update();
}

// An empty width goes back to measuring the label in sizeHint().
void AuthButton::setButtonWidth(std::optional<int> width) {
  width_ = width;
  updateGeometry();
}

void AuthButton::setColors(QColor background, QColor text) {
  background_ = background;
  text_ = text;
  update();
}

void AuthButton::setTextStyle(const styles::TextStyle& style) {
  style_ = style;
  updateGeometry();
  update();
}

// No updateGeometry() here, because sizeHint() does not count the icon; a label left with too
// little room is scaled down in paintEvent().
void AuthButton::setIcon(Icon icon) {
  icon_ = std::move(icon);
  update();
}

void AuthButton::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  // The timer runs only while busy. At about 16 ms and 8 degrees a tick, one turn takes 45 ticks,
  // roughly 0.7 seconds.
  if (busy_ && !spinTimer_) spinTimer_ = startTimer(16);
  if (!busy_ && spinTimer_) {
    killTimer(spinTimer_);
    spinTimer_ = 0;
  }
  update();
}

void AuthButton::timerEvent(QTimerEvent* event) {
  if (event->timerId() != spinTimer_) return QAbstractButton::timerEvent(event);
  phase_ = (phase_ + 8) % 360;
  update();
}

// The vertical space is part of the widget itself: sizeHint() adds it twice and paintEvent()
// insets the box by it, so both must use this one value.
int AuthButton::margin() const { return int(std::lround(BuildContextEx::getHeight(this, 0.015))); }

QSize AuthButton::sizeHint() const {
  const QFontMetrics fm(style_.font());
  const int boxH = std::max(44, fm.height() + 22);
  // The width covers the visible box; the extra 16 below is the 8 that paintEvent() leaves free on
  // each side. The box is at least 44 high: a font 17 high gives 44, one 30 high gives 52.
  const int w = width_ ? *width_ : fm.horizontalAdvance(text()) + 48;
  return {w + 16, boxH + 2 * margin()};
}

void AuthButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int m = margin();
  // The half pixels put the 1-wide outline on pixel centres, so its straight edges stay sharp.
  const QRectF box = QRectF(rect()).adjusted(8.5, m + 0.5, -8.5, -m - 0.5);
  const double r = std::min(radius_, box.height() / 2);
  QPainterPath shape;
  shape.addRoundedRect(box, r, r);
  QColor fill = background_;
  // A factor above 100 lightens and one below darkens, so a pressed dark button gets brighter and
  // a pressed light one slightly darker.
  if (isDown() && !busy_) fill = fill.lighter(fill.lightness() < 60 ? 160 : 92);
  p.fillPath(shape, fill);
  p.setPen(QPen(styles::Styles::current().colorScheme.onPrimary, 1));
  p.drawPath(shape);

  if (busy_) {
    // The toolkit's indicator at half its size: 18 across.
    const double d = 18;
    const QRectF ring(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
    p.setPen(QPen(text_, 2.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the negated phase makes the
    // three-quarter ring turn clockwise.
    p.drawArc(ring, -phase_ * 16, 270 * 16);
    return;
  }
  const QFont font = style_.font();
  p.setFont(font);
  p.setPen(text_);
  if (!icon_) {
    p.drawText(box, Qt::AlignCenter, text());
    return;
  }
  // A centred row: icon, 8, label on one line scaled down to fit.
  const QFontMetricsF fm(font);
  const double iconW = icon_->size;
  // Example: a box 200 wide with an icon of 20 leaves 200 - 32 - 20 - 8 = 140. A label of 175 is
  // scaled by 0.8 to 140, and the row of 168 is centred with 16 free on each side.
  const double avail = std::max(0.0, box.width() - 32 - iconW - 8);
  double labelW = fm.horizontalAdvance(text());
  double scale = labelW > avail && labelW > 0 ? avail / labelW : 1.0;
  labelW *= scale;
  const double rowW = iconW + 8 + labelW;
  const double x0 = box.center().x() - rowW / 2;
  const QRectF iconRect(x0, box.center().y() - iconW / 2, iconW, iconW);
  if (!icon_->image.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(iconRect, icon_->image);
  } else if (icon_->glyph) {
    widgets::paintGlyph(p, *icon_->glyph, iconRect, icon_->color);
  }
  p.save();
  p.translate(x0 + iconW + 8, box.center().y());
  p.scale(scale, scale);
  p.setPen(text_);
  // The painter is scaled, so the width is divided back to unscaled units. The rectangle reaches
  // one font height above and below the origin, which centres the text on the icon's middle.
  p.drawText(QRectF(0, -fm.height(), labelW / scale + 1, 2 * fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  p.restore();
}

// ---------------------------------------------------------------------------
// AuthPageFrame

namespace {

// Keeps the content centred vertically when it is shorter than the view.
constexpr int kBarRoom = 10;

// The stretches shrink to nothing once the content is taller than the view, and it then scrolls
// from its top. The right margin makes up for what place() takes off the holder's margin, so the
// two must change together.
class CentredColumn : public QWidget {
 public:
  explicit CentredColumn(QWidget* content, QWidget* parent = nullptr) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, kBarRoom, 0);
    column->addStretch(1);
    column->addWidget(content);
    column->addStretch(1);
  }
};

QScrollArea* clearScrollArea(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The inner widget follows the viewport's width, so wrapped text reflows; with the horizontal
  // bar off, nothing wider could be reached by a bar.
  scroll->setWidgetResizable(true);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  // A slim light bar that sits in the panel's margin.
  scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: rgba(255,255,255,110); border-radius: 3px; min-height: 28px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
  return scroll;
}

}  // namespace

// With a maximum width the content sits straight in the glass and the whole glass scrolls inside
// the stage. Without one the glass is a direct child of the stage and the content scrolls inside
// it. Exactly one of scroll_ and outerScroll_ is therefore set, and later code tells the modes
// apart by outerScroll_.
AuthPageFrame::AuthPageFrame(QWidget* content, Panel panel, bool mobile, const AuthNavigation& nav, QWidget* parent)
    : widgets::CommonScaffold(new QWidget(), new widgets::AuthAppBar(nav.canPop, nav.pop), parent),
      content_(content),
      spec_(panel) {
  content_->setAttribute(Qt::WA_TranslucentBackground);
  stage_ = new QWidget();
  auto* background = mobile ? static_cast<Background*>(new BackgroundMobile(stage_)) : new Background(stage_);
  background->setParent(body());
  auto* bodyLayout = new QVBoxLayout(body());
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->addWidget(background);

  QWidget* inner = nullptr;
  if (spec_.maxWidth) {
    inner = content_;
  } else {
    scroll_ = clearScrollArea(nullptr);
    auto* column = new CentredColumn(content_);
    column->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->setWidget(column);
    // setWidget fills the widget's background; the glass must show through.
    column->setAutoFillBackground(false);
    inner = scroll_;
  }
  auto* holder = new QWidget();
  auto* holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->addWidget(inner);
  glass_ = mobile ? static_cast<widgets::GlassMorphism*>(
                        new GlassMorphismMobile(holder, kGlassStartOpacity, kGlassEndOpacity))
                  : new widgets::GlassMorphism(holder, kGlassStartOpacity, kGlassEndOpacity);
  if (spec_.maxWidth) {
    outerScroll_ = clearScrollArea(stage_);
    auto* area = new QWidget();
    area->setAttribute(Qt::WA_TranslucentBackground);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(24, 24, 24, 24);
    areaLayout->addStretch(1);
    areaLayout->addWidget(glass_, 0, Qt::AlignHCenter);
    areaLayout->addStretch(1);
    outerScroll_->setWidget(area);
    area->setAutoFillBackground(false);
    holderLayout->setContentsMargins(spec_.fixedMargins);
  } else {
    glass_->setParent(stage_);
  }
  // The stage gets its size from the layouts, possibly after the frame's own resizeEvent(), so
  // place() must also run when the stage itself changes.
  stage_->installEventFilter(this);
}

bool AuthPageFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stage_ && event->type() == QEvent::Resize) place();
  return widgets::CommonScaffold::eventFilter(watched, event);
}

// The width left for the content between the panel's margins. Bounded, with a window of 500, a
// maximum of 480 and side margins of 24: min(480, 452) - 48 = 404. Otherwise both fractions are of
// the window: 1000 wide, width 0.5 and marginH 0.05 give 400.
int AuthPageFrame::innerWidth() const {
  const int W = BuildContextEx::width(this);
  if (spec_.maxWidth) {
    const int panelW = std::min(*spec_.maxWidth, std::max(0, W - 48));
    return std::max(0, panelW - spec_.fixedMargins.left() - spec_.fixedMargins.right());
  }
  return std::max(0, int(std::lround(W * (spec_.width - 2 * spec_.marginH))));
}

void AuthPageFrame::refit() {
  // Fields that just showed or hid their messages asked for a new layout;
  // it must stand before the panel is measured.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Layouts cache their size hints, so each level from the content up to the frame is invalidated;
  // a stale one in between would hide the new height.
  for (QWidget* w = content_; w && w != this; w = w->parentWidget()) {
    if (QLayout* l = w->layout()) l->invalidate();
    w->updateGeometry();
  }
  if (outerScroll_ && content_->layout()) {
    // A bounded panel is exactly as tall as its content at its width.
    const int inner = innerWidth();
    QLayout* l = content_->layout();
    // Wrapped labels grow taller as the panel narrows, so the height is asked for at the actual
    // inner width where the layout supports that.
    const int h = l->hasHeightForWidth() ? l->totalHeightForWidth(inner) : l->totalSizeHint().height();
    glass_->setFixedHeight(h + spec_.fixedMargins.top() + spec_.fixedMargins.bottom());
  }
  place();
}

void AuthPageFrame::resizeEvent(QResizeEvent* event) {
  widgets::CommonScaffold::resizeEvent(event);
  place();
}

void AuthPageFrame::place() {
  const int W = BuildContextEx::width(this);
  const int H = BuildContextEx::height(this);
  const QSize area = stage_->size();
  if (outerScroll_) {
    outerScroll_->setGeometry(stage_->rect());
    const int w = std::min(*spec_.maxWidth, std::max(0, area.width() - 48));
    // The minimum width shows whether the width was really fixed or only happens to match. The
    // refit waits for the event loop instead of running inside the current resize; the place() it
    // ends with finds the width unchanged and schedules nothing more, so this settles.
    if (glass_->width() != w || glass_->minimumWidth() != w) {
      glass_->setFixedWidth(w);
      QTimer::singleShot(0, this, [this] { refit(); });
    }
    return;
  }
  const int pw = int(std::lround(W * spec_.width));
  const int ph = int(std::lround(H * spec_.height));
  // The size is a fraction of the window, but the position is centred in the stage, which can be
  // smaller.
  glass_->setGeometry((area.width() - pw) / 2, (area.height() - ph) / 2, pw, ph);
  const int mh = int(std::lround(W * spec_.marginH));
  const int mv = int(std::lround(H * spec_.marginV));
  // The slim scroll bar stands in the right margin, not over the fields.
  glass_->child()->layout()->setContentsMargins(mh, mv, std::max(0, mh - kBarRoom), mv);
}

// ---------------------------------------------------------------------------
// Shared pieces

namespace auth_ui {

// Labels draw with WindowText, buttons with ButtonText and input fields with Text; setting all
// three lets one helper serve each kind.
void applyStyle(QWidget* widget, const styles::TextStyle& style) {
  widget->setFont(style.font());
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, style.color);
  pal.setColor(QPalette::ButtonText, style.color);
  pal.setColor(QPalette::Text, style.color);
  widget->setPalette(pal);
}

QLabel* label(const QString& text, const styles::TextStyle& style, QWidget* parent, bool centred) {
  auto* l = new QLabel(text, parent);
  // Plain text keeps characters such as < and & in a message from being read as markup.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  // Any slack of a wrapped label goes below its text.
  l->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  applyStyle(l, style);
  return l;
}

namespace {
class PlainTextButton : public QAbstractButton {
 public:
  PlainTextButton(const QString& text, const styles::TextStyle& style, bool underline, QWidget* parent)
      : QAbstractButton(parent), style_(style), underline_(underline) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
  }
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 16, fm.height() + 12};
  }

 protected:
  // Hides QWidget::font(), so measuring and painting share the style's font with its underline,
  // and a setFont() from outside does not change the look.
  QFont font() const {
    QFont f = style_.font();
    f.setUnderline(underline_);
    return f;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if ((underMouse() || isDown()) && isEnabled()) {
      QColor hover = style_.color;
      hover.setAlphaF(isDown() ? 0.18f : 0.10f);
      QPainterPath shape;
      shape.addRoundedRect(QRectF(rect()), 6, 6);
      p.fillPath(shape, hover);
    }
    QColor c = style_.color;
    if (!isEnabled()) c.setAlphaF(0.45f);
    p.setFont(font());
    p.setPen(c);
    p.drawText(rect(), Qt::AlignCenter, text());
  }
  // The hover fill depends on underMouse(), so entering and leaving each need a repaint.
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  styles::TextStyle style_;
  bool underline_;
};
}  // namespace

QAbstractButton* textButton(const QString& text, const styles::TextStyle& style, QWidget* parent, bool underline) {
  return new PlainTextButton(text, style, underline, parent);
}

// A snapshot of the sign-in state at the time of the call; a read that throws counts as not busy,
// so callers need no handler of their own.
bool authBusy(providers::ProviderContainer& container) {
  try {
    return container.read(authProvider).isLoading();
  } catch (...) {
    return false;
  }
}

}  // namespace auth_ui

}  // namespace tarvano::accounts
