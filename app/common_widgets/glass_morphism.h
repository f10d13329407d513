#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

#include "app_export.h"

namespace tarvano::widgets {

// The frosted panel: what lies behind the panel, blurred (standard deviation
// 9, clipped to the panel's rectangle), under a panel of corner radius 20
// filled with a white gradient from startOpacity (top left) to endOpacity
// (bottom right), with the child on top.
//
// The backdrop is grabbed outside painting (rendering ancestors from inside
// a paint event disturbs the paint in progress): after the panel is shown,
// moved or resized, and whenever refreshBackdrop() is called by an owner
// whose content behind the panel changed.
class APP_EXPORT GlassMorphism : public QWidget {
 public:
  static constexpr double kBlurSigma = 9;
  static constexpr double kRadius = 20;

  // How the panel is made; the defaults are the desktop panel's.
  struct Look {
    double blurSigma = kBlurSigma;
    double radius = kRadius;
    // The blurred backdrop clipped to the rounded panel (else to its
    // rectangle).
    bool clipToPanel = false;
    // A fill under the gradient (none when transparent).
    QColor underlay = Qt::transparent;
  };

  GlassMorphism(QWidget* child, double startOpacity, double endOpacity, QWidget* parent = nullptr);
  GlassMorphism(QWidget* child, double startOpacity, double endOpacity, Look look, QWidget* parent = nullptr);
  const Look& look() const { return look_; }
  QWidget* child() const { return child_; }

  // What lies behind the panel, unblurred: the ancestors' own painting and
  // the siblings below it (in this widget's coordinates, device pixels).
  QImage grabBehind() const;
  // Grabs the backdrop again now and blurs it on a worker; repaints once
  // the blur is back, when it changed.
  void refreshBackdrop();
  // A blurred backdrop of the panel's current size is there to paint.
  bool hasBackdrop() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void scheduleRefresh();
  // Paints what lies behind the panel into a clear picture of its size.
  void paintBehind(QImage& image) const;
  QImage backdrop_;
  bool refreshPending_ = false;
  // A blur on its way; a later refresh counts up and the earlier result is
  // dropped.
  bool blurring_ = false;
  std::uint64_t blurGeneration_ = 0;
  QWidget* child_;
  double start_;
  double end_;
  Look look_;
};

}  // namespace tarvano::widgets
