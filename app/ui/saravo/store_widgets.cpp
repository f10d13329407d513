/*
 * Draws the small widgets the store pages share and handles their input. NetworkImage asks the app
 * image cache for a picture and turns the answer into one of three looks: picture, ring or error
 * mark. ImageCarousel owns one NetworkImage and feeds it a new address whenever its index changes,
 * so a single picture is held at a time. The loading ring and StoreSpinner share one arc painter
 * driven by a phase that a 50 ms timer advances. The price rows, cart icon and bar are built or
 * painted from values given by the caller, and the setters that change painted state ask for a
 * repaint themselves.
 */
#include "ui/saravo/store_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <cmath>

#include "common_widgets/glyphs.h"
#include "common_widgets/styled_label.h"
#include "repos/saravo_repo/app_image_cache.h"
#include "text/number_text.h"

namespace tarvano::store {

namespace {

// Qt counts arc angles in sixteenths of a degree, anticlockwise when positive. Each phase step
// therefore turns the 270 degree arc 12 degrees clockwise, and 30 steps make a full turn, 1.5 s at
// a 50 ms timer.
void paintRing(QPainter& p, const QRectF& area, const QColor& colour, int phase, qreal diameter, qreal stroke) {
  const QRectF ring(area.center().x() - diameter / 2, area.center().y() - diameter / 2, diameter, diameter);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(ring, -phase * 16 * 12, 270 * 16);
}

}  // namespace

// ---------------------------------------------------------------------------

NetworkImage::NetworkImage(QWidget* parent) : QWidget(parent) {}

void NetworkImage::setUrl(const QString& url, bool emptyIsError) {
  url_ = url;
  image_ = QImage();
  failed_ = false;
  // Numbers this request. The callback keeps its own copy, so an answer for an earlier address is
  // dropped when setUrl() has been called again, also with an empty address.
  const int request = ++request_;
  if (url.isEmpty()) {
    loading_ = false;
    failed_ = emptyIsError;
    update();
    return;
  }
  // Loading state and timer are set before load() is called, so an answer arriving during the call
  // would still find them and clear them.
  loading_ = true;
  // A timer still running from the previous address is kept; starting another would lose the id
  // needed to kill the first.
  if (!timer_) timer_ = startTimer(50);
  AppImageCache::instance().load(url, this, [this, request](const QImage& image) {
    if (request != request_) return;
    loading_ = false;
    failed_ = image.isNull();
    image_ = image;
    if (timer_) killTimer(timer_);
    // Zero means no timer, which lets the next setUrl() start one.
    timer_ = 0;
    update();
  });
  update();
}

void NetworkImage::timerEvent(QTimerEvent*) {
  ++phase_;
  update();
}

// Scales the picture to the widget and centres it. A 200x100 picture in a 100x100 widget covers it
// as 200x100 at x = -50, or fits whole as 100x50 at y = 25. Without a picture the rectangle is
// empty.
QRectF NetworkImage::pictureRect() const {
  if (image_.isNull()) return {};
  const QSizeF scaled =
      QSizeF(image_.size()).scaled(size(), fitsWhole_ ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
  return QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
}

void NetworkImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), radius_, radius_);
  // A covering picture reaches beyond the widget's rounded shape, so the clip is what gives it its
  // round corners.
  p.setClipPath(clip);
  if (!image_.isNull()) {
    p.drawImage(pictureRect(), image_);
  } else if (loading_) {
    // Half the shorter side, at most 28: a 40x100 widget gets a ring of 20.
    paintRing(p, rect(), storeAmber(), phase_, std::min(28, std::min(width(), height()) / 2), 3);
  } else if (failed_) {
    const qreal side = std::min<qreal>(32, std::min(width(), height()) / 2.0);
    widgets::paintGlyph(p, widgets::Glyph::error,
                        QRectF(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side), storeRed());
  }
}

// ---------------------------------------------------------------------------

ImageCarousel::ImageCarousel(std::vector<std::string> images, QWidget* parent)
    : QWidget(parent), images_(std::move(images)), image_(new NetworkImage(this)) {
  // Presses have to reach the carousel itself, which tells drags, dot clicks and taps apart.
  image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Loaded directly because showIndex(0) would return at once: index_ already is 0.
  if (!images_.empty()) image_->setUrl(QString::fromStdString(images_.front()));
}

// An index out of range is ignored, which lets a drag past the first or last picture ask for
// index_ - 1 or index_ + 1 without checking.
void ImageCarousel::showIndex(int index) {
  if (index < 0 || index >= count() || index == index_) return;
  index_ = index;
  image_->setUrl(QString::fromStdString(images_[static_cast<std::size_t>(index)]));
  update();
}

// Lays the dots out as one centred row, for painting and hit testing alike. Three images take 3 *
// 8 + 2 * 6 = 36 pixels, so in a width of 100 the dots start at x = 32, 46 and 60. Fewer than two
// images give no dots.
std::vector<QRect> ImageCarousel::dotRects() const {
  std::vector<QRect> out;
  if (count() < 2) return out;
  const int dot = 8, gap = 6;
  const int total = count() * dot + (count() - 1) * gap;
  int x = (width() - total) / 2;
  for (int i = 0; i < count(); ++i, x += dot + gap) out.emplace_back(x, height() - 16, dot, dot);
  return out;
}

void ImageCarousel::resizeEvent(QResizeEvent*) { image_->setGeometry(rect()); }

void ImageCarousel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto dots = dotRects();
  for (std::size_t i = 0; i < dots.size(); ++i) {
    QColor c = static_cast<int>(i) == index_ ? storeAmber() : QColor(255, 255, 255, 138);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(dots[i]);
  }
}

void ImageCarousel::mousePressEvent(QMouseEvent* event) {
  pressX_ = event->position().toPoint().x();
  event->accept();
}

void ImageCarousel::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const auto dots = dotRects();
  for (std::size_t i = 0; i < dots.size(); ++i) {
    // Each dot takes clicks in a 16x16 area. Neighbouring areas overlap by 2 pixels, where the
    // left dot wins because it is tested first.
    if (dots[i].adjusted(-4, -4, 4, 4).contains(at)) {
      showIndex(static_cast<int>(i));
      return;
    }
  }
  // Dragging left gives a negative distance and moves forward: pressed at 100 and released at 60
  // is -40, the next picture. Exactly 30 either way still counts as a tap.
  const int dx = at.x() - pressX_;
  if (dx < -30) showIndex(index_ + 1);
  if (dx > 30) showIndex(index_ - 1);
  // A tap is the card's: it opens the product.
  if (std::abs(dx) <= 30) event->ignore();
}

// ---------------------------------------------------------------------------

namespace {

// The price row with the fonts of its three texts.
QWidget* priceRowWith(const models::Product& product, const QString& suffix, int gap, QFont plain, QFont struck,
                      QFont offerFont, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(gap);
  // A product without a price shows 0.
  const QString price = QString::number(product.price.value_or(0)) + suffix;
  auto* first = new QLabel(price, row);
  first->setObjectName("price");
  if (product.hasOffer()) {
    struck.setStrikeOut(true);
    first->setFont(struck);
    // Struck through, yet read: white at 90 % reads on a card's rose.
    first->setStyleSheet("color: rgba(255,255,255,230);");
    // Dereferencing offerPrice relies on hasOffer() being true only when an offer price is set.
    auto* offer = new QLabel(QString::number(*product.offerPrice) + suffix, row);
    offer->setObjectName("offerPrice");
    offerFont.setBold(true);
    offer->setFont(offerFont);
    offer->setStyleSheet(QStringLiteral("color: %1;").arg(storeAmber().name()));
    layout->addWidget(first);
    layout->addWidget(offer);
  } else {
    first->setFont(plain);
    first->setStyleSheet("color: white;");
    layout->addWidget(first);
  }
  // The stretch takes the spare width and keeps the texts together at the start of the row.
  layout->addStretch(1);
  return row;
}

}  // namespace

QWidget* priceRow(const models::Product& product, const QString& suffix, int gap, int pointSize, QWidget* parent) {
  QFont font = parent ? parent->font() : QFont();
  font.setPointSize(pointSize);
  return priceRowWith(product, suffix, gap, font, font, font, parent);
}

QWidget* priceRowSized(const models::Product& product, const QString& suffix, int gap, int pricePx, int struckPx,
                       int offerPx, QWidget* parent) {
  QFont plain = parent ? parent->font() : QFont();
  // Copied before the size and weight are set, so the struck price does not inherit the bold of
  // the price standing alone.
  QFont struck = plain, offer = plain;
  plain.setPixelSize(pricePx);
  plain.setBold(true);
  struck.setPixelSize(struckPx);
  offer.setPixelSize(offerPx);
  return priceRowWith(product, suffix, gap, plain, struck, offer, parent);
}

// ---------------------------------------------------------------------------

CartIconButton::CartIconButton(int iconSize, QWidget* parent) : QToolButton(parent), iconSize_(iconSize) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(iconSize + 16, iconSize + 12);
  setAutoRaise(true);
  setAccessibleName("Cart");
  setToolTip("Cart");
}

void CartIconButton::setBadgeMinimum(int diameter) {
  badgeMinimum_ = diameter;
  update();
}

void CartIconButton::setCount(qint64 count) {
  count_ = count;
  update();
}

void CartIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The cart is drawn on a 24 unit grid and scaled to the icon size, pen width included. For a
  // size of 24 the widget is 40x36 and the grid starts at (8, 8).
  const qreal s = iconSize_ / 24.0;
  const QPointF o((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0 + 2);
  p.translate(o);
  p.scale(s, s);
  p.setPen(QPen(storeAmber(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath cart;
  cart.moveTo(2, 3);
  cart.lineTo(5, 3);
  cart.lineTo(7.5, 15);
  cart.lineTo(19, 15);
  cart.lineTo(21, 7);
  cart.lineTo(6, 7);
  p.drawPath(cart);
  p.setBrush(storeAmber());
  p.drawEllipse(QPointF(9, 19.5), 1.6, 1.6);
  p.drawEllipse(QPointF(17, 19.5), 1.6, 1.6);
  // The badge is measured in widget pixels, so the icon's shift and scale must be gone first.
  p.resetTransform();
  if (count_ > 0) {
    const QString text = QString::number(count_);
    QFont f = font();
    f.setPointSize(8);
    f.setBold(true);
    p.setFont(f);
    // The badge grows to the left with its digits, as its right edge stays on the widget's edge.
    const int w = std::max(badgeMinimum_, QFontMetrics(f).horizontalAdvance(text) + 8);
    const QRect badge(width() - w, 0, w, badgeMinimum_);
    p.setPen(Qt::NoPen);
    p.setBrush(storeRed());
    p.drawRoundedRect(badge, badgeMinimum_ / 2.0, badgeMinimum_ / 2.0);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, text);
  }
}

// ---------------------------------------------------------------------------

StoreSpinner::StoreSpinner(QWidget* parent, QColor colour, int diameter)
    : QWidget(parent), colour_(colour), diameter_(diameter) {
  // The ring's 4 pixel stroke reaches 2 pixels beyond its diameter on each side; the 8 extra
  // pixels leave room for it.
  setMinimumSize(diameter + 8, diameter + 8);
  startTimer(50);
}

// The phase goes on while the spinner is hidden; only the repaint is skipped.
void StoreSpinner::timerEvent(QTimerEvent*) {
  ++phase_;
  if (isVisible()) update();
}

void StoreSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintRing(p, rect(), colour_, phase_, diameter_, 4);
}

// ---------------------------------------------------------------------------

namespace {

// Paints itself entirely, so no tool button frame shows. In the bar's 40x40 size the hover disc is
// 36 wide and the arrow's area 24.
class BackArrow : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 30));
      p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    widgets::paintGlyph(p, widgets::Glyph::arrowBack, QRectF(rect()).adjusted(8, 8, -8, -8), Qt::white);
  }
};

}  // namespace

StoreBar::StoreBar(const QString& title, std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
  // A QWidget subclass does not draw a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("background: %1;").arg(storeMaroon().name()));
  setFixedHeight(64);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(12, 8, 16, 8);
  row_->setSpacing(12);
  if (onBack) {
    back_ = new BackArrow(this);
    back_->setFixedSize(40, 40);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setAccessibleName("Back");
    back_->setToolTip("Back");
    connect(back_, &QToolButton::clicked, this, [onBack] { onBack(); });
    row_->addWidget(back_);
  }
  title_ = widgets::plainLabel(title, this);
  // The bar's style sheet has no selector and so reaches its children; the label clears the
  // background for itself.
  title_->setStyleSheet("color: white; background: transparent;");
  QFont f = title_->font();
  f.setPointSize(16);
  f.setWeight(QFont::DemiBold);
  title_->setFont(f);
  row_->addWidget(title_);
}

// An invalid colour leaves the bar as it is. The colour's name carries no alpha, so a translucent
// colour is drawn opaque.
void StoreBar::setBackground(const QColor& colour) {
  if (colour.isValid()) setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
}

// Call it once: each call appends another spacing.
void StoreBar::centreTitle() {
  title_->setAlignment(Qt::AlignCenter);
  row_->setStretchFactor(title_, 1);
  // As wide as the back arrow on the other side.
  if (back_) row_->addSpacing(back_->width());
}

QString twoDecimals(double amount) { return QString::fromStdString(text::toStringAsFixed(amount, 2)); }

QString rupees(double amount) { return QStringLiteral("₹") + twoDecimals(amount); }

}  // namespace tarvano::store
