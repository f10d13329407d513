// Pictures of every account screen and state on the desktop and the phone
// width, into the sandbox (and TARVANO_GALLERY_DIR when set), for a person
// to look at.

#include "accounts_ui_support.h"
#include "features/account_deletion/presentation/delete_account_dialog.h"
#include "ui/auth/account_page.h"
#include "ui/auth/link_account_sheet.h"
#include "ui/auth/login_page.h"
#include "ui/auth/sign_up_page.h"

namespace tarvano::accounts::test {
namespace {

// One display size the suite runs at. The name goes into both the picture names and the test
// names, so it has to be unique and hold only letters, digits or underscores, as GoogleTest asks
// of parameter names.
struct Width {
  const char* name;
  int w;
  int h;
};
constexpr Width kWidths[] = {{"desktop", 1280, 800}, {"phone", 390, 844}};

class AccountScreenshots : public ScreensFixture, public ::testing::WithParamInterface<Width> {
 protected:
  // The width alone chooses the widget family: 390 is under 600 and gives the phone widgets, 1280
  // gives the desktop ones.
  bool mobile() const { return GetParam().w < 600; }
  // Puts the width's name in front, as in "phone_login_empty", so the two runs of a test don't
  // write to the same picture name.
  QString name(const char* what) const { return QString("%1_%2").arg(GetParam().name, what); }
  void showWrapper() {
    // Both branches must have one pointer type, so this relies on the mobile wrapper deriving from
    // AuthWrapper.
    auto* wrapper = mobile() ? new AuthWrapperMobile(run->container, nav.navigation())
                             : new AuthWrapper(run->container, nav.navigation());
    show(wrapper, GetParam().w, GetParam().h);
  }
  void screen(AuthScreen s) {
    // The screen is kept in the container, not in the wrapper, so a test can choose it before any
    // page exists and have the wrapper open on it.
    run->container.notifier(authScreenProvider).setState(s);
    settle();
  }
};

TEST_P(AccountScreenshots, SignInPage) {
  showWrapper();
  shot(name("login_empty"));
  auto* form = findShown<LoginFormWidget>(mobile() ? "LoginFormWidgetMobile" : "LoginFormWidget");
  ASSERT_NE(form, nullptr);
  // The leading blank and the three-character password both break the form's rules, so this submit
  // ends in field errors.
  type(form->emailField(), " a@b");
  type(form->passwordField()->field(), "123");
  form->submit();
  shot(name("login_field_errors"));
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "wrongpw");
  shot(name("login_filled"));
  form->submit();
  // Taken before waitIdle, while the sign-in is still under way; after the wait only the failure
  // would be left to picture.
  shot(name("login_busy"));
  ASSERT_TRUE(waitIdle());
  shot(name("login_failed"));
}

TEST_P(AccountScreenshots, SignUpPageAndCodeStep) {
  screen(AuthScreen::signup);
  showWrapper();
  shot(name("signup_empty"));
  auto* form = findShown<SignupForm>(mobile() ? "SignupFormMobile" : "SignupForm");
  ASSERT_NE(form, nullptr);
  type(form->nameField(), "A");
  type(form->emailField(), "a@b");
  form->submit();
  shot(name("signup_field_errors"));
  type(form->nameField(), "Asha");
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "secret1");
  shot(name("signup_filled"));
  // The answer has to be in place before submit, because the code step appears only once the
  // backend has accepted the request.
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  form->submit();
  ASSERT_TRUE(waitIdle());
  settle();
  shot(name("signup_code_step"));
  auto* code = findShown<VerifyOTPWidget>(mobile() ? "VerifyOTPWidgetMobile" : "VerifyOTPWidget");
  ASSERT_NE(code, nullptr);
  QTest::keyClicks(code->codeEntry(), "0000");
  inst.backend.reply("POST /functions/v1/auth/email-verify-otp", 400, R"({"msg":"Invalid OTP"})");
  code->verify();
  ASSERT_TRUE(waitIdle());
  shot(name("signup_code_failed"));
}

TEST_P(AccountScreenshots, ResetPage) {
  screen(AuthScreen::resetPassword);
  showWrapper();
  shot(name("reset_ask"));
  auto* page = findShown<ResetPasswordPage>("ResetPasswordPage");
  ASSERT_NE(page, nullptr);
  type(page->emailField(), "nope");
  click(page->mainButton());
  shot(name("reset_bad_email"));
  type(page->emailField(), "a@b.com");
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  click(page->mainButton());
  // Being idle is not enough here: a refused request also ends idle, but without moving on to the
  // code step.
  ASSERT_TRUE(waitUntil([&] { return page->codeSent() && !page->isBusy(); }));
  shot(name("reset_code_step"));
  QTest::keyClicks(page->codeEntry(), "123");
  type(page->newPasswordField(), "abc");
  click(page->mainButton());
  shot(name("reset_field_errors"));
  // Replaces the text instead of typing it: keys would be added after the "123" already there, and
  // the six-digit entry would end up as "123123".
  page->codeEntry()->setText("123456");
  type(page->newPasswordField(), "newpass1");
  inst.backend.reply("POST /functions/v1/auth/reset-password", 400, R"({"msg":"Invalid or expired code"})");
  click(page->mainButton());
  ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
  shot(name("reset_failed"));
}

TEST_P(AccountScreenshots, AccountPageAndDeleteDialog) {
  signIn();
  auto* page = mobile() ? new AccountPageMobile(run->container, AccountPageHooks{nav.navigation(), {}, {}})
                        : new AccountPage(run->container, AccountPageHooks{nav.navigation(), {}, {}});
  show(page, GetParam().w, GetParam().h);
  shot(name("account_details"));
  showDeleteAccountDialog(window.get());
  shot(name("account_delete_dialog"));
  // Closes the delete dialog before the logout, so the signed-out picture shows the page itself.
  QTest::keyClick(dialog(), Qt::Key_Escape);
  settle();
  run->auth().logout();
  waitIdle();
  settle();
  shot(name("account_signed_out"));
}

TEST_P(AccountScreenshots, LinkSheetAndOverlay) {
  // An empty widget serves as the host, since the sheet and the overlay are both laid over the
  // window.
  show(new QWidget(), GetParam().w, GetParam().h);
  run->container.notifier(appleLinkPromptProvider).setState(true);
  maybeShowLinkAccountSheet(run->container, window.get());
  settle();
  shot(name("link_sheet"));
  // The cast is unchecked and relies on the shown sheet being a LinkAccountSheet; a null pointer
  // stays null, so the assertion below still catches a sheet that did not open.
  auto* sheet = static_cast<LinkAccountSheet*>(linkAccountSheetShown());
  ASSERT_NE(sheet, nullptr);
  // Choosing the code way and pressing link with nothing typed brings up the code error.
  click(sheet->codeChoice());
  click(sheet->linkButton());
  shot(name("link_sheet_code_error"));
  click(sheet->skipButton());
  settle();
  showLoginPrompt(window.get(), run->container, nav.navigation());
  settle();
  shot(name("login_overlay"));
}

// Runs each of the five tests once per width, ten in all, and ends their names in "desktop" or
// "phone" instead of an index.
INSTANTIATE_TEST_SUITE_P(Widths, AccountScreenshots, ::testing::ValuesIn(kWidths),
                         [](const ::testing::TestParamInfo<Width>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvano::accounts::test
