#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"

namespace tarvano::widgets {

// A modal sheet over the whole window: a dimming scrim and a panel at the
// bottom with rounded top corners, its height a fraction of the window
// (dragging the handle moves it between minFraction and maxFraction).
// Escape or a click on the scrim closes it; it closes once and deletes
// itself; onClosed runs then.
class APP_EXPORT BottomSheetOverlay : public QWidget {
 public:
  struct Extent {
    double initial = 0.0;  // 0: as tall as the content wants (at most 0.9 of the window)
    double minFraction = 0.0;
    double maxFraction = 0.9;
    // The widest the panel gets (centred); 0: the whole window width.
    int maxWidth = 720;
  };

  BottomSheetOverlay(QWidget* window, Extent extent, std::function<void()> onClosed = {});
  ~BottomSheetOverlay() override;

  // The panel's content (owned by the sheet).
  void setContent(QWidget* content);
  QWidget* panel() const { return panel_; }
  QWidget* content() const { return content_; }
  // The panel's fill (the card colour unless set).
  void setPanelColor(const QColor& color);
  void close();
  bool isClosed() const { return closed_; }
  // A sheet that is not dismissible closes only through close(): a click on
  // the scrim and Escape do nothing.
  void setDismissible(bool dismissible) { dismissible_ = dismissible; }
  double fraction() const { return fraction_; }
  void setFraction(double fraction);

  // The open sheet over the window of `context`, or null.
  static BottomSheetOverlay* openOver(const QWidget* context);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  int panelWidth() const;
  QWidget* window_;
  QWidget* panel_;
  QWidget* handle_;
  QWidget* content_ = nullptr;
  Extent extent_;
  double fraction_ = 0;
  bool closed_ = false;
  bool dismissible_ = true;
  int dragStartY_ = -1;
  double dragStartFraction_ = 0;
  std::function<void()> onClosed_;
};

}  // namespace tarvano::widgets
