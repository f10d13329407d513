// The sign-in, sign-up and reset pages driven through their widgets against
// the fake backend on 127.0.0.1.

#include <QPainter>

#include "accounts_ui_support.h"
#include "common_widgets/glass_morphism.h"
#include "ui/auth/auth_frame.h"
#include "core/network/json_http.h"
#include "ui/auth/login_page.h"
#include "ui/auth/sign_up_page.h"
#include "ui/auth/social_sign_in_buttons.h"

namespace tarvano::accounts::test {
namespace {

// Shared steps for the page tests. Each test drives the widgets, then checks what the user is
// told, what the fake backend received and which calls the recorded navigator got.
class SignInPages : public ScreensFixture {
 protected:
  // Builds the wrapper and shows it at the matching size. A test that needs another first screen
  // or a poppable navigator sets that before calling this, so the page is built with it.
  AuthWrapper* wrapper(bool mobile = false) {
    auto* w = mobile ? new AuthWrapperMobile(run->container, nav.navigation())
                     : new AuthWrapper(run->container, nav.navigation());
    show(w, mobile ? 390 : 1280, mobile ? 844 : 800);
    return w;
  }
  // Finds the desktop form only; the phone form goes by "LoginFormWidgetMobile". Call it again
  // after a change of screen instead of keeping the old pointer, since the form may have been
  // rebuilt.
  LoginFormWidget* loginForm() { return findShown<LoginFormWidget>("LoginFormWidget"); }
  // Counts every sign-in attempt that reached the backend, refused or not, which shows both that
  // field errors send nothing and that a second click is ignored.
  std::size_t tokenRequests() { return inst.backend.to("/auth/v1/token").size(); }
};

// The panel's own painting (its backdrop under the white veil), without the
// form on it.
QImage panelPainting(widgets::GlassMorphism* glass) {
  QImage image(glass->size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so without this fill the places the panel leaves
  // unpainted would differ at random between two pictures.
  image.fill(Qt::transparent);
  QPainter p(&image);
  // The empty flags matter: by default render() also draws the window background and the children,
  // and the form's text and fields would then count as differences in the comparison.
  glass->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

// The picture is decoded and the panel blurred on workers: the page shows
// at once, and its panel ends up over the blurred picture, not over the
// plain fill it first had behind it.
TEST_F(SignInPages, TheFrostedPanelEndsUpOverTheBlurredPicture) {
  AuthWrapper* w = wrapper();
  auto* frame = dynamic_cast<AuthPageFrame*>(w->page());
  ASSERT_NE(frame, nullptr);
  widgets::GlassMorphism* glass = frame->panel();
  // Without a picture the page has only the fill behind its panel, and the comparison below could
  // never find a difference.
  if (Background::picture().isNull()) GTEST_SKIP() << "this tree has no background picture";

  // The same panel over the fill alone.
  QWidget plain;
  // The reference must have the panel's size, because the comparison reads the same (x, y) from
  // both images.
  plain.resize(glass->size());
  plain.setAutoFillBackground(true);
  QPalette pal = plain.palette();
  pal.setColor(QPalette::Window, Background::fillColor());
  plain.setPalette(pal);
  // Uses the page's own opacities, so what is behind the glass is the only thing that differs. The
  // parent, plain, deletes it at the end of the test.
  auto* overFill = new widgets::GlassMorphism(nullptr, kGlassStartOpacity, kGlassEndOpacity, &plain);
  overFill->setGeometry(plain.rect());
  plain.show();
  // The backdrop is made on a worker; painting before it is there would give a reference without
  // the blurred fill.
  ASSERT_TRUE(QTest::qWaitFor([&] { return overFill->hasBackdrop(); }, 5000));
  const QImage fillOnly = panelPainting(overFill);

  // The panel may first be blurred over the fill alone; the blur over the
  // picture follows on workers.
  int samples = 0;
  int differing = 0;
  const auto compare = [&] {
    // The lambda is polled, so the counts start again on each call and the failure text reports
    // the last comparison, not a sum over all of them.
    samples = differing = 0;
    if (!glass->hasBackdrop()) return false;
    const QImage shown = panelPainting(glass);
    // Samples a 40-pixel grid and leaves out a 40-pixel border, where rounded corners or edges
    // could mislead. A 400 by 400 panel gives x and y from 40 to 320, so 8 by 8 or 64 samples.
    for (int y = 40; y < shown.height() - 40; y += 40) {
      for (int x = 40; x < shown.width() - 40; x += 40) {
        ++samples;
        const QColor a = shown.pixelColor(x, y);
        const QColor b = fillOnly.pixelColor(x, y);
        // Adds up the three channel differences, so small rounding noise is let through: 4 + 4 + 4
        // = 12 still counts as equal, 5 + 4 + 4 = 13 as different.
        if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 12) {
          ++differing;
        }
      }
    }
    // More than a quarter must differ, with the division rounded down: of 64 samples at least 17.
    // The lower limit of 21 samples keeps a tiny or not yet laid out panel from passing on a few
    // pixels.
    return samples > 20 && differing > samples / 4;
  };
  EXPECT_TRUE(QTest::qWaitFor(compare, 10000)) << differing << " of " << samples;
  settle();
  // Compared once more after everything has settled, so that a late blur over the plain fill
  // replacing the right one would be noticed.
  EXPECT_TRUE(compare()) << differing << " of " << samples;
}

TEST_F(SignInPages, SignInChecksItsFieldsShowsTheBackendsFailureAndLeavesOnce) {
  wrapper();
  LoginFormWidget* form = loginForm();
  ASSERT_NE(form, nullptr);

  // Nothing is trimmed: a leading blank fails the e-mail rule; four
  // characters fail the password rule; nothing is sent.
  type(form->emailField(), " a@b.com");
  type(form->passwordField()->field(), "1234");
  click(form->loginButton());
  EXPECT_EQ(form->emailField()->errorText().value_or(""), "Please enter a valid email");
  EXPECT_EQ(form->passwordField()->field()->errorText().value_or(""), "Password must be at least 5 characters");
  EXPECT_EQ(tokenRequests(), 0u);

  // Five blanks pass the password rule; a wrong password comes back as the
  // backend's words in the dialog, and what was typed stays.
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "     ");
  click(form->loginButton());
  EXPECT_FALSE(form->passwordField()->field()->errorText());
  // Read straight after the click, before any wait, while the request is still running; the social
  // buttons are dimmed for the same stretch.
  EXPECT_TRUE(form->loginButton()->isBusy());
  EXPECT_TRUE(form->socialButtons()->isDimmed());
  click(form->loginButton());  // ignored while busy
  ASSERT_TRUE(waitIdle());
  // One request for two clicks proves that the second was dropped and not queued until the first
  // had ended.
  EXPECT_EQ(tokenRequests(), 1u);
  EXPECT_EQ(dialogText("dialogTitle"), "Error");
  EXPECT_EQ(dialogText("dialogMessage"), "Invalid login credentials");
  EXPECT_EQ(form->emailField()->text(), "a@b.com");
  EXPECT_FALSE(form->loginButton()->isBusy());
  EXPECT_FALSE(form->socialButtons()->isDimmed());
  // The failure dialog has to go before the next attempt, because the test ends by checking that
  // no dialog is open.
  dialog()->closeWith(false);
  settle();

  // The second attempt is sent with the Return key, so the keyboard way is covered as well as the
  // button. The e-mail typed before is still in its field.
  type(form->passwordField()->field(), "secret1");
  QTest::keyClick(form->passwordField()->field()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(waitIdle());
  settle();
  // Nothing to pop back to: the kundali page, selected, once.
  EXPECT_EQ(nav.calls, (std::vector<QString>{"select:kundali", "go:/kundali"}));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(run->container.read(isLoggedInProvider));
}

// A build without a server address, and a server that cannot be reached:
// sign-in, sign-up and reset say so in the same sentence, and no developer
// text reaches the screen.
TEST_F(SignInPages, WithoutAServerTheThreePagesSayWhyInOneSentence) {
  // Finds an address where nothing listens: port 0 lets the system pick a free port, and closing
  // the server again makes connections to it fail.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  // The port must be read before close(), since serverPort() gives 0 once the server no longer
  // listens.
  const QString closedUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
  closed.close();
  struct Case {
    const char* name;
    QString url;
    QString sentence;
  } cases[] = {
      {"not set up", "", network::kServerNotSetUpText},
      {"unreachable", closedUrl, network::kServerUnreachableText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window goes first, because its widgets were built on the container of the run that the
    // next line replaces.
    window.reset();
    run = std::make_unique<AppRun>(inst, c.url);
    run->settled();
    wrapper();

    LoginFormWidget* form = loginForm();
    ASSERT_NE(form, nullptr);
    type(form->emailField(), "a@b.com");
    type(form->passwordField()->field(), "secret1");
    click(form->loginButton());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(dialogText("dialogMessage"), c.sentence);
    if (c.url.isEmpty()) shot("sign_in_without_server");
    // Each dialog is closed before the next page is tried, so the next dialogText reads that
    // page's own message and not the one left over.
    dialog()->closeWith(false);
    settle();

    run->container.notifier(authScreenProvider).setState(AuthScreen::signup);
    settle();
    auto* signup = findShown<SignupForm>("SignupForm");
    ASSERT_NE(signup, nullptr);
    type(signup->nameField(), "Asha");
    type(signup->emailField(), "a@b.com");
    type(signup->passwordField()->field(), "secret1");
    click(signup->signUpButton());
    ASSERT_TRUE(waitIdle());
    settle();
    // Sign-up puts a general line in front of the reason, while sign-in shows the reason alone in
    // its dialog and reset shows it in the bottom snack.
    EXPECT_EQ(dialogText("dialogMessage"), "Something went wrong\n" + c.sentence);
    dialog()->closeWith(false);
    settle();

    run->container.notifier(authScreenProvider).setState(AuthScreen::resetPassword);
    settle();
    auto* reset = findShown<ResetPasswordPage>("ResetPasswordPage");
    ASSERT_NE(reset, nullptr);
    type(reset->emailField(), "a@b.com");
    click(reset->mainButton());
    ASSERT_TRUE(waitUntil([&] { return !reset->isBusy(); }));
    EXPECT_EQ(bottomSnack(), c.sentence);
    run->container.notifier(authScreenProvider).setState(AuthScreen::login);
    settle();
  }
  // The fake backend was running all the time, so an empty list proves that no page fell back to
  // its address when given none or another.
  EXPECT_TRUE(inst.backend.requests.empty());
}

TEST_F(SignInPages, APushedSignInPopsBackAndShowsItsBackButton) {
  // The only difference from the plain sign-in is that the navigator can pop: the section is still
  // selected, but then "pop" takes the place of "go:/kundali".
  nav.canPop = true;
  wrapper();
  auto* back = findShown<QAbstractButton>("authBackButton");
  ASSERT_NE(back, nullptr);
  LoginFormWidget* form = loginForm();
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "secret1");
  click(form->loginButton());
  ASSERT_TRUE(waitIdle());
  settle();
  EXPECT_EQ(nav.calls, (std::vector<QString>{"select:kundali", "pop"}));
}

TEST_F(SignInPages, EmbeddedPagesShowNoBackButtonEvenWhenTheyCouldPop) {
  nav.canPop = true;
  // The false given to AuthChrome must win over the navigator, which could pop; the button would
  // otherwise show, as in the test before.
  show(new widgets::AuthChrome(new AuthWrapper(run->container, nav.navigation()), false), 1280, 800);
  EXPECT_EQ(findShown<QAbstractButton>("authBackButton"), nullptr);
}

TEST_F(SignInPages, PhoneSignInReportsInASnackAndGoesHome) {
  wrapper(true);
  auto* form = findShown<LoginFormWidget>("LoginFormWidgetMobile");
  ASSERT_NE(form, nullptr);
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "wrongpw");
  click(form->loginButton());
  ASSERT_TRUE(waitIdle());
  // The phone reports in a snack where the desktop opens a dialog, hence the check that no dialog
  // is there. Nothing needs closing before the second attempt.
  EXPECT_EQ(snack(), "Invalid login credentials");
  EXPECT_EQ(dialog(), nullptr);
  type(form->passwordField()->field(), "secret1");
  click(form->loginButton());
  ASSERT_TRUE(waitIdle());
  settle();
  // The phone lands on home, the desktop on the kundali page; comparing the whole list also proves
  // that it leaves only once.
  EXPECT_EQ(nav.calls, (std::vector<QString>{"select:home", "go:/home"}));
}

// Google on the phone, where the browser sign-in cannot start: the snack
// says why in the screen's language.
TEST_F(SignInPages, PhoneGoogleSignInThatCannotStartSaysWhyInTheScreensLanguage) {
  for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Hindi, QLocale::India)}) {
    SCOPED_TRACE(locale.name().toStdString());
    // The snack of the round before would otherwise still be up, and the second language could be
    // checked against the first one's text.
    widgets::CommonSnackBar::dismiss();
    window.reset();
    // The empty address makes a build without a server, which is what keeps the browser sign-in
    // from starting.
    run = std::make_unique<AppRun>(inst, QString());
    run->settled();
    wrapper(true);
    // Set on the window after the page is shown, so the message has to follow the locale in force
    // when the button is clicked.
    window->setLocale(locale);
    settle();
    auto* google = findShown<QAbstractButton>("googleButton");
    ASSERT_NE(google, nullptr);
    click(google);
    ASSERT_TRUE(waitIdle());
    settle();
    const std::string language = locale.language() == QLocale::Hindi ? "hi" : "en";
    const QString expected = QString::fromStdString(
        localization::TranslationsManager::shared().getTranslation("server_not_set_up", language));
    // Guards the comparison below: with a missing translation and no snack, two empty strings
    // would be equal and the test would pass on nothing.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(snack(), expected);
    EXPECT_EQ(dialog(), nullptr);
  }
}

TEST_F(SignInPages, ThePasswordToggleHoldsOnTheSignUpPageToo) {
  wrapper();
  LoginFormWidget* form = loginForm();
  EXPECT_EQ(form->passwordField()->field()->lineEdit()->echoMode(), QLineEdit::Password);
  // Changes the sign-in page's field only; the sign-up form opened afterwards must start with
  // readable text, so the choice has to outlive the form it was made on.
  click(form->passwordField()->toggle());
  EXPECT_EQ(form->passwordField()->field()->lineEdit()->echoMode(), QLineEdit::Normal);
  click(form->signUpButton());
  settle();
  auto* signup = findShown<SignupForm>("SignupForm");
  ASSERT_NE(signup, nullptr);
  EXPECT_EQ(signup->passwordField()->field()->lineEdit()->echoMode(), QLineEdit::Normal);
  // The way back: the sign-in page with empty fields.
  click(signup->loginLink());
  settle();
  ASSERT_NE(loginForm(), nullptr);
  EXPECT_EQ(loginForm()->emailField()->text(), "");
}

TEST_F(SignInPages, SignUpWithTheEmailedCode) {
  // Set before the wrapper is built, so the page opens on sign-up without passing through the
  // sign-in form.
  run->container.notifier(authScreenProvider).setState(AuthScreen::signup);
  wrapper();
  auto* form = findShown<SignupForm>("SignupForm");
  ASSERT_NE(form, nullptr);
  click(form->signUpButton());
  EXPECT_EQ(form->nameField()->errorText().value_or(""), "Name cannot be blank");
  // The name is not trimmed: a single blank is no longer empty but has length 1, so the second
  // message replaces the first.
  type(form->nameField(), " ");
  click(form->signUpButton());
  EXPECT_EQ(form->nameField()->errorText().value_or(""), "Name must be at least 2 characters");
  EXPECT_TRUE(inst.backend.to("/functions/v1/auth/otpgen-signup").empty());

  type(form->nameField(), "Asha");
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "secret1");
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  click(form->signUpButton());
  EXPECT_TRUE(form->signUpButton()->isBusy());
  ASSERT_TRUE(waitIdle());
  settle();
  auto* code = findShown<VerifyOTPWidget>("VerifyOTPWidget");
  ASSERT_NE(code, nullptr) << "the code step replaces the form";
  // Name and e-mail are kept in the container, since the form that held them is gone and they are
  // needed when the account is created and when the form comes back.
  EXPECT_EQ(run->container.read(nameProvider), "Asha");
  EXPECT_EQ(run->container.read(emailProvider), "a@b.com");

  // Letters do not get into the boxes; a wrong code is said and the step
  // stays with what was typed.
  QTest::keyClicks(code->codeEntry(), "12ab3456789");
  EXPECT_EQ(code->codeEntry()->text(), "123456");
  inst.backend.reply("POST /functions/v1/auth/email-verify-otp", 400, R"({"msg":"Invalid OTP"})");
  click(code->verifyButton());
  ASSERT_TRUE(waitIdle());
  settle();
  EXPECT_EQ(dialogText("dialogMessage"), "Something went wrong\nInvalid OTP");
  dialog()->closeWith(false);
  settle();
  // Comparing the pointers shows that the same widget is still there; a rebuilt step would have
  // lost the typed code.
  ASSERT_EQ(findShown<VerifyOTPWidget>("VerifyOTPWidget"), code);
  EXPECT_EQ(code->codeEntry()->text(), "123456");

  // A right code leads to two requests, the check and then the creation of the account, so both
  // answers must be ready before the click.
  inst.backend.reply("POST /functions/v1/auth/email-verify-otp", 200, "{}");
  inst.backend.reply("POST /functions/v1/auth/signup-supabase", 200, "{}");
  click(code->verifyButton());
  ASSERT_TRUE(waitIdle());
  settle();
  EXPECT_TRUE(run->is(AuthState::authenticated));
  const auto created = inst.backend.to("/functions/v1/auth/signup-supabase");
  // Asserted before the index below is used. One entry also shows that the code refused earlier
  // created no account.
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].json().value("displayName", ""), "Asha");
  EXPECT_EQ(created[0].json().value("otp", ""), "123456");
  EXPECT_EQ(nav.calls, (std::vector<QString>{"select:account", "go:/account"}));
}

TEST_F(SignInPages, AFailedAccountCreationBringsTheFormBackWithTheNameAndEmail) {
  run->container.notifier(authScreenProvider).setState(AuthScreen::signup);
  wrapper();
  auto* form = findShown<SignupForm>("SignupForm");
  type(form->nameField(), "Asha");
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "secret1");
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  click(form->signUpButton());
  ASSERT_TRUE(waitIdle());
  settle();
  auto* code = findShown<VerifyOTPWidget>("VerifyOTPWidget");
  ASSERT_NE(code, nullptr);
  QTest::keyClicks(code->codeEntry(), "123456");
  inst.backend.reply("POST /functions/v1/auth/email-verify-otp", 200, "{}");
  // The code is accepted and only the creation fails, so the user is sent back to the form and not
  // left on the code step.
  inst.backend.reply("POST /functions/v1/auth/signup-supabase", 409, R"({"message":"User already exists"})");
  click(code->verifyButton());
  ASSERT_TRUE(waitIdle());
  settle();
  EXPECT_EQ(dialogText("dialogMessage"), "Something went wrong\nUser already exists");
  auto* again = findShown<SignupForm>("SignupForm");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->nameField()->text(), "Asha");
  EXPECT_EQ(again->emailField()->text(), "a@b.com");
  // Name and e-mail come back from the container; the password has to be typed again.
  EXPECT_EQ(again->passwordField()->text(), "");

  // "change_email" brings an empty form.
  dialog()->closeWith(false);
  // Opens the code step directly, without another sign-up request, to reach its change-e-mail
  // button.
  run->container.notifier(showOTPScreenProvider).setState(true);
  settle();
  click(findShown<VerifyOTPWidget>("VerifyOTPWidget")->changeEmailButton());
  settle();
  EXPECT_EQ(findShown<SignupForm>("SignupForm")->nameField()->text(), "");
}

TEST_F(SignInPages, PasswordResetInTwoSteps) {
  run->container.notifier(authScreenProvider).setState(AuthScreen::resetPassword);
  wrapper();
  auto* page = findShown<ResetPasswordPage>("ResetPasswordPage");
  ASSERT_NE(page, nullptr);
  // Reset asks for its code on the same route as sign-up; only the "purpose" in the body tells the
  // two apart, which is why it is checked below.
  const QString otpPath = "/functions/v1/auth/otpgen-signup";

  type(page->emailField(), "not-an-address");
  // In the ask state a bad address is told in the snack; the messages under the fields belong to
  // the second step, after the code has been sent.
  click(page->mainButton());
  EXPECT_EQ(bottomSnack(), "Enter a valid email address");
  EXPECT_FALSE(page->emailField()->errorText()) << "no field message in the ask state";
  EXPECT_TRUE(inst.backend.to(otpPath).empty());

  // The address is sent trimmed and in lower case.
  type(page->emailField(), " A@b.com ");
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  click(page->mainButton());
  EXPECT_TRUE(page->isBusy());
  ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
  ASSERT_TRUE(page->codeSent());
  EXPECT_EQ(bottomSnack(), "A reset code has been sent to your email.");
  ASSERT_EQ(inst.backend.to(otpPath).size(), 1u);
  EXPECT_EQ(inst.backend.to(otpPath)[0].json().value("email", ""), "a@b.com");
  EXPECT_EQ(inst.backend.to(otpPath)[0].json().value("purpose", ""), "reset");
  // One button serves both steps, and its text shows which of them the next click will run.
  EXPECT_EQ(page->mainButton()->text(), "Reset Password");

  // The form's rule does not trim; five digits and a short password are
  // said under their fields; nothing is sent.
  QTest::keyClicks(page->codeEntry(), "12345x");
  EXPECT_EQ(page->codeEntry()->text(), "12345");
  type(page->newPasswordField(), "abcd");
  click(page->mainButton());
  EXPECT_EQ(page->emailField()->errorText().value_or(""), "Please enter a valid email");
  EXPECT_EQ(page->codeError()->text(), "Enter the 6-digit code");
  EXPECT_EQ(page->newPasswordField()->errorText().value_or(""), "Password must be at least 5 characters");
  EXPECT_TRUE(inst.backend.to("/functions/v1/auth/reset-password").empty());

  type(page->emailField(), "a@b.com");
  // Added to the "12345" already in the entry, which completes "123456".
  QTest::keyClicks(page->codeEntry(), "6");
  // The blanks are part of the password and must reach the backend unchanged, unlike those around
  // the address in the first step.
  type(page->newPasswordField(), " new pass ");
  inst.backend.reply("POST /functions/v1/auth/reset-password", 400, R"({"msg":"Invalid or expired code"})");
  click(page->mainButton());
  ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(bottomSnack(), "Invalid or expired code");
  EXPECT_EQ(page->newPasswordField()->text(), " new pass ");
  EXPECT_EQ(page->codeEntry()->text(), "123456");

  inst.backend.reply("POST /functions/v1/auth/reset-password", 200, "{}");
  click(page->mainButton());
  // Waits on the container and not on the page, since success switches to the sign-in screen and
  // the page pointer may no longer be valid.
  ASSERT_TRUE(waitUntil([&] { return run->container.read(authScreenProvider) == AuthScreen::login; }));
  settle();
  EXPECT_EQ(bottomSnack(), "Password reset successfully. Please log in.");
  // The refused attempt was recorded too, so the last request is the one that succeeded.
  const auto reset = inst.backend.to("/functions/v1/auth/reset-password").back().json();
  EXPECT_EQ(reset.value("otp", ""), "123456");
  EXPECT_EQ(reset.value("newPassword", ""), " new pass ");
  ASSERT_NE(loginForm(), nullptr);
  EXPECT_EQ(loginForm()->emailField()->text(), "");
}

// A refusal stays a refusal whatever its body says: a blank or missing
// message gives the fallback sentence, never the success step.
TEST_F(SignInPages, ARefusedResetIsAFailureWhateverItsText) {
  run->container.notifier(authScreenProvider).setState(AuthScreen::resetPassword);
  wrapper();
  auto* page = findShown<ResetPasswordPage>("ResetPasswordPage");
  ASSERT_NE(page, nullptr);
  type(page->emailField(), "a@b.com");
  // An empty error, a message of blanks and no body at all: each must lead to the same fallback
  // sentence.
  const std::pair<const char*, QString> refusals[] = {
      {R"({"error":""})", "Failed to send OTP"},
      {R"({"msg":"  "})", "Failed to send OTP"},
      {"", "Failed to send OTP"},
  };
  for (const auto& [body, shown] : refusals) {
    SCOPED_TRACE(body);
    inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 400, body);
    // The address is typed once, before the loop; every refusal must leave the page in the ask
    // state, ready to be sent again.
    click(page->mainButton());
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_EQ(bottomSnack(), shown);
    EXPECT_FALSE(page->codeSent());
  }

  // A real success after three refusals, which brings the page to its second step so that the same
  // rule can be checked there.
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  click(page->mainButton());
  ASSERT_TRUE(waitUntil([&] { return page->codeSent() && !page->isBusy(); }));
  QTest::keyClicks(page->codeEntry(), "123456");
  type(page->newPasswordField(), "secret1");
  inst.backend.reply("POST /functions/v1/auth/reset-password", 400, R"({"error":""})");
  click(page->mainButton());
  ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
  settle();
  EXPECT_EQ(bottomSnack(), "Failed to reset password");
  // An empty error text must not be taken for "no error", which would have moved on to the sign-in
  // screen.
  EXPECT_EQ(run->container.read(authScreenProvider), AuthScreen::resetPassword);
}

TEST_F(SignInPages, BackToLoginWhileARequestRunsShowsNothingOfIt) {
  run->container.notifier(authScreenProvider).setState(AuthScreen::resetPassword);
  wrapper();
  auto* page = findShown<ResetPasswordPage>("ResetPasswordPage");
  type(page->emailField(), "a@b.com");
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 500, R"({"msg":"down"})");
  click(page->mainButton());
  // Leaves while the request is still running. From here on the page pointer is not used, as the
  // page may be gone.
  click(page->backButton());
  // First makes sure that the request really went out; otherwise the missing message would prove
  // nothing.
  ASSERT_TRUE(waitUntil([&] { return !inst.backend.to("/functions/v1/auth/otpgen-signup").empty(); }));
  // There is no visible event to wait for, so this leaves the 500 answer time to arrive and be
  // handled before the snack is found empty.
  QTest::qWait(50);
  settle();
  EXPECT_EQ(bottomSnack(), "");
  EXPECT_NE(loginForm(), nullptr);
}

TEST_F(SignInPages, TheOverlayClosesOnceOnSkipOrOnSignIn) {
  show(new QWidget(), 1280, 800);
  // The future finishes when the overlay closes, whichever way that happens; the test checks it
  // for skipping and for signing in.
  QFuture<void> closed = showLoginPrompt(window.get(), run->container, nav.navigation());
  settle();
  auto* skip = findShown<QAbstractButton>("skipButton");
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(findShown<QAbstractButton>("authBackButton"), nullptr);
  click(skip);
  settle();
  EXPECT_TRUE(closed.isFinished());
  EXPECT_EQ(findShown<QWidget>("loginPrompt"), nullptr);

  // A second prompt must open after the first was closed, so closing may not leave anything behind
  // that blocks it.
  QFuture<void> second = showLoginPrompt(window.get(), run->container, nav.navigation());
  settle();
  auto* form = findShown<LoginFormWidget>("LoginFormWidget");
  ASSERT_NE(form, nullptr);
  type(form->emailField(), "a@b.com");
  type(form->passwordField()->field(), "secret1");
  click(form->loginButton());
  ASSERT_TRUE(waitIdle());
  settle();
  EXPECT_TRUE(second.isFinished());
  EXPECT_TRUE(run->is(AuthState::authenticated));
  // Closing is the overlay's own: the navigator behind it stays.
  for (const QString& call : nav.calls) EXPECT_FALSE(call.startsWith("go:")) << call.toStdString();
  EXPECT_EQ(findShown<QWidget>("loginPrompt"), nullptr);
}

}  // namespace
}  // namespace tarvano::accounts::test
