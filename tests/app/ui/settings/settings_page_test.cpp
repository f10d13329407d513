// The settings list, its theme switch, the chart style page, the
// astrologer details the documents print and the developer page, through
// their widgets.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/dialogs.h"
#include "computed_chart.h"
#include "core/updates/desktop_updater.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/chart_type/chart_type_provider.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "settings_test_support.h"
#include "../../notifications/notification_test_support.h"
#include "styles/theme_mode.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "ui/kundali_details/kundali_details_page.h"
#include "features/pdf/common/fixed_pages.h"
#include "features/pdf/pdf_export_state.h"
#include "ui/settings/astrologer_details_page.h"
#include "ui/settings/dev_mode_page.h"
#include "ui/settings/report_settings_page.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_widgets.h"
#include "ui/settings/theme_settings.h"

namespace tarvano::settings {
namespace {

using test::click;
using test::settle;
using test::waitUntil;

// Drives the settings screens through real clicks and key presses, then checks three places where
// the result shows: the widgets, the provider container and the storage boxes behind it. Each test
// sets its state or swaps in a failing box first and only then builds the page, so the page starts
// from that state. The pages share the container and window of the settings fixture, and hooks
// stand in for navigation and for opening links. Here the hooks append to two lists, which the
// tests compare with the expected locations and mail drafts.
class SettingsPageTest : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // Updater state is reached through static calls and so outlives a test. It is reset here so
    // that a channel set earlier in the process cannot add the update row that one test expects to
    // be absent.
    updates::DesktopUpdater::resetForTesting();
  }
  // Builds the page with recording hooks, so a click on a row changes no route and starts no mail
  // program. The mobile flag switches both the page's layout and the window width, 390 instead of
  // 1280 px.
  SettingsPage* open(bool development = false, bool mobile = false) {
    SettingsPageHooks hooks;
    hooks.push = [this](const QString& location) { pushed.push_back(location); };
    hooks.openUrl = [this](const QUrl& url) {
      // The page is told that the link was opened, so it takes its success path.
      mails.push_back(url);
      return true;
    };
    hooks.developmentBuild = development;
    return show(new SettingsPage(*container, hooks, mobile), mobile ? 390 : 1280, 900);
  }
  // Puts the sign-in state straight into the provider, without a login. The first call waits for
  // the session restore to finish, because a restore ending later would overwrite the state set
  // here.
  void setAuth(accounts::AuthState state) {
    // The session restore of the run comes first, once.
    if (!restored) ASSERT_TRUE(waitUntil([&] { return !container->read(accounts::authProvider).isLoading(); }));
    // Later calls must not wait again: the sign-in test puts the provider into loading by hand and
    // then calls this, and a second wait for loading to end would time out.
    restored = true;
    container->notifier(accounts::authProvider).setState(accounts::AuthValue::data(state));
    settle();
  }
  std::vector<QString> pushed;
  std::vector<QUrl> mails;
  bool restored = false;
};

TEST_F(SettingsPageTest, EveryRowOpensItsPage) {
  SettingsPage* page = open();
  // The first string finds the row and is also its translation key, the second is the location the
  // row must push.
  const std::vector<std::pair<QString, QString>> rows = {
      {"astrologer_details", "/astrologer-details"},
      {"settings_edit_my_details", "/edit-profile"},
      {"aiSettings", "/ai-usage"},
      {"notifications", "/notifications"},
      {"reportSettings", "/report-settings"},
      {"account", "/account"},
      {"my_orders", "/my-orders"},
      {"termsAndConditions", "/terms-conditions"},
      {"privacy_policy", "/privacy-policy"},
      {"shipping_and_delivery_policy", "/shipping-delivery-details"},
      {"cancellation_and_refund", "/cancellation-refund"},
  };
  for (const auto& [key, location] : rows) {
    // Cleared for each row, so the comparison below also fails when one click pushes twice.
    pushed.clear();
    SettingsRow* row = page->row(key);
    ASSERT_NE(row, nullptr) << key.toStdString();
    // A row that shows its own key as text has no translation for it.
    EXPECT_NE(row->text(), key) << "untranslated " << key.toStdString();
    click(row);
    EXPECT_EQ(pushed, std::vector<QString>{location}) << key.toStdString();
  }
  // Outside development builds there is no developer row; without an
  // updater channel no update row.
  EXPECT_EQ(page->row("settings_dev_mode"), nullptr);
  EXPECT_EQ(page->row("settings_check_for_updates"), nullptr);
  ASSERT_NE(page->row("language"), nullptr);
}

TEST_F(SettingsPageTest, ADevelopmentBuildListsTheDeveloperPage) {
  SettingsPage* page = open(true);
  SettingsRow* dev = page->row("settings_dev_mode");
  ASSERT_NE(dev, nullptr);
  click(dev);
  EXPECT_EQ(pushed, std::vector<QString>{"/dev-mode"});
}

TEST_F(SettingsPageTest, SupportMailOpensADraftWithTheSupportSubject) {
  SettingsPage* page = open();
  click(page->row("settings_contact_support"));
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].scheme(), "mailto");
  // The subject stands percent-encoded in the mail address, with the space as %20 and the dash as
  // %E2%80%94, so it is decoded before the search. A plus sign used for a space would not be
  // decoded and would fail here.
  EXPECT_TRUE(QUrl::fromPercentEncoding(mails[0].toEncoded()).contains(QStringLiteral("Tarvano Astrology \u2014 Support Request")))
      << mails[0].toString().toStdString();
}

// Walks one page through signed out, loading, signed in, a cancelled logout and a confirmed one.
// The button is fetched again from the page after each change, because the page has none while the
// state loads.
TEST_F(SettingsPageTest, TheSignInButtonFollowsTheSignInState) {
  SettingsPage* page = open();
  setAuth(accounts::AuthState::unauthenticated);
  ASSERT_NE(page->signInButton(), nullptr);
  EXPECT_EQ(page->signInButton()->text(), "Login");
  // Set to true first, so that the false read after the click proves that pressing Login cleared
  // it.
  container->notifier(accounts::showOTPScreenProvider).setState(true);
  click(page->signInButton());
  EXPECT_EQ(pushed, std::vector<QString>{"/auth"});
  EXPECT_FALSE(container->read(accounts::showOTPScreenProvider));

  // While the state loads a ring stands there.
  container->notifier(accounts::authProvider).setState(accounts::AuthValue::loading());
  settle();
  EXPECT_EQ(page->signInButton(), nullptr);
  setAuth(accounts::AuthState::authenticated);
  ASSERT_EQ(page->signInButton()->text(), "Logout");
  // Cancelling keeps the user signed in.
  click(page->signInButton());
  auto* dialog = test::firstOf<widgets::DialogOverlay>(window.get());
  ASSERT_NE(dialog, nullptr);
  // The dialog's buttons are found by object name, which keeps the test independent of their
  // translated labels.
  click(dialog->findChild<QAbstractButton*>("cancelButton"));
  EXPECT_EQ(page->signInButton()->text(), "Logout");
  click(page->signInButton());
  // The cancelled dialog may still be among the window's widgets, so taking the first overlay
  // again could return the old one. The loop picks one that is not closed, and the null start
  // makes the assertion fail if no new dialog opened.
  dialog = nullptr;
  for (auto* d : test::widgetsOf<widgets::DialogOverlay>(window.get())) {
    if (!d->isClosed()) dialog = d;
  }
  ASSERT_NE(dialog, nullptr);
  click(dialog->findChild<QAbstractButton*>("confirmButton"));
  // Logging out takes some turns of the event loop, and the button can be missing meanwhile. The
  // condition therefore tests for null before reading the text, and asks the page anew on each
  // try.
  ASSERT_TRUE(waitUntil([&] { return page->signInButton() && page->signInButton()->text() == "Login"; }));
  // A provider without a value is mapped to unknown, so the check fails with a readable difference
  // instead of dereferencing null.
  EXPECT_EQ(container->read(accounts::authProvider).valueOrNull() ? *container->read(accounts::authProvider).valueOrNull()
                                                                   : accounts::AuthState::unknown,
            accounts::AuthState::unauthenticated);
}

// The theme switch: the mode is stored in "theme_prefs" and published, so
// every screen follows at once and the next start reads it.
TEST_F(SettingsPageTest, TheAppearanceToggleStoresAndPublishesTheMode) {
  SettingsPage* page = open();
  auto* theme = test::firstOf<ThemeSettings>(page);
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->toggle()->mode(), styles::ThemeMode::light);
  std::vector<styles::ThemeMode> published;
  // Only changes are recorded: the light mode the page starts with is not in the list expected at
  // the end, which begins with dark.
  container->listen(styles::themeModeProvider, page, [&](const styles::ThemeMode& m) { published.push_back(m); });
  click(theme->toggle()->segment(styles::ThemeMode::dark));
  EXPECT_EQ(container->read(styles::themeModeProvider), styles::ThemeMode::dark);
  EXPECT_EQ(theme->toggle()->mode(), styles::ThemeMode::dark);
  // The box is read directly, because the provider would show the new mode even if nothing had
  // been stored. The mode is kept as its word, "dark" or "system", not as a number.
  const storage::Value stored = container->read(styles::themePrefsBoxProvider)->get(storage::BoxKey("themeMode"));
  EXPECT_EQ(stored.as<std::string>(), "dark");
  click(theme->toggle()->segment(styles::ThemeMode::system));
  EXPECT_EQ(container->read(styles::themePrefsBoxProvider)->get(storage::BoxKey("themeMode")).as<std::string>(),
            "system");
  // The selected segment again: stored and published again.
  click(theme->toggle()->segment(styles::ThemeMode::system));
  // Three clicks give three entries. Dropping the repeated system as an unchanged value would
  // leave two and fail here.
  EXPECT_EQ(published, (std::vector<styles::ThemeMode>{styles::ThemeMode::dark, styles::ThemeMode::system,
                                                       styles::ThemeMode::system}));
}

// A phone 390 px wide in every language: the list never scrolls sideways,
// and the appearance switch and the sign-in button stand inside it.
TEST_F(SettingsPageTest, OnAPhoneEveryRowFitsTheWidthInEveryLanguage) {
  // A default-constructed QLocale is a copy of the current default, kept to be put back after the
  // loop, since the default locale is shared by the whole process.
  const QLocale before;
  for (const char* code : {"en", "hi", "bn", "gu", "kn", "mr", "ta", "te", "de", "es", "fr", "nl"}) {
    SCOPED_TRACE(code);
    // Set before the page is created, so that its texts are built and measured in this language.
    QLocale::setDefault(QLocale(QString::fromLatin1(code)));
    SettingsPage* page = open(false, true);
    setAuth(accounts::AuthState::unauthenticated);
    auto* scroll = test::firstOf<QScrollArea>(page);
    ASSERT_NE(scroll, nullptr);
    QWidget* viewport = scroll->viewport();
    EXPECT_LE(scroll->widget()->width(), viewport->width());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    const auto inside = [&](const QWidget* w) {
      // The position is taken relative to the viewport, since the widgets sit at different depths
      // of the scrolled content. QRect::right() is left plus width minus one: in a viewport 390 px
      // wide, a widget at 0 with width 390 ends at 389 and passes, while one of 391 ends at 390
      // and fails.
      const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
      return r.left() >= 0 && r.right() < viewport->width();
    };
    auto* theme = test::firstOf<ThemeSettings>(page);
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(inside(theme->toggle()));
    for (styles::ThemeMode mode : {styles::ThemeMode::light, styles::ThemeMode::dark, styles::ThemeMode::system}) {
      EXPECT_TRUE(inside(theme->toggle()->segment(mode)));
      // Its word whole.
      EXPECT_GE(theme->toggle()->segment(mode)->width(), theme->toggle()->segment(mode)->minimumSizeHint().width());
    }
    ASSERT_NE(page->signInButton(), nullptr);
    EXPECT_TRUE(inside(page->signInButton()));
    // Destroys this round's page before the next language is set. The page, scroll area, switch
    // and viewport pointers are dead from here on and are fetched anew in the next round.
    window.reset();
    settle();
  }
  QLocale::setDefault(before);
}

class ReportSettingsTest : public test::SettingsFixture {};

// Keeps a details page open in a second window on the same container, so a style chosen on the
// settings page has to reach charts that are already drawn.
TEST_F(ReportSettingsTest, AChosenStyleIsMarkedStoredAndDrawnOnTheDetailsPage) {
  auto* page = show(new ReportSettings(*container, {}));
  ASSERT_TRUE(page->cards()->isVisible());
  // Nothing stored: the first style.
  ASSERT_NE(page->radio("assets/images/kundali_one.png"), nullptr);
  EXPECT_TRUE(page->radio("assets/images/kundali_one.png")->isChecked());
  EXPECT_FALSE(page->radio("assets/images/kundali_two.png")->isChecked());

  // The details page of a chart, open beside it.
  container->notifier(kundali::personalKundaliProvider).setState(tarvano::test::computeChart(tarvano::test::delhiBirth()));
  container->notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType::general);
  // A local window that owns the details page as its child. Both are destroyed when the test body
  // ends, before the fixture's TearDown runs.
  QWidget detailsWindow;
  detailsWindow.resize(1280, 800);
  auto* details = new kundali_details::KundaliDetailsPage(*container, &detailsWindow);
  details->setGeometry(0, 0, 1280, 800);
  detailsWindow.show();
  settle();
  const auto charts = test::widgetsOf<charts::KundaliChartWidget>(details);
  // Without this check the loop over the charts further down would pass on a page that has none.
  ASSERT_FALSE(charts.empty());

  QWidget* two = page->card("assets/images/kundali_two.png");
  // Presses the card itself at a point in its own coordinates, not its radio button, to show that
  // the picture chooses the style too.
  QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(150, 150));
  settle();
  EXPECT_TRUE(page->radio("assets/images/kundali_two.png")->isChecked());
  EXPECT_FALSE(page->radio("assets/images/kundali_one.png")->isChecked());
  EXPECT_EQ(container->read(charts::chartTypeBoxProvider)->get(storage::BoxKey("currentChartType")).as<std::string>(),
            "assets/images/kundali_two.png");
  // The charts are collected again, because the page may have replaced its chart widgets when the
  // style changed and the earlier pointers could be stale.
  for (const charts::KundaliChartWidget* chart : test::widgetsOf<charts::KundaliChartWidget>(details)) {
    EXPECT_EQ(chart->chartStyle(), QStringLiteral("assets/images/kundali_two.png"));
  }
  // The radio of the third card chooses it too.
  click(page->radio("assets/images/kundali_three.png"));
  EXPECT_TRUE(page->radio("assets/images/kundali_three.png")->isChecked());
  EXPECT_FALSE(page->radio("assets/images/kundali_two.png")->isChecked());
}

class AstrologerDetailsTest : public test::SettingsFixture {
 protected:
  // Sends key events instead of setting the text, so input filters run and the field counts as
  // edited by the user. It goes through editor() because the address field takes several lines.
  // Text already in the field stays, and the new keys follow it.
  void type(widgets::CommonTextFormField* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    QWidget* editor = field->editor();
    editor->setFocus();
    QTest::keyClicks(editor, text);
    settle();
  }
};

// What is saved here is printed on the next document's cover.
TEST_F(AstrologerDetailsTest, SavedDetailsAppearOnTheNextDocumentsCover) {
  auto* page = show(new AstrologerDetails(*container, {}));
  // The page switches between views, and shown() is the current one. Being equal to form() means
  // neither loading nor an error stands in its place.
  ASSERT_EQ(page->shown(), page->form());
  // Relies on the field values being consecutive from officeName to email. A field added outside
  // that range would not be visited.
  for (int f = AstrologerDetails::officeName; f <= AstrologerDetails::email; ++f) {
    EXPECT_TRUE(page->field(AstrologerDetails::Field(f))->text().isEmpty());
  }
  type(page->field(AstrologerDetails::officeName), "Jyoti Kendra");
  type(page->field(AstrologerDetails::astrologerName), "Pandit Ravi Sharma");
  type(page->field(AstrologerDetails::address), "12 MG Road");
  // In the address, Return starts a new line instead of submitting the form, so the stored value
  // becomes "12 MG Road\nPune".
  QTest::keyClick(page->field(AstrologerDetails::address)->editor(), Qt::Key_Return);
  QTest::keyClicks(page->field(AstrologerDetails::address)->editor(), "Pune");
  // Letters cannot be typed into the phone number.
  type(page->field(AstrologerDetails::phone), "+91 98a100-00b000");
  // The a and the b are dropped one key at a time, while the plus sign, the space and the hyphen
  // are kept.
  EXPECT_EQ(page->field(AstrologerDetails::phone)->text(), "+91 98100-00000");
  type(page->field(AstrologerDetails::email), "ravi@example.com");
  click(page->saveButton());

  const auto& profile = container->read(accounts::userProvider);
  // There are two levels to check: the provider may hold no value yet, and the value it holds is a
  // pointer that may itself be null.
  ASSERT_TRUE(profile.valueOrNull() && *profile.valueOrNull());
  const models::UserModel& stored = **profile.valueOrNull();
  EXPECT_EQ(stored.officeName, "Jyoti Kendra");
  EXPECT_EQ(stored.name, "Pandit Ravi Sharma");
  EXPECT_EQ(stored.address, "12 MG Road\nPune");
  EXPECT_EQ(stored.phone, "+91 98100-00000");
  EXPECT_EQ(stored.email, "ravi@example.com");
  EXPECT_EQ(stored.id, "");
  // The form comes back with what was stored.
  EXPECT_EQ(page->shown(), page->form());
  EXPECT_EQ(page->field(AstrologerDetails::officeName)->text(), "Jyoti Kendra");

  // The models are built through create(), so the chart is copied into its plain fields, changed
  // there and turned into a new model. Only the birth data is replaced, and the computed positions
  // stay those of the Delhi birth.
  models::KundaliModelFields chart = *tarvano::test::computeChart(tarvano::test::delhiBirth());
  models::KundaliDetailModelFields birth = tarvano::test::delhiBirth();
  birth.dob = "05/01/1990";
  birth.tob = "10:00 AM";
  birth.city = "New Delhi";
  birth.country = "India";
  chart.data = models::KundaliDetailModel::create(birth);
  container->notifier(kundali::personalKundaliProvider).setState(models::KundaliModel::create(std::move(chart)));
  const utils::TranslateFn tr = pdf::pdfTranslator(*container);
  pdf::PdfBuildContext ctx{*container, tr, {}, kundali::KundaliType::personal};
  const pdf::CoverData cover = pdf::readCover(ctx);
  const std::vector<std::string> lines = pdf::coverProfileLines(cover.profile);
  // Each text must be a whole line of the cover, as std::find compares complete strings.
  for (const char* expected : {"Jyoti Kendra", "Pandit Ravi Sharma", "ravi@example.com", "+91 98100-00000"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  }
}

// A profile change made elsewhere while the user types (a background
// re-sync, a rename) leaves the typed text and reaches the untouched
// fields; the page's own save refills them all.
TEST_F(AstrologerDetailsTest, WhatIsTypedSurvivesAProfileChangeMadeElsewhere) {
  models::UserModelChanges stored;
  stored.officeName = "Old Office";
  // Stored before the page is built, so the office field opens with "Old Office" and the keys
  // typed next extend it to "Old Office Annex".
  container->notifier(accounts::userProvider).updateUser(models::UserModel::empty()->copyWith(stored));
  auto* page = show(new AstrologerDetails(*container, {}));
  ASSERT_EQ(page->field(AstrologerDetails::officeName)->text(), "Old Office");
  type(page->field(AstrologerDetails::officeName), " Annex");

  models::UserModelChanges renamed;
  renamed.name = "Asha";
  const models::UserModelPtr current = *container->read(accounts::userProvider).valueOrNull();
  // The changed copy still carries "Old Office". A page that refilled every field from it would
  // wipe out the typed " Annex", while the name field, untouched so far, has to take "Asha".
  container->notifier(accounts::userProvider).updateUser(current->copyWith(renamed));
  settle();
  EXPECT_EQ(page->shown(), page->form());
  EXPECT_EQ(page->field(AstrologerDetails::officeName)->text(), "Old Office Annex");
  EXPECT_EQ(page->field(AstrologerDetails::astrologerName)->text(), "Asha");

  click(page->saveButton());
  EXPECT_EQ((*container->read(accounts::userProvider).valueOrNull())->officeName, "Old Office Annex");
  // The save writes the form's fields together, so this also shows that the name that arrived from
  // elsewhere is not overwritten by the blank the form opened with.
  EXPECT_EQ((*container->read(accounts::userProvider).valueOrNull())->name, "Asha");
  EXPECT_EQ(page->field(AstrologerDetails::officeName)->text(), "Old Office Annex");
}

TEST_F(AstrologerDetailsTest, AFailedStoreShowsTheErrorText) {
  auto failing = std::make_shared<test::FailingBox>(storage::makeMemoryBox("user_box"));
  // The override comes before the page is created, so the page's save meets the failing box. The
  // lambda holds the box by shared pointer and hands out the same one on each call.
  container->overrideWith(accounts::userBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                         "userBoxProvider", [failing](providers::Ref&) { return failing; }));
  auto* page = show(new AstrologerDetails(*container, {}));
  type(page->field(AstrologerDetails::officeName), "Jyoti Kendra");
  click(page->saveButton());
  ASSERT_NE(page->shown(), page->form());
  EXPECT_EQ(page->shown()->objectName(), "error");
}

class DevModeTest : public test::SettingsFixture {};

// The reset really clears the stored rating state and says so.
TEST_F(DevModeTest, ResettingTheRatingStateClearsEveryStoredField) {
  const std::shared_ptr<storage::Box> box = container->read(engagement::ratingPromptBoxProvider);
  // Each field gets a value that differs from its cleared one, so a field the reset forgets shows
  // up below.
  box->putAll({{storage::BoxKey("qualifyingActions"), storage::Value(std::int64_t{7})},
               {storage::BoxKey("firstSeenAt"), storage::Value("2026-01-02T10:00:00.000")},
               {storage::BoxKey("lastAskedAt"), storage::Value("2026-02-02T10:00:00.000")},
               {storage::BoxKey("askCount"), storage::Value(std::int64_t{2})},
               {storage::BoxKey("outcome"), storage::Value("declined")},
               {storage::BoxKey("lastAskedVersion"), storage::Value("1.0.0")}});
  auto* page = show(new DevModePage(*container, {}));
  click(page->button("Reset rating state (counters, asks, outcome)"));
  // Cleared means different things by field: the two counters go to 0, the outcome to the word
  // "none", and the two times and the version to null.
  EXPECT_EQ(box->get(storage::BoxKey("qualifyingActions")).as<std::int64_t>(), 0);
  EXPECT_EQ(box->get(storage::BoxKey("askCount")).as<std::int64_t>(), 0);
  EXPECT_EQ(box->get(storage::BoxKey("outcome")).as<std::string>(), "none");
  for (const char* key : {"firstSeenAt", "lastAskedAt", "lastAskedVersion"}) {
    EXPECT_TRUE(box->get(storage::BoxKey(key)).isNull()) << key;
  }
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_EQ(widgets::CommonSnackBar::current()->message(),
            "Rating state cleared. The day-1 clock restarts at your next qualifying action.");

}

TEST_F(DevModeTest, AResetThatCannotBeStoredIsSaidSo) {
  auto failing = std::make_shared<test::FailingBox>(storage::makeMemoryBox("rating_prompt"));
  container->overrideWith(engagement::ratingPromptBoxProvider,
                          providers::Provider<std::shared_ptr<storage::Box>>(
                              "ratingPromptBoxProvider", [failing](providers::Ref&) { return failing; }));
  auto* page = show(new DevModePage(*container, {}));
  // Removes a message left from before, so that the one read below can only come from this press.
  widgets::CommonSnackBar::dismiss();
  click(page->button("Reset rating state (counters, asks, outcome)"));
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_TRUE(widgets::CommonSnackBar::current()->message().startsWith("Rating reset failed: The disk is full"));
}

// The notification, push and rating rows through the real buttons, over the
// notification machinery of a harness (no bus).
TEST_F(DevModeTest, TheDiagnosticRowsSayWhatTheMachineryAnswers) {
  // The harness is installed before the page is built, so the buttons work against its presenter,
  // pending box and log, which the test inspects directly.
  notifications::test::NotificationHarness h;
  h.install(*container);
  auto* page = show(new DevModePage(*container, {}));
  // Presses the button with this label and returns the message it raises. The old message is
  // dismissed first, so a button that says nothing yields "(no message)" instead of the previous
  // answer.
  const auto pressed = [&](const char* label) {
    widgets::CommonSnackBar::dismiss();
    click(page->button(QString::fromUtf8(label)));
    settle();
    const auto* bar = widgets::CommonSnackBar::current();
    return bar ? bar->message().toStdString() : std::string("(no message)");
  };
  EXPECT_EQ(pressed("List pending OS-queued notifications"), "No pending notifications queued with OS");
  EXPECT_EQ(pressed("Fire Relationship notification now"),
            "Fired Relationship Advice \u2014 if no banner appeared, check OEM throttling. "
            "(a notification server answers on the session bus)");
  // The message alone could be shown without a notification, so the presenter is checked for
  // exactly one, with its payload.
  ASSERT_EQ(h.presenter->shown.size(), 1u);
  EXPECT_EQ(h.presenter->shown[0].payload, "daily_relationship");
  EXPECT_EQ(pressed("Check notification permission"), "granted=true | a notification server answers on the session bus");
  EXPECT_EQ(pressed("Schedule test fire in 10s (NotificationService::scheduleDaily)"),
            "Scheduled. Background or lock the app \u2014 banner should fire in 10s.");
  // Adds an entry with a time but no title next to the one the scheduling button has just queued.
  // The list must then count 2 and print "(no title)" instead of leaving the entry out.
  h.pendingBox->put(storage::BoxKey(100123),
                    storage::Value(storage::ValueMap{{storage::Value("when"), storage::Value(std::int64_t(4e12))}}));
  const std::string listed = pressed("List pending OS-queued notifications");
  // Only the count at the start and one fragment per entry are compared, so the rest of the text
  // and the order of the entries stay free.
  EXPECT_TRUE(listed.rfind("2 pending: ", 0) == 0) << listed;
  EXPECT_NE(listed.find("#4 Test fire (10s)"), std::string::npos) << listed;
  EXPECT_NE(listed.find("#100123 (no title)"), std::string::npos) << listed;
  // Push: the token's presence, never its value, on screen and in the log.
  const std::string tokens = "APNS=MISSING \u00b7 FCM=MISSING \u00b7 this device has no push token, so nothing is registered";
  EXPECT_EQ(pressed("Check push tokens"), tokens);
  ASSERT_FALSE(h.log->empty());
  // The log line is the same text behind a fixed prefix, so comparing it whole shows that nothing
  // more, such as a token, is written there.
  EXPECT_EQ(h.log->back(), "[push] push diagnostics: " + tokens);
  EXPECT_EQ(pressed("Why is the rating prompt not showing?"),
            "0 of 2 qualifying actions. [RatingState(actions: 0, asks: 0, outcome: none, lastAsked: null)]");
  // Nobody to show it: the fire fails with the reason.
  h.presenter->available = false;
  EXPECT_EQ(pressed("Fire Daily Nudge notification now"), "Failed: nobody shows notifications");
}

}  // namespace
}  // namespace tarvano::settings
