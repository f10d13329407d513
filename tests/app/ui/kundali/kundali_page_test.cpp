/*
 * Presses create on the birth page and follows the input to its end: validation messages, the UTC
 * birth data given to the engine, the charts in their holders, and the route pushed afterwards.
 * Create commits what the segments show, checks it, resolves the place text to a city and then
 * computes; when a check or a computation fails, no route is pushed. A personal chart goes to the
 * report selection together with a present-moment chart, a pair goes straight to the details
 * without one. Charts and choices live in the shared provider container, so tests clear pushed
 * between attempts.
 */
#include <QComboBox>

#include "common_widgets/common_snack_bar.h"
#include "chart/create_kundli_repo.h"
#include "failing_ephemeris.h"
#include "kundali_test_support.h"

namespace tarvano::kundali::test {
namespace {

using KundaliPageTest = KundaliUiTest;

TEST_F(KundaliPageTest, HalfPastMidnightInKolkataIsComputedForTheUtcEveningBefore) {
  showPage();
  KundaliForm* form = page->firstForm();
  fillForm(form, "Asha", "05", "03", "1990", "12", "30", false, "Ind", "Pune");
  clickCreate();

  // An empty message means that no dialog stopped the create. Checked first, it shows a refused
  // input as such, before the missing engine data fails further down.
  EXPECT_EQ(dialogMessage(), "");
  const models::KundaliDetailModelPtr input = engineInput();
  ASSERT_TRUE(input);
  EXPECT_EQ(input->name, "Asha");
  EXPECT_EQ(input->dob, "05/03/1990");
  EXPECT_EQ(input->tob, "00:30");
  EXPECT_EQ(input->country, "India");
  EXPECT_EQ(input->city, "Pune");
  EXPECT_EQ(input->timezone, "Asia/Kolkata");
  // 12:30 AM is 00:30 in India. Less the offset of 5 hours 30 minutes that is 19:00 UTC on the day
  // before, so day 5 becomes 4. The dob and tob texts keep the local date and time.
  EXPECT_EQ(input->day, 4);
  EXPECT_EQ(input->month, 3);
  EXPECT_EQ(input->year, 1990);
  EXPECT_EQ(input->hour, 19);
  EXPECT_EQ(input->minute, 0);
  // The time is the UTC time in decimal hours: 19 + 0/60 = 19.0.
  EXPECT_DOUBLE_EQ(*input->time, 19.0);
  EXPECT_NEAR(*input->latitude, 18.51957, 1e-9);

  // The birth chart and the present-moment chart are in their holders.
  ASSERT_TRUE(personalChart()->data);
  EXPECT_EQ(personalChart()->data->day, 4);
  EXPECT_FALSE(personalChart()->id->empty());
  EXPECT_FALSE(currentChart()->id->empty());
  // The ids are compared to show that the two holders got two separate charts and not one chart
  // twice.
  EXPECT_NE(personalChart()->id, currentChart()->id);
  EXPECT_EQ(container->read(kundaliDetailsTypeProvider), KundaliDetailsType::basic);
  EXPECT_EQ(pushed, std::vector<QString>{"/kundali/reports"});
  // One personal chart counts as one rating moment; the pair test further down expects none.
  EXPECT_EQ(ratingMoments, 1);
  // The segments were committed as plain numbers.
  EXPECT_EQ(form->dayField()->text(), "5");
  EXPECT_EQ(form->monthField()->text(), "3");
}

// Create must not use the last committed values while newer text waits for its pause. The old
// commit is 5 March 22:15, the text on screen is 6 March 22:45, and the engine has to get the
// latter.
TEST_F(KundaliPageTest, CreateDuringThePauseComputesTheDateAndTimeShown) {
  showPage();
  KundaliForm* form = page->firstForm();
  fillForm(form, "Ravi", "05", "03", "1990", "10", "15", true, "Ind", "Pune");
  // Let every pause end: 5 March 1990, 22:15 is committed.
  QTest::qWait(KundaliForm::kDebounceMs + 100);
  ASSERT_EQ(page->personalKundaliData().birthDateProvider->state(), (LocalDate{1990, 3, 5}));

  // The day and the minute are changed and create is pressed at once.
  retype(form->dayField()->lineEdit(), "06");
  retype(form->minuteField()->lineEdit(), "45");
  // These asserts prove that the changes are still uncommitted. If the pause had already ended,
  // the test would pass without showing anything about create.
  ASSERT_TRUE(form->dateCommitPending());
  ASSERT_TRUE(form->timeCommitPending());
  clickCreate();

  const models::KundaliDetailModelPtr input = engineInput();
  ASSERT_TRUE(input);
  // 6 March 1990 22:45 in India is 17:15 UTC the same day.
  EXPECT_EQ(input->day, 6);
  // 10:45 PM is 22:45; less 5:30 that is 17:15, so the UTC day stays the 6th.
  EXPECT_EQ(input->hour, 17);
  EXPECT_EQ(input->minute, 15);
  EXPECT_EQ(input->dob, "06/03/1990");
  EXPECT_EQ(input->tob, "22:45");
}

TEST_F(KundaliPageTest, ACorrectedMonthOrDayIsTheDateComputed) {
  showPage();
  KundaliForm* form = page->firstForm();
  // One row is the text typed, the day and month the segments show after the correction, and the
  // UTC date expected. A month of 13 becomes 12, and 31 February 2001 becomes the 28th, the last
  // day of that month in a common year.
  struct Case {
    const char *dd, *mm, *yyyy;
    const char *shownDay, *shownMonth;
    int utcDay, utcMonth, utcYear;
  };
  // Birth at 10:00 in India, 04:30 UTC the same day.
  for (const Case& c : {Case{"15", "13", "1990", "15", "12", 15, 12, 1990},
                        Case{"31", "02", "2001", "28", "2", 28, 2, 2001}}) {
    fillForm(form, "Mira", c.dd, c.mm, c.yyyy, "10", "00", false, "Ind", "Pune");
    // Typed and corrected within the pause, or at create: both give the
    // date the segments then show.
    clickCreate();
    EXPECT_EQ(dialogMessage(), "") << c.dd << "/" << c.mm;
    // Rows share one page, so a dialog left by a failed row is closed before the next one is
    // filled in.
    closeDialogs();
    EXPECT_EQ(form->dayField()->text(), c.shownDay);
    EXPECT_EQ(form->monthField()->text(), c.shownMonth);
    const models::KundaliDetailModelPtr input = engineInput();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->day, c.utcDay) << c.dd << "/" << c.mm;
    EXPECT_EQ(input->month, c.utcMonth);
    EXPECT_EQ(input->year, c.utcYear);
  }
  // After the pause the month is corrected on screen before any create.
  retype(form->monthField()->lineEdit(), "13");
  QTest::qWait(KundaliForm::kDebounceMs + 100);
  EXPECT_EQ(form->monthField()->text(), "12");
  // Day 28 and year 2001 are still there from the last row, so the month 13 gives 28 December
  // 2001.
  EXPECT_EQ(page->personalKundaliData().birthDateProvider->state(), (LocalDate{2001, 12, 28}));
}

TEST_F(KundaliPageTest, EveryDateAndTimeMessageAppearsForItsInput) {
  showPage();
  KundaliForm* form = page->firstForm();
  fillForm(form, "Asha", "05", "03", "1990", "12", "30", false, "Ind", "Pune");
  const KundaliFormData& data = page->personalKundaliData();

  // One row holds the six texts and the message they lead to. All six are written for each row, so
  // a row does not depend on what the one before left behind.
  struct Case {
    const char *dd, *mm, *yyyy, *hh, *minute, *period;
    const char* message;
    // Texts the keyboard cannot produce go straight into the controllers.
    bool typed = true;
  };
  // A row with several faults shows which check comes first: day 32 with year 199 reports the day,
  // month 13 with year 199 reports the month. The unfinished year matters, because with a full
  // year such as 1990 a month of 13 is corrected to 12 and would raise no message.
  const std::vector<Case> cases = {
      {"", "03", "1990", "12", "30", "AM", "Please enter the date of birth \u2014 day, month and year."},
      {"5a", "03", "1990", "12", "30", "AM", "Please enter a valid date of birth.", false},
      {"32", "03", "199", "12", "30", "AM", "Day must be between 1 and 31. Please check the date."},
      {"5", "13", "199", "12", "30", "AM", "Month must be between 1 and 12. Please check the date."},
      {"5", "3", "1899", "12", "30", "AM", "Year must be between 1900 and 2100."},
      {"5", "3", "199", "12", "30", "AM", "Year must be between 1900 and 2100."},
      // Leading zeros are no two-digit year to widen.
      {"5", "3", "0000", "12", "30", "AM", "Year must be between 1900 and 2100."},
      {"5", "3", "0085", "12", "30", "AM", "Year must be between 1900 and 2100."},
      {"5", "3", "1990", "", "30", "AM", "Please enter the time of birth \u2014 hour, minute and AM/PM."},
      {"5", "3", "1990", "1a", "30", "AM", "Please enter a valid time of birth.", false},
      // A typed 13 to 23 is read on the 24-hour clock (1 PM to 11 PM) and a
      // typed 00 as 12 AM, as every time field reads them; what is out of
      // range still comes from elsewhere than the keys.
      {"5", "3", "1990", "25", "30", "AM", "Hour must be between 1 and 12. Please check the time."},
      {"5", "3", "1990", "13", "30", "AM", "Hour must be between 1 and 12. Please check the time.", false},
      {"5", "3", "1990", "00", "30", "AM", "Hour must be between 1 and 12. Please check the time.", false},
      {"5", "3", "1990", "12", "60", "AM", "Minute must be between 0 and 59. Please check the time."},
      {"5", "3", "1990", "12", "30", "XM", "Please select AM or PM for the time of birth.", false},
  };
  for (const Case& c : cases) {
    // Typed rows pass through the line edits with their filters and corrections. The others go
    // past them into the controllers, which is how a text like "5a", or an hour 13 that typing
    // would convert, reaches the validation. The period is set directly in both cases.
    if (c.typed) {
      retype(form->dayField()->lineEdit(), c.dd);
      retype(form->monthField()->lineEdit(), c.mm);
      retype(form->yearField()->lineEdit(), c.yyyy);
      retype(form->hourField()->lineEdit(), c.hh);
      retype(form->minuteField()->lineEdit(), c.minute);
      data.periodController->setText(c.period);
    } else {
      data.dayController->setText(c.dd);
      data.monthController->setText(c.mm);
      data.yearController->setText(c.yyyy);
      data.hourController->setText(c.hh);
      data.minuteController->setText(c.minute);
      data.periodController->setText(c.period);
    }
    // Cleared before the click, so that the check below speaks for this row alone.
    pushed.clear();
    clickCreate();
    EXPECT_EQ(dialogMessage(), QString::fromUtf8(c.message)) << c.dd << "/" << c.mm << "/" << c.yyyy << " " << c.hh
                                                               << ":" << c.minute << " " << c.period;
    EXPECT_TRUE(pushed.empty());
    closeDialogs();
  }
}

TEST_F(KundaliPageTest, FieldAndPlaceMessagesAppearForTheirInput) {
  showPage();
  KundaliForm* form = page->firstForm();
  clickCreate();
  // Empty fields show their messages under themselves; no dialog.
  EXPECT_EQ(dialogMessage(), "");
  // The name field words its message differently from the country and the place; all three appear
  // at the same create.
  EXPECT_EQ(form->nameField()->errorText(), "Required Field");
  EXPECT_EQ(form->countryField()->field()->errorText(), "Value cannot be empty");
  EXPECT_EQ(form->placeField()->field()->errorText(), "Value cannot be empty");
  EXPECT_TRUE(pushed.empty());
  // The section is reset even though nothing was made.
  container->notifier(kundaliDetailsTypeProvider).setState(KundaliDetailsType::kp);
  clickCreate();
  EXPECT_EQ(container->read(kundaliDetailsTypeProvider), KundaliDetailsType::basic);

  fillForm(form, "Asha", "05", "03", "1990", "12", "30", false, "Ind", "Atlantis");
  clickCreate();
  // "Atlantis" matches no city, so unlike an empty place it passes the field check and is refused
  // in a dialog when the place is resolved.
  EXPECT_EQ(dialogMessage(), "Please select a valid city from the suggestions");
  EXPECT_TRUE(pushed.empty());
  closeDialogs();
}

// Inside the polar circle the chart is made with Porphyry houses, and the
// user is told so over the next page.
TEST_F(KundaliPageTest, APolarPlaceKeepsTheChartAndSaysItsHousesArePorphyry) {
  showPage();
  KundaliForm* form = page->firstForm();
  fillForm(form, "Asha", "05", "03", "1990", "12", "30", false, "Ind", "Pune");
  clickCreate();
  EXPECT_EQ(pushed, std::vector<QString>{"/kundali/reports"});
  // The chart for Pune gives the starting point: no bar is showing, so the one found later comes
  // from the polar chart.
  EXPECT_EQ(widgets::CommonSnackBar::current(), nullptr) << "Placidus houses need no note";

  const KundaliFormData& data = page->personalKundaliData();
  const models::CityData tromso("Tromso", 69.6496, 3133880, 18.957, "Europe/Oslo", "NO");
  // The text and the chosen city are set together, since the city list holds India. A text that
  // differs from the choice would be resolved against that list again.
  data.cityController->setText("Tromso");
  data.birthCityProvider->setState(tromso);
  pushed.clear();
  clickCreate();
  EXPECT_EQ(dialogMessage(), "");
  EXPECT_EQ(pushed, std::vector<QString>{"/kundali/reports"});
  ASSERT_TRUE(engineInput());
  // At 69.65 degrees north the place lies beyond the polar circle at about 66.6 degrees, where
  // Placidus houses cannot be formed for all degrees of the ecliptic.
  EXPECT_NEAR(*engineInput()->latitude, 69.6496, 1e-9);
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_TRUE(widgets::CommonSnackBar::current()->message().contains("Porphyry"));
  // current() is static, so the bar is taken down here and does not show up in a later test.
  widgets::CommonSnackBar::dismiss();
}

TEST_F(KundaliPageTest, APlaceTextEditedAfterAChoiceIsResolvedAgain) {
  showPage();
  KundaliForm* form = page->firstForm();
  fillForm(form, "Asha", "05", "03", "1990", "12", "30", false, "Ind", "Mumbai");
  ASSERT_TRUE(page->personalKundaliData().birthCityProvider->state());
  ASSERT_EQ(page->personalKundaliData().birthCityProvider->state()->name, "Mumbai");

  // The user types another place over the chosen one and does not pick it.
  retype(form->placeField()->field()->lineEdit(), "pune");
  clickCreate();
  const models::KundaliDetailModelPtr input = engineInput();
  ASSERT_TRUE(input);
  EXPECT_EQ(input->city, "Pune");
  EXPECT_NEAR(*input->latitude, 18.51957, 1e-9);
  EXPECT_EQ(form->placeField()->field()->text(), "Pune");
  // The resolved city replaces the typed text and is also written to the shared selection, so
  // field, form and selectedCityProvider agree on "Pune".
  EXPECT_EQ(container->read(places::selectedCityProvider)->name, "Pune");
}

TEST_F(KundaliPageTest, APairWithOneBadFormComputesNothing) {
  // The kind is set before the page is shown, so the woman's form exists from the start; on a
  // personal page femaleForm() is null.
  container->notifier(kundaliTypeProvider).setState(KundaliType::matchMaking);
  showPage();
  ASSERT_TRUE(page->femaleForm()->isVisible());
  fillForm(page->firstForm(), "Ravi", "05", "03", "1990", "10", "15", true, "Ind", "Pune");
  // The woman's hour cannot be on a 12-hour clock (nor on the 24-hour
  // clock that a typed 13 to 23 is read on).
  fillForm(page->femaleForm(), "Sita", "07", "08", "1992", "25", "05", false, "Ind", "Mumbai");
  clickCreate();
  EXPECT_TRUE(dialogMessage().endsWith("Hour must be between 1 and 12. Please check the time.")) << dialogMessage().toStdString();
  // With two forms on the page the message begins with the title of the form at fault, here the
  // second one.
  EXPECT_TRUE(dialogMessage().startsWith("Female Details")) << dialogMessage().toStdString();
  closeDialogs();
  // The man's data is valid, yet it must not have reached the engine: both forms are checked
  // before anything is computed. An empty chart id means that the holder was never filled.
  EXPECT_FALSE(engineInput()->year.has_value());
  EXPECT_TRUE(personalChart()->id->empty());
  EXPECT_TRUE(femaleChart()->id->empty());
  EXPECT_TRUE(container->read(chartStateHoldersProvider)->ascedantHousesProvider.state()->empty());
  EXPECT_TRUE(pushed.empty());

  // A woman's place that resolves to nothing: nothing either.
  retype(page->femaleForm()->hourField()->lineEdit(), "11");
  retype(page->femaleForm()->placeField()->field()->lineEdit(), "Atlantis");
  clickCreate();
  EXPECT_EQ(dialogMessage(), "Please select a valid city from the suggestions for both profiles");
  closeDialogs();
  EXPECT_TRUE(personalChart()->id->empty());
  EXPECT_TRUE(pushed.empty());

  // Both good: both charts, the details page, and no present-moment chart.
  retype(page->femaleForm()->placeField()->field()->lineEdit(), "Mumbai");
  clickCreate();
  EXPECT_EQ(dialogMessage(), "");
  ASSERT_TRUE(personalChart()->data);
  ASSERT_TRUE(femaleChart()->data);
  EXPECT_EQ(*personalChart()->data->name, "Ravi");
  EXPECT_EQ(*femaleChart()->data->name, "Sita");
  // 7 August 1992 11:05 in India is 05:35 UTC.
  EXPECT_EQ(femaleChart()->data->hour, 5);
  EXPECT_EQ(femaleChart()->data->minute, 35);
  // The present-moment chart belongs to the personal path and stays empty for a pair.
  EXPECT_TRUE(currentChart()->id->empty());
  EXPECT_EQ(pushed, std::vector<QString>{"/kundali/kundali-details"});
  EXPECT_EQ(ratingMoments, 0);
}

// The woman's chart fails after the man's was computed: the pair shown
// before stays whole, neither holder takes half of the new pair.
TEST_F(KundaliPageTest, ASecondChartThatFailsLeavesBothHoldersAsTheyWere) {
  // The ephemeris counts its calls in beforeCall and throws once more than failAfter have been
  // made. A negative failAfter never throws, so the first pair is computed normally.
  auto eph = std::make_shared<tarvano::test::FailingEphemeris>();
  int calls = 0;
  int failAfter = -1;
  eph->beforeCall = [&] {
    ++calls;
    if (failAfter >= 0 && calls > failAfter) throw std::runtime_error("ephemeris file missing");
  };
  // The override is in place before the page is shown, so the first charts already run through the
  // counting ephemeris.
  container->overrideWith(ephemerisProvider, providers::Provider<std::shared_ptr<ephemeris::Ephemeris>>(
                                                 "ephemerisProvider", [eph](providers::Ref&) { return eph; }));
  container->notifier(kundaliTypeProvider).setState(KundaliType::matchMaking);
  showPage();
  fillForm(page->firstForm(), "Ravi", "05", "03", "1990", "10", "15", true, "Ind", "Pune");
  fillForm(page->femaleForm(), "Sita", "07", "08", "1992", "11", "05", false, "Ind", "Mumbai");
  clickCreate();
  // The shared pointers are kept to compare identity later: equal pointers mean that the holder
  // was not written at all, not just that the content looks the same.
  const models::KundaliModelPtr male = personalChart();
  const models::KundaliModelPtr female = femaleChart();
  ASSERT_EQ(*male->data->name, "Ravi");
  ASSERT_EQ(*female->data->name, "Sita");
  pushed.clear();

  // What one chart of the man's new birth data asks of the ephemeris.
  retype(page->firstForm()->nameField()->lineEdit(), "Arun");
  retype(page->femaleForm()->nameField()->lineEdit(), "Gita");
  // Repeats by hand what create does for the man alone: commit the inputs, build the model, hand
  // it to the engine and compute. This gives the number of calls for one chart without fixing it
  // in the test.
  KundaliFormDataExtension::commitInputs(page->firstForm()->formData(), *clock);
  const models::KundaliDetailModelPtr arun =
      KundaliFormDataExtension::createModel(page->firstForm()->formData(), *container);
  container->read(createKundaliProvider)->updateKundaliDetailModel(arun);
  calls = 0;
  container->read(createKundliRepoProvider)->getPersonalKundali();
  const int oneChart = calls;
  ASSERT_GT(oneChart, 0);

  // The man's chart is computed, the woman's fails.
  calls = 0;
  // With N calls for one chart, the man's N calls pass and call N + 1, the first for the woman,
  // throws.
  failAfter = oneChart;
  clickCreate();
  // More calls than one chart needs prove that the man's chart was finished and the failure came
  // in the second one.
  EXPECT_GT(calls, oneChart);
  EXPECT_EQ(personalChart(), male);
  EXPECT_EQ(femaleChart(), female);
  EXPECT_TRUE(pushed.empty());
  EXPECT_TRUE(dialogMessage().startsWith("Unable to generate kundali: ")) << dialogMessage().toStdString();
}

TEST_F(KundaliPageTest, SwitchingKindsKeepsBothFormsAndNewKundaliClearsThem) {
  showPage();
  KundaliForm* first = page->firstForm();
  // The form is filled before the first switch, to show that building the second form leaves the
  // texts of the first alone.
  fillForm(first, "Ravi", "05", "03", "1990", "10", "15", true, "Ind", "Pune");
  // A personal chart never builds the woman's form.
  EXPECT_EQ(page->femaleForm(), nullptr);
  EXPECT_FALSE(first->titleLabel()->isVisible());

  QTest::mouseClick(page->header()->matchMakingSegment(), Qt::LeftButton);
  settle();
  EXPECT_EQ(container->read(kundaliTypeProvider), KundaliType::matchMaking);
  EXPECT_TRUE(page->femaleForm()->isVisible());
  EXPECT_EQ(first->titleLabel()->text(), "Male Details");
  EXPECT_EQ(page->femaleForm()->titleLabel()->text(), "Female Details");
  EXPECT_EQ(first->nameField()->text(), "Ravi");
  // Made later, the woman's form still comes between the man's and the
  // create button for Tab.
  std::vector<QWidget*> order;
  QWidget* start = first->nameField()->lineEdit();
  // The focus chain is a ring, so the walk ends when it is back at the start. order.empty() lets
  // the first step through, where w is still the start itself.
  for (QWidget* w = start; order.empty() || w != start; w = w->nextInFocusChain()) order.push_back(w);
  const auto at = [&](QWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  // The last field of the man's form must come before the first of the woman's, and her last field
  // before the create button. These two comparisons pin the order at both joints.
  EXPECT_LT(at(first->placeField()->field()->lineEdit()), at(page->femaleForm()->nameField()->lineEdit()));
  EXPECT_LT(at(page->femaleForm()->placeField()->field()->lineEdit()), at(page->createButton()));
  retype(page->femaleForm()->nameField()->lineEdit(), "Sita");

  QTest::mouseClick(page->header()->personalSegment(), Qt::LeftButton);
  settle();
  EXPECT_EQ(first->nameField()->text(), "Ravi");
  QTest::mouseClick(page->header()->matchMakingSegment(), Qt::LeftButton);
  settle();
  EXPECT_EQ(page->femaleForm()->nameField()->text(), "Sita");

  QTest::mouseClick(page->newKundaliButton(), Qt::LeftButton);
  settle();
  const KundaliFormData& data = page->personalKundaliData();
  EXPECT_EQ(first->nameField()->text(), "");
  EXPECT_EQ(first->dayField()->text(), "");
  EXPECT_EQ(first->placeField()->field()->text(), "");
  // The period goes back to AM and not to an empty text, as a time without AM or PM would be
  // refused by the validation.
  EXPECT_EQ(data.periodController->text(), "AM");
  // The committed values are cleared along with the texts. Otherwise a new kundali could still be
  // computed from the old date, time or city.
  EXPECT_FALSE(data.birthDateProvider->state());
  EXPECT_FALSE(data.birthTimeProvider->state());
  EXPECT_FALSE(data.birthCityProvider->state());
  EXPECT_EQ(page->femaleForm()->nameField()->text(), "");
}

TEST_F(KundaliPageTest, TheAyanamsaBoxListsTheTableAndSelectsTheMode) {
  showPage();
  QComboBox* box = page->ayanamsaBox();
  // Indexes run from 0 to 46, and the index in the box is the number of the sidereal mode, so
  // index 3 gives mode 3.
  ASSERT_EQ(box->count(), 47);
  EXPECT_EQ(box->itemText(0), "Fagan Bradley");
  EXPECT_EQ(box->itemText(46), "Lahiri Icrc");
  EXPECT_EQ(box->currentText(), "Lahiri");
  box->setCurrentIndex(3);
  // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so the signal
  // is sent by hand.
  Q_EMIT box->activated(3);
  EXPECT_EQ(container->read(ayanmassModeProvider).siderealMode(), 3);
  EXPECT_EQ(container->read(ayanmassModeProvider).name(), "Raman");
  // The other direction: a mode set through the provider moves the box, without any action on the
  // box.
  container->notifier(ayanmassModeProvider).update(27);
  EXPECT_EQ(box->currentText(), "True Citra");
}

TEST_F(KundaliPageTest, TheLanguageSelectorSwitchesTheAppLanguage) {
  std::vector<std::string> switched;
  container->overrideWith(appLocaleHooksProvider,
                          providers::Provider<AppLocaleHooks>("appLocaleHooksProvider", [&](providers::Ref&) {
                            // The first hook reports the current language and the second receives
                            // the new code. The override comes before showPage(), so the selector
                            // opens on "mr", and a switch is recorded here without changing the
                            // real app language.
                            return AppLocaleHooks{[] { return std::string("mr"); },
                                                  [&](const std::string& code) { switched.push_back(code); }};
                          }));
  showPage();
  LanguageSelector* selector = page->header()->languageSelector();
  ASSERT_EQ(selector->count(), 12);
  EXPECT_EQ(selector->currentText(), QString::fromUtf8("मराठी"));
  EXPECT_EQ(selector->itemText(11), QString::fromUtf8("Français"));
  // The signal carries the index, so entry 8 is switched to although the box itself was not moved.
  // One "de" in the list also shows that opening the page switched nothing.
  Q_EMIT selector->activated(8);
  EXPECT_EQ(switched, std::vector<std::string>{"de"});
}

TEST_F(KundaliPageTest, ThePhonePageStacksTheFormsUnderItsTopBar) {
  container->notifier(kundaliTypeProvider).setState(KundaliType::matchMaking);
  window->resize(420, 900);
  showPage(KundaliPage::Layout::phone);
  ASSERT_TRUE(page->appBar());
  EXPECT_EQ(page->appBar()->title(), "Match Making");
  // The phone layout has a top bar in place of the header. Code that goes through header() for the
  // kind or the language works on the wide page alone.
  EXPECT_FALSE(page->header());
  EXPECT_GT(page->femaleForm()->y(), page->firstForm()->y());
  // The phone page loads the country list itself.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !container->read(places::countryProvider).empty(); }, 5000));
  QTest::mouseClick(page->appBar()->backButton(), Qt::LeftButton);
  EXPECT_EQ(went, std::vector<QString>{"/services"});
}

}  // namespace
}  // namespace tarvano::kundali::test
