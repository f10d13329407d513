/*
 * Connects quick-kundali links to the page that opens them. A link from outside is decoded and
 * checked first, and only a valid one is passed to the router as a path with its query. The router
 * side parses that query again into FunnelLinkParams, which the page builder receives as its
 * argument.
 */
#include "ui/funnel/funnel_routes.h"

#include <QPointer>
#include <QUrlQuery>

#include <any>
#include <array>
#include <map>
#include <utility>

#include "core/links/link_dispatcher.h"
#include "features/funnel/funnel_link.h"
#include "providers/provider_container.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/funnel/quick_kundali_page.h"

namespace tarvano::funnel {
namespace {

// Keyed by the query key that failed. The limits here are only words; the checks are made by
// checkFunnelLink, so a changed limit has to be changed in both places.
constexpr std::array<std::pair<const char*, const char*>, 6> kFieldSentences{{
    {"n", "the name is missing or longer than 80 characters"},
    {"d", "the birth date is not a valid date (YYYY-MM-DD, 1900 to 2100)"},
    {"t", "the birth time is not a valid time (HH:MM, 00:00 to 23:59)"},
    {"lat", "the latitude is not a number from -90 to 90"},
    {"lon", "the longitude is not a number from -180 to 180"},
    {"tz", "the time zone is missing or longer than 64 characters"},
}};

std::map<std::string, std::string> toStd(const QMap<QString, QString>& query) {
  std::map<std::string, std::string> out;
  for (auto it = query.begin(); it != query.end(); ++it) out[it.key().toStdString()] = it.value().toStdString();
  return out;
}

// The link's query form-decoded ("+" is a space), first value of each key,
// and the same query written so the router reads it back unchanged.
std::pair<std::map<std::string, std::string>, QString> formQuery(const QUrl& link) {
  QString encoded = link.query(QUrl::FullyEncoded);
  // Done on the encoded text, where a real plus sign is still "%2B" and stays untouched.
  // "n=Asha+Rao" becomes "n=Asha%20Rao" and is read as "Asha Rao".
  encoded.replace(QLatin1Char('+'), QStringLiteral("%20"));
  const QUrlQuery query(encoded);
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
    values.emplace(key.toStdString(), value.toStdString());
  return {values, encoded};
}

}  // namespace

QString invalidLinkMessage(const std::string& invalidKey) {
  for (const auto& [key, sentence] : kFieldSentences)
    if (invalidKey == key)
      return QStringLiteral("This kundali link cannot be opened: %1.").arg(QString::fromUtf8(sentence));
  // Reached for a key that has no sentence in the table, an empty one included.
  return QStringLiteral("This kundali link cannot be opened.");
}

void registerFunnelPages(routing::RoutePages& pages) {
  pages.setLinkParser([](const QMap<QString, QString>& query) -> std::optional<std::any> {
    if (auto link = FunnelLinkParams::tryParse(toStd(query))) return std::any(std::move(*link));
    return std::nullopt;
  });
  pages.setBuilder("QuickKundaliPage", [](const routing::PageBuildContext& c) -> QWidget* {
    // The pointer form of any_cast gives null for an argument of another type instead of throwing,
    // and the builder then makes no page.
    const auto* link = std::any_cast<FunnelLinkParams>(&c.argument);
    if (!link) return nullptr;
    routing::AppRouter* router = &c.router;
    QPointer<routing::AppRouter> guard(router);
    return new QuickKundaliPage(
        c.container, *link, [router](const QString& path) { router->go(path); }, c.parent, [guard] {
          if (!guard) return;
          // A page opened straight from a link may have nothing beneath it; back then leads to
          // "/kundali" instead of popping.
          if (guard->canPop()) {
            guard->pop();
          } else {
            guard->go(QStringLiteral("/kundali"));
          }
        });
  });
}

void registerQuickKundaliLinks(providers::ProviderContainer& container) {
  // The handler is stored in the dispatcher and may be called after the container is gone, so it
  // holds a guarded pointer.
  QPointer<providers::ProviderContainer> guard(&container);
  container.read(links::linkDispatcherProvider)
      ->addHandler(QStringLiteral("/kundali/quick"), [guard](const QUrl& link) {
        const auto [values, encoded] = formQuery(link);
        const FunnelLinkCheck check = checkFunnelLink(values);
        // Rejected before the router is touched, so a bad link leaves the visitor where they are.
        if (!check.params) return links::LinkOutcome::rejected(invalidLinkMessage(check.invalidKey));
        if (!guard) return links::LinkOutcome::rejected(links::unknownLinkMessage());
        guard->read(routing::appRouterProvider)->go(QStringLiteral("/kundali/quick?") + encoded);
        return links::LinkOutcome::accepted();
      });
}

}  // namespace tarvano::funnel
