/*
 * Drives the dialog for adding a custom place the way a user would, with key presses and clicks on
 * the page's own widgets, and checks what reaches the form and the storage. Tests set the
 * fixture's switches for the search (its answer, a failure, a held reply) before typing, then show
 * the page and open the dialog from the first form. From there text leads to a delayed search, a
 * hit fills the boxes, and saving writes the place and hands it to the form. Refused input and a
 * failed write must leave the dialog open and the form and the stored list untouched.
 */
#include <QComboBox>
#include <QProgressBar>

#include "kundali_test_support.h"
#include "storage/memory_box.h"
#include "time/time_zone.h"

namespace tarvano::kundali::test {
namespace {

class CustomPlaceDialogTest : public KundaliUiTest {
 protected:
  // EXPECT rather than ASSERT, because googletest's ASSERT macros only work in functions that
  // return void. The settle lets the dialog appear before it is looked up under the window.
  AddCustomPlaceDialog* openDialog() {
    QTest::mouseClick(page->firstForm()->addPlaceButton(), Qt::LeftButton);
    settle();
    AddCustomPlaceDialog* dialog = widgetOf<AddCustomPlaceDialog>(window.get());
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }
  // Looks the dialog up anew instead of using a kept pointer, so the answer is false both when it
  // is hidden and when it no longer exists.
  bool dialogOpen() const {
    AddCustomPlaceDialog* dialog = widgetOf<AddCustomPlaceDialog>(window.get());
    return dialog && dialog->isVisible();
  }
  // Picks an entry by its item data, not its visible text. Qt emits activated only for a user's
  // choice, not for setCurrentIndex, so it is emitted by hand for code that listens to it.
  static void choose(QComboBox* box, const QString& value) {
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
  }
  static places::PlaceSearchResult lonavala() {
    places::PlaceSearchResult hit{
        models::CityData("Lonavala, Pune, Maharashtra, India", 18.7481, 77, 73.4076, "Asia/Kolkata", "IN"),
        "Lonavala", "Maharashtra", "India", "410401"};
    return hit;
  }
};

TEST_F(CustomPlaceDialogTest, TheSearchWaitsForThreeCharactersAndAPause) {
  showPage();
  AddCustomPlaceDialog* dialog = openDialog();
  QLineEdit* search = dialog->searchBox();
  QTest::keyClicks(search, "Pu");
  EXPECT_FALSE(dialog->searchPending());
  // Waits past the pause, so a search wrongly started by two letters would have been sent by now.
  QTest::qWait(AddCustomPlaceDialog::kSearchPauseMs + 150);
  EXPECT_TRUE(queries.empty());

  // Quick typing sends one request, for the text after the pause.
  QTest::keyClicks(search, "ne");
  EXPECT_TRUE(dialog->searchPending());
  EXPECT_TRUE(queries.empty());
  QTest::qWait(AddCustomPlaceDialog::kSearchPauseMs + 150);
  EXPECT_EQ(queries, std::vector<QString>{"Pune"});

  // Three blanks count as three characters but send nothing.
  retype(search, "   ");
  QTest::qWait(AddCustomPlaceDialog::kSearchPauseMs + 150);
  // Still the one request for "Pune" from above.
  EXPECT_EQ(queries.size(), 1u);
  EXPECT_TRUE(dialog->searchResults().empty());
  EXPECT_FALSE(dialog->isSearching());
}

// A search that fails says so instead of showing an empty list; the next
// text tries again.
TEST_F(CustomPlaceDialogTest, AFailedSearchSaysTheSearchIsUnavailable) {
  searchFails = true;
  showPage();
  AddCustomPlaceDialog* dialog = openDialog();
  QTest::keyClicks(dialog->searchBox(), "Lona");
  // Polls, because the message comes only after the typing pause and the failed reply have both
  // gone through the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->searchMessage()->isVisible(); }, 3000));
  EXPECT_EQ(dialog->searchMessage()->text(), AddCustomPlaceDialog::kSearchUnavailableText);
  EXPECT_TRUE(dialog->searchMessage()->text().contains("unavailable"));
  EXPECT_FALSE(dialog->resultsList()->isVisible());
  EXPECT_FALSE(dialog->isSearching());

  searchFails = false;
  searchAnswer = {lonavala()};
  QTest::keyClicks(dialog->searchBox(), "v");
  // Checked right after the key, with no wait: the message must go with the typing itself, not
  // with the next answer.
  EXPECT_FALSE(dialog->searchMessage()->isVisible()) << "typing on clears the message";
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->resultsList()->count() == 1; }, 3000));
  EXPECT_FALSE(dialog->searchMessage()->isVisible());
}

// Typing on cancels the search still on its way, which frees its request.
TEST_F(CustomPlaceDialogTest, TypingOnCancelsTheRunningSearch) {
  // Replies are held open, so the search is surely still running when the next key comes.
  holdSearches = true;
  showPage();
  AddCustomPlaceDialog* dialog = openDialog();
  QTest::keyClicks(dialog->searchBox(), "Lona");
  ASSERT_TRUE(QTest::qWaitFor([&] { return heldSearches.size() == 1; }, 3000));
  EXPECT_TRUE(dialog->isSearching());
  EXPECT_FALSE(heldSearches[0]->future().isCanceled());
  QTest::keyClicks(dialog->searchBox(), "v");
  EXPECT_TRUE(heldSearches[0]->future().isCanceled());
  // Ends the cancelled request late; the settle then delivers whatever that triggers, which must
  // not show up as an error.
  heldSearches[0]->finish();
  settle();
  EXPECT_FALSE(dialog->searchMessage()->isVisible()) << "a dropped search is no failure to report";
}

TEST_F(CustomPlaceDialogTest, AHitFillsTheBoxesAndTheUserMayChangeItsZone) {
  searchAnswer = {lonavala()};
  showPage();
  AddCustomPlaceDialog* dialog = openDialog();
  QTest::keyClicks(dialog->searchBox(), "Lona");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->resultsList()->count() == 1; }, 3000));
  EXPECT_TRUE(dialog->resultsList()->isVisible());
  auto* row = qobject_cast<QLabel*>(dialog->resultsList()->itemWidget(dialog->resultsList()->item(0)));
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->text().contains("<b>Lonavala</b>"));
  EXPECT_TRUE(row->text().contains("Lonavala, Maharashtra, India"));
  EXPECT_TRUE(row->text().contains("Postcode: 410401"));
  EXPECT_TRUE(row->text().contains(QString::fromUtf8("Coordinates: 18.7481\u00B0N, 73.4076\u00B0E")));

  QListWidget* list = dialog->resultsList();
  // Item views take mouse events on their viewport, and visualItemRect gives the row in the
  // viewport's coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(dialog->cityBox()->text(), "Lonavala, Pune, Maharashtra, India");
  EXPECT_EQ(dialog->latDegreesBox()->text(), "18");
  // Degrees and minutes are split from the decimal value and rounded: 0.7481 * 60 = 44.886 gives
  // 45, and below 0.4076 * 60 = 24.456 gives 24.
  EXPECT_EQ(dialog->latMinutesBox()->text(), "45");
  EXPECT_EQ(dialog->latDirectionBox()->currentText(), "N");
  EXPECT_EQ(dialog->lonDegreesBox()->text(), "73");
  EXPECT_EQ(dialog->lonMinutesBox()->text(), "24");
  EXPECT_EQ(dialog->lonDirectionBox()->currentText(), "E");
  // The hit's zone is that of the nearest listed city, and it is only a
  // suggestion.
  EXPECT_EQ(dialog->selectedTimezone(), "Asia/Kolkata");
  EXPECT_EQ(dialog->timezoneBox()->currentData().toString(), "Asia/Kolkata");
  EXPECT_EQ(dialog->searchBox()->text(), "");
  EXPECT_TRUE(dialog->searchResults().empty());
  choose(dialog->timezoneBox(), "Asia/Colombo");
  EXPECT_EQ(dialog->selectedTimezone(), "Asia/Colombo");

  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(dialogOpen());
  const KundaliFormData& data = page->personalKundaliData();
  EXPECT_EQ(data.cityController->text(), "Lonavala, Pune, Maharashtra, India");
  ASSERT_TRUE(data.birthCityProvider->state());
  EXPECT_EQ(data.birthCityProvider->state()->timezone, "Asia/Colombo");
  // The saved latitude comes from the boxes, not from the hit: 18 + 45 / 60 = 18.75 instead of
  // 18.7481.
  EXPECT_NEAR(data.birthCityProvider->state()->latitude, 18.75, 1e-9);
  // The country code is still the hit's, although the zone was changed to one of another country.
  EXPECT_EQ(data.birthCityProvider->state()->countryCode, "IN");
  const CustomPlaces& stored = container->read(customPlacesProvider);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->name, "Lonavala, Pune, Maharashtra, India");
  EXPECT_EQ(container->read(customPlacesBoxProvider)->length(), 1u);
}

TEST_F(CustomPlaceDialogTest, SaveRefusesMissingAndImpossibleInput) {
  showPage();
  AddCustomPlaceDialog* dialog = openDialog();
  auto save = [&] {
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    settle();
  };
  QTest::keyClicks(dialog->cityBox(), "Hill Top");
  // A latitude ends at 90 degrees, so 95 is refused though every other box is filled properly.
  QTest::keyClicks(dialog->latDegreesBox(), "95");
  QTest::keyClicks(dialog->latMinutesBox(), "0");
  QTest::keyClicks(dialog->lonDegreesBox(), "77");
  QTest::keyClicks(dialog->lonMinutesBox(), "0");
  choose(dialog->timezoneBox(), "Asia/Kolkata");
  save();
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(dialog->errorLabel()->text(), "Please enter all fields correctly.");
  EXPECT_TRUE(dialog->errorLabel()->isVisible());

  retype(dialog->latDegreesBox(), "12");
  retype(dialog->latMinutesBox(), "");
  save();
  EXPECT_TRUE(dialogOpen());
  // Minutes run from 0 to 59; the empty box before and the 75 here are refused alike.
  retype(dialog->latMinutesBox(), "75");
  save();
  EXPECT_TRUE(dialogOpen());
  // None of the three refused attempts may have stored anything.
  EXPECT_TRUE(container->read(customPlacesProvider).empty());

  retype(dialog->latMinutesBox(), "30");
  choose(dialog->latDirectionBox(), "S");
  save();
  EXPECT_FALSE(dialogOpen());
  const CustomPlaces& stored = container->read(customPlacesProvider);
  ASSERT_EQ(stored.size(), 1u);
  // South makes the value negative: -(12 + 30 / 60) = -12.5. The longitude's direction was never
  // touched and counts as east.
  EXPECT_DOUBLE_EQ(stored[0]->latitude, -12.5);
  EXPECT_DOUBLE_EQ(stored[0]->longitude, 77.0);
  EXPECT_EQ(page->personalKundaliData().cityController->text(), "Hill Top");
}

TEST_F(CustomPlaceDialogTest, AFailedWriteIsShownAndNothingIsHandedBack) {
  auto box = storage::makeMemoryBox(kCustomPlacesBoxName);
  // Writing to a closed box fails, which stands in for a storage error.
  box->close();
  // Set before the page is shown, so that page and dialog work with the closed box. The lambda's
  // copy of the pointer keeps the box alive.
  container->overrideWith(customPlacesBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                       "customPlacesBoxProvider", [box](providers::Ref&) { return box; }));
  showPage();
  AddCustomPlaceDialog* dialog = openDialog();
  QTest::keyClicks(dialog->cityBox(), "Hill Top");
  QTest::keyClicks(dialog->latDegreesBox(), "18");
  QTest::keyClicks(dialog->latMinutesBox(), "30");
  QTest::keyClicks(dialog->lonDegreesBox(), "73");
  QTest::keyClicks(dialog->lonMinutesBox(), "50");
  choose(dialog->timezoneBox(), "Asia/Kolkata");
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(dialogOpen());
  EXPECT_TRUE(dialog->errorLabel()->text().startsWith("Could not save the place: ")) << dialog->errorLabel()->text().toStdString();
  // The input stays in place, so the user can try again without retyping.
  EXPECT_EQ(dialog->cityBox()->text(), "Hill Top");
  EXPECT_EQ(page->personalKundaliData().cityController->text(), "");
  EXPECT_FALSE(page->personalKundaliData().birthCityProvider->state());
  EXPECT_TRUE(container->read(customPlacesProvider).empty());
}

TEST_F(CustomPlaceDialogTest, ZonesAreListedWestToEastByTheirPresentOffset) {
  showPage();
  AddCustomPlaceDialog* dialog = openDialog();
  const auto& options = dialog->timezoneOptions();
  ASSERT_GT(options.size(), 300u);
  // Offsets shift with daylight saving, so the order is checked at the time of the fixture's
  // clock.
  const DateTime now = clock->now();
  for (std::size_t i = 1; i < options.size(); ++i) {
    const auto a = TimeZone::find(options[i - 1].name).offsetAt(now).inMinutes();
    const auto b = TimeZone::find(options[i].name).offsetAt(now).inMinutes();
    ASSERT_LE(a, b) << options[i - 1].name << " " << options[i].name;
    // Zones with the same offset go by name. The strict comparison also rules out a zone listed
    // twice, as its two entries would be neighbours here.
    if (a == b) ASSERT_LT(options[i - 1].name, options[i].name);
  }
  EXPECT_EQ(dialog->timezoneBox()->count(), int(options.size()));
  // Nothing is preselected; Qt shows the placeholder text only while the index is -1.
  EXPECT_EQ(dialog->timezoneBox()->currentIndex(), -1);
  EXPECT_EQ(dialog->timezoneBox()->placeholderText(), "Select timezone");
}

}  // namespace
}  // namespace tarvano::kundali::test
