/*
 * Builds the kundali page from the route table once per layout, checks that only the phone one has
 * an app bar, and clicks its back button to see the router move to /services.
 */
#include "kundali_test_support.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "shell/kundali_routes.h"

namespace tarvano::kundali::test {
namespace {

using KundaliRoutesTest = KundaliUiTest;

TEST_F(KundaliRoutesTest, TheRouteTableBuildsBothLayoutsAndTheyNavigateThroughTheRouter) {
  routing::RoutePages pages;
  registerKundaliPages(pages);
  routing::AppRouter router([](const routing::RouteLocation&) { return std::optional<QString>(); }, pages);
  router.start("/kundali");
  ASSERT_TRUE(router.currentEntry());

  // The phone round comes last because its back click moves the router away from /kundali.
  for (const bool phone : {false, true}) {
    routing::PageBuildContext context{*container, router, *router.currentEntry(), phone, {}, window.get()};
    QWidget* built = pages.build(phone ? "KundaliPageMobile" : "KundaliPage", context);
    auto* kundali = dynamic_cast<KundaliPage*>(built);
    ASSERT_TRUE(kundali) << phone;
    EXPECT_EQ(kundali->appBar() != nullptr, phone);
    if (phone) {
      window->layout()->addWidget(kundali);
      window->show();
      QTest::mouseClick(kundali->appBar()->backButton(), Qt::LeftButton);
      EXPECT_EQ(router.location(), "/services");
    }
    // Deleting a child widget also detaches it from its parent, so the window will not delete the
    // phone page again.
    delete built;
  }
}

}  // namespace
}  // namespace tarvano::kundali::test
