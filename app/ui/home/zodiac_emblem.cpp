/*
 * Draws a sign's emblem in two layers: a still one (rings, triangles, ticks, stars and figure) and
 * glints that pulse over it. The widget keeps the still layer as an image and repaints only the
 * glints as its looping animation moves `t_`. A figure's picture is loaded in the background
 * through a store shared by all emblems. Until it arrives, or if it fails, the figure is drawn
 * from its path steps instead. When it does arrive, the still image is emptied so that the next
 * paint rebuilds it.
 */
#include "ui/home/zodiac_emblem.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

#include "common_widgets/shown_animation.h"
#include "extensions/app_assets.h"
#include "repos/background_work.h"
#include "features/home/daily_content.h"
#include "features/home/zodiac_figures.h"

namespace tarvano::home_ui {

namespace {

QColor withAlpha(QColor c, int alpha) {
  c.setAlpha(std::clamp(alpha, 0, 255));
  return c;
}

// Rounded to the nearest step: 0.92 becomes 234.6, so 235.
QColor withOpacity(QColor c, double opacity) { return withAlpha(c, int(std::lround(opacity * 255))); }

// Scales the figure's unit coordinates to the square, each axis on its own, so a square that isn't
// one stretches the figure.
QPainterPath figurePath(const home::ZodiacFigure& figure, const QRectF& square) {
  const auto at = [&](const home::UnitPoint& u) {
    return QPointF(square.left() + u.x * square.width(), square.top() + u.y * square.height());
  };
  QPainterPath path;
  for (const home::PathStep& s : figure.path) {
    switch (s.kind) {
      case home::PathStep::Kind::move:
        path.moveTo(at(s.p[0]));
        break;
      case home::PathStep::Kind::line:
        path.lineTo(at(s.p[0]));
        break;
      case home::PathStep::Kind::quad:
        path.quadTo(at(s.p[0]), at(s.p[1]));
        break;
      case home::PathStep::Kind::cubic:
        path.cubicTo(at(s.p[0]), at(s.p[1]), at(s.p[2]));
        break;
      case home::PathStep::Kind::oval:
        // The second point holds the oval's full width and height, hence the halves: 0.5 on a
        // square 100 wide gives a radius of 25.
        path.addEllipse(at(s.p[0]), s.p[1].x * square.width() / 2, s.p[1].y * square.height() / 2);
        break;
    }
  }
  return path;
}

}  // namespace

// Approximates the blur with a radial gradient of 13 stops instead of filtering pixels, which is
// cheap enough for every animation frame. The cover is one half at the rim and about 0.001 at
// three sigmas beyond it, so ending the gradient there leaves no visible edge.
void paintBlurredDisc(QPainter& p, const QPointF& centre, double radius, double sigma, const QColor& colour) {
  // A disc under a Gaussian blur of `sigma`: across its rim the cover falls
  // as the normal distribution's tail, 0.5 * erfc((d - radius) / (sigma * sqrt 2)).
  const double reach = radius + 3 * sigma;
  if (reach <= 0) return;
  QRadialGradient g(centre, reach);
  constexpr int kStops = 12;
  for (int i = 0; i <= kStops; ++i) {
    const double d = reach * i / kStops;
    const double cover = sigma > 0 ? 0.5 * std::erfc((d - radius) / (sigma * M_SQRT2)) : (d <= radius ? 1.0 : 0.0);
    QColor c = colour;
    c.setAlphaF(float(colour.alphaF() * std::clamp(cover, 0.0, 1.0)));
    g.setColorAt(double(i) / kStops, c);
  }
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, reach, reach);
  p.restore();
}

void paintZodiacFigure(QPainter& p, const std::string& sign, const QRectF& square, const QColor& colour,
                       double strokeUnits) {
  const home::ZodiacFigure* figure = home::zodiacFigure(sign);
  if (!figure) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The square is 0.62 of the emblem's side, so dividing by that gives the side back, and a unit
  // is its 120th part: a square of 74.4 means a side of 120 and a unit of 1. Strokes thus scale
  // just as those of paintEmblemStill do.
  const double u = std::min(square.width(), square.height()) / 0.62 / 120;
  p.setPen(QPen(withOpacity(colour, 0.92), strokeUnits * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(figurePath(*figure, square));
  p.setPen(Qt::NoPen);
  // The same alpha that 0.92 gives the strokes, so dots and lines match.
  p.setBrush(withAlpha(colour, 235));
  for (const home::FigureDot& d : figure->dots) {
    p.drawEllipse(QPointF(square.left() + d.centre.x * square.width(), square.top() + d.centre.y * square.height()),
                  d.radius * square.width(), d.radius * square.height());
  }
  p.restore();
}

void paintEmblemStill(QPainter& p, const std::string& sign, const QRectF& area, const QColor& colour,
                      const QImage& figure) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(area.width(), area.height());
  const QPointF c = area.center();
  const double u = s / 120;
  p.setBrush(Qt::NoBrush);
  // Radii are fractions of the shorter side; the outermost, 0.485, leaves room for half the pen's
  // width inside the area.
  for (const auto& [radius, opacity] : {std::pair{0.485, 0.30}, {0.455, 0.14}, {0.345, 0.10}}) {
    p.setPen(QPen(withOpacity(colour, opacity), u));
    p.drawEllipse(c, radius * s, radius * s);
  }
  p.setPen(QPen(withOpacity(colour, 0.13), 0.8 * u));
  // With y growing downwards, -90 starts at the top and 90 at the bottom, so the two triangles
  // form a six-pointed star.
  for (const double a0 : {-90.0, 90.0}) {
    QPainterPath tri;
    for (int k = 0; k < 3; ++k) {
      const double a = (a0 + 120.0 * k) * M_PI / 180;
      const QPointF pt(c.x() + 0.44 * s * std::cos(a), c.y() + 0.44 * s * std::sin(a));
      if (k == 0) tri.moveTo(pt); else tri.lineTo(pt);
    }
    tri.closeSubpath();
    p.drawPath(tri);
  }
  p.setPen(QPen(withOpacity(colour, 0.28), u, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 12; ++i) {
    const double a = (i * 30.0 - 90) * M_PI / 180;
    // Every third tick, at the top, right, bottom and left, starts further in and is 0.05 of the
    // side long instead of 0.03.
    const double from = (i % 3 == 0 ? 0.435 : 0.455) * s;
    p.drawLine(QPointF(c.x() + from * std::cos(a), c.y() + from * std::sin(a)),
               QPointF(c.x() + 0.485 * s * std::cos(a), c.y() + 0.485 * s * std::sin(a)));
  }
  if (const home::Asterism* stars = home::asterismFor(sign)) {
    p.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < stars->points.size(); ++i) {
      // Star coordinates are taken from the middle: 0.5 lands on the centre, and 0 and 1 lie 0.47
      // of the side away from it.
      const QPointF pt(c.x() + (stars->points[i].x - 0.5) * 0.94 * s, c.y() + (stars->points[i].y - 0.5) * 0.94 * s);
      const bool bright = int(i) == stars->brightStar;
      const double r = (bright ? 2.3 : 1.5) * u;
      if (bright) paintBlurredDisc(p, pt, 2.6 * r, 3 * u, withAlpha(colour, 56));
      p.setBrush(withAlpha(colour, bright ? 242 : 166));
      p.drawEllipse(pt, r, r);
    }
  }
  const double b = 0.62 * s;
  const QRectF square(c.x() - b / 2, c.y() - b / 2, b, b);
  if (!figure.isNull()) {
    QImage tinted(figure.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
      // SourceIn keeps the picture's alpha and replaces its colours, so only its shape counts. The
      // block ends this painter before the tinted image is drawn.
      QPainter t(&tinted);
      t.drawImage(0, 0, figure);
      t.setCompositionMode(QPainter::CompositionMode_SourceIn);
      t.fillRect(tinted.rect(), colour);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(square, tinted);
  } else {
    paintZodiacFigure(p, sign, square, colour, 1.5);
  }
  p.restore();
}

void paintEmblemGlints(QPainter& p, const std::string& sign, const QRectF& area, const QColor& colour, double t) {
  const std::optional<std::string> key = home::zodiacKey(sign);
  // Seeded by the sign, so the glints keep their places from frame to frame.
  const std::int64_t seed = home::photoKeyHash(key.value_or(sign));
  const double s = std::min(area.width(), area.height());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (const home::Glint& g : home::glintLayout(seed)) {
    // A half sine is zero at both ends, so the pulse has no jump where the phase wraps from 1 to
    // 0. The sixth power makes it a short flash: 1 at phase 0.5, but only 0.125 at 0.25.
    const double k = std::pow(std::sin(M_PI * std::fmod(g.phase + t, 1.0)), 6);
    const double d = 0.18 + 0.82 * k;
    const double R = g.size * s * (0.75 + 0.45 * k);
    const QPointF centre(area.left() + g.position.x * s, area.top() + g.position.y * s);
    paintBlurredDisc(p, centre, 1.9 * R, 0.9 * R, withAlpha(colour, int(std::lround(d * 0.16 * 255))));
    p.setPen(Qt::NoPen);
    if (g.sparkle) {
      QPainterPath star;
      star.moveTo(centre.x(), centre.y() - R);
      // With the centre as control point, each side bends inwards, which gives four thin points.
      star.quadTo(centre, QPointF(centre.x() + R, centre.y()));
      star.quadTo(centre, QPointF(centre.x(), centre.y() + R));
      star.quadTo(centre, QPointF(centre.x() - R, centre.y()));
      star.quadTo(centre, QPointF(centre.x(), centre.y() - R));
      p.fillPath(star, withAlpha(colour, int(std::lround(d * 255))));
    } else {
      p.setBrush(withAlpha(colour, int(std::lround(d * 0.9 * 255))));
      p.drawEllipse(centre, 0.3 * R, 0.3 * R);
    }
  }
  p.restore();
}

namespace {

// Has no lock, so it must be used from one thread; the background read touches only its own copy
// of the path. Cached pictures are never dropped.
struct FigureStore {
  QHash<QString, QImage> cache;
  QHash<QString, QFuture<std::optional<QImage>>> loads;
  int reads = 0;
};

FigureStore& figures() {
  static FigureStore store;
  return store;
}

}  // namespace

// Answers from the cache, joins a read already under way for the same key, or starts one. A failed
// read yields an empty optional and isn't cached, so a later call tries again.
QFuture<std::optional<QImage>> loadZodiacFigure(const std::string& sign) {
  const QString key = QString::fromStdString(sign).trimmed().toLower();
  FigureStore& store = figures();
  if (const auto it = store.cache.constFind(key); it != store.cache.constEnd()) {
    return QtFuture::makeReadyFuture(std::optional<QImage>(*it));
  }
  if (const auto it = store.loads.constFind(key); it != store.loads.constEnd()) return *it;
  auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
  QFuture<std::optional<QImage>> future = promise->future();
  promise->start();
  // Entered before the read starts, so that its completion finds the entry to remove.
  store.loads.insert(key, future);
  ++store.reads;
  const QString path = AppAssets::path(QString::fromStdString(home::zodiacFigureAsset(key.toStdString())));
  repos::whenSettled<QImage>(
      repos::runInBackground<QImage>([path] { return path.isEmpty() ? QImage() : QImage(path); }), qApp,
      [key, promise](std::exception_ptr, std::optional<QImage> image) {
        FigureStore& s = figures();
        // The store is brought up to date before the promise finishes, so whoever reacts to the
        // result and asks again meets the cache, or a fresh read after a failure, not the old
        // entry.
        s.loads.remove(key);
        std::optional<QImage> result;
        if (image && !image->isNull()) {
          s.cache.insert(key, *image);
          result = *image;
        }
        promise->addResult(result);
        promise->finish();
      });
  return future;
}

int zodiacFigureReads() { return figures().reads; }

void ZodiacEmblem::setSign(std::string sign) {
  if (sign == sign_) return;
  sign_ = std::move(sign);
  // An empty image no longer matches the widget's size, which makes paintEvent rebuild it.
  still_ = QImage();
  // The old sign's picture must not stand under the new sign; a figure given to the constructor
  // stays through every change of sign.
  if (!givenFigure_) figure_ = QImage();
  resolveFigure();
  update();
}

// Starts the load and takes the answer later, perhaps after another setSign. If "leo" is replaced
// by "aries" before its picture arrives, the keys differ and the late picture is dropped.
void ZodiacEmblem::resolveFigure() {
  if (givenFigure_) return;
  const std::string key = QString::fromStdString(sign_).trimmed().toLower().toStdString();
  QPointer<ZodiacEmblem> self(this);
  repos::whenSettled<std::optional<QImage>>(
      loadZodiacFigure(key), this, [self, key](std::exception_ptr, std::optional<std::optional<QImage>> image) {
        // Only for the sign still shown.
        if (!self || !image || !*image) return;
        if (QString::fromStdString(self->sign_).trimmed().toLower().toStdString() != key) return;
        self->figure_ = **image;
        self->still_ = QImage();
        self->update();
      });
}

ZodiacEmblem::ZodiacEmblem(std::string sign, QColor colour, int size, bool animate, QWidget* parent, QImage figure)
    : QWidget(parent), sign_(std::move(sign)), colour_(std::move(colour)), figure_(std::move(figure)) {
  // Settled once, from the member, as the parameter has been moved from. A null check later
  // wouldn't do, since `figure_` also holds loaded pictures.
  givenFigure_ = !figure_.isNull();
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(5200);
  animation_->setLoopCount(-1);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    t_ = v.toDouble();
    update();
  });
  widgets::runWhileShown(animation_, this);
  setAnimate(animate);
  resolveFigure();
}

void ZodiacEmblem::setAnimate(bool animate) {
  // Paused counts as animating: it goes on when the emblem shows again.
  if (animate && animation_->state() == QAbstractAnimation::Stopped) animation_->start();
  if (!animate && animation_->state() != QAbstractAnimation::Stopped) {
    animation_->stop();
    // A fixed phase for the glints to rest at, wherever the loop was stopped. An animation that is
    // already stopped skips this and leaves `t_` as it was.
    t_ = 0.32;
    update();
  }
}

bool ZodiacEmblem::isAnimating() const { return animation_->state() != QAbstractAnimation::Stopped; }

void ZodiacEmblem::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  const QSize physical = (QSizeF(size()) * dpr).toSize();
  // Compared in physical pixels, so a move to a screen of another scale rebuilds the image too:
  // 100 logical pixels at 1.5 need 150. Size is the only test, so whatever else alters the still
  // layer must empty `still_` itself.
  if (still_.size() != physical) {
    still_ = QImage(physical, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the emblem is drawn in logical coordinates at full
    // resolution.
    still_.setDevicePixelRatio(dpr);
    still_.fill(Qt::transparent);
    QPainter sp(&still_);
    paintEmblemStill(sp, sign_, QRectF(QPointF(0, 0), QSizeF(size())), colour_, figure_);
    ++stillPaints_;
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), still_);
  paintEmblemGlints(p, sign_, QRectF(rect()), colour_, t_);
}

}  // namespace tarvano::home_ui
