#pragma once

// The desktop navigation frame: from 1300 logical pixels of width the rail
// stands inline beside the page area; below that it is a drawer opened from
// a transparent app bar, whose leading button is the back button on the
// chart details page.

#include <QAbstractButton>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "app_export.h"
#include "routing/home_screen.h"

class QLabel;
class QScrollArea;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class CommonButton;
}

namespace tarvano::routing {

class AppRouter;

// One destination of the rail: icon (24 by 24), a gap of 15 and the label;
// a rounded box filled with the primary container colour when selected.
class APP_EXPORT NavigationTile : public QAbstractButton {
  Q_OBJECT

 public:
  NavigationTile(HomeScreen value, bool selected, std::function<void()> action, QWidget* parent = nullptr);

  HomeScreen value() const { return value_; }
  bool isSelectedTile() const { return selected_; }
  void setSelectedTile(bool selected);
  // The room above and below the label, for the media height given.
  static int tilePadding(int mediaHeight);
  // Height without the bottom margin, with that room above and below.
  static int tileHeight(int padding);
  // The height the tile takes at the width: tileHeight, or more where its
  // label wraps to a second line.
  int heightForTileWidth(int tileWidth, int padding) const;

  // How the label is drawn at the tile's width: whole, on one line at the
  // rail's font where it fits, else on two lines, else in a smaller font.
  // Never cut short.
  struct Label {
    QFont font;
    QStringList lines;
    int width = 0;  // room for each line
  };
  Label label() const { return labelAt(width()); }
  Label labelAt(int tileWidth) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  HomeScreen value_;
  bool selected_;
  std::function<void()> action_;
  // The last label fitted: paints and relayouts ask again at the same
  // width, text and font, and fitting shapes the text up to five times.
  mutable QString fittedKey_;
  mutable Label fitted_;
};

class APP_EXPORT CustomNavigationRail : public QWidget {
  Q_OBJECT

 public:
  CustomNavigationRail(providers::ProviderContainer& container, AppRouter& router, bool inDrawer,
                       QWidget* parent = nullptr);

  bool inDrawer() const { return inDrawer_; }
  // Run by a tap before the tile's action while the rail is in the drawer.
  void setCloseDrawer(std::function<void()> close) { closeDrawer_ = std::move(close); }

  static NavigationTile* navigationTile(QWidget* context, bool selected, std::function<void()> action,
                                        HomeScreen value);

  const std::vector<NavigationTile*>& tiles() const { return tiles_; }
  NavigationTile* tileFor(HomeScreen value) const;
  widgets::CommonButton* signInButton() const { return signIn_; }
  // Every entry in the order the arrows walk them: the tiles, then the
  // sign-in button.
  std::vector<QWidget*> entries() const;
  // Whether the entries are taller than the rail, which then scrolls with
  // a bar beside them.
  bool scrolls() const;
  // min(0.85 W, 300) in the drawer, 0.2 W inline.
  int railWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Up and Down go round the entries, Home and End to the first and last.
  bool moveByKey(QWidget* from, int key);
  void tap(HomeScreen value);
  void tapSignIn();
  void relayout();
  void refreshSelection();
  void refreshSignIn();
  // The scrolled ground in the rail's colour of the theme in force.
  void paintGround();
  // Highlights the tile of the branch shown.
  void followBranch();

  providers::ProviderContainer& container_;
  QPointer<AppRouter> router_;
  bool inDrawer_;
  std::function<void()> closeDrawer_;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* appName_ = nullptr;
  QLabel* veltrana_ = nullptr;
  std::vector<NavigationTile*> tiles_;
  QWidget* divider_ = nullptr;
  widgets::CommonButton* signIn_ = nullptr;
};

class APP_EXPORT ResponsiveNavigationRail : public QWidget {
  Q_OBJECT

 public:
  ResponsiveNavigationRail(providers::ProviderContainer& container, AppRouter& router, QWidget* navigationShell,
                           bool padPage, bool onDetailsPage, QWidget* parent = nullptr);

  QWidget* navigationShell() const { return shell_; }
  // Hands the branch container back (it leaves this frame).
  QWidget* takeNavigationShell();
  bool padPage() const { return padPage_; }
  void setPadPage(bool padPage);
  bool onDetailsPage() const { return onDetailsPage_; }
  void setOnDetailsPage(bool onDetailsPage);

  // The inline rail applies (1300 and wider).
  bool isWide() const { return wide_; }
  CustomNavigationRail* inlineRail() const { return inlineRail_; }
  CustomNavigationRail* drawerRail() const { return drawerRail_; }
  // Height of the row that holds the back button above a wide page.
  static constexpr int kWideBackRow = 56;

  // Narrow layout: the app bar's leading button (back or drawer).
  QAbstractButton* leadingButton() const { return leading_; }
  // On the details page with a page to go back to, at every width: the
  // app bar's leading button when narrow, a button above the page when
  // wide.
  bool showsBackButton() const;
  // The button that goes back; null when narrow and it does not apply.
  QAbstractButton* backButton() const;
  bool isDrawerOpen() const;
  void openDrawer();
  void closeDrawer();
  QWidget* pageArea() const { return pageArea_; }
  QMargins pagePadding() const;
  // The narrow layout's drawer (or back) button: a square at the top left.
  static constexpr int kLeadingSide = 56;
  // The padding, and in the narrow layout the page beside the drawer button.
  QMargins pageMargins() const;
  // White while the store is the selected destination, else black, or the
  // dark theme's light app-bar icon colour.
  QColor appBarIconColor() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void relayout();
  void buildMode(bool wide);
  void refreshLeading();
  bool backApplies() const;

  providers::ProviderContainer& container_;
  QPointer<AppRouter> router_;
  QWidget* shell_;
  bool padPage_;
  bool onDetailsPage_;
  bool wide_ = false;
  bool built_ = false;
  QWidget* pageArea_ = nullptr;
  CustomNavigationRail* inlineRail_ = nullptr;
  QWidget* divider_ = nullptr;
  QAbstractButton* leading_ = nullptr;
  QPointer<QAbstractButton> back_;
  QWidget* drawer_ = nullptr;
  CustomNavigationRail* drawerRail_ = nullptr;
};

}  // namespace tarvano::routing
