#pragma once

// The frame the sign-in pages share: the full-window background, the frosted panel
// of the phone layout, the rounded action button with its busy state, the
// page frame, and the full-window sign-in overlay.

#include <QAbstractButton>
#include <QColor>
#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"
#include "common_widgets/common_scaffold.h"
#include "common_widgets/glass_morphism.h"
#include "common_widgets/glyphs.h"
#include "core/state/provider_container.h"
#include "styles/text_style.h"

class QLabel;
class QScrollArea;

namespace tarvano::accounts {

// Where the sign-in pages go: the navigator that holds them and the rail
// destination they select after a sign-in.
enum class AuthDestination { home, kundali, account };
struct AuthNavigation {
  std::function<bool()> canPop;
  std::function<void()> pop;
  std::function<void(const QString&)> go;
  std::function<void(AuthDestination)> select;

  bool canPopNow() const { return canPop && canPop(); }
  // A sign-in or sign-up finished: select the destination, then pop the
  // page when the navigator can, else go to the location.
  void leaveTo(AuthDestination destination, const QString& location) const;
};

// The full-window layer under the sign-in pages: #631A25, then
// "assets/images/background.jpg" at 50 % (scaled to the width; the phone
// layer covers the window), then the child.
class APP_EXPORT Background : public QWidget {
 public:
  explicit Background(QWidget* child, bool cover = false, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  static QColor fillColor() { return QColor(0x63, 0x1A, 0x25); }
  // The picture, decoded once on a worker (this waits for it); null when it
  // cannot be read. Until it is decoded, and when it cannot be read, the
  // fill alone shows.
  static const QImage& picture();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* child_;
  bool cover_;
};

class APP_EXPORT BackgroundMobile : public Background {
 public:
  explicit BackgroundMobile(QWidget* child, QWidget* parent = nullptr) : Background(child, true, parent) {}
};

// The phone panel: blur 8 clipped to corners of 16, grey 200 at 20 % under
// the white gradient.
class APP_EXPORT GlassMorphismMobile : public widgets::GlassMorphism {
 public:
  GlassMorphismMobile(QWidget* child, double startOpacity, double endOpacity, QWidget* parent = nullptr);
};

// The opacities of the white gradient over the sign-in panels. The text on
// the panels is white, so the glass stays mostly clear.
inline constexpr double kGlassStartOpacity = 0.22;
inline constexpr double kGlassEndOpacity = 0.08;

// The rounded action button of the sign-in pages: a box of the given width
// (unbounded: as wide as it is given) in the background colour with a
// 1-wide on-primary border, 8 to the left and right and 1.5 % of the window
// height above and below; a small spinner while busy (taps then do
// nothing), else the label (with an optional leading icon, scaled down on
// one line).
class APP_EXPORT AuthButton : public QAbstractButton {
 public:
  struct Icon {
    std::optional<widgets::Glyph> glyph;
    QImage image;  // drawn when set, else the glyph
    int size = 20;
    QColor color = Qt::white;
  };

  AuthButton(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);
  void setLabel(const QString& label);
  // Unset: as wide as the space it is given.
  void setButtonWidth(std::optional<int> width);
  void setColors(QColor background, QColor text);
  void setTextStyle(const styles::TextStyle& style);
  void setIcon(Icon icon);
  void setRadius(double radius) { radius_ = radius; update(); }
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  QColor backgroundColor() const { return background_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int margin() const;
  std::function<void()> onTap_;
  std::optional<int> width_;
  QColor background_;
  QColor text_;
  styles::TextStyle style_;
  std::optional<Icon> icon_;
  double radius_ = 50;
  bool busy_ = false;
  int spinTimer_ = 0;
  int phase_ = 0;
};

// A sign-in page: CommonScaffold with AuthAppBar over Background (phone:
// BackgroundMobile) with the page's panel centred on it. The panel holds the
// content in a scrolling column centred vertically.
class APP_EXPORT AuthPageFrame : public widgets::CommonScaffold {
 public:
  struct Panel {
    // Of the window: the panel's size and its inner margins.
    double width = 0.6;
    double height = 0.8;
    double marginH = 0.05;  // of the width
    double marginV = 0.05;  // of the height
    // Set: the panel is at most this wide, as tall as its content, centred
    // in a scrolling area with a margin of 24 and fixed inner margins.
    std::optional<int> maxWidth;
    QMargins fixedMargins{24, 32, 24, 32};
  };

  AuthPageFrame(QWidget* content, Panel panel, bool mobile, const AuthNavigation& nav, QWidget* parent = nullptr);
  QWidget* content() const { return content_; }
  widgets::GlassMorphism* panel() const { return glass_; }
  // The panel's inner width at the current window size.
  int innerWidth() const;
  // Lays the panel out again after its content grew or shrank.
  void refit();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  QWidget* content_;
  Panel spec_;
  widgets::GlassMorphism* glass_;
  QScrollArea* scroll_ = nullptr;       // inside the panel (fraction panels)
  QScrollArea* outerScroll_ = nullptr;  // around the panel (bounded panels)
  QWidget* stage_ = nullptr;
};

// Shared pieces of the forms.
namespace auth_ui {
// A label in a style (font and colour).
APP_EXPORT void applyStyle(QWidget* widget, const styles::TextStyle& style);
// A word-wrapped plain-text label in a style, centred when asked.
APP_EXPORT QLabel* label(const QString& text, const styles::TextStyle& style, QWidget* parent, bool centred = false);
// A plain, transparent text button.
APP_EXPORT QAbstractButton* textButton(const QString& text, const styles::TextStyle& style, QWidget* parent,
                                       bool underline = false);
// The busy flag of the forms: an operation of the sign-in state runs.
APP_EXPORT bool authBusy(providers::ProviderContainer& container);
}  // namespace auth_ui

}  // namespace tarvano::accounts
