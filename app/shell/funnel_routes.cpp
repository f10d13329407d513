/*
 * Takes a quick-kundali link from its query to an open page and clears its session afterwards.
 * Links from outside reach the dispatcher handler, which decodes and checks the query, then sends
 * the router to the quick page with the checked values attached. A location opened without them is
 * decoded and checked by the route's own link parser. Registering the handler also sets the watch
 * that drops the session held in the container once the router shows another page.
 */
#include "shell/funnel_routes.h"

#include <QPointer>
#include <QUrlQuery>

#include <any>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/links/link_dispatcher.h"
#include "features/funnel/funnel_link.h"
#include "providers/funnel_session_provider.h"
#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/funnel/quick_kundali_page.h"

namespace tarvano::funnel {
namespace {

// Each text is the middle of a sentence, so it has no capital or full stop. The limits are only
// words here; checkFunnelLink does the checking, so a limit changed there needs its text changed
// too.
constexpr std::array<std::pair<const char*, const char*>, 6> kFieldSentences{{
    {"n", "the name is missing or longer than 80 characters"},
    {"d", "the birth date is not a valid date (YYYY-MM-DD, 1900 to 2100)"},
    {"t", "the birth time is not a valid time (HH:MM, 00:00 to 23:59)"},
    {"lat", "the latitude is not a number from -90 to 90"},
    {"lon", "the longitude is not a number from -180 to 180"},
    {"tz", "the time zone is missing or longer than 64 characters"},
}};

using QueryItems = std::vector<std::pair<std::string, std::string>>;

// The query form-decoded ("+" is a space), item by item in order, and the
// same query written so the router reads it back unchanged. The link
// handler and the route read a link through this one function.
std::pair<QueryItems, QString> formQuery(const QString& encodedQuery) {
  QString encoded = encodedQuery;
  // QUrlQuery leaves "+" as it is, so it is rewritten first: "n=Asha+Rao" becomes "n=Asha%20Rao"
  // and decodes to "Asha Rao". A real plus sign arrives as "%2B" and is not touched.
  encoded.replace(QLatin1Char('+'), QStringLiteral("%20"));
  const QUrlQuery query(encoded);
  QueryItems items;
  // Repeated keys stay as separate items, which lets the check notice a key given twice.
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
    items.emplace_back(key.toStdString(), value.toStdString());
  return {std::move(items), encoded};
}

}  // namespace

QString invalidLinkMessage(const FunnelLinkCheck& check) {
  // Comes before the lookup by key: "lat" given twice must be reported as repeated, not as a
  // latitude out of range.
  if (check.repeated) {
    return QStringLiteral("This kundali link cannot be opened: it gives \"%1\" more than once.")
        .arg(QString::fromStdString(check.invalidKey));
  }
  return invalidLinkMessage(check.invalidKey);
}

QString invalidLinkMessage(const std::string& invalidKey) {
  for (const auto& [key, sentence] : kFieldSentences)
    if (invalidKey == key)
      return QStringLiteral("This kundali link cannot be opened: %1.").arg(QString::fromUtf8(sentence));
  // A key without a sentence of its own gets the general one.
  return QStringLiteral("This kundali link cannot be opened.");
}

void registerFunnelPages(routing::RoutePages& pages) {
  pages.setLinkParser([](const QString& encodedQuery, const std::any& extra) -> std::optional<std::any> {
    // Values already checked by the link handler are passed on as they are; the query is read only
    // when the location came without them.
    if (const auto* checked = std::any_cast<FunnelLinkParams>(&extra)) return std::any(*checked);
    FunnelLinkCheck check = checkFunnelLink(formQuery(encodedQuery).first);
    if (check.params) return std::any(std::move(*check.params));
    return std::nullopt;
  });
  pages.setBuilder("QuickKundaliPage", [](const routing::PageBuildContext& c) -> QWidget* {
    const auto* link = std::any_cast<FunnelLinkParams>(&c.argument);
    // Without checked link values there is nothing to show, so no page is built.
    if (!link) return nullptr;
    routing::AppRouter* router = &c.router;
    QPointer<routing::AppRouter> guard(router);
    // A link replaces whatever was open; below the page stands only the
    // empty birth form of the route's chain: back goes home.
    return new QuickKundaliPage(
        c.container, *link, [router](const QString& path) { router->go(path); }, c.parent, [guard] {
          if (guard) guard->go(QStringLiteral("/home"));
        });
  });
}

void endLinkSessionOnLeaving(providers::ProviderContainer& container) {
  QPointer<providers::ProviderContainer> guard(&container);
  auto watching = std::make_shared<bool>(false);
  container.listen(funnelSessionProvider, &container, [guard, watching](const std::optional<FunnelSession>& session) {
    // The router is read only when a first session appears, so setting this watch early does not
    // read it before the pages are registered. The flag keeps later sessions from connecting
    // again; the one connection serves them too.
    if (!session || !guard || *watching) return;
    *watching = true;
    const std::shared_ptr<routing::AppRouter> router = guard->read(routing::appRouterProvider);
    QPointer<routing::AppRouter> on(router.get());
    QObject::connect(router.get(), &routing::AppRouter::changed, guard.data(), [guard, on] {
      // The connection outlasts the session, so route changes without a session end here.
      if (!guard || !on || !guard->read(funnelSessionProvider)) return;
      const routing::RouteEntry* entry = on->currentEntry();
      const QString path = entry ? entry->location.path : QString();
      // Going from the quick page to its chart keeps the session; "/home", or no current entry and
      // so an empty path, ends it.
      if (path == QStringLiteral("/kundali/quick") || path == QStringLiteral("/kundali/kundali-details")) return;
      guard->notifier(funnelSessionProvider).setState(std::nullopt);
    });
  });
}

void registerQuickKundaliLinks(providers::ProviderContainer& container) {
  endLinkSessionOnLeaving(container);
  QPointer<providers::ProviderContainer> guard(&container);
  container.read(links::linkDispatcherProvider)
      ->addHandler(QStringLiteral("/kundali/quick"), [guard](const QUrl& link) {
        const auto [items, encoded] = formQuery(link.query(QUrl::FullyEncoded));
        const FunnelLinkCheck check = checkFunnelLink(items);
        // The check comes before any navigation, so a bad link leaves the open page as it was.
        if (!check.params) return links::LinkOutcome::rejected(invalidLinkMessage(check));
        if (!guard) return links::LinkOutcome::rejected(links::unknownLinkMessage());
        // The page shows the values checked here, not a second reading of
        // the location.
        guard->read(routing::appRouterProvider)->go(QStringLiteral("/kundali/quick?") + encoded, std::any(*check.params));
        return links::LinkOutcome::accepted();
      });
}

}  // namespace tarvano::funnel
