#pragma once

// The home screens' small parts: the two card surfaces, drawn icons, pill
// buttons, the expandable card and the photo-backed card, and the home
// letter-spacing rule.

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"
#include "styles/text_style.h"

class QVBoxLayout;
class QVariantAnimation;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home_ui {

// The given spacing in English, 0 in every other language.
APP_EXPORT double letterSpacing(const QWidget* context, double value);
APP_EXPORT bool isEnglish(const QWidget* context);

APP_EXPORT QLabel* textLabel(const QString& text, const styles::TextStyle& style, QWidget* parent, bool wrap = false,
                             const char* name = nullptr, double spacing = 0);

// One line, cut with an ellipsis to the width it gets.
class APP_EXPORT ElidedText : public QLabel {
 public:
  ElidedText(const QString& text, const styles::TextStyle& style, QWidget* parent, double spacing = 0);
  const QString& fullText() const { return full_; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString full_;
};

enum class HomeIcon {
  sparkle, share, quote, sun, flame, clock, chevron, moon, cloudOff, warning, history, send, stream,
  work, heart, spa, payments, psychology, meditation, info, check, close, kundali, refresh, copy, repeat, calendar,
  twilight,    // the sun half set on the horizon
  nightLight,  // a crescent moon
  night,       // a crescent moon beside two small stars
  sparklesOutline,  // one large four-pointed star drawn in outline beside two small filled ones
};

APP_EXPORT void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& colour);

class APP_EXPORT IconView : public QWidget {
 public:
  IconView(HomeIcon icon, int size, QColor colour, QWidget* parent);
  void setColour(const QColor& colour);
  HomeIcon icon() const { return icon_; }
  // Turned clockwise by this many degrees (the expandable card's chevron).
  void setTurn(double degrees);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HomeIcon icon_;
  QColor colour_;
  double turn_ = 0;
};

enum class Surface { plain, warm, none };

// A rounded card on a soft shadow: the plain surface outlined, the warm one
// in off-white; `none` draws nothing (content standing on a photo). With a
// tap action the whole card is one button.
class APP_EXPORT HomeCard : public QWidget {
  Q_OBJECT

 public:
  HomeCard(Surface surface, QWidget* parent, int padding = 18);
  QVBoxLayout* body() const { return body_; }
  void setTapAction(std::function<void()> action);
  bool hasTapAction() const { return static_cast<bool>(tap_); }
  // What a click does (tests).
  void tap();
  Surface surface() const { return surface_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Surface surface_;
  QVBoxLayout* body_;
  std::function<void()> tap_;
};

// A pill with an icon (or a turning ring while busy) and a label; it takes
// no clicks while busy.
class APP_EXPORT PillButton : public QAbstractButton {
 public:
  PillButton(HomeIcon icon, const QString& label, QColor ink, QColor fill, QWidget* parent, double spacing = 0);
  void setBusy(bool busy, const QString& busyLabel = {});
  bool isBusy() const { return busy_; }
  // Another icon and label (the copy button's copied state).
  void setContent(HomeIcon icon, const QString& label);
  HomeIcon homeIcon() const { return icon_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  HomeIcon icon_;
  QString label_;
  QString busyLabel_;
  QColor ink_;
  QColor fill_;
  double spacing_;
  bool busy_ = false;
  int timer_ = 0;
  int phase_ = 0;
};

// A round button with a drawn icon.
class APP_EXPORT RoundIconButton : public QAbstractButton {
 public:
  RoundIconButton(HomeIcon icon, int diameter, QColor ink, QColor fill, QWidget* parent);
  QSize sizeHint() const override { return {diameter_, diameter_}; }
  void setBusy(bool busy);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void nameCross();

  HomeIcon icon_;
  int diameter_;
  QColor ink_;
  QColor fill_;
  bool busy_ = false;
  int timer_ = 0;
  int phase_ = 0;
};

// One pill of a row of choices (day tabs, chart tabs, scripts): filled and
// inked as chosen or as idle; a transparent idle fill draws no pill, an
// idle border (when valid) rings the idle pill. A change of choice blends
// fill, ink and border over a short moment.
class APP_EXPORT ChoiceChip : public QAbstractButton {
  Q_OBJECT

 public:
  struct Colours {
    QColor fill, ink, idleFill, idleInk;
    QColor idleBorder = {};
  };
  static constexpr int kBlendMs = 180;

  ChoiceChip(const QString& label, bool chosen, Colours colours, const styles::TextStyle& style, QWidget* parent);
  bool isChosen() const { return chosen_; }
  // Blends to the new look (at once when `animated` is false).
  void setChosen(bool chosen, bool animated = true);
  // 0 idle .. 1 chosen: how far the look has blended.
  double chosenAmount() const { return amount_; }
  // Makes the chips of row one Tab stop, entered at the chosen one; the
  // arrows move along them.
  static void makeOneTabStop(QWidget* row);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool chosen_;
  double amount_;
  Colours colours_;
  styles::TextStyle style_;
  QVariantAnimation* blend_ = nullptr;
};

// A titled card whose body folds away behind its header; collapsed it shows
// the preview (or nothing). A tap on the header toggles it.
class APP_EXPORT ExpandableCard : public HomeCard {
 public:
  ExpandableCard(const QString& title, HomeIcon icon, std::optional<QColor> accent, Surface surface, QWidget* child,
                 QWidget* preview, QWidget* parent);
  bool isExpanded() const { return expanded_; }
  void toggle();
  // Opens or closes it; without animation at once (a card built again for
  // new data keeps the state the user left it in).
  void setExpanded(bool expanded, bool animated = true);
  QAbstractButton* header() const { return header_; }
  // The folding band's height animation (220 ms, ease-out cubic).
  QVariantAnimation* heightAnimation() const { return height_; }

 private:
  QAbstractButton* header_;
  IconView* chevron_;
  QWidget* child_;
  QWidget* preview_;
  QWidget* fold_;
  QVariantAnimation* turn_;
  QVariantAnimation* height_;
  bool expanded_ = false;
};

// The photo's decode width: the window width less 48, in physical pixels,
// between 360 and 1080.
APP_EXPORT int photoDecodeWidth(int windowWidth, double devicePixelRatio);

// A card over a darkened photo of the day, or the fallback whenever there is
// no photo or it cannot be fetched or decoded.
class APP_EXPORT PhotoBackedCard : public QWidget {
  Q_OBJECT

 public:
  // `onPhoto` is drawn over the photo; `fallback` is shown instead without.
  PhotoBackedCard(providers::ProviderContainer& container, std::optional<QString> photoUrl, QWidget* onPhoto,
                  QWidget* fallback, QWidget* parent);
  bool showsPhoto() const;
  bool hasFailed() const { return failed_; }
  const QImage& photo() const { return photo_; }
  // The photo's opacity while it fades in (200 ms), 1 once shown.
  double photoOpacity() const { return opacity_; }
  QWidget* onPhoto() const { return onPhoto_; }
  QWidget* fallback() const { return fallback_; }
  void setPhotoUrl(std::optional<QString> url);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void load();
  void showCurrent();

  providers::ProviderContainer& container_;
  std::optional<QString> url_;
  QWidget* onPhoto_;
  QWidget* fallback_;
  QImage photo_;
  QVariantAnimation* fade_;
  double opacity_ = 0;
  bool failed_ = false;
  std::uint64_t generation_ = 0;
};

// A centred turning ring (loading states).
class APP_EXPORT ProgressRingView : public QWidget {
 public:
  ProgressRingView(int diameter, QColor colour, QWidget* parent);
  QSize sizeHint() const override { return {diameter_ + 8, diameter_ + 8}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int diameter_;
  QColor colour_;
  int phase_ = 0;
};

// Grey placeholder bars of the given width fractions, optionally after a
// circle with a half-width bar.
class APP_EXPORT SkeletonBars : public QWidget {
 public:
  SkeletonBars(std::vector<double> fractions, bool leadingCircle, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<double> fractions_;
  bool circle_;
};

}  // namespace tarvano::home_ui
