/*
 * Describes the entries of the app's navigation and draws their icons. One constant table holds
 * each entry's label key, icon file, drawn symbol and paths, and the accessors look their answers
 * up there. Icons come from a built-in outline or from an SVG asset, both tinted to the requested
 * color. The selection lives in two independent providers, while screenOfShownBranch derives an
 * entry from the router's state instead.
 */
#include "routing/home_screen.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <array>

#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "routing/route_table.h"

namespace tarvano::routing {

namespace {

// The rows must stand in the order of the HomeScreen values, because rowOf uses the value as an
// index and does not compare it with the value field.
struct Row {
  HomeScreen value;
  std::string_view labelKey;
  std::string_view svg;
  NavSymbol railSymbol;
  // The two paths are independent, and an empty one means the entry has none there: "/kundali" is
  // the rail path of kundali but the bar path of personalkundali.
  std::string_view railPath;
  std::string_view barPath;
};

using S = NavSymbol;
using H = HomeScreen;

// clang-format off
constexpr std::array<Row, 17> kRows{{
    {H::home, "home", "kundali.svg", S::house, "/home", "/home"},
    {H::kundali, "kundali", "kundali.svg", S::none, "/kundali", ""},
    {H::personalkundali, "personal_kundali", "kundali.svg", S::none, "", "/kundali"},
    {H::matchMaking, "match_making_kundali", "couple.svg", S::none, "", ""},
    {H::services, "services", "search.svg", S::servicesGrid, "/services", "/services"},
    {H::horoscope, "horoscope", "horoscope.svg", S::none, "/horoscope", ""},
    {H::panchang, "panchang", "panchang.svg", S::none, "/panchang", ""},
    {H::muhurta, "muhurta_title", "panchang.svg", S::clock, "/muhurta", ""},
    {H::calendar, "appt_calendar", "panchang.svg", S::monthCalendar, "/calendar-crm", ""},
    {H::numerology, "numerology_service_title", "panchang.svg", S::digitOne, "/numerology", ""},
    {H::jaapMantra, "jaap_mantra_title", "panchang.svg", S::meditatingFigure, "/jaap-mantra", ""},
    {H::savedKundalis, "saved_kundalis", "saved_kundalis.svg", S::none, "/saved-kundalis", ""},
    {H::saravo, "saravo", "saravo.svg", S::none, "/saravo", "/saravo"},
    {H::account, "account", "billings.svg", S::none, "/account", ""},
    {H::settings, "settings", "settings.svg", S::none, "/settings", "/settings"},
    {H::notifications, "notifications_title", "settings.svg", S::bell, "/notifications", ""},
    // Opens the AI chat about the user's own chart (no route of its own).
    {H::askAi, "askAiTitle", "search.svg", S::sparkle, "", ""},
}};

// Outlined symbols on a 24-unit grid, stroked in black and tinted when drawn.
constexpr std::string_view kHouse =
    R"(<path d="M3.5 11.5 12 4l8.5 7.5M6 9.6V20h4.5v-5.5h3V20H18V9.6"/>)";
constexpr std::string_view kClock =
    R"(<circle cx="12" cy="12" r="8.5"/><path d="M12 7v5.2l3.6 2.2"/>)";
constexpr std::string_view kMonthCalendar =
    R"(<rect x="3.5" y="5" width="17" height="15.5" rx="2"/><path d="M3.5 9.5h17M8 3v4M16 3v4"/>)"
    R"(<path d="M7.5 13h2M11 13h2M14.5 13h2M7.5 16.5h2M11 16.5h2"/>)";
constexpr std::string_view kDigitOne =
    R"(<rect x="3.5" y="3.5" width="17" height="17" rx="2"/><path d="M10 9l2.6-1.6V17M10 17h5"/>)";
constexpr std::string_view kMeditatingFigure =
    R"(<circle cx="12" cy="5.2" r="2"/><path d="M4.5 12.5c3 0 4.8-2.5 7.5-2.5s4.5 2.5 7.5 2.5"/>)"
    R"(<path d="M9.5 10.6 9 15.5M14.5 10.6l.5 4.9M5 19c2.5-2.6 4.5-3.5 7-3.5s4.5.9 7 3.5M8 19h8"/>)";
// Four squares of 6.5 units: the left ones end at 10.5 and the right ones run from 13.5 to 20,
// which leaves a gap of 3 and a margin of 4 on either side.
constexpr std::string_view kServicesGrid =
    R"(<rect x="4" y="4" width="6.5" height="6.5" rx="1.5"/><rect x="13.5" y="4" width="6.5" height="6.5" rx="1.5"/>)"
    R"(<rect x="4" y="13.5" width="6.5" height="6.5" rx="1.5"/><rect x="13.5" y="13.5" width="6.5" height="6.5" rx="1.5"/>)";
constexpr std::string_view kBell =
    R"(<path d="M6.5 16.5V11a5.5 5.5 0 0 1 11 0v5.5l1.5 1.5H5z"/><path d="M10 20.5a2.2 2.2 0 0 0 4 0"/>)";
// Two closed star outlines, a large and a small one; they stay hollow because the enclosing svg
// element sets no fill.
constexpr std::string_view kSparkle =
    R"(<path d="M12 3.5l1.9 5.1 5.1 1.9-5.1 1.9L12 17.5l-1.9-5.1L5 10.5l5.1-1.9z"/><path d="M18.5 15.5l.8 2 2 .8-2 .8-.8 2-.8-2-2-.8 2-.8z"/>)";
// clang-format on

const Row& rowOf(HomeScreen value) { return kRows[std::size_t(value)]; }

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Returns bare elements without an svg root, which renderNavSymbol adds. The result is empty for
// none.
std::string_view symbolBody(NavSymbol symbol) {
  switch (symbol) {
    case S::house:
      return kHouse;
    case S::clock:
      return kClock;
    case S::monthCalendar:
      return kMonthCalendar;
    case S::digitOne:
      return kDigitOne;
    case S::meditatingFigure:
      return kMeditatingFigure;
    case S::servicesGrid:
      return kServicesGrid;
    case S::bell:
      return kBell;
    case S::sparkle:
      return kSparkle;
    case S::none:
      break;
  }
  return {};
}

}  // namespace

// The view points into the constant table, so it stays valid for the whole run.
std::string_view HomeScreenExtensions::labelKey(HomeScreen value) { return rowOf(value).labelKey; }

QString HomeScreenExtensions::name(HomeScreen value, const QWidget* context) {
  return widgets::translated(text(labelKey(value)), context);
}

QString HomeScreenExtensions::svgPath(HomeScreen value) {
  return QStringLiteral("assets/icons/") + text(rowOf(value).svg);
}

NavSymbol HomeScreenExtensions::railSymbol(HomeScreen value) { return rowOf(value).railSymbol; }

// The bar draws a symbol for home alone. Services, for example, has servicesGrid in the rail but
// its search.svg file in the bar.
NavSymbol HomeScreenExtensions::barSymbol(HomeScreen value) {
  return value == HomeScreen::home ? NavSymbol::house : NavSymbol::none;
}

QString HomeScreenExtensions::railPath(HomeScreen value) { return text(rowOf(value).railPath); }
QString HomeScreenExtensions::barPath(HomeScreen value) { return text(rowOf(value).barPath); }

// Asks homeScreenProvider only; a choice made through selectMobile does not show here.
bool HomeScreenExtensions::isSelected(HomeScreen value, providers::ProviderContainer& container) {
  return container.read(homeScreenProvider) == value;
}

// Records the choice without navigating; moving to the entry's path is up to the caller.
void HomeScreenExtensions::select(HomeScreen value, providers::ProviderContainer& container) {
  container.notifier(homeScreenProvider).setState(value);
}

void HomeScreenExtensions::selectMobile(HomeScreen value, providers::ProviderContainer& container) {
  container.notifier(homeScreenProviderMobile).setState(value);
}

QImage renderNavSymbol(NavSymbol symbol, const QSize& size, const QColor& color, qreal devicePixelRatio) {
  const std::string_view body = symbolBody(symbol);
  if (body.empty() || size.isEmpty()) return {};
  QByteArray svg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" )"
                 R"(stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">)");
  svg.append(body.data(), qsizetype(body.size()));
  svg.append("</svg>");
  QSvgRenderer renderer(svg);
  QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is tinted and replaced.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The target rectangle is in real pixels, which is right only while the image still has a
    // ratio of 1.
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
  }
  image = widgets::tintImage(image, color);
  // Set after painting, since a painter on an image with a ratio scales its coordinates, and the
  // drawing would run past the edges.
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

// A drawn symbol takes precedence; the entry itself matters only when the symbol is none and its
// SVG file is rendered.
QImage navIcon(HomeScreen value, NavSymbol symbol, const QSize& size, const QColor& color, qreal devicePixelRatio) {
  if (symbol != NavSymbol::none) return renderNavSymbol(symbol, size, color, devicePixelRatio);
  return widgets::renderSvg(HomeScreenExtensions::svgPath(value), size, color, devicePixelRatio);
}

// Returns the first of the given values whose path is the route of the current branch itself, so
// their order decides between equals. The caller picks the path column: for the branch at
// "/kundali", railPath finds kundali and barPath finds personalkundali, if they are among the
// values.
std::optional<HomeScreen> screenOfShownBranch(const AppRouter& router, std::span<const HomeScreen> values,
                                              QString (*pathOf)(HomeScreen)) {
  // A top-level page covering the shell means no branch is visible, so no entry is reported even
  // though the router still remembers a current branch.
  if (router.rootStack().empty() || !router.rootStack().back().shell) return std::nullopt;
  const int branch = router.currentBranch();
  for (const HomeScreen value : values) {
    const std::optional<RouteMatch> match = matchPath(pathOf(value));
    if (match && match->kind == RouteMatch::Kind::branch && match->branch == branch) return value;
  }
  return std::nullopt;
}

// Each provider starts at home and changes on its own; setting one does not carry over to the
// other.
const providers::StateProvider<HomeScreen> homeScreenProvider("homeScreenProvider",
                                                              [](providers::Ref&) { return HomeScreen::home; });
const providers::StateProvider<HomeScreen> homeScreenProviderMobile("homeScreenProviderMobile",
                                                                    [](providers::Ref&) { return HomeScreen::home; });

}  // namespace tarvano::routing
