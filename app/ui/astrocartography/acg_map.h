#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRegion>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/astrocartography/acg_data.h"
#include "features/astrocartography/acg_map_math.h"
#include "features/astrocartography/acg_providers.h"
#include "features/astrocartography/acg_types.h"

class QThreadPool;
class QVariantAnimation;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::astrocartography {

// The world map of astrocartography, drawn by us without tiles: land
// outlines and cities from the shipped files and the chart's lines, in
// spherical Mercator, zoom 1 to 8, the camera held within latitudes -85..85
// and longitudes -180..180. Drag (with fling), wheel, pinch and
// double-click zoom; a tap on a line (within 10 pixels) calls onLineTap.
// At a new zoom (a gesture's or the program's) and when the outlines come,
// the last drawing is shown scaled and the exact one is drawn on a worker,
// then swapped in.
// New lines grow from their middles over 850 ms; dots flow along the lines
// in a 7 s cycle and the birth place pulses.
class APP_EXPORT AcgMap : public QWidget {
 public:
  struct Hooks {
    std::function<void(const AcgLine&)> onLineTap;
    // Opens the outline dataset's terms page in the desktop's browser.
    std::function<void(const QUrl&)> openUrl;
  };

  AcgMap(providers::ProviderContainer& container, std::vector<AcgLine> lines, GeoPoint birthPoint, Hooks hooks,
         QWidget* parent = nullptr);
  ~AcgMap() override;

  // A new set of visible lines: when it differs from the shown one, only
  // the lines not shown before grow in.
  void setLines(std::vector<AcgLine> lines);
  const std::vector<AcgLine>& lines() const { return lines_; }
  // A new focus point different from the last one moves the camera to it
  // at zoom 5.
  void setFocusPoint(std::optional<GeoPoint> focus);
  // The legend sheet's height in pixels: the attribution stays above it.
  void setLegendExtent(double pixels);

  double zoom() const { return zoom_; }
  GeoPoint center() const;
  // Moves the camera (clamped to the limits).
  void setCamera(GeoPoint center, double zoom);

  QPointF toScreen(const GeoPoint& point) const;
  GeoPoint toGeo(const QPointF& screen) const;
  // The ids of the lines within 10 pixels of a screen point, top-most first.
  std::vector<std::string> hitTest(const QPointF& screen) const;
  // The line id a tap would open now (set by the last press on a line).
  const std::optional<std::string>& pendingHit() const { return pendingHit_; }

  double revealProgress() const;
  bool isRevealed(const std::string& lineId) const;
  void finishReveal();
  double flowValue() const { return flow_; }
  void setFlowValue(double t);
  void stopMotion();

  bool hasWorld() const { return world_ != nullptr; }
  bool drawsDetailedLand() const;
  // The cities offered at the current zoom (over the whole world).
  std::vector<const AcgCity*> citiesForZoom() const;
  // A city drawn now, in the widget's pixels: its dot and its name's box.
  struct ShownCity {
    QString name;
    QPointF dot;
    double dotRadius = 0;
    QRectF label;
  };
  // The cities of citiesForZoom() whose dot and name are drawn in view:
  // those whose name fits clear of the names, dots and birth marker of the
  // more important ones.
  std::vector<ShownCity> shownCities() const;
  QRect attributionRect() const;
  static QUrl boundaryTermsUrl();

  // Draws everything into a painter (the paint event and the benchmark).
  // The land, cities and lines are kept between frames that change only
  // the flowing dots and the birth marker.
  void render(QPainter& painter);
  // True while the drawing for a new zoom is made on the worker (until then
  // the last one is shown scaled).
  bool isDrawingAhead() const { return job_ != nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct LandLevel;
  struct LandCache;
  struct LineStroke {
    std::vector<QPolygonF> segments;  // in pixels of the world at the zoom
    QColor color;
    bool dashed;
  };
  using Strokes = std::shared_ptr<const std::vector<LineStroke>>;
  // Everything one drawing of the land, cities and lines needs, taken on
  // the window's thread so that a worker can paint it too.
  struct Drawing;
  struct Job;
  // A drawing kept between paints with what it was drawn for: the key of
  // everything but the camera's position, the same without the zoom, the
  // same without the outlines and lines (size, pixel ratio and theme), where
  // the world's corner was (device pixels) and when its inputs were taken.
  struct KeptDrawing {
    QImage image;
    QString key;
    QString look;
    QString frame;
    double zoom = 0;
    QPoint origin;
    std::uint64_t stamp = 0;
    // Makes the image fit a paint of d and returns what is to be painted
    // anew: all of it for another key or size, what a pan uncovers
    // otherwise (the kept pixels are moved along).
    QRegion reuse(const QString& newKey, const QString& newLook, const Drawing& d);
  };
  void loadBasemap();
  void cameraChanged(bool byGesture);
  void zoomAround(const QPointF& screen, double newZoom);
  void handleTap();
  double minZoom() const;
  void clampCamera();
  double worldSize() const;
  // The inputs of a drawing of the current camera (without land and lines).
  std::shared_ptr<Drawing> drawingFor(qreal dpr) const;
  // Where the world's corner is on the screen, to the nearest device pixel.
  QPoint originPixels(qreal dpr) const;
  // The kept lines' strokes for a scene key, made anew for another one.
  Strokes strokes(const QString& key) const;
  static std::vector<LineStroke> strokesOf(const std::vector<AcgLine>& lines, double worldSize, bool dark,
                                           const std::function<double(const AcgLine&)>& progress);
  static std::vector<QPolygonF> projectLine(const AcgLine& line, double worldSize, double progress);
  // Paint the part `area` (device pixels) of a drawing.
  static void paintBase(QImage& image, const QRect& area, const Drawing& d);
  static void paintLines(QImage& image, const QRect& area, const Drawing& d);
  // The last drawing scaled and moved to the camera, while the exact one
  // is made on the worker.
  void paintPreview(QPainter& p, const Drawing& d) const;
  // Starts the worker on the drawing for the camera, unless it is busy.
  void drawAhead(qreal dpr);
  void drawnAhead(const std::shared_ptr<Drawing>& d, QImage base, QImage scene);
  void paintMotion(QPainter& p);
  void paintAttribution(QPainter& p);
  std::vector<QPolygonF> projectedSegments(const AcgLine& line) const;
  // Where the names of the cities at the zoom go (by city index; none for a
  // city not drawn), placed over the whole world so that a pan never moves
  // or drops one; kept while the zoom and the fonts stay.
  const std::vector<std::optional<AcgPlacedLabel>>& cityLabels(const QFont& regular, const QFont& capital) const;
  // A point in world units on the screen, for a world of s pixels.
  QPointF screenOf(double x, double y, double s) const;

  providers::ProviderContainer& container_;
  std::vector<AcgLine> lines_;
  GeoPoint birth_;
  Hooks hooks_;
  std::optional<GeoPoint> focus_;
  double legendExtent_ = 0;

  // Camera: the centre in world units (0..1) and the zoom.
  double cx_ = 0.5;
  double cy_ = 0.5;
  double zoom_ = 2.4;

  AcgWorldPtr world_;
  AcgCities cities_;
  std::vector<QPointF> cityPlaces_;  // the cities in world units
  // The cities by importance: capitals, then by population.
  std::vector<std::size_t> cityOrder_;
  // The names as drawn (cut to the longest shown) and their widths, for
  // the fonts named by labelFonts_.
  mutable QString labelFonts_;
  mutable std::vector<QString> labelTexts_;
  mutable std::vector<double> labelWidths_;
  mutable double labelHeight_ = 0;
  mutable double labelsZoom_ = -1;
  mutable std::vector<std::optional<AcgPlacedLabel>> labels_;
  std::shared_ptr<LandCache> land_;

  std::optional<std::string> pendingHit_;
  std::string signature_;
  std::set<std::string> shownIds_;
  QVariantAnimation* reveal_;
  QVariantAnimation* flowAnimation_;
  QVariantAnimation* fling_;
  double flow_ = 0;

  // The drawn land and cities, kept while zoom, size and theme stay, and
  // the same with the lines over them, kept while the lines and their
  // reveal stay too; a pan moves them along.
  KeptDrawing base_;
  KeptDrawing scene_;
  mutable Strokes strokes_;
  mutable QString strokesKey_;
  // Orders the drawings by when their inputs were taken, so that the
  // worker's never replaces a newer one.
  std::uint64_t stamps_ = 0;
  // Set when the worker could not draw: the window's thread draws it.
  bool drawAheadFailed_ = false;
  std::unique_ptr<QThreadPool> drawer_;
  std::shared_ptr<Job> job_;
  // Counts changes of the lines: a new chart may bring the same line ids.
  std::uint64_t linesVersion_ = 0;
  QImage star_;

  // Pointer state.
  QPointF pressPos_;
  QPointF lastPos_;
  bool pressed_ = false;
  bool dragging_ = false;
  QElapsedTimer moveClock_;
  QPointF velocity_;  // pixels per second
  double pinchStartZoom_ = 0;
};

}  // namespace tarvano::astrocartography
