#include "ui/astrocartography/acg_map.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSemaphore>
#include <QSettings>
#include <QThreadPool>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>

#include "common_widgets/shown_animation.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "features/astrocartography/acg_map_math.h"
#include "features/astrocartography/acg_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"

namespace tarvano::astrocartography {

using styles::AppColors;

namespace {

constexpr double kHitDistance = 10.0;
constexpr double kStrokeWidth = 2.4;
constexpr double kBorderWidth = 1.2;
constexpr double kSimplifyPixels = 0.3;
constexpr double kLineSimplifyPixels = 0.02;
constexpr double kDragThreshold = 4.0;
// Lines are cut this far outside what is drawn, beyond their stroke.
constexpr double kClipMargin = 8.0;
constexpr int kMaxBands = 8;
// Vertical pieces of solid lines this tall and taller are stretched rows;
// the strips a pan uncovers cut shorter ones, which cost less stroked.
constexpr double kStretchedPiece = 48;
// About an eighth of a desktop view.
constexpr qint64 kBandPixels = 93 * 1280;
// City dots, the gap between a dot and its name, the longest name shown
// and how far names keep from the birth marker's centre.
constexpr double kCityDot = 1.6;
constexpr double kCapitalDot = 2.2;
constexpr double kLabelGap = 2.5;
constexpr double kLongestCityName = 96;
constexpr double kBirthMarkClear = 16;
// The credit the land outlines' terms ask for, in the screen's language.
constexpr const char* kAttributionKey = "acg_map_credit";
constexpr const char* kTermsUrl = "https://www.naturalearthdata.com/about/terms-of-use/";

QColor argb(std::uint32_t v) { return QColor::fromRgba(v); }

QColor accent() { return AppColors::brandStrong(); }

QColor withAlpha(QColor c, double opacity) {
  c.setAlphaF(std::clamp(c.alphaF() * opacity, 0.0, 1.0));
  return c;
}

// A city on a whole pixel of the world, so that a name painted in pieces (a
// pan uncovers it strip by strip) places its glyphs as one painted whole does.
QPointF cityPixel(const QPointF& world, double worldSize) {
  return {std::round(world.x() * worldSize), std::round(world.y() * worldSize)};
}

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
  const QPointF d = b - a;
  const double len2 = d.x() * d.x() + d.y() * d.y();
  double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF q = a + d * t;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// A stretch of a polyline inside a rectangle and the length of the polyline
// before it, so that dashes go on where they were.
struct Run {
  QPolygonF points;
  double offset = 0;
};

// The part [t0, t1] of the segment a-b inside r (Liang-Barsky); false when
// none is.
bool clipSegment(const QPointF& a, const QPointF& b, const QRectF& r, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  return true;
}

// The stretches of a polyline inside r: a line far longer than the view
// (every line at a high zoom) is stroked and dashed only where it shows.
std::vector<Run> clipPolyline(const QPolygonF& poly, const QRectF& r) {
  std::vector<Run> runs;
  double length = 0;
  bool open = false;
  for (qsizetype i = 1; i < poly.size(); ++i) {
    const QPointF a = poly[i - 1], b = poly[i];
    const double segmentLength = std::hypot(b.x() - a.x(), b.y() - a.y());
    double t0 = 0, t1 = 1;
    if (!clipSegment(a, b, r, t0, t1)) {
      open = false;
    } else {
      if (!open || t0 > 0) {
        runs.push_back({QPolygonF(), length + t0 * segmentLength});
        runs.back().points << (t0 > 0 ? a + (b - a) * t0 : a);
      }
      runs.back().points << (t1 < 1 ? a + (b - a) * t1 : b);
      open = t1 >= 1;
    }
    length += segmentLength;
  }
  return runs;
}

// Paints the part `area` (device pixels) of an image in horizontal bands at
// once on the worker threads, each band through its own painter on its own
// pixels (so the pixels are those one painter would make), and waits for
// them; a band no worker is free for is painted here, and the whole area is
// when the pool has a single thread. paint gets the band in logical pixels
// and may only read shared state.
void paintArea(QImage& image, const QRect& area, const std::function<void(QPainter&, const QRectF&)>& paint) {
  const QRect a = area & image.rect();
  if (a.isEmpty()) return;
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const int bytesPerPixel = image.depth() / 8;
  const QImage::Format format = image.format();
  const qreal dpr = image.devicePixelRatio();
  // A pan's uncovered strips are mostly one band; a whole view is eight,
  // or one when the pool has a single thread (each band culls and fills
  // the outlines and cuts the lines again).
  const bool alone = QThreadPool::globalInstance()->maxThreadCount() <= 1;
  const qint64 parts = alone ? 1 : std::max<qint64>(1, qint64(a.width()) * a.height() / kBandPixels);
  const int bands = int(std::clamp<qint64>(parts, 1, std::min(kMaxBands, a.height())));
  const auto band = [&](int i) {
    const int top = a.top() + a.height() * i / bands, bottom = a.top() + a.height() * (i + 1) / bands;
    QImage part(bits + top * stride + a.left() * bytesPerPixel, a.width(), bottom - top, stride, format);
    part.setDevicePixelRatio(dpr);
    QPainter p(&part);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-a.left() / dpr, -top / dpr);
    paint(p, QRectF(a.left() / dpr, top / dpr, a.width() / dpr, (bottom - top) / dpr));
  };
  if (bands == 1) {
    band(0);
    return;
  }
  QSemaphore done;
  int started = 0;
  for (int i = 0; i < bands; ++i) {
    const bool queued = QThreadPool::globalInstance()->tryStart([&band, &done, i] {
      try {
        band(i);
      } catch (...) {
        // A band that could not be painted keeps its old pixels.
      }
      done.release();
    });
    if (queued)
      ++started;
    else
      band(i);
  }
  done.acquire(started);
}

// Moves an image's pixels by shift (device pixels), as a pan moves the
// drawing; the pixels moved in from outside keep their old values until
// painted.
void scrollImage(QImage& image, const QPoint& shift) {
  const int w = image.width(), h = image.height();
  const int dx = shift.x(), dy = shift.y();
  if (std::abs(dx) >= w || std::abs(dy) >= h) return;
  const int bytesPerPixel = image.depth() / 8;
  const qsizetype stride = image.bytesPerLine();
  uchar* const bits = image.bits();
  const std::size_t rowBytes = std::size_t(w - std::abs(dx)) * bytesPerPixel;
  const int from = std::max(0, -dx) * bytesPerPixel, to = std::max(0, dx) * bytesPerPixel;
  const auto moveRow = [&](int y) { std::memmove(bits + (y + dy) * stride + to, bits + y * stride + from, rowBytes); };
  // Rows are moved before they are overwritten.
  if (dy > 0)
    for (int y = h - 1 - dy; y >= 0; --y) moveRow(y);
  else
    for (int y = -dy; y < h; ++y) moveRow(y);
}

// Copies a rectangle of pixels between two images of one size and format.
void copyPixels(const QImage& from, QImage& to, const QRect& r) {
  const int bytesPerPixel = from.depth() / 8;
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::memcpy(to.scanLine(y) + r.left() * bytesPerPixel, from.constScanLine(y) + r.left() * bytesPerPixel,
                std::size_t(r.width()) * bytesPerPixel);
}

// The dashes of a run (dash 7, gap 5 pixels, counted from the polyline's
// start) as pieces of straight line: a dash over a corner is two pieces.
void cutDashes(const Run& run, std::vector<QLineF>& out) {
  constexpr double kDash = 7, kPeriod = 12;
  // Along the run, dash k covers [k * kPeriod - phase, k * kPeriod - phase + kDash].
  const double phase = std::fmod(run.offset, kPeriod);
  double from = 0;  // the run's length before the piece
  for (qsizetype i = 1; i < run.points.size(); ++i) {
    const QPointF a = run.points[i - 1], b = run.points[i];
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (length <= 0) continue;
    const double to = from + length;
    for (double k = std::floor((from + phase) / kPeriod);; ++k) {
      const double start = k * kPeriod - phase, end = start + kDash;
      if (start >= to) break;
      const double lo = std::max(start, from), hi = std::min(end, to);
      if (hi > lo) out.emplace_back(a + (b - a) * ((lo - from) / length), a + (b - a) * ((hi - from) / length));
    }
    from = to;
  }
}

// A vertical piece of a solid line (the lines along meridians) as one row
// of its border and colour, stretched over the piece's rows: the raster
// engine strokes a wide line row by row at several times the cost of
// copying a row. Its ends are on whole rows.
void paintVerticalPiece(QPainter& p, const QLineF& piece, const QPen& under, const QPen& over) {
  // The painter only moves and scales by the pixel ratio.
  const QTransform toDevice = p.deviceTransform();
  const double scale = toDevice.m11();
  const QPointF a = toDevice.map(piece.p1()), b = toDevice.map(piece.p2());
  const double half = std::max(under.widthF(), over.widthF()) * scale / 2 + 1;
  const int left = int(std::floor(a.x() - half)), right = int(std::ceil(a.x() + half));
  const int top = int(std::lround(std::min(a.y(), b.y()))), bottom = int(std::lround(std::max(a.y(), b.y())));
  if (bottom <= top) return;
  QImage row(right - left, 1, QImage::Format_ARGB32_Premultiplied);
  row.fill(Qt::transparent);
  {
    QPainter r(&row);
    r.setRenderHint(QPainter::Antialiasing);
    r.translate(a.x() - left, 0);
    r.scale(scale, scale);
    for (const QPen* pen : {&under, &over}) {
      r.setPen(*pen);
      r.drawLine(QPointF(0, -2), QPointF(0, 2));
    }
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
  p.drawImage(QRect(left, top, row.width(), bottom - top), row);
  p.restore();
}

// The round ends of a polyline stroked with flat ends, where they lie in
// r: a half disc beyond each end (a whole one for a line of no length).
void paintRoundEnds(QPainter& p, const QPolygonF& poly, const QRectF& r, double radius, const QColor& color) {
  if (poly.isEmpty()) return;
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const auto end = [&](const QPointF& at, const QPointF& inner) {
    if (!r.contains(at)) return;
    const QPointF d = at - inner;
    const double length = std::hypot(d.x(), d.y());
    const QPointF away = d / length, side(-away.y(), away.x());
    QPolygonF cap;
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i) {
      const double a = std::numbers::pi * i / kSteps;
      cap << at + radius * (std::cos(a) * side + std::sin(a) * away);
    }
    p.drawPolygon(cap);
  };
  // The far point of the first piece of some length decides each end's direction.
  const auto inner = [&](bool fromFront) -> std::optional<QPointF> {
    const QPointF& at = fromFront ? poly.front() : poly.back();
    for (qsizetype i = 1; i < poly.size(); ++i) {
      const QPointF& q = fromFront ? poly[i] : poly[poly.size() - 1 - i];
      if (q != at) return q;
    }
    return std::nullopt;
  };
  const std::optional<QPointF> front = inner(true), back = inner(false);
  if (!front) {
    if (r.contains(poly.front())) p.drawEllipse(poly.front(), radius, radius);
  } else {
    end(poly.front(), *front);
    end(poly.back(), *back);
  }
  p.restore();
}

}  // namespace

// The outlines of one detail level simplified for one whole zoom, in
// pixels of that zoom, with each ring's bounds for culling.
struct AcgMap::LandLevel {
  std::vector<QPolygonF> rings;
  std::vector<QRectF> bounds;
};

// The levels of one world's outlines, made when first asked for, on the
// window's thread or the worker.
struct AcgMap::LandCache {
  explicit LandCache(AcgWorldPtr w) : world(std::move(w)) {}

  std::shared_ptr<const LandLevel> level(bool detailed, int bucket) {
    const std::lock_guard lock(mutex);
    auto& slot = levels[{detailed, bucket}];
    if (!slot) slot = build(detailed, bucket);
    return slot;
  }

  std::shared_ptr<const LandLevel> build(bool detailed, int bucket) const {
    auto out = std::make_shared<LandLevel>();
    const double s = kAcgTileSize * std::pow(2.0, bucket);
    for (const AcgRing& ring : detailed ? world->detailed : world->coarse) {
      std::vector<PlanePoint> pts;
      pts.reserve(ring.size());
      for (const GeoPoint& g : ring) pts.push_back({Mercator::x(g.longitude) * s, Mercator::y(g.latitude) * s});
      const std::vector<PlanePoint> simple = simplifyPolyline(pts, kSimplifyPixels);
      if (simple.size() < 3) continue;
      QPolygonF poly;
      poly.reserve(qsizetype(simple.size()));
      for (const PlanePoint& p : simple) poly << QPointF(p.x, p.y);
      out->bounds.push_back(poly.boundingRect());
      out->rings.push_back(std::move(poly));
    }
    return out;
  }

  const AcgWorldPtr world;
  std::mutex mutex;
  std::map<std::pair<bool, int>, std::shared_ptr<const LandLevel>> levels;
};

struct AcgMap::Drawing {
  // key: everything the pixels depend on but the camera's position; look:
  // the same without the zoom; frame: the same without the outlines and
  // lines (a drawing of the same frame can stand in, scaled).
  QString key;
  QString sceneKey;
  QString look;
  QString sceneLook;
  QString frame;
  std::uint64_t stamp = 0;
  double zoom = 0;
  QPoint origin;  // the world's corner, device pixels
  QSize pixels;
  qreal dpr = 1;
  // The land level and its scale to the zoom.
  bool detailed = false;
  int bucket = 0;
  double landScale = 1;
  std::shared_ptr<const LandLevel> land;
  struct CityMark {
    QPointF at;  // pixels of the world at the zoom, whole
    QString name;
    bool capital;
    QRectF label;  // the name's box, pixels of the world
    Qt::Alignment align;
  };
  std::vector<CityMark> marks;
  QFont regularFont;
  QFont capitalFont;
  QColor sea, landColor, outline, dot, label, border;
  Strokes lines;  // none without lines

  QPointF corner() const { return QPointF(origin) / dpr; }
};

// One drawing on the worker; cancelled when the map goes.
struct AcgMap::Job {
  std::atomic<bool> cancelled = false;
};

AcgMap::AcgMap(providers::ProviderContainer& container, std::vector<AcgLine> lines, GeoPoint birthPoint, Hooks hooks,
               QWidget* parent)
    : QWidget(parent), container_(container), lines_(std::move(lines)), birth_(birthPoint), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("acgMap"));
  setMouseTracking(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_AcceptTouchEvents);
  setMinimumSize(200, 200);
  cx_ = Mercator::x(birth_.longitude);
  cy_ = Mercator::y(birth_.latitude);
  zoom_ = kAcgInitialZoom;

  for (const AcgLine& l : lines_) signature_ += (signature_.empty() ? "" : ",") + l.id();

  reveal_ = new QVariantAnimation(this);
  reveal_->setDuration(850);
  reveal_->setEasingCurve(QEasingCurve::OutCubic);
  reveal_->setStartValue(0.0);
  reveal_->setEndValue(1.0);
  connect(reveal_, &QVariantAnimation::valueChanged, this, [this] { update(); });

  flowAnimation_ = new QVariantAnimation(this);
  flowAnimation_->setDuration(7000);
  flowAnimation_->setStartValue(0.0);
  flowAnimation_->setEndValue(1.0);
  flowAnimation_->setLoopCount(-1);
  connect(flowAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    flow_ = v.toDouble();
    update();
  });

  fling_ = new QVariantAnimation(this);
  fling_->setDuration(600);
  fling_->setEasingCurve(QEasingCurve::OutCubic);

  reveal_->start();
  widgets::runWhileShown(flowAnimation_, this);
  flowAnimation_->start();
  loadBasemap();
}

AcgMap::~AcgMap() {
  // A drawing under way ends before what it reads goes.
  if (job_) job_->cancelled = true;
  if (drawer_) {
    drawer_->clear();
    drawer_->waitForDone();
  }
}

void AcgMap::loadBasemap() {
  // The outlines, then the cities; either may fail: the map then has no
  // land (or no cities) and the lines still draw over the sea.
  auto worldLoader = container_.read(acgWorldLoaderProvider);
  worldLoader->load(this, [this](std::exception_ptr, AcgWorldPtr world) {
    auto citiesLoader = container_.read(acgCitiesLoaderProvider);
    citiesLoader->load(this, [this, world](std::exception_ptr, AcgCities cities) {
      world_ = world;
      land_ = world ? std::make_shared<LandCache>(world) : nullptr;
      cities_ = cities;
      cityPlaces_.clear();
      cityOrder_.clear();
      labelFonts_.clear();
      labelsZoom_ = -1;
      if (cities_) {
        for (const AcgCity& c : *cities_)
          cityPlaces_.emplace_back(Mercator::x(c.point.longitude), Mercator::y(c.point.latitude));
        for (std::size_t i = 0; i < cities_->size(); ++i) cityOrder_.push_back(i);
        std::stable_sort(cityOrder_.begin(), cityOrder_.end(), [&](std::size_t a, std::size_t b) {
          const AcgCity& x = (*cities_)[a];
          const AcgCity& y = (*cities_)[b];
          if (x.isCapital != y.isCapital) return x.isCapital;
          return x.population > y.population;
        });
      }
      base_.key.clear();
      update();
    });
  });
}

QUrl AcgMap::boundaryTermsUrl() {
  return QUrl(QSettings().value(QStringLiteral("astrocartography/boundaryTermsUrl"), QString::fromUtf8(kTermsUrl)).toString());
}

void AcgMap::setLines(std::vector<AcgLine> lines) {
  ++linesVersion_;
  std::string signature;
  for (const AcgLine& l : lines) signature += (signature.empty() ? "" : ",") + l.id();
  if (signature != signature_) {
    signature_ = signature;
    shownIds_.clear();
    for (const AcgLine& l : lines_) shownIds_.insert(l.id());
    lines_ = std::move(lines);
    reveal_->stop();
    reveal_->start();
  } else {
    lines_ = std::move(lines);
  }
  update();
}

void AcgMap::setFocusPoint(std::optional<GeoPoint> focus) {
  const std::optional<GeoPoint> previous = focus_;
  focus_ = focus;
  if (focus && (!previous || previous->latitude != focus->latitude || previous->longitude != focus->longitude))
    setCamera(*focus, kAcgFocusZoom);
}

void AcgMap::setLegendExtent(double pixels) {
  legendExtent_ = pixels;
  update();
}

GeoPoint AcgMap::center() const { return {Mercator::latitude(cy_), Mercator::longitude(cx_)}; }

void AcgMap::setCamera(GeoPoint center, double zoom) {
  fling_->stop();
  cx_ = Mercator::x(center.longitude);
  cy_ = Mercator::y(center.latitude);
  zoom_ = zoom;
  cameraChanged(false);
}

double AcgMap::worldSize() const { return kAcgTileSize * std::pow(2.0, zoom_); }

// The smallest zoom at which the allowed area fills the view.
double AcgMap::minZoom() const {
  const double spanY = Mercator::y(-kAcgCameraLatitude) - Mercator::y(kAcgCameraLatitude);
  const double needX = width() / double(kAcgTileSize);
  const double needY = height() / (kAcgTileSize * spanY);
  return std::max(kAcgMinZoom, std::log2(std::max({needX, needY, 1e-9})));
}

void AcgMap::clampCamera() {
  zoom_ = std::clamp(zoom_, std::min(minZoom(), kAcgMaxZoom), kAcgMaxZoom);
  const double s = worldSize();
  const double halfW = width() / 2.0 / s;
  const double halfH = height() / 2.0 / s;
  const double top = Mercator::y(kAcgCameraLatitude), bottom = Mercator::y(-kAcgCameraLatitude);
  cx_ = halfW * 2 >= 1.0 ? 0.5 : std::clamp(cx_, halfW, 1.0 - halfW);
  cy_ = halfH * 2 >= bottom - top ? (top + bottom) / 2 : std::clamp(cy_, top + halfH, bottom - halfH);
}

void AcgMap::cameraChanged(bool byGesture) {
  clampCamera();
  // A drag that began on a line must not open it.
  if (byGesture) pendingHit_.reset();
  update();
}

QPointF AcgMap::screenOf(double x, double y, double s) const {
  return {(x - cx_) * s + width() / 2.0, (y - cy_) * s + height() / 2.0};
}

QPointF AcgMap::toScreen(const GeoPoint& p) const {
  return screenOf(Mercator::x(p.longitude), Mercator::y(p.latitude), worldSize());
}

GeoPoint AcgMap::toGeo(const QPointF& screen) const {
  const double s = worldSize();
  const double x = cx_ + (screen.x() - width() / 2.0) / s;
  const double y = cy_ + (screen.y() - height() / 2.0) / s;
  return {Mercator::latitude(y), Mercator::longitude(x)};
}

void AcgMap::zoomAround(const QPointF& screen, double newZoom) {
  const GeoPoint anchor = toGeo(screen);
  zoom_ = std::clamp(newZoom, kAcgMinZoom, kAcgMaxZoom);
  clampCamera();
  // Keep the point under the pointer where it was.
  const QPointF moved = toScreen(anchor);
  const double s = worldSize();
  cx_ += (moved.x() - screen.x()) / s;
  cy_ += (moved.y() - screen.y()) / s;
  cameraChanged(true);
}

double AcgMap::revealProgress() const { return reveal_->currentValue().toDouble(); }

bool AcgMap::isRevealed(const std::string& id) const {
  return shownIds_.count(id) || reveal_->state() != QAbstractAnimation::Running;
}

void AcgMap::finishReveal() {
  reveal_->setCurrentTime(reveal_->duration());
  reveal_->stop();
  update();
}

void AcgMap::setFlowValue(double t) {
  flowAnimation_->stop();
  flow_ = t;
  update();
}

void AcgMap::stopMotion() {
  finishReveal();
  flowAnimation_->stop();
}

bool AcgMap::drawsDetailedLand() const { return zoom_ >= kAcgDetailZoom; }

std::vector<const AcgCity*> AcgMap::citiesForZoom() const {
  std::vector<const AcgCity*> out;
  if (!cities_) return out;
  const std::int64_t threshold = cityPopulationThreshold(zoom_);
  for (const AcgCity& c : *cities_)
    if (c.population >= threshold) out.push_back(&c);
  return out;
}

std::vector<QPolygonF> AcgMap::projectLine(const AcgLine& line, double s, double progress) {
  std::vector<QPolygonF> out;
  std::vector<PlanePoint> points;
  for (const AcgSegment& seg : line.segments) {
    const AcgSegment shown = progress < 1 ? revealedSegment(seg, progress) : seg;
    if (shown.size() < 2) continue;
    points.clear();
    for (const GeoPoint& g : shown) points.push_back({Mercator::x(g.longitude) * s, Mercator::y(g.latitude) * s});
    // Points on the line through their neighbours add nothing but pieces
    // to stroke (a meridian is two points); the curves keep their length,
    // and so their dashes.
    const std::vector<PlanePoint> simple = simplifyPolyline(points, kLineSimplifyPixels);
    QPolygonF poly;
    poly.reserve(qsizetype(simple.size()));
    for (const PlanePoint& p : simple) poly << QPointF(p.x, p.y);
    out.push_back(std::move(poly));
  }
  return out;
}

std::vector<QPolygonF> AcgMap::projectedSegments(const AcgLine& line) const {
  const bool running = reveal_->state() == QAbstractAnimation::Running;
  return projectLine(line, worldSize(), running && !shownIds_.count(line.id()) ? revealProgress() : 1.0);
}

std::vector<std::string> AcgMap::hitTest(const QPointF& screen) const {
  std::vector<std::string> hits;
  // The segments are in pixels of the world at this zoom.
  const QPointF at = screen - screenOf(0, 0, worldSize());
  // Top-most first: dashed lines are drawn over the solid ones.
  for (bool dashed : {true, false}) {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
      if (isMeridian(it->angle) == dashed) continue;
      bool hit = false;
      for (const QPolygonF& poly : projectedSegments(*it)) {
        for (qsizetype i = 1; i < poly.size() && !hit; ++i)
          hit = distanceToSegment(at, poly[i - 1], poly[i]) <= kHitDistance;
        if (hit) break;
      }
      if (hit) hits.push_back(it->id());
    }
  }
  return hits;
}

std::shared_ptr<AcgMap::Drawing> AcgMap::drawingFor(qreal dpr) const {
  auto d = std::make_shared<Drawing>();
  const bool dark = AppColors::isDark();
  d->frame = QStringLiteral("%1,%2,%3,%4").arg(width()).arg(height()).arg(dark).arg(dpr);
  d->look = QStringLiteral("%1,%2").arg(d->frame).arg(world_ != nullptr);
  d->key = QStringLiteral("%1;%2").arg(d->look).arg(zoom_, 0, 'g', 17);
  const bool revealing = reveal_->state() == QAbstractAnimation::Running;
  const QString lines = lines_.empty() ? QStringLiteral("none")
                        : QStringLiteral("%1;%2")
                              .arg(linesVersion_)
                              .arg(revealing ? QString::number(revealProgress(), 'g', 17) : QStringLiteral("whole"));
  d->sceneKey = d->key + QLatin1Char(';') + lines;
  d->sceneLook = d->look + QLatin1Char(';') + lines;
  d->zoom = zoom_;
  d->origin = originPixels(dpr);
  d->pixels = size() * dpr;
  d->dpr = dpr;
  d->detailed = drawsDetailedLand();
  d->bucket = std::clamp(int(std::floor(zoom_)), 0, int(kAcgMaxZoom));
  d->landScale = std::pow(2.0, zoom_ - d->bucket);
  d->sea = AppColors::pick(0xFFD5E8EB, 0xFF12171C);
  d->outline = AppColors::pick(0xFFBFB8AC, 0xFF454C53);
  d->landColor = AppColors::pick(0xFFF3EFE7, 0xFF262B30);
  d->dot = AppColors::pick(0xFF9A9187, 0xFF8A9198);
  d->label = AppColors::pick(0xFF6B645C, 0xFFB9C0C7);
  d->border = withAlpha(dark ? QColor(0x1E, 0x1D, 0x1B) : QColor(Qt::white), 0.55);
  d->regularFont = font();
  d->regularFont.setPointSizeF(8.5);
  d->capitalFont = d->regularFont;
  d->capitalFont.setWeight(QFont::DemiBold);
  if (cities_) {
    const double s = worldSize();
    // The view in pixels of the world, with room for smoothing.
    const QRectF view = QRectF(QPointF(0, 0), QSizeF(size())).translated(-d->corner()).adjusted(-4, -4, 4, 4);
    const std::vector<std::optional<AcgPlacedLabel>>& labels = cityLabels(d->regularFont, d->capitalFont);
    for (std::size_t i = 0; i < cities_->size(); ++i) {
      if (!labels[i]) continue;
      const AcgCity& c = (*cities_)[i];
      const PlaneBox& b = labels[i]->box;
      const QRectF label(QPointF(b.left, b.top), QPointF(b.right, b.bottom));
      const QPointF at = cityPixel(cityPlaces_[i], s);
      if (!view.intersects(label.united(QRectF(at - QPointF(3, 3), QSizeF(6, 6))))) continue;
      const AcgPlacedLabel::Side side = labels[i]->side;
      const Qt::Alignment align = side == AcgPlacedLabel::Side::right  ? Qt::AlignLeft
                                  : side == AcgPlacedLabel::Side::left ? Qt::AlignRight
                                                                       : Qt::AlignHCenter;
      d->marks.push_back({at, labelTexts_[i], c.isCapital, label, align});
    }
  }
  return d;
}

const std::vector<std::optional<AcgPlacedLabel>>& AcgMap::cityLabels(const QFont& regular,
                                                                     const QFont& capital) const {
  const QString fonts = regular.toString() + QLatin1Char('|') + capital.toString();
  if (fonts != labelFonts_) {
    labelFonts_ = fonts;
    labelsZoom_ = -1;
    labelTexts_.clear();
    labelWidths_.clear();
    const QFontMetricsF regularMetrics(regular), capitalMetrics(capital);
    labelHeight_ = std::ceil(std::max(regularMetrics.height(), capitalMetrics.height()));
    for (const AcgCity& c : *cities_) {
      const QFontMetricsF& m = c.isCapital ? capitalMetrics : regularMetrics;
      QString name = m.elidedText(QString::fromStdString(c.name), Qt::ElideRight, kLongestCityName);
      // A pixel to spare: the painter's glyphs may round wider.
      labelWidths_.push_back(std::ceil(m.horizontalAdvance(name)) + 1);
      labelTexts_.push_back(std::move(name));
    }
  }
  if (labelsZoom_ == zoom_) return labels_;
  labelsZoom_ = zoom_;
  const std::int64_t threshold = cityPopulationThreshold(zoom_);
  const double s = worldSize();
  std::vector<AcgLabelRequest> requests;
  std::vector<std::size_t> offered;
  for (const std::size_t i : cityOrder_) {
    const AcgCity& c = (*cities_)[i];
    if (c.population < threshold) continue;
    const QPointF at = cityPixel(cityPlaces_[i], s);
    requests.push_back({{at.x(), at.y()}, (c.isCapital ? kCapitalDot : kCityDot) + 0.5, labelWidths_[i], labelHeight_});
    offered.push_back(i);
  }
  // The birth marker's disc and shadow.
  const double bx = Mercator::x(birth_.longitude) * s, by = Mercator::y(birth_.latitude) * s;
  const std::vector<PlaneBox> keepClear{{bx - kBirthMarkClear, by - kBirthMarkClear, bx + kBirthMarkClear, by + kBirthMarkClear}};
  const std::vector<std::optional<AcgPlacedLabel>> placed = placeCityLabels(requests, keepClear, kLabelGap);
  labels_.assign(cities_->size(), std::nullopt);
  for (std::size_t k = 0; k < offered.size(); ++k) labels_[offered[k]] = placed[k];
  return labels_;
}

std::vector<AcgMap::ShownCity> AcgMap::shownCities() const {
  std::vector<ShownCity> out;
  const std::shared_ptr<Drawing> d = drawingFor(1.0);
  const QPointF corner = d->corner();
  for (const Drawing::CityMark& c : d->marks)
    out.push_back({c.name, corner + c.at, c.capital ? kCapitalDot : kCityDot, c.label.translated(corner)});
  return out;
}

void AcgMap::paintBase(QImage& image, const QRect& area, const Drawing& d) {
  const QPointF origin = d.corner();
  QTransform toView, toLevel;
  if (d.land) {
    // Level pixels -> screen pixels.
    toView.translate(origin.x(), origin.y());
    toView.scale(d.landScale, d.landScale);
    toLevel = toView.inverted();
  }
  paintArea(image, area, [&](QPainter& p, const QRectF& band) {
    p.fillRect(band, d.sea);
    if (d.land) {
      const LandLevel& level = *d.land;
      const QRectF view = toLevel.mapRect(band.adjusted(-2, -2, 2, 2));
      QPainterPath path;
      path.setFillRule(Qt::OddEvenFill);
      for (std::size_t i = 0; i < level.rings.size(); ++i)
        if (level.bounds[i].intersects(view)) path.addPolygon(level.rings[i]);
      p.save();
      p.setTransform(toView, true);
      QPen outline(d.outline, 0.6);
      outline.setCosmetic(true);
      outline.setJoinStyle(Qt::RoundJoin);
      outline.setCapStyle(Qt::RoundCap);
      p.setPen(outline);
      p.setBrush(d.landColor);
      p.drawPath(path);
      p.restore();
    }
    for (const Drawing::CityMark& c : d.marks) {
      const QPointF at = origin + c.at;
      const QRectF box = c.label.translated(origin);
      // The dot and the name, with room for smoothing.
      if (!box.united(QRectF(at - QPointF(3, 3), QSizeF(6, 6))).adjusted(-2, -2, 2, 2).intersects(band)) continue;
      const double r = c.capital ? kCapitalDot : kCityDot;
      p.setPen(Qt::NoPen);
      p.setBrush(d.dot);
      p.drawEllipse(at, r, r);
      p.setFont(c.capital ? d.capitalFont : d.regularFont);
      p.setPen(d.label);
      p.drawText(box, c.align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, c.name);
    }
  });
}

std::vector<AcgMap::LineStroke> AcgMap::strokesOf(const std::vector<AcgLine>& lines, double worldSize, bool dark,
                                                  const std::function<double(const AcgLine&)>& progress) {
  // The solid lines first and the dashed ones over them, each in line order.
  std::vector<LineStroke> out;
  for (bool dashed : {false, true})
    for (const AcgLine& line : lines)
      if (isMeridian(line.angle) != dashed)
        out.push_back({projectLine(line, worldSize, progress(line)), argb(bodyColor(line.body, dark)), dashed});
  return out;
}

AcgMap::Strokes AcgMap::strokes(const QString& key) const {
  if (key == strokesKey_ && strokes_) return strokes_;
  const bool running = reveal_->state() == QAbstractAnimation::Running;
  const double progress = revealProgress();
  strokes_ = std::make_shared<const std::vector<LineStroke>>(
      strokesOf(lines_, worldSize(), AppColors::isDark(),
                [&](const AcgLine& l) { return running && !shownIds_.count(l.id()) ? progress : 1.0; }));
  strokesKey_ = key;
  return strokes_;
}

void AcgMap::paintLines(QImage& image, const QRect& area, const Drawing& d) {
  if (!d.lines || d.lines->empty()) return;
  const QPointF origin = d.corner();
  paintArea(image, area, [&](QPainter& p, const QRectF& band) {
    // The strokes are in pixels of the world.
    const QRectF keep = band.adjusted(-kClipMargin, -kClipMargin, kClipMargin, kClipMargin).translated(-origin);
    p.translate(origin);
    p.setBrush(Qt::NoBrush);
    std::vector<QLineF> pieces;
    for (const LineStroke& stroke : *d.lines) {
      // Flat-capped solid pens on separate lines take the raster engine's
      // quick path, where a polyline with round caps or joins, or a dash
      // pattern, goes through the slow stroker. So the dashes are cut here,
      // the border and the colour alike; the lines along meridians are
      // straight, so joins show nowhere, and their round ends are added as
      // half discs; their vertical pieces are stretched rows.
      const QPen under(d.border, kStrokeWidth + 2 * kBorderWidth, Qt::SolidLine, Qt::FlatCap);
      const QPen over(stroke.color, kStrokeWidth, Qt::SolidLine, Qt::FlatCap);
      for (const QPolygonF& poly : stroke.segments) {
        const std::vector<Run> runs = clipPolyline(poly, keep);
        if (runs.empty()) continue;
        pieces.clear();
        for (const Run& run : runs) {
          if (stroke.dashed)
            cutDashes(run, pieces);
          else
            for (qsizetype i = 1; i < run.points.size(); ++i) {
              const QPointF& from = run.points[i - 1];
              const QPointF& to = run.points[i];
              if (from.x() == to.x() && std::abs(from.y() - to.y()) >= kStretchedPiece)
                paintVerticalPiece(p, QLineF(from, to), under, over);
              else if (to != from)
                pieces.emplace_back(from, to);
            }
        }
        // The border under the whole segment, then its colour.
        for (const QPen* pen : {&under, &over}) {
          if (!pieces.empty()) {
            p.setPen(*pen);
            p.drawLines(pieces.data(), int(pieces.size()));
          }
          if (!stroke.dashed) paintRoundEnds(p, poly, keep, pen->widthF() / 2, pen->color());
        }
      }
    }
  });
}

void AcgMap::paintMotion(QPainter& p) {
  const bool dark = AppColors::isDark();
  p.setPen(Qt::NoPen);
  for (const AcgFlowDot& dot : flowDots(lines_, flow_)) {
    const QColor color = argb(bodyColor(lines_[dot.line].body, dark));
    const QPointF at = toScreen(dot.point);
    p.setBrush(withAlpha(color, 0.22 * dot.intensity));
    p.drawEllipse(at, 7, 7);
    p.setBrush(withAlpha(color, 0.95 * dot.intensity));
    p.drawEllipse(at, 3.5, 3.5);
  }
  // The birth place: a pulsing ring once per flow cycle over a marked disc.
  const QPointF at = toScreen(birth_);
  const double t = flow_;
  const double ringRadius = 20 * (0.6 + 0.9 * t);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlpha(accent(), 0.5 * std::clamp(1 - t, 0.0, 1.0)), 2));
  p.drawEllipse(at, ringRadius, ringRadius);
  p.setPen(Qt::NoPen);
  for (int i = 3; i >= 1; --i) {  // a soft shadow
    p.setBrush(QColor(0, 0, 0, 18));
    p.drawEllipse(at + QPointF(0, 1.5), 12 + i, 12 + i);
  }
  p.setBrush(Qt::white);
  p.drawEllipse(at, 12, 12);
  p.setBrush(accent());
  p.drawEllipse(at, 9.5, 9.5);
  if (star_.isNull() || star_.devicePixelRatio() != devicePixelRatioF())
    star_ = widgets::renderSvg(QStringLiteral("assets/icons/star.svg"), QSize(13, 13), QColor(Qt::white),
                               devicePixelRatioF());
  if (!star_.isNull()) p.drawImage(QRectF(at.x() - 6.5, at.y() - 6.5, 13, 13), star_);
}

QRect AcgMap::attributionRect() const {
  QFont f = font();
  f.setPointSizeF(8);
  const int w = QFontMetrics(f).horizontalAdvance(widgets::translated(QString::fromUtf8(kAttributionKey), this)) + 16;
  const int h = 20;
  const int bottom = height() - int(std::round(legendExtent_)) - 8;
  return QRect(width() - w - 8, bottom - h, w, h);
}

void AcgMap::paintAttribution(QPainter& p) {
  const QRect r = attributionRect();
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(AppColors::surface(), 0.85));
  p.drawRoundedRect(r, 10, 10);
  QFont f = font();
  f.setPointSizeF(8);
  p.setFont(f);
  p.setPen(AppColors::textSecondary());
  p.drawText(r, Qt::AlignCenter, widgets::translated(QString::fromUtf8(kAttributionKey), this));
}

QPoint AcgMap::originPixels(qreal dpr) const {
  const QPointF origin = screenOf(0, 0, worldSize()) * dpr;
  return {int(std::lround(origin.x())), int(std::lround(origin.y()))};
}

QRegion AcgMap::KeptDrawing::reuse(const QString& newKey, const QString& newLook, const Drawing& d) {
  const QRect whole(QPoint(0, 0), d.pixels);
  if (image.size() != d.pixels) {
    image = QImage(d.pixels, QImage::Format_RGB32);
    key.clear();
  }
  image.setDevicePixelRatio(d.dpr);
  const QPoint shift = d.origin - origin;
  const bool same = newKey == key;
  key = newKey;
  look = newLook;
  frame = d.frame;
  zoom = d.zoom;
  origin = d.origin;
  if (!same || std::abs(shift.x()) >= d.pixels.width() || std::abs(shift.y()) >= d.pixels.height()) return whole;
  if (shift.isNull()) return {};
  scrollImage(image, shift);
  return QRegion(whole) - whole.translated(shift);
}

void AcgMap::paintPreview(QPainter& p, const Drawing& d) const {
  p.fillRect(rect(), d.sea);
  // A pixel of the kept drawing sits where its point of the world is now.
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.translate(d.corner());
  const double f = std::pow(2.0, d.zoom - scene_.zoom);
  p.scale(f, f);
  p.translate(-QPointF(scene_.origin) / d.dpr);
  p.drawImage(QPointF(0, 0), scene_.image);
  p.restore();
}

void AcgMap::drawAhead(qreal dpr) {
  if (job_) return;  // when it comes, the next frame asks again if the camera moved on
  const std::shared_ptr<Drawing> d = drawingFor(dpr);
  d->stamp = ++stamps_;
  if (!drawer_) {
    drawer_ = std::make_unique<QThreadPool>();
    drawer_->setMaxThreadCount(1);
    drawer_->setExpiryTimeout(5000);
  }
  job_ = std::make_shared<Job>();
  const std::shared_ptr<Job> job = job_;
  const std::shared_ptr<LandCache> land = land_;
  const bool dark = AppColors::isDark();
  const double s = worldSize();
  // Lines growing in change at every frame: the window's thread adds them
  // over the land then.
  const bool growing = reveal_->state() == QAbstractAnimation::Running && !lines_.empty();
  drawer_->start([this, job, d, land, lines = growing ? std::vector<AcgLine>() : lines_, growing, dark, s] {
    QImage base, scene;
    try {
      if (land) d->land = land->level(d->detailed, d->bucket);
      if (!lines.empty())
        d->lines = std::make_shared<const std::vector<LineStroke>>(
            strokesOf(lines, s, dark, [](const AcgLine&) { return 1.0; }));
      base = QImage(d->pixels, QImage::Format_RGB32);
      base.setDevicePixelRatio(d->dpr);
      paintBase(base, base.rect(), *d);
      if (job->cancelled) return;
      if (!growing) {
        scene = base.copy();
        paintLines(scene, scene.rect(), *d);
      }
    } catch (...) {
      // Nothing drawn: the window's thread draws it itself.
      base = scene = QImage();
    }
    if (job->cancelled) return;
    // Posted to the map, so dropped with it if it goes first.
    QMetaObject::invokeMethod(
        this, [this, d, base, scene] { drawnAhead(d, base, scene); }, Qt::QueuedConnection);
  });
}

void AcgMap::drawnAhead(const std::shared_ptr<Drawing>& d, QImage base, QImage scene) {
  job_.reset();
  if (base.isNull()) {
    drawAheadFailed_ = true;
  } else {
    // Taken only while what it was drawn for holds and nothing newer was
    // drawn meanwhile; the lines only while they are the same.
    const std::shared_ptr<Drawing> now = drawingFor(d->dpr);
    if (now->look == d->look && d->stamp > base_.stamp) {
      base_ = {std::move(base), d->key, d->look, d->frame, d->zoom, d->origin, d->stamp};
      if (!scene.isNull() && now->sceneLook == d->sceneLook && d->stamp > scene_.stamp) {
        scene_ = {std::move(scene), d->sceneKey, d->sceneLook, d->frame, d->zoom, d->origin, d->stamp};
        if (d->lines) {
          strokes_ = d->lines;
          strokesKey_ = d->sceneKey;
        }
      }
    }
  }
  update();
}

void AcgMap::render(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const std::shared_ptr<Drawing> d = drawingFor(dpr);
  // The land of a new zoom, or the outlines just come, take longer than a
  // frame to draw: the worker draws them while the kept drawing of the same
  // frame stands in, scaled to the camera (the sea before the first one).
  if (base_.key != d->key && !drawAheadFailed_) {
    const bool scaled = scene_.frame == d->frame && scene_.zoom > 0;
    if (scaled || (scene_.image.isNull() && world_)) {
      if (scaled)
        paintPreview(p, *d);
      else
        p.fillRect(rect(), d->sea);
      drawAhead(dpr);
      paintMotion(p);
      paintAttribution(p);
      return;
    }
  }
  drawAheadFailed_ = false;
  // The land, cities and lines are drawn with the world's corner on a whole
  // pixel, so a pan moves the kept pixels and paints only what it uncovers.
  const QRegion staleBase = base_.reuse(d->key, d->look, *d);
  if (!staleBase.isEmpty()) {
    base_.stamp = ++stamps_;
    if (land_) d->land = land_->level(d->detailed, d->bucket);
  }
  for (const QRect& r : staleBase) paintBase(base_.image, r, *d);
  const QRegion stale = scene_.reuse(d->sceneKey, d->sceneLook, *d);
  if (!stale.isEmpty()) {
    scene_.stamp = ++stamps_;
    if (!lines_.empty()) d->lines = strokes(d->sceneKey);
    for (const QRect& r : stale) {
      copyPixels(base_.image, scene_.image, r);
      paintLines(scene_.image, r, *d);
    }
  }
  p.drawImage(QPointF(0, 0), scene_.image);
  paintMotion(p);
  paintAttribution(p);
}

void AcgMap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  render(p);
}

void AcgMap::resizeEvent(QResizeEvent*) { clampCamera(); }

void AcgMap::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  fling_->stop();
  pressed_ = true;
  dragging_ = false;
  pressPos_ = lastPos_ = event->position();
  velocity_ = {};
  moveClock_.start();
  if (attributionRect().contains(event->position().toPoint())) return;
  const std::vector<std::string> hits = hitTest(event->position());
  pendingHit_ = hits.empty() ? std::nullopt : std::optional<std::string>(hits.front());
}

void AcgMap::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const QPointF pos = event->position();
  if (!dragging_ && std::hypot(pos.x() - pressPos_.x(), pos.y() - pressPos_.y()) < kDragThreshold) return;
  dragging_ = true;
  const QPointF delta = pos - lastPos_;
  const double elapsed = std::max<qint64>(moveClock_.restart(), 1) / 1000.0;
  velocity_ = velocity_ * 0.3 + (delta / elapsed) * 0.7;
  lastPos_ = pos;
  const double s = worldSize();
  cx_ -= delta.x() / s;
  cy_ -= delta.y() / s;
  cameraChanged(true);
}

void AcgMap::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (!dragging_) {
    if (attributionRect().contains(event->position().toPoint())) {
      if (hooks_.openUrl) hooks_.openUrl(boundaryTermsUrl());
      return;
    }
    handleTap();
    return;
  }
  dragging_ = false;
  // A fling: the camera glides on in the release direction and slows down.
  if (moveClock_.elapsed() > 80 || std::hypot(velocity_.x(), velocity_.y()) < 150) return;
  const QPointF glide = velocity_ * 0.25;
  const double startX = cx_, startY = cy_;
  fling_->stop();
  fling_->disconnect(this);
  fling_->setStartValue(0.0);
  fling_->setEndValue(1.0);
  connect(fling_, &QVariantAnimation::valueChanged, this, [this, glide, startX, startY](const QVariant& v) {
    const double s = worldSize();
    cx_ = startX - glide.x() * v.toDouble() / s;
    cy_ = startY - glide.y() * v.toDouble() / s;
    cameraChanged(true);
  });
  fling_->start();
}

void AcgMap::mouseDoubleClickEvent(QMouseEvent* event) {
  pendingHit_.reset();
  zoomAround(event->position(), zoom_ + 1.0);
}

void AcgMap::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  zoomAround(event->position(), zoom_ + steps * 0.5);
  event->accept();
}

bool AcgMap::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    auto* g = static_cast<QNativeGestureEvent*>(event);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      zoomAround(g->position(), zoom_ + std::log2(1.0 + g->value()));
      return true;
    }
  }
  return QWidget::event(event);
}

void AcgMap::handleTap() {
  const std::optional<std::string> hit = std::move(pendingHit_);
  pendingHit_.reset();
  if (!hit) return;
  for (const AcgLine& line : lines_) {
    if (line.id() == *hit) {
      if (hooks_.onLineTap) hooks_.onLineTap(line);
      return;
    }
  }
}

}  // namespace tarvano::astrocartography
