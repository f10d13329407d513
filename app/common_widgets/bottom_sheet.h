#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"

class QScrollArea;

namespace tarvano::widgets {

class TypedTextGuard;

// A modal sheet over the whole window: a dimming scrim and a panel at the
// bottom with rounded top corners, its height a fraction of the window
// (dragging the handle moves it between minFraction and maxFraction).
// Escape or a click on the scrim closes it; it closes once and deletes
// itself; onClosed runs then.
//
// A sheet can also close when dragged down below its smallest height, and
// a scroll area in its content can share the drag: pulling the content up
// first raises the sheet to its tallest, then scrolls; pulling it down
// first scrolls back to the top, then lowers the sheet.
class APP_EXPORT BottomSheetOverlay : public QWidget {
 public:
  struct Extent {
    double initial = 0.0;  // 0: as tall as the content wants (at most 0.9 of the window)
    double minFraction = 0.0;
    double maxFraction = 0.9;
    // The widest the panel gets (centred); 0: the whole window width.
    int maxWidth = 720;
    // The scrim's opacity, 0..255.
    int scrimAlpha = 138;
    // A drag released below minFraction closes the sheet (else the sheet
    // stops at minFraction).
    bool closeOnDragDown = false;
  };

  BottomSheetOverlay(QWidget* window, Extent extent, std::function<void()> onClosed = {});
  ~BottomSheetOverlay() override;

  // The panel's content (owned by the sheet); a later one replaces it.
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
  // A form: Escape and a click on the scrim ask before they throw away
  // text typed into it (typed_text_guard.h).
  void guardTypedText();
  TypedTextGuard* typedTextGuard() const { return guard_; }
  double fraction() const { return fraction_; }
  void setFraction(double fraction);

  // Lets the scroll area (inside the content) share the sheet's drag, for
  // the mouse wheel and for a press-and-drag on its viewport.
  void followScroll(QScrollArea* scroll);

  // A scroll area for the content: vertical only, no frame, see-through,
  // holding a see-through body widget (returned in `body`) to lay out in.
  static QScrollArea* scrollingBody(QWidget** body, QWidget* parent = nullptr);

  // The drag gestures (the handle and a followed scroll area feed them;
  // tests drive them directly): a move by `pixels` (negative: up), then the
  // release.
  void dragBy(double pixels);
  void releaseDrag();

  // The open sheet over the window of `context`, or null.
  static BottomSheetOverlay* openOver(const QWidget* context);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  // Escape or the scrim: closes, asking first for a form.
  void dismiss();
  int panelWidth() const;
  // The part of a drag that the sheet's height does not take scrolls the
  // followed area; returns whether anything moved.
  bool shareDrag(double pixels, bool mayClose);
  // Moves the sheet by a drag of `pixels`; below the smallest height only
  // when it may close.
  void moveSheet(double pixels, bool mayClose);
  bool filterScroll(QEvent* event);
  QWidget* window_;
  QWidget* panel_;
  QWidget* handle_;
  QWidget* content_ = nullptr;
  Extent extent_;
  double fraction_ = 0;
  bool closed_ = false;
  bool dismissible_ = true;
  TypedTextGuard* guard_ = nullptr;
  double lastDragY_ = -1;
  // The height while a drag goes below minFraction (a sheet that closes on
  // a drag down follows the pointer there); -1 otherwise.
  double overDrag_ = -1;
  QScrollArea* scroll_ = nullptr;
  double scrollPressY_ = -1;
  bool scrollDragging_ = false;
  std::function<void()> onClosed_;
};

}  // namespace tarvano::widgets
