/*
 * Drives the birth form as a user would and checks the result in two places: the text the fields
 * show, and the committed values in the form data (birthDateProvider, birthTimeProvider,
 * birthCityProvider). Typing first changes the text; a commit follows when the debounce pause
 * ends, when the year is left, on Enter, or on a click on the other half of the day. The tests
 * therefore depend on timing and focus: a check for "not committed yet" has to come before the
 * pause runs out. Pickers and suggestion lists write text and committed value together.
 */
#include <QCalendarWidget>
#include <QKeyEvent>

#include "common_widgets/time_entry_field.h"
#include "styles/app_colors.h"

#include "kundali_test_support.h"

namespace tarvano::kundali::test {
namespace {

using KundaliFormTest = KundaliUiTest;

TEST_F(KundaliFormTest, FullSegmentsWalkTheFocusAndTheYearCommitsTheDate) {
  showPage();
  KundaliForm* form = page->firstForm();
  const KundaliFormData& data = page->personalKundaliData();
  form->dayField()->lineEdit()->setFocus();
  // keyClicks sends its whole string to the one widget it was given, so focusWidget() is asked
  // again before each segment. Two digits fill the day, which hands the focus to the month.
  QTest::keyClicks(QApplication::focusWidget(), "05");
  EXPECT_EQ(QApplication::focusWidget(), form->monthField()->lineEdit());
  QTest::keyClicks(QApplication::focusWidget(), "03");
  EXPECT_EQ(QApplication::focusWidget(), form->yearField()->lineEdit());
  QTest::keyClicks(QApplication::focusWidget(), "1990");
  // The year's fourth digit moves on to HH, and leaving the year commits.
  EXPECT_EQ(QApplication::focusWidget(), form->hourField()->lineEdit());
  // The state holds year, month, day, while the text is day first with leading zeros: 05, 03, 1990
  // gives LocalDate{1990, 3, 5} and "05/03/1990". The segments themselves lose the zero and read
  // "5" and "3".
  EXPECT_EQ(data.birthDateProvider->state(), (LocalDate{1990, 3, 5}));
  EXPECT_EQ(data.dobController->text(), "05/03/1990");
  EXPECT_EQ(form->dayField()->text(), "5");
  EXPECT_EQ(form->monthField()->text(), "3");
  QTest::keyClicks(QApplication::focusWidget(), "07");
  EXPECT_EQ(QApplication::focusWidget(), form->minuteField()->lineEdit());
  QTest::keyClicks(QApplication::focusWidget(), "45");
  // The minutes move on to AM/PM, the rest of the time.
  EXPECT_TRUE(QApplication::focusWidget() == form->amButton() || QApplication::focusWidget() == form->pmButton());
  // The time waits for its pause.
  EXPECT_FALSE(data.birthTimeProvider->state());
  // The wait ends as soon as the time is committed; 2000 ms is just the upper limit, so a slow
  // machine does not fail the test.
  EXPECT_TRUE(QTest::qWaitFor([&] { return data.birthTimeProvider->state().has_value(); }, 2000));
  EXPECT_EQ(data.birthTimeProvider->state(), (TimeOfDay{7, 45}));
  EXPECT_EQ(data.tobController->text(), "07:45");

  // A one-digit day stays where it is; Enter commits and moves on.
  form->dayField()->lineEdit()->setFocus();
  // The day already reads "5". Without the selection the 9 would be added to it instead of
  // replacing it, and two digits would move the focus on.
  form->dayField()->lineEdit()->selectAll();
  QTest::keyClicks(QApplication::focusWidget(), "9");
  EXPECT_EQ(QApplication::focusWidget(), form->dayField()->lineEdit());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->monthField()->lineEdit());
  EXPECT_EQ(data.birthDateProvider->state(), (LocalDate{1990, 3, 9}));
}

TEST_F(KundaliFormTest, ATwoDigitYearIsWidenedWhenTheYearIsLeft) {
  showPage();
  KundaliForm* form = page->firstForm();
  const KundaliFormData& data = page->personalKundaliData();
  retype(form->dayField()->lineEdit(), "5");
  retype(form->monthField()->lineEdit(), "3");
  retype(form->yearField()->lineEdit(), "85");
  // A pause while the year reads "85" commits nothing.
  QTest::qWait(KundaliForm::kDebounceMs + 100);
  EXPECT_FALSE(data.birthDateProvider->state());
  // Moving the focus to the hour is what makes the year be left: 85 becomes 1985 on screen, and
  // the date is committed with the widened year, not with year 85.
  form->hourField()->lineEdit()->setFocus();
  EXPECT_EQ(form->yearField()->text(), "1985");
  EXPECT_EQ(data.birthDateProvider->state(), (LocalDate{1985, 3, 5}));
}

TEST_F(KundaliFormTest, NameAndPlaceFieldsTakeLettersOnly) {
  showPage();
  KundaliForm* form = page->firstForm();
  QLineEdit* name = form->nameField()->lineEdit();
  retype(name, "Jos");
  // A letter the keyboard map of the test tool lacks, sent as typed text.
  for (const QString& typed : {QString::fromUtf8("\xC3\xA9"), QStringLiteral(" "), QStringLiteral("2")}) {
    // keyClicks works from a key map, so the accented letter is sent as a key event that carries
    // its text. Of the three typed here the space stays, while the accented letter and the digit
    // are refused, which leaves "Jos " before "nd" follows.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(name, &press);
  }
  QTest::keyClicks(name, "nd");
  EXPECT_EQ(form->nameField()->text(), "Jos nd");
  EXPECT_EQ(page->personalKundaliData().nameController->text(), "Jos nd");
  // The comma and the digits are refused but both spaces are tried: the one after the comma stays,
  // giving "Pune " with a trailing space.
  retype(form->placeField()->field()->lineEdit(), "Pune, 411");
  EXPECT_EQ(form->placeField()->field()->text(), "Pune ");
  // In a number segment the letters are refused and 1 and 2 stay; the 3 does not get in, as the
  // day holds two digits.
  retype(form->dayField()->lineEdit(), "1a2b3");
  EXPECT_EQ(form->dayField()->text(), "12");
}

TEST_F(KundaliFormTest, PeriodToggleCommitsTheTimeAtOnce) {
  showPage();
  KundaliForm* form = page->firstForm();
  const KundaliFormData& data = page->personalKundaliData();
  // Twelve is the hour where the period matters most: 12:00 PM is TimeOfDay{12, 0}, and 12:00 AM
  // is TimeOfDay{0, 0}, written as "00:00".
  retype(form->hourField()->lineEdit(), "12");
  retype(form->minuteField()->lineEdit(), "00");
  EXPECT_TRUE(form->amButton()->isChecked());
  // The selected period does nothing; the other one commits at once.
  QTest::mouseClick(form->amButton(), Qt::LeftButton);
  // This has to follow the typing without a wait. Once the debounce pause had ended, the time
  // would be committed anyway and the check would say nothing about the click.
  EXPECT_FALSE(data.birthTimeProvider->state());
  QTest::mouseClick(form->pmButton(), Qt::LeftButton);
  EXPECT_EQ(data.periodController->text(), "PM");
  EXPECT_TRUE(form->pmButton()->isChecked());
  EXPECT_EQ(data.birthTimeProvider->state(), (TimeOfDay{12, 0}));
  QTest::mouseClick(form->amButton(), Qt::LeftButton);
  EXPECT_EQ(data.birthTimeProvider->state(), (TimeOfDay{0, 0}));
  EXPECT_EQ(data.tobController->text(), "00:00");
}

TEST_F(KundaliFormTest, ThePickersWriteTheSegmentsAndTheCommittedValues) {
  showPage();
  KundaliForm* form = page->firstForm();
  const KundaliFormData& data = page->personalKundaliData();

  QTest::mouseClick(form->calendarButton(), Qt::LeftButton);
  auto* calendar = window->findChild<QCalendarWidget*>("datePickerCalendar");
  ASSERT_TRUE(calendar);
  // It opens on today, whatever the segments hold.
  EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 2));
  // The app's own look, not the stock one: no week numbers, and the month
  // bar in the brand colour with light chevrons on it.
  EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
  {
    settle();
    // The bar and the arrow are found by the object names Qt gives the inner widgets of
    // QCalendarWidget. The asserts stop the test if a Qt build names them otherwise.
    auto* bar = calendar->findChild<QWidget*>("qt_calendar_navigationbar");
    ASSERT_TRUE(bar);
    const QImage shot = bar->grab().toImage();
    // The sample is taken two pixels below the top edge, at half the width, to hit the plain
    // ground of the bar and not the month text in its middle.
    const QColor ground = shot.pixelColor(bar->width() / 2, 2);
    EXPECT_EQ(ground.name(), styles::AppColors::brand().name());
    auto* next = calendar->findChild<QAbstractButton*>("qt_calendar_nextmonth");
    ASSERT_TRUE(next);
    const QImage arrow = next->grab().toImage();
    // Counts pixels over the whole arrow image. More than ten with a lightness above 200 show that
    // a light chevron is drawn, and a single pixel whose green exceeds both red and blue by more
    // than 40 fails the test.
    int light = 0, green = 0;
    for (int y = 0; y < arrow.height(); ++y) {
      for (int x = 0; x < arrow.width(); ++x) {
        const QColor c = arrow.pixelColor(x, y);
        if (c.lightness() > 200) ++light;
        if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++green;
      }
    }
    EXPECT_GT(light, 10);
    EXPECT_EQ(green, 0);
  }
  // The range is counted in days from the opening day: 73000 is 200 times 365, so leap days leave
  // it a little short of 200 calendar years.
  EXPECT_EQ(calendar->minimumDate(), QDate(2026, 3, 2).addDays(-73000));
  calendar->setSelectedDate(QDate(2000, 1, 1));
  // Both pickers call their button "pickerOk", and the lookup goes by that name. The settle()
  // after the click comes before the clock picker is opened, so that the next lookup meets the new
  // picker.
  QTest::mouseClick(window->findChild<QAbstractButton*>("pickerOk"), Qt::LeftButton);
  settle();
  EXPECT_EQ(form->dayField()->text(), "1");
  EXPECT_EQ(form->monthField()->text(), "1");
  EXPECT_EQ(form->yearField()->text(), "2000");
  EXPECT_EQ(data.dobController->text(), "01/01/2000");
  EXPECT_EQ(data.birthDateProvider->state(), (LocalDate{2000, 1, 1}));

  QTest::mouseClick(form->clockButton(), Qt::LeftButton);
  auto* edit = window->findChild<widgets::TimeEntryField*>("timePickerEdit");
  ASSERT_TRUE(edit);
  edit->setTime(QTime(19, 5));
  QTest::mouseClick(window->findChild<QAbstractButton*>("pickerOk"), Qt::LeftButton);
  settle();
  EXPECT_EQ(form->hourField()->text(), "07");
  EXPECT_EQ(form->minuteField()->text(), "05");
  EXPECT_EQ(data.periodController->text(), "PM");
  EXPECT_TRUE(form->pmButton()->isChecked());
  // A picked time is written with its period, 19:05 as "07:05 PM", whereas a typed 7:45 AM is
  // written as "07:45". The committed state has the same 24-hour form on both paths.
  EXPECT_EQ(data.tobController->text(), "07:05 PM");
  EXPECT_EQ(data.birthTimeProvider->state(), (TimeOfDay{19, 5}));

  // A dismissed picker changes nothing.
  QTest::mouseClick(form->calendarButton(), Qt::LeftButton);
  window->findChild<QCalendarWidget*>("datePickerCalendar")->setSelectedDate(QDate(1999, 9, 9));
  QTest::mouseClick(window->findChild<QAbstractButton*>("pickerCancel"), Qt::LeftButton);
  settle();
  EXPECT_EQ(data.birthDateProvider->state(), (LocalDate{2000, 1, 1}));
}

TEST_F(KundaliFormTest, PlaceSuggestionsListCitiesThenCustomPlaces) {
  // The custom place is added before the page is shown, so it is there for the first search. Its
  // name starts with "Pune" too, which lets one query match cities and custom places together.
  container->notifier(customPlacesProvider).addCustomPlace(models::CustomPlace::create("Pune Camp", 18.5, 73.88, "Asia/Kolkata"));
  showPage();
  KundaliForm* form = page->firstForm();
  QLineEdit* edit = form->placeField()->field()->lineEdit();
  // One letter leaves the list closed; the full "pune" opens it.
  retype(edit, "P");
  EXPECT_FALSE(form->placeField()->popup()->isOpen());
  retype(edit, "pune");
  ASSERT_TRUE(form->placeField()->popup()->isOpen());
  const auto& rows = form->placeField()->popup()->rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].title, "Pune");
  EXPECT_EQ(rows[1].title, "Punewadi");
  EXPECT_EQ(rows[2].title, "Pune Camp");
  EXPECT_TRUE(rows[2].starred);
  EXPECT_EQ(rows[2].trailing, "PU");

  // Enter takes the best city whichever row is highlighted.
  form->placeField()->popup()->moveHighlight(1);
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(page->personalKundaliData().birthCityProvider->state());
  EXPECT_EQ(page->personalKundaliData().birthCityProvider->state()->name, "Pune");
  EXPECT_EQ(edit->text(), "Pune");
  EXPECT_FALSE(form->placeField()->popup()->isOpen());

  // A click on the custom row chooses it.
  retype(edit, "pune c");
  QListWidget* list = form->placeField()->popup()->list();
  ASSERT_EQ(list->count(), 1);
  // An item view takes its mouse events on the viewport, and visualItemRect is given in viewport
  // coordinates, so the click has to go there and not to the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(page->personalKundaliData().birthCityProvider->state()->name, "Pune Camp");
  // A custom place is turned into a city with geonameid 0.
  EXPECT_EQ(page->personalKundaliData().birthCityProvider->state()->geonameid, 0);
}

TEST_F(KundaliFormTest, ChoosingACountryNarrowsThePlacesAndKeepsTheFocus) {
  showPage();
  KundaliForm* form = page->firstForm();
  // Enter before any row was drawn highlighted chooses nothing.
  QLineEdit* country = form->countryField()->field()->lineEdit();
  retype(country, "zzz");
  QTest::keyClick(country, Qt::Key_Return);
  EXPECT_EQ(form->countryField()->highlightedIndex(), -1);
  EXPECT_EQ(country->text(), "zzz");
  // Enter on a text without matches leaves the typed text in the field, and the selected country
  // keeps its empty code.
  EXPECT_EQ(container->read(places::selectedCountryProvider).countryCode, "");

  chooseCountry(form, "nep");
  EXPECT_EQ(country->text(), "Nepal");
  EXPECT_EQ(container->read(places::selectedCountryProvider).countryCode, "NP");
  // The keyboard stays on the country picked; Tab goes on to the place.
  EXPECT_EQ(QApplication::focusWidget(), country);
  // Choosing Nepal reloads the city list for that country, so the provider holds Kathmandu alone
  // and none of the Indian cities.
  const repos::CityList& cities = container->read(places::cityDataProvider);
  ASSERT_EQ(cities->size(), 1u);
  EXPECT_EQ(cities->front().name, "Kathmandu");
}

}  // namespace
}  // namespace tarvano::kundali::test
