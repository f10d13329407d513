#pragma once

// The horoscope pages: the twelve signs as tiles (a wrapped grid on the
// desktop, three columns on the phone); a tile opens a dialog over a blurred
// backdrop with that sign's horoscope for yesterday, today and tomorrow.
// The texts and the selected day live in the app-wide horoscope holders, so
// the pages keep no state of their own.

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "app_export.h"
#include "utils/constants.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home_ui {

// One sign: its image above its title, outlined, rounded, without fill.
class APP_EXPORT SignTile : public QAbstractButton {
  Q_OBJECT

 public:
  SignTile(const utils::HoroscopeSign& sign, const QString& title, QWidget* parent);
  const utils::HoroscopeSign& sign() const { return sign_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  utils::HoroscopeSign sign_;
};

// The content of the dialog. Its look follows the layout; the state comes
// from the holders: a ring while loading, the failure's sentence with a
// retry, or the panel with the header, the three day chips and the text of
// the selected day.
class APP_EXPORT HoroscopeDetails : public QWidget {
  Q_OBJECT

 public:
  enum class Layout { desktop, phone };
  enum class Shown { loading, error, data };

  HoroscopeDetails(providers::ProviderContainer& container, const utils::HoroscopeSign& sign, Layout layout,
                   QWidget* parent = nullptr);

  Shown shown() const { return shown_; }
  const utils::HoroscopeSign& sign() const { return sign_; }
  // Where the content stands inside a window of this size (the dialog
  // places it there); what lies outside it closes the dialog on a tap.
  QRect placeIn(const QSize& window) const;
  // The day chips, yesterday first.
  std::vector<QAbstractButton*> tabs() const { return tabs_; }
  QLabel* text() const { return text_; }

  // The panel's width for a window width: 70% from 1,100 to below 1,800,
  // 50% from 1,800, 90% below 1,100; the phone's is always 90%.
  static int panelWidth(int windowWidth, Layout layout);
  // How far right the panel moves so that it centres over the page beside
  // the inline rail (1,300 and wider), never past the window's edge.
  static int panelShift(int windowWidth, Layout layout);
  // The text shown for a tab: on the desktop without "Learn More ".
  static QString shownText(const QString& text, Layout layout);

 Q_SIGNALS:
  void closeRequested();

 private:
  void rebuild();
  void buildData();
  void retry();

  providers::ProviderContainer& container_;
  utils::HoroscopeSign sign_;
  Layout layout_;
  Shown shown_ = Shown::loading;
  QWidget* body_ = nullptr;
  std::vector<QAbstractButton*> tabs_;
  QLabel* text_ = nullptr;
};

// The names the Parts give the two layouts of the dialog's content.
class APP_EXPORT HoroScopeDetailsWidget : public HoroscopeDetails {
  Q_OBJECT

 public:
  HoroScopeDetailsWidget(providers::ProviderContainer& container, const utils::HoroscopeSign& sign,
                         QWidget* parent = nullptr)
      : HoroscopeDetails(container, sign, Layout::desktop, parent) {}
};
class APP_EXPORT HoroScopeDetailsWidgetMobile : public HoroscopeDetails {
  Q_OBJECT

 public:
  HoroScopeDetailsWidgetMobile(providers::ProviderContainer& container, const utils::HoroscopeSign& sign,
                               QWidget* parent = nullptr)
      : HoroscopeDetails(container, sign, Layout::phone, parent) {}
};

// The modal dialog over the whole window: what lies behind it blurred and
// dimmed by black at 50%; a tap outside the content or Escape closes it.
class APP_EXPORT HoroscopeDialog : public QWidget {
  Q_OBJECT

 public:
  HoroscopeDialog(QWidget* window, HoroscopeDetails* details);
  HoroscopeDetails* details() const { return details_; }
  void close();

  // The dialog open over the window of `context`, or null.
  static HoroscopeDialog* openOver(const QWidget* context);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void grabBackdrop();
  void place();
  QPointer<QWidget> window_;
  HoroscopeDetails* details_;
  QImage backdrop_;
  bool closed_ = false;
};

// A tap on a sign: offline, the no-connection dialog and nothing else;
// otherwise today's tab, a fresh fetch of the sign and the dialog.
APP_EXPORT void chooseHoroscopeSign(QWidget* page, providers::ProviderContainer& container,
                                    const utils::HoroscopeSign& sign, HoroscopeDetails::Layout layout);

// The desktop page: the title and the twelve tiles wrapped into rows.
class APP_EXPORT HoroScopePage : public QWidget {
  Q_OBJECT

 public:
  explicit HoroScopePage(providers::ProviderContainer& container, QWidget* parent = nullptr);
  const std::vector<SignTile*>& tiles() const { return tiles_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sizeTiles();
  providers::ProviderContainer& container_;
  std::vector<SignTile*> tiles_;
  QGridLayout* grid_ = nullptr;
  int perRow_ = 0;
};

// The phone page: an app bar with the back arrow and the title, over a
// scrolling grid of three columns.
class APP_EXPORT HoroScopePageMobile : public QWidget {
  Q_OBJECT

 public:
  HoroScopePageMobile(providers::ProviderContainer& container, std::function<void()> back, QWidget* parent = nullptr);
  const std::vector<SignTile*>& tiles() const { return tiles_; }
  QAbstractButton* backButton() const;

 private:
  providers::ProviderContainer& container_;
  std::vector<SignTile*> tiles_;
  QWidget* bar_ = nullptr;
};

}  // namespace tarvano::home_ui
