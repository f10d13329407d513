#pragma once

// Which widget each page name of the route table builds. The subsystem that
// owns a page registers its builder here (on RoutePages::shared() before the
// router is first read); a name without a builder gets a placeholder page
// that says which screen will stand there.

#include <QMap>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app_export.h"
#include "common_widgets/placeholder_page.h"
#include "routing/route_entry.h"

class QAbstractButton;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::routing {

class AppRouter;

// What the policy pages (CommonWebViewPage) are given.
struct WebPageArgs {
  QString address;
  QString title;  // already translated
};

struct PageBuildContext {
  providers::ProviderContainer& container;
  AppRouter& router;
  const RouteEntry& entry;
  bool isMobile;
  // WebPageArgs for the web page, the parsed link for QuickKundaliPage, the
  // navigation's extra object for every other page.
  std::any argument;
  QWidget* parent;
};

using PageBuilder = std::function<QWidget*(const PageBuildContext&)>;

class APP_EXPORT RoutePages {
 public:
  // The link flow's check: the location's query (as written, percent
  // encoded) and the navigation's extra object (the values a link handler
  // checked already) to the validated link parameters, or none when a check
  // fails.
  using LinkParser = std::function<std::optional<std::any>(const QString& encodedQuery, const std::any& extra)>;
  using ExtraCheck = std::function<bool(const std::any&)>;

  void setBuilder(std::string_view pageName, PageBuilder builder);
  bool hasBuilder(std::string_view pageName) const;
  // The registered page, or a PlaceholderPage; never null.
  QWidget* build(std::string_view pageName, const PageBuildContext& context) const;
  // The stand-in of a page without a screen: it goes back when there is a
  // page to go back to, so it is never a dead end.
  static QWidget* placeholder(std::string_view pageName, const PageBuildContext& context);
  // The page shown when a builder threw: it says the page could not be
  // opened, and its back control pops, or goes home when nothing is below.
  static QWidget* failure(std::string_view pageName, const PageBuildContext& context);

  // Whether a page that shows the navigation's extra object can show this
  // one; without a check any extra object will do, and none will not.
  void setExtraCheck(std::string_view pageName, ExtraCheck check);
  bool acceptsExtra(std::string_view pageName, const std::any& extra) const;

  void setLinkParser(LinkParser parser);
  // None without a parser: no link validates until the link flow exists.
  std::optional<std::any> parseLink(const QString& encodedQuery, const std::any& extra = {}) const;

  // The registrations the application's router starts from.
  static RoutePages& shared();

 private:
  std::map<std::string, PageBuilder, std::less<>> builders_;
  std::map<std::string, ExtraCheck, std::less<>> extraChecks_;
  LinkParser linkParser_;
};

namespace detail {

// The page of an unknown location or a failed navigation: a centred turning
// progress ring; on the next turn of the event loop, if it is still there,
// it goes to "/home".
class APP_EXPORT RouteFallback : public QWidget {
  Q_OBJECT

 public:
  explicit RouteFallback(AppRouter& router, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int phase_ = 0;
  int timer_ = 0;
};

}  // namespace detail

}  // namespace tarvano::routing
