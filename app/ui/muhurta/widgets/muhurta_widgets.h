#pragma once

#include <QColor>
#include <QLayout>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app_export.h"
#include "common_widgets/wrap_layout.h"
#include "styles/text_style.h"

class QLabel;

namespace tarvano::muhurta {

// --- colours shared by the muhurta screens ---

APP_EXPORT QColor argbColor(std::uint32_t argb);
// The colour at `opacity` (0..1) of its own alpha.
APP_EXPORT QColor withOpacity(const QColor& color, double opacity);
// F6F6F6 light, 121212 dark.
APP_EXPORT QColor muhurtaPageBackground();
// The highlight of a chosen month: FFFFA941.
APP_EXPORT QColor muhurtaHighlight();
// The accent of the selected event chip: 631A25, dark CD5060.
APP_EXPORT QColor muhurtaAccent();

APP_EXPORT QString qtext(std::string_view utf8);

// A label in a style; `wrap` lets it break lines.
APP_EXPORT QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent,
                               bool wrap = false);
// Wide letter spacing (captions, "TODAY", month headers).
APP_EXPORT void setLetterSpacing(QLabel* label, double pixels);

// A rounded box: fill, optional border, radius; tappable when given an action
// (then it shows a pointing hand and runs the action on a click inside it).
class APP_EXPORT RoundedBox : public QWidget {
 public:
  explicit RoundedBox(QWidget* parent = nullptr);

  void setFill(const QColor& fill);
  void setBorder(const QColor& border, double width = 1.0);
  void setRadius(double radius);
  void setOnTap(std::function<void()> onTap);
  bool isTappable() const { return static_cast<bool>(onTap_); }
  // Runs the tap action as a click would.
  void tap();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QColor fill_;
  QColor border_;
  double borderWidth_ = 0;
  double radius_ = 12;
  bool pressed_ = false;
  std::function<void()> onTap_;
};

// A turning progress ring.
class APP_EXPORT ProgressRing : public QWidget {
 public:
  ProgressRing(int size, QColor color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QColor color_;
  int phase_ = 0;
  int timer_ = 0;
};

// The wrapping row of the shared widgets.
using MuhurtaWrapLayout = widgets::WrapLayout;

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
  };

  BottomSheetOverlay(QWidget* window, Extent extent, std::function<void()> onClosed = {});
  ~BottomSheetOverlay() override;

  // The panel's content (owned by the sheet).
  void setContent(QWidget* content);
  QWidget* panel() const { return panel_; }
  QWidget* content() const { return content_; }
  void close();
  bool isClosed() const { return closed_; }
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
  QWidget* window_;
  QWidget* panel_;
  QWidget* handle_;
  QWidget* content_ = nullptr;
  Extent extent_;
  double fraction_ = 0;
  bool closed_ = false;
  int dragStartY_ = -1;
  double dragStartFraction_ = 0;
  std::function<void()> onClosed_;
};

}  // namespace tarvano::muhurta
