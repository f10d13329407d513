// The phone layout's first run through the real router and pages: welcome,
// name, birth details, the analysis and the sign-in step against the fake
// backend.

#include <QDateEdit>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>

#include "../../accounts/accounts_test_support.h"
#include "common_widgets/birth_detail_fields.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/places_auto_complete_widget.h"
#include "common_widgets/time_entry_field.h"
#include "computed_chart.h"
#include "features/kundali/kundali_form_data.h"
#include "models/user_kundali.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/onboarding/onboarding_providers.h"
#include "providers/onboarding/onboarding_wiring.h"
#include "providers/place_providers.h"
#include "routing/app_router.h"
#include "routing/router_view.h"
#include "settings_test_support.h"
#include "shell/auth_routes.h"
#include "shell/settings_routes.h"
#include "ui/auth/link_account_sheet.h"
#include "ui/auth/login_page.h"
#include "ui/onboarding/onboarding_components.h"
#include "ui/onboarding/onboarding_phone_pages.h"

namespace tarvano::onboarding {
namespace {

using settings::test::click;
using settings::test::newYork;
using settings::test::settle;
using settings::test::waitUntil;
using settings::test::widgetsOf;

// The settings fixture's translations, theme and ephemeris, with a run of
// the app against the fake backend instead of its bare container.
class PhoneOnboardingTest : public settings::test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    DateTime::setDeviceZone("Asia/Kolkata");
    auto deviceBox = storage::makeMemoryBox("device_info", storage::BoxKind::any());
    accounts::DeviceInfoHelper::configure([deviceBox] { return deviceBox; },
                                          [] { return static_cast<prefs::PrefsStore*>(nullptr); });
    run = std::make_unique<accounts::test::AppRun>(inst);
    run->settled();
  }
  void TearDown() override {
    widgets::CommonSnackBar::dismiss();
    window.reset();
    settle();
    run.reset();
    settle();
    SettingsFixture::TearDown();
  }

  // The container of the run (the fixture's own stays unused).
  providers::ProviderContainer& app() { return run->container; }
  OnboardingNotifier& flow() { return app().notifier(onboardingProvider); }

  // The app's router in a phone-sized window, started at "/home".
  routing::AppRouter& start(int width = 390, int height = 844) {
    wireOnboarding(app());
    routing::AppRouter& router = *app().read(routing::appRouterProvider);
    settings::registerSettingsPages(router.pages());
    accounts::registerAuthPages(router.pages());
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto* view = new routing::RouterView(app(), app().read(routing::appRouterProvider), window.get());
    view->setGeometry(0, 0, width, height);
    window->show();
    router.go(QStringLiteral("/home"));
    settle();
    return router;
  }

  template <class W>
  W* shown() {
    for (W* w : widgetsOf<W>(window.get())) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }

  models::UserModelPtr storedProfile() {
    const auto& profile = app().read(accounts::userProvider);
    const models::UserModelPtr* loaded = profile.valueOrNull();
    return loaded ? *loaded : nullptr;
  }
  models::UserKundaliPtr storedChart() {
    const auto& own = app().read(user_kundali::userKundaliProvider);
    const models::UserKundaliPtr* loaded = own.valueOrNull();
    return loaded ? *loaded : nullptr;
  }
  QString snack() {
    widgets::SnackBarView* view = widgets::CommonSnackBar::current();
    return view ? view->message() : QString();
  }
  void failWritesOf(const providers::Provider<std::shared_ptr<storage::Box>>& provider, const char* name) {
    auto failing = std::make_shared<settings::test::FailingBox>(storage::makeMemoryBox(name));
    app().overrideWith(provider, providers::Provider<std::shared_ptr<storage::Box>>(
                                           name, [failing](providers::Ref&) { return failing; }));
  }
  // Picks the value in the open picker and confirms it.
  template <class Edit, class Value>
  void pick(const char* overlay, const Value& value) {
    widgets::DialogOverlay* dialog = nullptr;
    for (auto* d : widgetsOf<widgets::DialogOverlay>(window.get())) {
      if (d->objectName() == QLatin1String(overlay) && !d->isClosed()) dialog = d;
    }
    ASSERT_NE(dialog, nullptr) << overlay;
    auto* edit = settings::test::firstOf<Edit>(dialog);
    ASSERT_NE(edit, nullptr);
    if constexpr (std::is_same_v<Edit, QDateEdit>) {
      edit->setDate(value);
    } else {
      edit->setTime(value);
    }
    for (auto* b : widgetsOf<QAbstractButton>(dialog)) {
      if (b->objectName() == QLatin1String("pickerOk")) click(b);
    }
    settle();
  }
  void typeCity(OnboardingBirthPage* page, const QString& text) {
    QLineEdit* edit = page->placeField()->field()->lineEdit();
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    settle();
  }
  void waitForCities() {
    ASSERT_TRUE(settings::test::waitUntil([&] {
      const repos::CityList& cities = app().read(places::cityDataProvider);
      return cities && !cities->empty();
    }));
  }
  // Walks welcome and name with "Asha".
  OnboardingBirthPage* toBirthPage(routing::AppRouter& router) {
    click(shown<OnboardingWelcomePage>()->startButton());
    auto* name = shown<OnboardingNamePage>();
    if (!name) return nullptr;
    QTest::keyClicks(name->nameEdit(), QStringLiteral("asha"));
    click(name->continueButton());
    settle();
    EXPECT_EQ(router.location(), QStringLiteral("/onboarding/birth"));
    return shown<OnboardingBirthPage>();
  }

  accounts::test::Installation inst;
  std::unique_ptr<accounts::test::AppRun> run;
};

TEST_F(PhoneOnboardingTest, APhoneWindowWalksTheFirstRunToTheChartForm) {
  routing::AppRouter& router = start();
  // The first-run route shows the phone flow's first page on a phone.
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/desktop"));
  auto* welcome = shown<OnboardingWelcomePage>();
  ASSERT_NE(welcome, nullptr);
  click(welcome->startButton());
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/name"));
  EXPECT_EQ(storedProfile()->onboardingStep, 1);

  // A blank name is refused in words and the blanks stay where they were.
  auto* name = shown<OnboardingNamePage>();
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->nameEdit()->hasFocus());
  QTest::keyClicks(name->nameEdit(), QStringLiteral("   "));
  click(name->continueButton());
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/name"));
  EXPECT_TRUE(name->errorLabel()->isVisible());
  EXPECT_EQ(name->errorLabel()->text(), QStringLiteral("Please enter your name."));
  EXPECT_EQ(name->nameEdit()->text(), QStringLiteral("   "));
  // Typing capitalises each word and takes the message away.
  name->nameEdit()->clear();
  QTest::keyClicks(name->nameEdit(), QStringLiteral("asha rao "));
  EXPECT_EQ(name->nameEdit()->text(), QStringLiteral("Asha Rao "));
  EXPECT_FALSE(name->errorLabel()->isVisible());
  QTest::keyClick(name->nameEdit(), Qt::Key_Return);
  settle();
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/birth"));
  EXPECT_EQ(storedProfile()->onboardingStep, 2);
  EXPECT_EQ(storedProfile()->name, "Asha Rao");

  auto* birth = shown<OnboardingBirthPage>();
  ASSERT_NE(birth, nullptr);
  waitForCities();
  EXPECT_TRUE(birth->dateButton()->showsPlaceholder());
  // Nothing chosen: the page says what is missing and stays.
  click(birth->nextButton());
  EXPECT_EQ(snack(), QStringLiteral("Please choose your date, time and place of birth."));
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/birth"));
  // A typed place that matches no city is refused; the text stays.
  typeCity(birth, QStringLiteral("Qqxzv"));
  click(birth->nextButton());
  EXPECT_EQ(snack(), QStringLiteral("We couldn't find that city. Pick one from the list, or tap + to add it by "
                                    "latitude/longitude."));
  EXPECT_EQ(birth->cityText(), QStringLiteral("Qqxzv"));
  EXPECT_FALSE(flow().state().city);

  // The best match of a typed name is taken and the field shows its own
  // name, even while the date and time are still missing.
  typeCity(birth, QStringLiteral("new york city"));
  click(birth->nextButton());
  ASSERT_TRUE(flow().state().city);
  EXPECT_EQ(flow().state().city->timezone, "America/New_York");
  EXPECT_EQ(birth->cityText(), QString::fromStdString(flow().state().city->name));
  EXPECT_EQ(snack(), QStringLiteral("Please choose your date, time and place of birth."));

  click(birth->dateButton());
  pick<QDateEdit>("onboardingDatePicker", QDate(1990, 3, 5));
  EXPECT_EQ(birth->dateButton()->text(), QStringLiteral("5 Mar 1990"));
  click(birth->timeButton());
  pick<widgets::TimeEntryField>("onboardingTimePicker", QTime(10, 0));
  EXPECT_FALSE(birth->timeButton()->showsPlaceholder());
  // A chosen city stays chosen when the text is edited afterwards.
  typeCity(birth, QStringLiteral("Qqxzv"));
  widgets::CommonSnackBar::dismiss();
  click(birth->nextButton());
  EXPECT_EQ(snack(), QString());
  ASSERT_TRUE(flow().state().city);
  EXPECT_EQ(flow().state().city->timezone, "America/New_York");

  // The analysis runs by itself and hands on to the sign-in step once the
  // chart is in.
  EXPECT_TRUE(waitUntil([&] { return router.location() == QStringLiteral("/onboarding/login"); }))
      << router.location().toStdString();
  EXPECT_EQ(storedProfile()->onboardingStep, 5);
  EXPECT_FALSE(storedProfile()->onboardingCompleted.value_or(false));

  // The chart is the chart form's for the same answers on this India-set
  // computer: the birth time is New York's wall clock.
  const models::UserKundaliPtr saved = storedChart();
  ASSERT_NE(saved, nullptr);
  kundali::KundaliFormData form = kundali::KundaliFormData::personal();
  form.nameController->setText(QStringLiteral("Asha Rao"));
  form.cityController->setText(QString::fromStdString(flow().state().city->name));
  form.birthDateProvider->setState(kundali::LocalDate{1990, 3, 5});
  form.birthTimeProvider->setState(kundali::TimeOfDay{10, 0});
  form.birthCityProvider->setState(*flow().state().city);
  const models::KundaliDetailModelPtr fromForm = kundali::KundaliFormDataExtension::createModel(form, app());
  const models::KundaliDetailModel& mine = *saved->kundaliDetailModel;
  EXPECT_EQ(mine.hour, fromForm->hour);
  EXPECT_EQ(mine.minute, fromForm->minute);
  EXPECT_EQ(mine.day, fromForm->day);
  EXPECT_EQ(mine.hour, 15);
  EXPECT_EQ(mine.dob, "05/03/1990");
  EXPECT_EQ(mine.tob, "10:00 AM");
  const models::KundaliModelPtr expected = test::computeChart(*fromForm);
  ASSERT_EQ(saved->kundaliModel->ascendantPlanets->size(), expected->ascendantPlanets->size());
  for (std::size_t i = 0; i < expected->ascendantPlanets->size(); ++i) {
    EXPECT_EQ((*saved->kundaliModel->ascendantPlanets)[i]->toJson(), (*expected->ascendantPlanets)[i]->toJson()) << i;
  }

  // Skip, pressed twice, completes onboarding once and opens the chart form.
  auto* login = shown<OnboardingLoginPage>();
  ASSERT_NE(login, nullptr);
  ASSERT_NE(login->signInScreen(), nullptr);
  // An account-linking offer is raised: the end of the step shows it.
  app().notifier(accounts::appleLinkPromptProvider).setState(true);
  // The first press may already have replaced the page, so both are held
  // as guarded pointers.
  QPointer<OnboardingLoginPage> page(login);
  QPointer<QAbstractButton> skip(login->skipButton());
  click(skip);
  if (skip) EXPECT_FALSE(skip->isEnabled());
  if (page) page->finish();
  settle();
  EXPECT_EQ(router.location(), QStringLiteral("/kundali"));
  auto* sheet = dynamic_cast<accounts::LinkAccountSheet*>(accounts::linkAccountSheetShown());
  ASSERT_NE(sheet, nullptr);
  click(sheet->skipButton());
  settle();
  EXPECT_EQ(accounts::linkAccountSheetShown(), nullptr);
  EXPECT_EQ(storedProfile()->onboardingCompleted, true);
  EXPECT_EQ(storedProfile()->onboardingStep, 5);
  // Finished: the first-run pages are behind the user.
  router.go(QStringLiteral("/onboarding/name"));
  EXPECT_EQ(router.location(), QStringLiteral("/home"));
}

// Signing in on the sign-in step completes onboarding, whether it happens
// on the page or had happened before the page opened.
class SignInStepTest : public PhoneOnboardingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SignInStepTest, SigningInCompletesTheFirstRun) {
  const bool before = GetParam();
  routing::AppRouter& router = start();
  if (before) {
    run->auth().login("a@b.com", "secret1");
    ASSERT_TRUE(run->is(accounts::AuthState::authenticated));
  }
  router.go(QStringLiteral("/onboarding/login"));
  settle();
  if (!before) {
    EXPECT_EQ(router.location(), QStringLiteral("/onboarding/login"));
    auto* form = shown<accounts::LoginFormWidget>();
    ASSERT_NE(form, nullptr);
    form->emailField()->lineEdit()->setText(QStringLiteral("a@b.com"));
    form->passwordField()->field()->lineEdit()->setText(QStringLiteral("secret1"));
    QTest::keyClick(form->passwordField()->field()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(run->is(accounts::AuthState::authenticated));
  }
  settle();
  settle();
  EXPECT_EQ(router.location(), QStringLiteral("/kundali"));
  ASSERT_NE(storedProfile(), nullptr);
  EXPECT_EQ(storedProfile()->onboardingCompleted, true);
  EXPECT_EQ(storedProfile()->onboardingStep, 5);
}

INSTANTIATE_TEST_SUITE_P(OnThePageOrBefore, SignInStepTest, ::testing::Bool());

// A chart that cannot be stored is said on the page; the user stays on it
// and can try again.
TEST_F(PhoneOnboardingTest, AFailedChartStoreShowsTheFailure) {
  failWritesOf(user_kundali::userKundaliBoxProvider, "user_kundali");
  routing::AppRouter& router = start();
  OnboardingBirthPage* birth = toBirthPage(router);
  ASSERT_NE(birth, nullptr);
  flow().setDob({1990, 3, 5});
  flow().setTob({10, 0});
  flow().setCity(newYork());
  click(birth->nextButton());
  settle();
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/analysis"));
  auto* analysis = shown<OnboardingAnalysisPage>();
  ASSERT_NE(analysis, nullptr);
  EXPECT_TRUE(waitUntil([&] { return analysis->errorLabel()->isVisible(); }));
  EXPECT_EQ(analysis->errorLabel()->text(), QStringLiteral("The disk is full"));
  EXPECT_TRUE(analysis->retryButton()->isVisible());
  click(analysis->retryButton());
  EXPECT_TRUE(waitUntil([&] { return analysis->errorLabel()->isVisible(); }));
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/analysis"));

  // Skipping the birth details removes the stored chart: that failure shows
  // on the birth page, which stays.
  router.go(QStringLiteral("/onboarding/birth"));
  settle();
  birth = shown<OnboardingBirthPage>();
  ASSERT_NE(birth, nullptr);
  click(birth->skipButton());
  widgets::DialogOverlay* dialog = nullptr;
  for (auto* d : widgetsOf<widgets::DialogOverlay>(window.get())) {
    if (!d->isClosed()) dialog = d;
  }
  ASSERT_NE(dialog, nullptr);
  dialog->closeWith(true);
  settle();
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/birth"));
  EXPECT_TRUE(birth->errorLabel()->isVisible());
  EXPECT_EQ(birth->errorLabel()->text(), QStringLiteral("The disk is full"));
}

// A profile that cannot be written keeps the user on the page with the
// reason instead of moving on.
TEST_F(PhoneOnboardingTest, AFailedProfileStoreKeepsTheUserOnThePage) {
  failWritesOf(accounts::userBoxProvider, "user_box");
  routing::AppRouter& router = start();
  auto* welcome = shown<OnboardingWelcomePage>();
  ASSERT_NE(welcome, nullptr);
  click(welcome->startButton());
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/desktop"));
  EXPECT_EQ(snack(), QStringLiteral("The disk is full"));
}

}  // namespace
}  // namespace tarvano::onboarding
