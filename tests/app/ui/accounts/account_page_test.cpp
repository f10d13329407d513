// The account page, the delete dialog, the link-account sheet and the
// launch prompts against the fake backend.

#include <QClipboard>

#include "accounts_ui_support.h"
#include "features/account_deletion/presentation/delete_account_dialog.h"
#include "ui/auth/account_page.h"
#include "ui/auth/link_account_sheet.h"
#include "ui/auth/login_page.h"

namespace tarvano::accounts::test {
namespace {

// Presses real buttons on the account screens and checks what follows in the fake backend's
// request log, the navigation log, the URLs handed to the mail hook and the text on screen. The
// hooks given to the page record into this fixture, so a test can change their answers after the
// page is built. signIn() comes before page() where a test starts from the details, and a special
// reply is set before the click that sends its request. Each show() replaces the window and
// destroys the page in it.
class AccountScreens : public ScreensFixture {
 protected:
  // The window's layout makes the window the owner of the page, so the returned pointer is good
  // only until the next show() or TearDown.
  AccountPage* page(bool mobile = false) {
    AccountPageHooks hooks{nav.navigation(), [this](const QUrl& url) {
                             opened.push_back(url);
                             // Read when the link is opened, not when the page is built, so a test
                             // can clear mailHandled late.
                             return mailHandled;
                           },
                           "help@example.com"};
    auto* p = mobile ? new AccountPageMobile(run->container, hooks) : new AccountPage(run->container, hooks);
    show(p, mobile ? 390 : 1280, mobile ? 844 : 800);
    settle();
    return p;
  }
  // A failed ASSERT in here ends only this helper and the calling test runs on, so callers still
  // check the outcome themselves.
  void answerDialog(bool confirm) {
    ASSERT_NE(dialog(), nullptr);
    click(dialog()->findChild<QAbstractButton*>(confirm ? "confirmButton" : "cancelButton"));
    settle();
  }
  // Counts attempts, not successes: a refused request is logged too, so a 403 followed by a 200
  // gives 2.
  std::size_t deletions() { return inst.backend.to("/functions/v1/auth/soft-delete").size(); }

  std::vector<QUrl> opened;
  bool mailHandled = true;
};

TEST_F(AccountScreens, SignedOutTheSignInPagesStandInsideWithoutBackButton) {
  // Set before the page is built, so the missing back button cannot be put down to a navigator
  // with nothing to pop.
  nav.canPop = true;
  AccountPage* p = page();
  ASSERT_NE(p->authWrapper(), nullptr);
  EXPECT_EQ(findShown<QAbstractButton>("authBackButton"), nullptr);

  // Signing in there shows the details; the form's leave goes to the kundali
  // page (here the navigator can pop, so it pops).
  auto* form = findShown<LoginFormWidget>("LoginFormWidget");
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "secret1");
  click(form->loginButton());
  ASSERT_TRUE(waitIdle());
  settle();
  ASSERT_NE(p->accountWidget(), nullptr);
  EXPECT_EQ(p->accountWidget()->nameLabel()->text(), "Asha");
  // The whole log is compared, so the order matters and an extra call would fail as well.
  EXPECT_EQ(nav.calls, (std::vector<QString>{"select:kundali", "pop"}));
}

TEST_F(AccountScreens, DetailsShowTheProfileAndTheDeviceId) {
  // Must be in place before signIn(), because signing in already reads the profile.
  inst.backend.profile = R"({"_id":"u1","email":"","displayName":"Asha","key":"k1"})";
  signIn();
  AccountPage* p = page();
  AccountWidget* details = p->accountWidget();
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->emailLabel()->text(), "N/A");
  // The id may still read N/A when the page first shows, so the test waits for it before reading
  // the label or copying.
  ASSERT_TRUE(waitUntil([&] { return details->deviceId() != "N/A"; }));
  EXPECT_EQ(details->deviceIdLabel()->text().size(), 36);
  click(details->findChild<QAbstractButton*>("copyButton"));
  EXPECT_EQ(QApplication::clipboard()->text(), details->deviceId());

  click(details->contactButton());
  ASSERT_EQ(opened.size(), 1u);
  // toString() gives the readable form, where an encoded space appears as a plain one, so this
  // checks the words and not the encoding.
  EXPECT_EQ(opened[0].toString(), "mailto:help@example.com?subject=[Support]Dazivezaz Are");
}

TEST_F(AccountScreens, TwoQuickRefreshesFetchOnceAndSayItOnce) {
  signIn();
  AccountPage* p = page();
  // Signing in has fetched the profile already, so the refresh is measured against this count:
  // with 1 before, 2 is right and 3 means the second click got through.
  const std::size_t before = inst.backend.to("/functions/v1/auth/profile").size();
  click(p->accountWidget()->refreshButton());
  // Checked with no event loop turn in between: the click itself has to set the loading state, or
  // the second click would find the button ready again.
  EXPECT_TRUE(p->accountWidget()->refreshButton()->isLoading());
  click(p->accountWidget()->refreshButton());
  ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
  settle();
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/profile").size(), before + 1);
  EXPECT_EQ(snack(), "Account details updated");
}

TEST_F(AccountScreens, AFailedRefreshSaysSoAndKeepsTheDetails) {
  signIn();
  AccountPage* p = page();
  // A server error, a success status with cut-off JSON and a request left hanging must all end in
  // the same sentence.
  struct Case {
    const char* name;
    std::function<void(FakeBackend&)> profile;
  } cases[] = {
      {"500", [](FakeBackend& b) { b.reply("GET /functions/v1/auth/profile", 500, "down"); }},
      {"malformed", [](FakeBackend& b) { b.reply("GET /functions/v1/auth/profile", 200, "{\"_id\":"); }},
      {"time-out", [](FakeBackend& b) { b.hang("GET /functions/v1/auth/profile"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the message of the previous case would still be up and the wait below would end
    // before the new refresh has answered.
    widgets::CommonSnackBar::dismiss();
    c.profile(inst.backend);
    // The widget is asked for again in each round, so a page that fell back to the sign-in pages
    // fails here and not on a stale pointer.
    ASSERT_NE(p->accountWidget(), nullptr);
    click(p->accountWidget()->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    settle();
    EXPECT_EQ(snack(), "Could not refresh. Check your connection and try again.");
    ASSERT_NE(p->accountWidget(), nullptr);
    EXPECT_EQ(p->accountWidget()->nameLabel()->text(), "Asha");
  }
}

// The password is right but the profile cannot be read: the page stays on
// the sign-in form, says why, and nothing shows the user as signed in.
TEST_F(AccountScreens, AProfileThatCannotBeReadLeavesTheSignInPagesAndASentence) {
  AccountPage* p = page();
  ASSERT_NE(p->authWrapper(), nullptr);
  // Only the profile request fails; the login reply is left alone, so the failure comes after the
  // password was accepted.
  inst.backend.reply("GET /functions/v1/auth/profile", 401, R"({"msg":"expired"})");
  auto* form = findShown<LoginFormWidget>("LoginFormWidget");
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "secret1");
  click(form->loginButton());
  ASSERT_TRUE(waitIdle());
  settle();
  EXPECT_EQ(dialogText("dialogMessage"), kSignInUndoneText);
  // The undo has to reach the page, the app's signed-in state and the token held by the backend
  // client.
  EXPECT_NE(p->authWrapper(), nullptr);
  EXPECT_FALSE(run->container.read(isLoggedInProvider));
  EXPECT_FALSE(run->client->auth().accessToken());
}

TEST_F(AccountScreens, DeletionAsksFirstThenDeletesAndShowsTheSignInPages) {
  signIn();
  AccountPage* p = page();
  click(p->accountWidget()->deleteButton());
  settle();
  // What is destroyed, in its order.
  std::vector<QString> items;
  for (auto* label : dialog()->findChildren<QLabel*>("deletedItem")) items.push_back(label->text());
  EXPECT_EQ(items, (std::vector<QString>{"Your saved kundalis and match-making charts", "Your AI chats and reports",
                                         "Your profile and account details", "Your pooja bookings and diary"}));
  // Cancelling sends nothing and shows no message. The empty snack bar also matters for the next
  // step, which waits for any text to appear.
  answerDialog(false);
  EXPECT_EQ(deletions(), 0u);
  EXPECT_EQ(snack(), "");

  // A refusal keeps everything and says the backend's words.
  inst.backend.reply("POST /functions/v1/auth/soft-delete", 403, R"({"msg":"Deletion is locked"})");
  click(p->accountWidget()->deleteButton());
  settle();
  answerDialog(true);
  ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
  EXPECT_EQ(snack(), "Failed to delete account: Deletion is locked");
  EXPECT_TRUE(run->container.read(isLoggedInProvider));
  settle();
  ASSERT_NE(p->accountWidget(), nullptr);

  // Takes the place of the 403 set above for the same request.
  inst.backend.reply("POST /functions/v1/auth/soft-delete", 200, "{}");
  click(p->accountWidget()->deleteButton());
  settle();
  answerDialog(true);
  // Waits for the exact sentence, since the refusal's message may still be showing and any text
  // would end the wait too early.
  ASSERT_TRUE(waitUntil([&] { return snack() == "Account deleted successfully"; }));
  settle();
  // The refused attempt and the accepted one; the cancelled dialog added none.
  EXPECT_EQ(deletions(), 2u);
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/soft-delete").back().header("authorization"), "Bearer access-1");
  // A single entry for the whole test: neither the cancel nor the refusal moved the user away.
  EXPECT_EQ(nav.calls, (std::vector<QString>{"go:/kundali"}));
  EXPECT_FALSE(run->container.read(isLoggedInProvider));
  EXPECT_NE(p->authWrapper(), nullptr);
}

TEST_F(AccountScreens, ADeletionWithoutATokenSaysSo) {
  signIn();
  AccountPage* p = page();
  // The session is gone on the backend client and the cached token too.
  run->client->auth().signOut();
  waitUntil([&] { return !supabaseAccessToken(run->container).has_value(); });
  inst.userBox->deleteKey(storage::BoxKey(kProfileKey));
  // The details still stand although the tokens are gone, which is what lets the delete button be
  // pressed in this state.
  ASSERT_NE(p->accountWidget(), nullptr);
  click(p->accountWidget()->deleteButton());
  settle();
  answerDialog(true);
  ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
  EXPECT_EQ(snack(), "Failed to delete account: No token found");
  // The missing token is noticed before any request goes out.
  EXPECT_EQ(deletions(), 0u);
}

TEST_F(AccountScreens, PhoneActionsComeContactRefreshDeleteAndAMissingMailAppCopiesTheAddress) {
  signIn();
  page(true);
  auto* actions = findShown<AccountActionsMobile>("AccountActionsMobile");
  ASSERT_NE(actions, nullptr);
  // y() is measured from the parent widget, so these comparisons hold only while the three buttons
  // share one parent.
  EXPECT_LT(actions->contactButton()->y(), actions->refreshButton()->y());
  EXPECT_LT(actions->refreshButton()->y(), actions->deleteButton()->y());
  auto* details = findShown<AccountWidget>("AccountWidgetMobile");
  ASSERT_NE(details, nullptr);
  std::vector<QString> labels;
  for (auto* l : details->findChildren<QLabel*>()) labels.push_back(l->text());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Device Id"), labels.end());

  mailHandled = false;
  click(actions->contactButton());
  EXPECT_EQ(QApplication::clipboard()->text(), "help@example.com");
  EXPECT_EQ(snack(), "No mail app found. Support address copied: help@example.com");
}

TEST_F(AccountScreens, TheDeleteDialogAnswersFalseWhenDismissed) {
  show(new QWidget(), 1280, 800);
  QFuture<bool> answer = showDeleteAccountDialog(window.get());
  settle();
  QTest::keyClick(dialog(), Qt::Key_Escape);
  settle();
  // Asserted before result(), which blocks on an unfinished future and would hang the test on the
  // UI thread.
  ASSERT_TRUE(answer.isFinished());
  EXPECT_FALSE(answer.result());
  // A window too low for the whole dialog keeps the buttons in view.
  window->resize(800, 300);
  QFuture<bool> low = showDeleteAccountDialog(window.get());
  settle();
  auto* confirm = dialog()->findChild<QAbstractButton*>("confirmButton");
  // The button's corner is mapped into window coordinates; contains() then accepts only a
  // rectangle that lies wholly inside the 800 x 300 window.
  const QRect inWindow(confirm->mapTo(window.get(), QPoint(0, 0)), confirm->size());
  EXPECT_TRUE(window->rect().contains(inWindow));
  click(confirm);
  settle();
  ASSERT_TRUE(low.isFinished());
  EXPECT_TRUE(low.result());
}

TEST_F(AccountScreens, TheLinkSheetShowsOnlyWhenOfferedAndLinksByCode) {
  signIn();
  show(new QWidget(), 390, 844);
  // With no offer the future comes back already finished, so a caller waiting on it is not held
  // up.
  QFuture<void> none = maybeShowLinkAccountSheet(run->container, window.get());
  EXPECT_TRUE(none.isFinished());
  settle();
  EXPECT_EQ(linkAccountSheetShown(), nullptr);

  run->container.notifier(appleLinkPromptProvider).setState(true);
  QFuture<void> shown = maybeShowLinkAccountSheet(run->container, window.get());
  settle();
  auto* sheet = static_cast<LinkAccountSheet*>(linkAccountSheetShown());
  ASSERT_NE(sheet, nullptr);
  // A second offer while one shows does nothing; Escape does not close it.
  EXPECT_TRUE(maybeShowLinkAccountSheet(run->container, window.get()).isFinished());
  // The key goes to the sheet itself, so the test does not depend on which widget has the focus.
  QTest::keyClick(window->findChild<QWidget*>("bottomSheet"), Qt::Key_Escape);
  settle();
  ASSERT_EQ(linkAccountSheetShown(), sheet);

  // Text typed before the switch must not survive it, or it would be sent as the code.
  type(sheet->secretField(), "typed");
  click(sheet->codeChoice());
  EXPECT_EQ(sheet->secretField()->text(), "");
  EXPECT_FALSE(sheet->secretField()->isVisibleTo(sheet));
  EXPECT_TRUE(sheet->sendCodeButton()->isVisibleTo(sheet));
  click(sheet->linkButton());
  EXPECT_EQ(sheet->errorLabel()->text(), "Enter your email and the code we sent.");
  click(sheet->sendCodeButton());
  EXPECT_EQ(sheet->errorLabel()->text(), "Enter your account email first.");

  type(sheet->emailField(), " Old@Mail.com ");
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  click(sheet->sendCodeButton());
  ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy(); }));
  EXPECT_EQ(snack(), "Code sent to Old@Mail.com");
  EXPECT_TRUE(sheet->secretField()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->secretField()->lineEdit()->placeholderText(), "6-digit code");
  EXPECT_TRUE(sheet->resendButton()->isVisibleTo(sheet));

  inst.backend.reply("POST /functions/v1/auth/link-account", 400, R"({"msg":"Wrong code"})");
  type(sheet->secretField(), " 123456 ");
  click(sheet->linkButton());
  ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy(); }));
  EXPECT_EQ(sheet->errorLabel()->text(), "Wrong code");

  inst.backend.reply("POST /functions/v1/auth/link-account", 200, "{}");
  // Nothing is typed again: the refusal left the email and code in place, so the second try sends
  // the same values.
  click(sheet->linkButton());
  ASSERT_TRUE(waitUntil([&] { return shown.isFinished(); }));
  settle();
  // The refused try is in the log too, so back() picks the accepted one. The code typed with
  // spaces around it arrives as 123456.
  const auto body = inst.backend.to("/functions/v1/auth/link-account").back().json();
  EXPECT_EQ(body.dump(), R"({"email":"old@mail.com","otp":"123456"})");
  EXPECT_EQ(snack(), "Account linked.");
  EXPECT_FALSE(run->container.read(appleLinkPromptProvider));
  EXPECT_EQ(linkAccountSheetShown(), nullptr);
}

TEST_F(AccountScreens, LaunchPromptsRunOncePerProcessAndNeverOnTheDesktop) {
  show(new QWidget(), 1280, 800);
  // With an offer pending the sheet would show if the prompts ran, so its absence at the end means
  // something.
  run->container.notifier(appleLinkPromptProvider).setState(true);
  // The chance belongs to the process and not to the fixture, so another test in the same binary
  // that calls this first or later shares it.
  EXPECT_TRUE(runLaunchPrompts(run->container, window.get()).isFinished());
  // The chance is used up, also for a phone.
  EXPECT_TRUE(runLaunchPrompts(run->container, window.get(), true).isFinished());
  settle();
  EXPECT_EQ(linkAccountSheetShown(), nullptr);
}

}  // namespace
}  // namespace tarvano::accounts::test
