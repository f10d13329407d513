#pragma once

// The top-level destinations of the navigation frame, and the two holders of
// the selected one: on the desktop (the rail highlights it) and on a phone
// (the bottom bar shows it).

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "app_export.h"
#include "core/state/notifier.h"

class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::routing {

enum class HomeScreen {
  home,
  kundali,
  personalkundali,
  matchMaking,
  services,
  horoscope,
  panchang,
  muhurta,
  calendar,
  numerology,
  jaapMantra,
  savedKundalis,
  saravo,
  account,
  settings,
  notifications,
  askAi,
};

// The symbols a rail tile or a bar item draws itself instead of a file.
enum class NavSymbol { none, house, clock, monthCalendar, digitOne, meditatingFigure, servicesGrid, bell, sparkle };

struct APP_EXPORT HomeScreenExtensions {
  // The translation key of the label ("match_making_kundali").
  static std::string_view labelKey(HomeScreen value);
  // The label in the language of the widget.
  static QString name(HomeScreen value, const QWidget* context);
  // The vector file of the value ("assets/icons/panchang.svg").
  static QString svgPath(HomeScreen value);
  // What a rail tile shows: a built-in symbol, or none for the vector file.
  static NavSymbol railSymbol(HomeScreen value);
  // What a bottom-bar item shows: the house for home, else the vector file.
  static NavSymbol barSymbol(HomeScreen value);
  // The location a rail tile opens; empty for values without a tile.
  static QString railPath(HomeScreen value);
  // The location a bottom-bar item opens; empty for values without an item.
  static QString barPath(HomeScreen value);

  static bool isSelected(HomeScreen value, providers::ProviderContainer& container);
  static void select(HomeScreen value, providers::ProviderContainer& container);
  static void selectMobile(HomeScreen value, providers::ProviderContainer& container);
};

class AppRouter;

// The value among `values` whose location (`pathOf`: railPath or barPath)
// opens the branch in front of the router; none while a top-level page is
// in front or when no value opens that branch. The rail and the bar follow
// it, so the highlight is that of the page shown however it was reached
// (a redirect, a card, a page's own navigation).
APP_EXPORT std::optional<HomeScreen> screenOfShownBranch(const AppRouter& router, std::span<const HomeScreen> values,
                                                         QString (*pathOf)(HomeScreen));

// The icon of a value drawn in one colour: the symbol when one is given,
// else the vector file tinted.
APP_EXPORT QImage navIcon(HomeScreen value, NavSymbol symbol, const QSize& size, const QColor& color,
                          qreal devicePixelRatio = 1.0);
APP_EXPORT QImage renderNavSymbol(NavSymbol symbol, const QSize& size, const QColor& color,
                                  qreal devicePixelRatio = 1.0);

// Start at home; never disposed.
extern APP_EXPORT const providers::StateProvider<HomeScreen> homeScreenProvider;
extern APP_EXPORT const providers::StateProvider<HomeScreen> homeScreenProviderMobile;

}  // namespace tarvano::routing
