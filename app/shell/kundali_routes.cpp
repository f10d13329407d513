#include "shell/kundali_routes.h"

#include <QPointer>

#include <memory>

#include "providers/engagement/engagement_hooks.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/kundali/kundali_page.h"

namespace tarvano::kundali {

namespace {

QWidget* buildPage(const routing::PageBuildContext& context, bool phone) {
  routing::AppRouter* router = &context.router;
  KundaliPageHooks hooks;
  hooks.push = [router](const QString& path) { router->push(path); };
  hooks.go = [router](const QString& path) { router->go(path); };
  // The form stays below the reports page it opened: the prompt waits on it.
  auto page = std::make_shared<QPointer<QWidget>>();
  providers::ProviderContainer* container = &context.container;
  hooks.noteKundaliCreated = [container, page] {
    engagement::noteRatingMomentUnawaited(page->data(), *container, engagement::RatingTrigger::kundaliCreated);
  };
  QWidget* built = createKundaliPage(context.container, std::move(hooks), phone, context.parent);
  *page = built;
  return built;
}

}  // namespace

void registerKundaliPages(routing::RoutePages& pages) {
  pages.setBuilder("KundaliPage", [](const routing::PageBuildContext& c) { return buildPage(c, false); });
  pages.setBuilder("KundaliPageMobile", [](const routing::PageBuildContext& c) { return buildPage(c, true); });
}

}  // namespace tarvano::kundali
