#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "app_export.h"

class QTimer;
class QVariantAnimation;

namespace tarvano::widgets {

class SnackBarView;

// The message at the top of the window (at the bottom, centred, in a
// desktop window of 1024 or more, where the top is the page's header). At
// most one is on screen: a new
// show() removes the current one at once and starts its own 2-second timer.
// The card slides in from above and fades in over 500 ms; its close glyph
// plays that backwards before removing it; the timer removes it without an
// animation.
class APP_EXPORT CommonSnackBar {
 public:
  static constexpr int kDisplayMs = 2000;
  static constexpr int kAnimationMs = 500;
  // The card's top edge below the window's top (no safe-area inset here),
  // below 1024 of width.
  static constexpr int kTopOffset = 50;

  // Shows the message over the window of `context` (the active window when
  // null; nothing without a window).
  static void show(QWidget* context, const QString& message, bool isError = false);
  // Removes the message on screen at once and cancels its timer; nothing
  // when none is shown.
  static void dismiss();

  // The message on screen, or null.
  static SnackBarView* current();
  // Milliseconds until the timer removes it; -1 without one.
  static int remainingMs();
};

// The overlay entry of one message: spans the window's width and paints the
// card (see CommonSnackBar).
class APP_EXPORT SnackBarView : public QWidget {
 public:
  SnackBarView(QWidget* overlay, const QString& message, bool isError, bool isTablet,
               std::function<void()> onDismiss);
  ~SnackBarView() override;

  const QString& message() const { return message_; }
  bool isError() const { return isError_; }
  bool isTablet() const { return isTablet_; }

  // In a desktop window: centred near the bottom instead of the top.
  bool isAtBottom() const;
  // In this widget's coordinates.
  QRectF cardRect() const;
  QRectF closeRect() const;
  // How many lines of the message show, and whether it was cut.
  int visibleLineCount(bool* elided = nullptr) const;
  // The animation's current vertical offset (-80 .. 0) and opacity (0 .. 1).
  double offset() const;
  double opacity() const;
  bool isClosing() const { return closing_; }

  // Plays the animation backwards, then calls the dismissal action.
  void close();
  // Stops everything and removes the view (no animation, no callback).
  void retire();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Metrics;
  Metrics metrics() const;
  void relayout();
  QImage shadowFor(const QSize& size) const;

  QString message_;
  bool isError_;
  bool isTablet_;
  std::function<void()> onDismiss_;
  QWidget* overlay_;
  QVariantAnimation* animation_;
  double progress_ = 0;
  bool closing_ = false;
  bool pressedOnClose_ = false;
  mutable QImage shadow_;
};

}  // namespace tarvano::widgets
