// The first-run flow: its holder, the desktop page and the router's
// redirect over the real profile.

#include <QLabel>
#include <QThread>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <atomic>
#include <QStackedWidget>

#include "common_widgets/keyboard_focus.h"
#include "computed_chart.h"
#include "failing_ephemeris.h"
#include "features/kundali/kundali_form_data.h"
#include "models/user_kundali.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/onboarding/onboarding_providers.h"
#include "providers/onboarding/onboarding_wiring.h"
#include "routing/app_router.h"
#include "routing/navigation_rail.h"
#include "routing/route_pages.h"
#include "routing/router_view.h"
#include "settings_test_support.h"
#include "shell/settings_routes.h"
#include "ui/onboarding/onboarding_components.h"
#include "ui/onboarding/onboarding_desktop_page.h"

namespace tarvano::onboarding {
namespace {

using settings::test::click;
using settings::test::newYork;
using settings::test::settle;
using settings::test::waitUntil;

class OnboardingTest : public settings::test::SettingsFixture {
 protected:
  OnboardingNotifier& flow() { return container->notifier(onboardingProvider); }
  models::UserModelPtr storedProfile() {
    const storage::Value v = container->read(accounts::userBoxProvider)->get(storage::BoxKey(accounts::kUserKey));
    if (!v.is<storage::RecordPtr>()) return nullptr;
    return std::dynamic_pointer_cast<const models::UserModel>(v.as<storage::RecordPtr>());
  }
  void answerAll() {
    flow().setName(QStringLiteral("  Asha  "));
    flow().setDob({1990, 3, 5});
    flow().setTob({10, 0});
    flow().setCity(newYork());
  }
  // Finishes and waits for the outcome (the chart is computed on a worker).
  bool finish() {
    std::optional<bool> outcome;
    QObject context;
    flow().finishOnboarding(&context, [&](bool done) { outcome = done; });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(false);
  }
  void failWritesOf(const providers::Provider<std::shared_ptr<storage::Box>>& provider, const char* name) {
    auto failing = std::make_shared<settings::test::FailingBox>(storage::makeMemoryBox(name));
    container->overrideWith(provider, providers::Provider<std::shared_ptr<storage::Box>>(
                                          name, [failing](providers::Ref&) { return failing; }));
  }
};

// A New York birth entered on a computer set to India gives the chart the
// chart form gives for the same answers.
TEST_F(OnboardingTest, FinishingComputesTheChartTheChartFormComputes) {
  DateTime::setDeviceZone("Asia/Kolkata");
  answerAll();
  ASSERT_TRUE(finish()) << flow().state().error.value_or("").toStdString();
  EXPECT_FALSE(flow().state().busy);

  kundali::KundaliFormData form = kundali::KundaliFormData::personal();
  form.nameController->setText("Asha");
  form.cityController->setText(QString::fromStdString(newYork().name));
  form.birthDateProvider->setState(kundali::LocalDate{1990, 3, 5});
  form.birthTimeProvider->setState(kundali::TimeOfDay{10, 0});
  form.birthCityProvider->setState(newYork());
  const models::KundaliDetailModelPtr fromForm = kundali::KundaliFormDataExtension::createModel(form, *container);

  const auto& own = container->read(user_kundali::userKundaliProvider);
  ASSERT_TRUE(own.valueOrNull() && *own.valueOrNull());
  const models::UserKundali& saved = **own.valueOrNull();
  const models::KundaliDetailModel& birth = *saved.kundaliDetailModel;
  using Field = std::optional<std::int64_t>;
  const std::vector<std::pair<Field, Field>> utcFields = {{birth.day, fromForm->day},
                                                          {birth.month, fromForm->month},
                                                          {birth.year, fromForm->year},
                                                          {birth.hour, fromForm->hour},
                                                          {birth.minute, fromForm->minute}};
  for (const auto& [mine, theirs] : utcFields) EXPECT_EQ(mine, theirs);
  EXPECT_EQ(birth.hour, 15);
  EXPECT_EQ(birth.time, fromForm->time);
  EXPECT_EQ(birth.dob, "05/03/1990");
  EXPECT_EQ(birth.tob, "10:00 AM");
  EXPECT_EQ(birth.name, "Asha");

  const models::KundaliModelPtr expected = test::computeChart(*fromForm);
  ASSERT_EQ(saved.kundaliModel->ascendantPlanets->size(), expected->ascendantPlanets->size());
  for (std::size_t i = 0; i < expected->ascendantPlanets->size(); ++i) {
    EXPECT_EQ((*saved.kundaliModel->ascendantPlanets)[i]->toJson(), (*expected->ascendantPlanets)[i]->toJson()) << i;
  }

  // The profile: step 5 with the trimmed name; not yet completed.
  const models::UserModelPtr profile = storedProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->name, "Asha");
  EXPECT_EQ(profile->onboardingStep, 5);
  EXPECT_FALSE(profile->onboardingCompleted.has_value());
}

// The chart is computed on a worker: the window's thread is free (the flow
// busy) until it is in, and a second finish meanwhile starts nothing.
TEST_F(OnboardingTest, TheChartIsComputedOffTheWindowsThread) {
  auto ephemeris = std::make_shared<test::FailingEphemeris>();
  std::atomic<int> onWindowThread = 0;
  std::atomic<int> calls = 0;
  QThread* const window = QThread::currentThread();
  ephemeris->beforeCall = [&] {
    ++calls;
    if (QThread::currentThread() == window) ++onWindowThread;
  };
  container->overrideWith(kundali::ephemerisProvider,
                          providers::Provider<std::shared_ptr<ephemeris::Ephemeris>>(
                              "ephemerisProvider", [ephemeris](providers::Ref&) { return ephemeris; }));
  answerAll();
  std::optional<bool> outcome;
  int outcomes = 0;
  QObject context;
  flow().finishOnboarding(&context, [&](bool done) {
    outcome = done;
    ++outcomes;
  });
  EXPECT_TRUE(flow().state().busy);
  flow().finishOnboarding(&context, [&](bool) { ++outcomes; });
  ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
  settle();
  EXPECT_TRUE(*outcome) << flow().state().error.value_or("").toStdString();
  EXPECT_EQ(outcomes, 1);
  EXPECT_FALSE(flow().state().busy);
  EXPECT_GT(calls.load(), 0);
  EXPECT_EQ(onWindowThread.load(), 0);
  EXPECT_EQ(storedProfile()->onboardingStep, 5);
}

// The page that started the finish closes before the chart is in: the
// finish still completes, and the flow is not left busy.
TEST_F(OnboardingTest, AFinishOutlivesThePageThatStartedIt) {
  answerAll();
  int outcomes = 0;
  {
    QObject page;
    flow().finishOnboarding(&page, [&](bool) { ++outcomes; });
    ASSERT_TRUE(flow().state().busy);
  }
  ASSERT_TRUE(waitUntil([&] { return !flow().state().busy; }));
  settle();
  EXPECT_EQ(outcomes, 0);
  EXPECT_FALSE(flow().state().error);
  ASSERT_NE(storedProfile(), nullptr);
  EXPECT_EQ(storedProfile()->onboardingStep, 5);
  EXPECT_EQ(storedProfile()->name, "Asha");
  const auto& own = container->read(user_kundali::userKundaliProvider);
  ASSERT_TRUE(own.valueOrNull() && *own.valueOrNull());
  // A later finish is answered again.
  EXPECT_TRUE(finish());
}

TEST_F(OnboardingTest, IncompleteAnswersOrAFailedStoreAreFailuresNotFinishes) {
  flow().setName(QStringLiteral("   "));
  flow().setDob({1990, 3, 5});
  flow().setTob({10, 0});
  flow().setCity(newYork());
  EXPECT_FALSE(finish());
  EXPECT_EQ(flow().state().error, QString::fromLatin1(OnboardingNotifier::kIncomplete));
  EXPECT_EQ(storedProfile(), nullptr);
  // An answer clears the error at once.
  flow().setDob({1990, 3, 6});
  EXPECT_FALSE(flow().state().error);

  // The chart cannot be stored: the holder keeps the failure as its state,
  // and the flow says so instead of moving on.
  failWritesOf(user_kundali::userKundaliBoxProvider, "user_kundali");
  answerAll();
  EXPECT_FALSE(finish());
  EXPECT_EQ(flow().state().error, QStringLiteral("The disk is full"));
  EXPECT_FALSE(flow().state().busy);
  EXPECT_EQ(storedProfile(), nullptr);
}

TEST_F(OnboardingTest, AFailedProfileStoreIsNotAFinishedOnboarding) {
  failWritesOf(accounts::userBoxProvider, "user_box");
  EXPECT_FALSE(flow().finishDesktopOnboarding());
  EXPECT_EQ(flow().state().error, QStringLiteral("The disk is full"));
  EXPECT_THROW(flow().advanceTo(OnboardingStep::name), std::exception);
  EXPECT_FALSE(flow().skipBirthDetails());
  // Only logged.
  EXPECT_NO_THROW(flow().completeAfterLoginPrompt());
}

TEST_F(OnboardingTest, StepsAndSkipsAreRecordedInTheProfile) {
  // With no profile stored, finishing on the desktop stores an empty one.
  ASSERT_TRUE(flow().finishDesktopOnboarding());
  models::UserModelPtr profile = storedProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->onboardingStep, 4);
  EXPECT_EQ(profile->onboardingCompleted, true);
  EXPECT_EQ(profile->name, "");

  // A name of blanks keeps the profile's own name when skipping.
  models::UserModelChanges named;
  named.name = "Ravi";
  container->notifier(accounts::userProvider).updateUser(profile->copyWith(named));
  flow().setName(QStringLiteral("   "));
  container->notifier(user_kundali::userKundaliProvider)
      .save(ownBirthData("Ravi", {1990, 3, 5}, {10, 0}, newYork()), test::computeChart(*ownBirthData("Ravi", {1990, 3, 5}, {10, 0}, newYork())));
  ASSERT_TRUE(flow().skipBirthDetails());
  profile = storedProfile();
  EXPECT_EQ(profile->name, "Ravi");
  EXPECT_EQ(profile->onboardingStep, 5);
  const auto& own = container->read(user_kundali::userKundaliProvider);
  EXPECT_TRUE(own.valueOrNull() && !*own.valueOrNull());

  flow().advanceTo(OnboardingStep::birth);
  EXPECT_EQ(storedProfile()->onboardingStep, 2);
  EXPECT_EQ(flow().state().step, OnboardingStep::birth);

  // A new run restores the step from the profile, never the answers.
  auto again = std::make_unique<providers::ProviderContainer>();
  const std::shared_ptr<storage::Box> box = container->read(accounts::userBoxProvider);
  again->overrideWith(accounts::userBoxProvider,
                      providers::Provider<std::shared_ptr<storage::Box>>("userBoxProvider", [box](providers::Ref&) { return box; }));
  const OnboardingState restored = again->read(onboardingProvider);
  EXPECT_EQ(restored.step, OnboardingStep::birth);
  EXPECT_EQ(restored.name, QStringLiteral("Ravi"));
  EXPECT_FALSE(restored.dob || restored.tob || restored.city);
}

TEST_F(OnboardingTest, StepDotsShowTheCurrentPillWideAndTheRestFaint) {
  OnboardingStepDots dots(3, 0);
  dots.resize(200, 14);
  EXPECT_EQ(dots.pillRect(0).width(), 24);
  EXPECT_EQ(dots.pillRect(1).width(), 6);
  EXPECT_EQ(dots.pillColor(1).alpha(), 51);
  dots.setIndex(2);
  EXPECT_EQ(dots.pillRect(0).width(), 6);
  EXPECT_EQ(dots.pillRect(2).width(), 24);
  EXPECT_EQ(dots.pillColor(0).alpha(), 255);
  EXPECT_EQ(dots.pillColor(2).alpha(), 255);
  // A header without a back button still keeps its left slot: the brand
  // word stays centred.
  OnboardingScaffold scaffold(new QWidget, true, false, {});
  scaffold.resize(800, 600);
  scaffold.show();
  settle();
  auto* brand = scaffold.findChild<QLabel*>("onboardingBrand");
  ASSERT_NE(brand, nullptr);
  EXPECT_EQ(scaffold.backButton(), nullptr);
  EXPECT_NEAR(brand->geometry().center().x(), scaffold.width() / 2, 2);
}

// The first start of the real router: the redirect reads the stored
// profile, so an unfinished one opens the desktop first-run page before
// anything else, and finishing it leads to the chart form and stays done
// on the next start.
class FirstStartTest : public OnboardingTest {
 protected:
  routing::AppRouter& startRouter(providers::ProviderContainer& c) {
    wireOnboarding(c);
    routing::AppRouter& router = *c.read(routing::appRouterProvider);
    settings::registerSettingsPages(router.pages());
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* view = new routing::RouterView(c, c.read(routing::appRouterProvider), window.get());
    view->setGeometry(0, 0, 1280, 800);
    window->show();
    router.go(QStringLiteral("/home"));
    settle();
    return router;
  }
  template <class W>
  W* shown() {
    for (W* w : settings::test::widgetsOf<W>(window.get())) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
  // The highlighted tiles of the rail (each value once).
  std::vector<routing::HomeScreen> selectedTiles() {
    std::vector<routing::HomeScreen> selected;
    for (routing::NavigationTile* t : settings::test::widgetsOf<routing::NavigationTile>(window.get())) {
      if (t->isSelectedTile() && std::find(selected.begin(), selected.end(), t->value()) == selected.end())
        selected.push_back(t->value());
    }
    return selected;
  }
};

TEST_F(FirstStartTest, TheFirstStartShowsTheDesktopOnboardingAndFinishingOpensTheChartForm) {
  routing::AppRouter& router = startRouter(*container);
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/desktop"));
  auto* page = shown<OnboardingDesktopPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->backButton()->isVisible());
  EXPECT_EQ(page->primaryButton()->text(), QStringLiteral("NEXT"));
  // Any other address still leads back here.
  router.go(QStringLiteral("/settings"));
  settle();
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/desktop"));
  page = shown<OnboardingDesktopPage>();
  ASSERT_NE(page, nullptr);

  click(page->primaryButton());
  EXPECT_EQ(page->currentIndex(), 1);
  EXPECT_TRUE(page->backButton()->isVisible());
  // The slide moves over 320 ms, easing out.
  ASSERT_NE(page->slideAnimation(), nullptr);
  EXPECT_EQ(page->slideAnimation()->duration(), 320);
  EXPECT_EQ(page->slideAnimation()->easingCurve().type(), QEasingCurve::OutCubic);
  EXPECT_EQ(page->slideAnimation()->state(), QAbstractAnimation::Running);
  ASSERT_TRUE(waitUntil([&] { return page->slideAnimation() == nullptr; }));
  click(page->backButton());
  EXPECT_EQ(page->currentIndex(), 0);
  // The pager itself scrolls: a sideways swipe of the touchpad moves a slide
  // each way.
  const auto swipe = [&](int dx) {
    QWidget* target = page->pager()->currentWidget();
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(dx, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  };
  swipe(-120);
  EXPECT_EQ(page->currentIndex(), 1);
  EXPECT_EQ(page->dots()->index(), 1);
  swipe(120);
  EXPECT_EQ(page->currentIndex(), 0);
  // Moving the pager to the last slide shows the finishing label at once.
  page->setCurrentIndex(2);
  EXPECT_EQ(page->primaryButton()->text(), QStringLiteral("GET STARTED"));
  EXPECT_EQ(page->dots()->index(), 2);
  click(page->primaryButton());
  settle();
  EXPECT_EQ(router.location(), QStringLiteral("/kundali"));
  EXPECT_EQ(storedProfile()->onboardingCompleted, true);
  EXPECT_EQ(storedProfile()->onboardingStep, 4);
  // The rail highlights the page shown, not the home page the finished
  // profile passed through.
  EXPECT_EQ(selectedTiles(), (std::vector<routing::HomeScreen>{routing::HomeScreen::kundali}));
  // So does a page reached without the rail, and a top-level page in front
  // leaves the highlight as it was.
  router.go(QStringLiteral("/saved-kundalis"));
  settle();
  EXPECT_EQ(selectedTiles(), (std::vector<routing::HomeScreen>{routing::HomeScreen::savedKundalis}));
  router.push(QStringLiteral("/edit-profile"));
  settle();
  router.pop();
  settle();
  EXPECT_EQ(selectedTiles(), (std::vector<routing::HomeScreen>{routing::HomeScreen::savedKundalis}));

  // The next start keeps the finished profile: no first-run page,
  const std::shared_ptr<storage::Box> box = container->read(accounts::userBoxProvider);
  window.reset();
  settle();
  auto next = std::make_unique<providers::ProviderContainer>();
  next->overrideWith(accounts::userBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                    "userBoxProvider", [box](providers::Ref&) { return box; }));
  // and the home page is the first screen.
  routing::AppRouter& again = startRouter(*next);
  EXPECT_EQ(again.location(), QStringLiteral("/home"));
  again.go(QStringLiteral("/onboarding/desktop"));
  settle();
  EXPECT_EQ(again.location(), QStringLiteral("/home"));
  window.reset();
  settle();
}

// The slides pass with Return alone: the primary button holds the focus
// from the first slide to Get started, which opens the chart form.
TEST_F(FirstStartTest, TheSlidesPassWithReturnAlone) {
  widgets::KeyboardFocus::install();
  routing::AppRouter& router = startRouter(*container);
  QApplication::setActiveWindow(window.get());
  auto* page = shown<OnboardingDesktopPage>();
  ASSERT_NE(page, nullptr);
  settle();
  for (int slide = 0; slide < OnboardingDesktopPage::kSlideCount; ++slide) {
    ASSERT_EQ(QApplication::focusWidget(), page->primaryButton()) << "slide " << slide;
    EXPECT_EQ(page->currentIndex(), slide);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
  }
  EXPECT_EQ(router.location(), QStringLiteral("/kundali"));
  EXPECT_EQ(storedProfile()->onboardingCompleted, true);
  window.reset();
  settle();
}

// Spacing letters apart breaks the joined letters of Indian scripts: the
// wide-set captions are wide-set in English only.
TEST_F(FirstStartTest, TheEyebrowIsSetWideInEnglishOnly) {
  const QLocale before;
  struct Case {
    QLocale locale;
    bool spaced;
  };
  for (const Case& c : {Case{QLocale(QLocale::English, QLocale::India), true},
                        Case{QLocale(QLocale::Hindi, QLocale::India), false}}) {
    SCOPED_TRACE(c.locale.name().toStdString());
    QLocale::setDefault(c.locale);
    auto fresh = std::make_unique<providers::ProviderContainer>();
    startRouter(*fresh);
    auto* page = shown<OnboardingDesktopPage>();
    ASSERT_NE(page, nullptr);
    auto* eyebrow = page->findChild<QLabel*>(QStringLiteral("onboardingEyebrow"));
    ASSERT_NE(eyebrow, nullptr);
    EXPECT_EQ(eyebrow->font().letterSpacing() != 0, c.spaced);
    // The brand is Latin in every language and keeps its spacing.
    auto* brand = page->findChild<QLabel*>(QStringLiteral("onboardingBrand"));
    ASSERT_NE(brand, nullptr);
    EXPECT_NE(brand->font().letterSpacing(), 0);
    window.reset();
    settle();
  }
  QLocale::setDefault(before);
}

TEST_F(FirstStartTest, AFailedFinishLeavesTheUserOnTheLastSlide) {
  failWritesOf(accounts::userBoxProvider, "user_box");
  routing::AppRouter& router = startRouter(*container);
  auto* page = shown<OnboardingDesktopPage>();
  ASSERT_NE(page, nullptr);
  page->setCurrentIndex(2);
  click(page->primaryButton());
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding/desktop"));
  EXPECT_EQ(page->currentIndex(), 2);
  EXPECT_TRUE(page->primaryButton()->isEnabled());
}

}  // namespace
}  // namespace tarvano::onboarding
