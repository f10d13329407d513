#pragma once

// The phone frame: the branch container above a divider and a bottom bar of
// five items; the store item colours the whole frame deep maroon.

#include <QPointer>
#include <QWidget>
#include <array>

#include "app_export.h"
#include "routing/home_screen.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::routing {

class AppRouter;

// The fixed bottom bar: every item shows its icon and its label.
class APP_EXPORT PhoneBottomBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::array<HomeScreen, 5> kItems{HomeScreen::home, HomeScreen::personalkundali, HomeScreen::services,
                                                    HomeScreen::saravo, HomeScreen::settings};
  static constexpr int kHeight = 56;

  PhoneBottomBar(providers::ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);

  // The position of the selected phone destination among the items, 0 when
  // it is not one of them.
  int currentIndex() const;
  static int indexOf(HomeScreen value);
  // The label of item i: "kundali" for the personal chart, else the name.
  QString itemLabel(int index) const;
  // The colour item i is drawn in.
  QColor itemColor(int index) const;
  QColor barColor() const;
  QRect itemRect(int index) const;
  void tapItem(int index);

  QSize sizeHint() const override { return {360, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The arrows go to the destination beside the current one; Return and
  // Space open the current one again.
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void followBranch();

  providers::ProviderContainer& container_;
  QPointer<AppRouter> router_;
};

class APP_EXPORT ResponsiveNavigationRailMobile : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kStoreMaroon = 0xFF631A25;

  ResponsiveNavigationRailMobile(providers::ProviderContainer& container, AppRouter& router, QWidget* navigationShell,
                                 QWidget* parent = nullptr);

  QWidget* navigationShell() const { return shell_; }
  QWidget* takeNavigationShell();
  PhoneBottomBar* bottomBar() const { return bar_; }
  // Maroon while the store is selected, else the theme's background.
  QColor screenColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  providers::ProviderContainer& container_;
  QWidget* shell_;
  QWidget* divider_;
  PhoneBottomBar* bar_;
};

}  // namespace tarvano::routing
