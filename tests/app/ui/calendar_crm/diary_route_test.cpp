/*
 * Walks from a click on the inline rail's calendar tile to the page it opens. Pages are registered
 * before the router is shown, and the result is checked twice, as a location and as a visible
 * widget.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "../shell/shell_test_support.h"
#include "routing/home_screen.h"
#include "routing/navigation_rail.h"
#include "routing/route_pages.h"
#include "shell/calendar_crm_routes.h"

namespace {

using namespace tarvano::routing;

class DiaryRouteTest : public test::ShellFixture {};

TEST_F(DiaryRouteTest, TheRailsCalendarEntryOpensTheDiaryPage) {
  tarvano::calendar_crm::registerCalendarCrmPages(RoutePages::shared());
  RouterView* view = showRouter(1300, 800);
  // The cast gives null for any other frame type, so the assertion guards the click.
  auto* frame = dynamic_cast<ResponsiveNavigationRail*>(view->shellFrame()->frame());
  ASSERT_NE(frame, nullptr);
  QTest::mouseClick(frame->inlineRail()->tileFor(HomeScreen::calendar), Qt::LeftButton);
  test::settle();
  EXPECT_EQ(router().location(), "/calendar-crm");
  QWidget* page = window->findChild<QWidget*>(QStringLiteral("CalendarCrmPage"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
}

}  // namespace
