// "/auth" and "/account" through the application's router: the pages the
// route table names, the back button of a pushed sign-in and the way back
// after signing in.

#include "accounts_ui_support.h"
#include "routing/app_router.h"
#include "routing/router_view.h"
#include "ui/auth/account_page.h"
#include "shell/auth_routes.h"
#include "ui/auth/login_page.h"

namespace tarvano::accounts::test {
namespace {

// Runs the real router and its view over one container, so a location change made through router()
// shows up in the view's current page. showRouter() comes first in each test, since it registers
// the pages and puts the view in a window. The tests then compare page types, and once the page
// instance itself, after each step.
class AccountRoutes : public ScreensFixture {
 protected:
  routing::RouterView* showRouter(int width, int height) {
    // The shared page table outlives the single test, so the pages are registered once per
    // process.
    static bool registered = false;
    if (!registered) {
      registerAuthPages(routing::RoutePages::shared());
      registered = true;
    }
    auto* view = new routing::RouterView(run->container, run->container.read(routing::appRouterProvider));
    show(view, width, height);
    return view;
  }
  routing::AppRouter& router() { return *run->container.read(routing::appRouterProvider); }
};

TEST_F(AccountRoutes, APushedSignInGoesBackToTheAccountPageSignedIn) {
  routing::RouterView* view = showRouter(1280, 800);
  router().go("/account");
  settle();
  auto* account = dynamic_cast<AccountPage*>(view->currentPage());
  ASSERT_NE(account, nullptr);
  EXPECT_NE(account->authWrapper(), nullptr);

  router().push("/auth");
  settle();
  ASSERT_NE(dynamic_cast<AuthWrapper*>(view->currentPage()), nullptr);
  auto* back = findShown<QAbstractButton>("authBackButton");
  ASSERT_NE(back, nullptr) << "a pushed sign-in can go back";
  click(back);
  settle();
  // The same object, not just the same type: the account page stays alive beneath the pushed one.
  EXPECT_EQ(view->currentPage(), account);

  router().push("/auth");
  settle();
  // Searched inside the current page, because the signed-out account page below holds a form of
  // the same name.
  auto* form = dynamic_cast<LoginFormWidget*>(view->currentPage()->findChild<QWidget*>("LoginFormWidget"));
  ASSERT_NE(form, nullptr);
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "secret1");
  click(form->loginButton());
  ASSERT_TRUE(waitIdle());
  settle();
  EXPECT_EQ(router().location(), "/account");
  // Looked up anew, as signing in may have left a different page instance than the one held in
  // account.
  auto* shown = dynamic_cast<AccountPage*>(view->currentPage());
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->accountWidget(), nullptr);
  EXPECT_EQ(shown->accountWidget()->nameLabel()->text(), "Asha");
}

TEST_F(AccountRoutes, ThePhoneWidthGetsThePhoneTwins) {
  routing::RouterView* view = showRouter(390, 844);
  router().go("/account");
  settle();
  EXPECT_NE(dynamic_cast<AccountPageMobile*>(view->currentPage()), nullptr);
  router().push("/auth");
  settle();
  EXPECT_NE(dynamic_cast<AuthWrapperMobile*>(view->currentPage()), nullptr);
}

}  // namespace
}  // namespace tarvano::accounts::test
