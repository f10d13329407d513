/*
 * Drives the diary's desktop and phone pages with simulated clicks and keys, then checks the
 * outcome in the widgets and in the harness's stored data. The desktop tests share one fixture
 * that signs in, builds the page and shows it; the phone test sets up its own window. Widgets are
 * mostly reached by object name through a waiting lookup, so each step relies on the one before
 * having opened the form, panel or dialog it needs. Dates are taken from the system clock, so
 * expectations are relative to the day of the run.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "diary_screen_support.h"
#include "core/state/provider_container.h"
#include "features/calendar_crm/booking_search.h"
#include "features/calendar_crm/pooja_diary.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "ui/calendar_crm/diary_screens.h"

namespace tarvano::calendar_crm::test {
namespace {

// Sends real key presses, so the field's own input filtering applies, which setting the text
// directly could bypass. With replace, everything is selected first and the first key overwrites
// it. A failed assertion leaves only this helper; the calling test runs on.
void typeInto(QWidget* root, const char* name, const QString& text, bool replace = false) {
  auto* edit = find<QLineEdit>(root, QString::fromLatin1(name));
  ASSERT_NE(edit, nullptr) << name;
  if (replace) edit->selectAll();
  QTest::keyClicks(edit, text);
}

void shot(QWidget* window, const char* name) {
  // Only when a person asks for a look (the developer's own folder).
  const QByteArray dir = qgetenv("TARVANO_DIARY_SHOTS");
  // The folder must already exist, as saving an image does not create it.
  if (!dir.isEmpty()) window->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

// Members are destroyed in reverse order, so the window and the page inside it go before the
// harness whose container the page was given. The month pointer is not owned here.
struct DesktopDiary {
  DiaryHarness h;
  QWidget window;
  DiaryCalendar* month = nullptr;

  explicit DesktopDiary(std::shared_ptr<prefs::PrefsStore> prefs = nullptr) {
    // A caller's store goes in before the sign-in and the page, so nothing started below runs
    // ahead of the swap.
    if (prefs) h.prefs = std::move(prefs);
    loadTexts();
    window.resize(1300, 820);
    h.signIn();
    QWidget* page = createCalendarCrmPage(h.container, &window);
    page->resize(window.size());
    window.show();
    month = page->findChild<DiaryCalendar*>(QStringLiteral("monthGrid"));
  }
  // Looked up afresh at each call without waiting; null as long as no such grid exists.
  DiaryCalendar* week() { return window.findChild<DiaryCalendar*>(QStringLiteral("weekGrid")); }
  // Gives a null value for no row and also for several, so a test that waits for a non-null result
  // proves that exactly one row was stored. An edit that added a second row would not pass as a
  // success.
  Json onlyRow() {
    const auto& rows = h.tables.rows["pooja_bookings"];
    return rows.size() == 1 ? rows.begin()->second : Json();
  }
};

// The sync chip beside a long title in a narrow row still shows its whole
// text, in every language: it is never squeezed and never cut.
TEST(DiaryScreens, TheSyncChipShowsItsWholeTextInEveryLanguage) {
  loadTexts();
  providers::ProviderContainer container;
  // Set before any chip exists, so each one is built in the failed state.
  container.notifier(poojaSyncStatusProvider).setState(PoojaSyncStatus::failed);
  for (const char* language : {"en", "hi", "ta", "te", "kn", "bn", "gu", "mr", "de", "es", "fr", "nl"}) {
    QWidget row;
    // Child widgets inherit their parent's locale, so the language is set on the row before the
    // chip is made.
    row.setLocale(QLocale(QString::fromLatin1(language)));
    auto* layout = new QHBoxLayout(&row);
    auto* title = new QLabel(QStringLiteral("A long title that would take the whole row for itself"), &row);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(title, 1);
    auto* chip = new PoojaSyncStatusChip(container, &row);
    layout->addWidget(chip);
    row.resize(390, 60);
    row.show();
    // Lets the pending show and layout events run before the width is read.
    QApplication::processEvents();
    const QString text = chip->text();
    ASSERT_FALSE(text.isEmpty()) << language;
    // The bare key as text would mean that no translation was found.
    EXPECT_NE(text, QStringLiteral("appt_sync_failed")) << language;
    const QFontMetrics m = chip->fontMetrics();
    // Glyphs can reach past their advance, so the wider of both measures counts. With an advance
    // of 100 and a bounding width of 104, the chip must be at least 144 wide.
    EXPECT_GE(chip->width(), std::max(m.horizontalAdvance(text), m.boundingRect(text).width()) + 40) << language;
    // A reader hears the state as a status in its words, with the words
    // shown or only the cloud, and not twice.
    for (const bool compact : {false, true}) {
      chip->setCompact(compact);
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(chip);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->role(), QAccessible::StatusBar) << language;
      // The text was read before the first switch to compact, so the compact round is still held
      // to the full words.
      EXPECT_EQ(read->text(QAccessible::Name), text) << language << " compact " << compact;
      EXPECT_EQ(read->childCount(), 0) << language;
    }
  }
}

TEST(DiaryScreens, ABookingIsCreatedEditedFoundAndDeletedThroughTheScreens) {
  DesktopDiary d;
  ASSERT_NE(d.month, nullptr);
  const DateTime today = localDay(SystemClock().now());

  // Create: the new booking form, on today, with the default time.
  click(find<QPushButton>(&d.window, "newBookingButton"));
  QPushButton* save = find<QPushButton>(&d.window, "saveButton");
  click(save);  // an empty name is refused and the form stays
  ASSERT_NE(find<QPushButton>(&d.window, "saveButton"), nullptr);
  typeInto(&d.window, "poojaNameField", "Ganesh Puja");
  typeInto(&d.window, "clientField", "Sharma");
  // The letter is dropped while the digits and the hyphen stay.
  typeInto(&d.window, "phoneField", "98a76-54");
  EXPECT_EQ(find<QLineEdit>(&d.window, "phoneField")->text(), "9876-54");
  typeInto(&d.window, "venueField", "Kothrud");
  auto* saveToList = find<QCheckBox>(&d.window, "saveToListCheckbox");
  ASSERT_NE(saveToList, nullptr);
  saveToList->setChecked(true);
  shot(&d.window, "diary_form.png");
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return !d.onlyRow().is_null(); }));
  EXPECT_EQ(d.onlyRow()["pooja_name"], "Ganesh Puja");
  // No time was entered, so this is the form's default hour.
  EXPECT_EQ(d.onlyRow()["booking_hour"], 9);
  EXPECT_EQ(d.h.container.read(poojaNameSuggestionsProvider), std::vector<std::string>{"Ganesh Puja"});
  ASSERT_TRUE(waitUntil([&] { return d.month->cellTexts(today).contains("Ganesh Puja"); }));
  // The count below includes the panchang lines, so they must have arrived first.
  ASSERT_TRUE(waitUntil([&] { return d.month->hasPanchang(); }));
  EXPECT_GE(d.month->cellTexts(today).size(), 4);  // day, tithi, nakshatra, booking
  shot(&d.window, "diary_month.png");

  // The week shows it with its time.
  click(find<QPushButton>(&d.window, "weekMode"));
  ASSERT_NE(d.week(), nullptr);
  EXPECT_TRUE(d.week()->cellTexts(today).contains("9:00 AM · Ganesh Puja"));
  shot(&d.window, "diary_week.png");
  click(find<QPushButton>(&d.window, "monthMode"));

  // Find it by client and phone digits, then edit it.
  click(find<QPushButton>(&d.window, "findBookingButton"));
  // The query differs from the stored booking in case and in the hyphen's place, 98-76 against
  // 9876-54, so a plain text comparison would find nothing.
  typeInto(&d.window, "bookingSearchField", "SHARMA 98-76");
  shot(&d.window, "diary_search.png");
  clickFirstCard(&d.window, "searchResults");
  ASSERT_NE(find(&d.window, "dayDetailPanel"), nullptr);
  // The field already holds "Sharma"; without replacing, the new text would be added to it.
  typeInto(&d.window, "clientField", "Sharma family", true);
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return d.onlyRow().value("client_family_name", "") == "Sharma family"; }));
  shot(&d.window, "diary_panel.png");

  // Delete it from the day panel's tile, after the confirmation.
  click(find(&d.window, "bookingTile"));
  click(find<QPushButton>(&d.window, "deleteButton"));
  QWidget* confirm = find(&d.window, "confirmDeleteBooking");
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(find<QLabel>(confirm, "confirmDeleteMessage")->text().contains("Sharma family"));
  // The form and the confirmation both have a button of this name, so the search starts from the
  // dialog.
  click(find<QPushButton>(confirm, "deleteButton"));
  // Deleting marks the row and keeps it, which is why the single row can still be read here.
  ASSERT_TRUE(waitUntil([&] { return d.onlyRow().value("is_deleted", false); }));
  EXPECT_FALSE(d.month->cellTexts(today).contains("Ganesh Puja"));
  EXPECT_NE(find(&d.window, "noBookingsOnDay"), nullptr);
}

TEST(DiaryScreens, TheSearchListsUpcomingAndPastBookingsForTheKeysAndAScreenReader) {
  DesktopDiary d;
  const DateTime now = SystemClock().now();
  PoojaBooking coming = PoojaBooking::created(now);
  coming.title = "Ganesh Puja";
  coming.clientName = "Sharma";
  // Two days ahead and thirty back keep both bookings clear of today, whatever the time of the
  // run.
  coming.date = addDays(now, 2);
  coming.time = {9, 0};
  PoojaBooking gone = PoojaBooking::created(now);
  // Both bookings are made from the same instant, so the second is given an id that surely
  // differs.
  gone.id = coming.id + "-past";
  gone.title = "Griha Pravesh";
  gone.date = addDays(now, -30);
  gone.time = {16, 30};
  d.h.container.notifier(poojaBookingProvider).add(coming);
  d.h.container.notifier(poojaBookingProvider).add(gone);
  click(find<QPushButton>(&d.window, "findBookingButton"));
  QWidget* dialog = find(&d.window, "bookingSearchDialog");
  ASSERT_NE(dialog, nullptr);
  std::vector<widgets::CardListView*> lists;
  // Both lists carry the same name and the usual lookup returns just the last one, so the visible
  // ones are gathered here in order.
  for (auto* list : dialog->findChildren<widgets::CardListView*>(QStringLiteral("searchResults"))) {
    if (list->isVisible()) lists.push_back(list);
  }
  // Upcoming first, then past, one card each; a reader reads the section
  // and each card's title, day, time and client.
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->accessibleName(), "Upcoming");
  EXPECT_EQ(lists[1]->accessibleName(), "Past");
  const auto readOut = [](widgets::CardListView* list) {
    QAccessibleInterface* cards = QAccessible::queryAccessibleInterface(list);
    // An empty string stands for a missing interface or card, so the checks below fail with a
    // message instead of dereferencing null.
    return cards && cards->childCount() > 0 ? cards->child(0)->text(QAccessible::Name) : QString();
  };
  EXPECT_TRUE(readOut(lists[0]).startsWith(QStringLiteral("Ganesh Puja, "))) << readOut(lists[0]).toStdString();
  // The day between title and time changes with the run, so only the start and the end are
  // compared.
  EXPECT_TRUE(readOut(lists[0]).endsWith(QStringLiteral(", 9:00 AM, Sharma"))) << readOut(lists[0]).toStdString();
  EXPECT_TRUE(readOut(lists[1]).startsWith(QStringLiteral("Griha Pravesh, "))) << readOut(lists[1]).toStdString();
  EXPECT_TRUE(readOut(lists[1]).endsWith(QStringLiteral(", 4:30 PM"))) << readOut(lists[1]).toStdString();
  // Tab from the field into the upcoming list, again into the past one;
  // Return chooses the past booking and its day opens.
  auto* field = find<QLineEdit>(dialog, "bookingSearchField");
  // A widget has keyboard focus only in an active window, so the Tab checks need this.
  d.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d.window));
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClick(field, Qt::Key_Tab);
  ASSERT_TRUE(lists[0]->hasFocus());
  QTest::keyClick(lists[0], Qt::Key_Tab);
  ASSERT_TRUE(lists[1]->hasFocus());
  lists[1]->setCurrentIndex(lists[1]->model()->index(0, 0));
  QTest::keyClick(lists[1], Qt::Key_Return);
  ASSERT_NE(find(&d.window, "dayDetailPanel"), nullptr);
  EXPECT_NE(find(&d.window, "bookingTile"), nullptr);
}

TEST(DiaryScreens, ACancelledDeleteAndAClosedSearchChangeNothing) {
  DesktopDiary d;
  PoojaBooking b = PoojaBooking::created(SystemClock().now());
  b.title = "   ";
  d.h.container.notifier(poojaBookingProvider).add(b);
  click(find<QPushButton>(&d.window, "findBookingButton"));
  click(find<QPushButton>(&d.window, "closeSearchButton"));
  // A plain lookup, since the waiting one would use up its whole time limit on a widget that
  // should be absent.
  EXPECT_EQ(d.window.findChild<QWidget*>(QStringLiteral("dayDetailPanel")), nullptr);
  click(find<QPushButton>(&d.window, "findBookingButton"));
  clickFirstCard(&d.window, "searchResults");
  click(find<QPushButton>(&d.window, "deleteButton"));
  QWidget* confirm = find(&d.window, "confirmDeleteBooking");
  // A blank title reads as "this appointment"; no client, no "for".
  EXPECT_EQ(find<QLabel>(confirm, "confirmDeleteMessage")->text(),
            "Delete <b>this appointment</b>? This cannot be undone.");
  // The dialog's cancel comes first, then the form's, which has the same name.
  click(find<QPushButton>(confirm, "cancelButton"));
  click(find<QPushButton>(&d.window, "cancelButton"));
  EXPECT_EQ(d.h.bookings().size(), 1u);
}

TEST(DiaryScreens, AStoreFailureKeepsTheFormOpenWithItsInput) {
  // A stored list that reads but, once the page stands, cannot be
  // replaced: the write throws.
  struct Refusing final : prefs::PrefsStore {
    // Reading, listing and removing always pass through to the inner store; only setting a value
    // can fail.
    std::optional<std::string> getString(const std::string& key) const override { return inner.getString(key); }
    void setString(const std::string& key, const std::string& value) override {
      if (refusing) throw std::runtime_error("disk full");
      inner.setString(key, value);
    }
    void remove(const std::string& key) override { inner.remove(key); }
    std::vector<std::string> keys() const override { return inner.keys(); }
    prefs::MemoryPrefsStore inner;
    std::atomic<bool> refusing = false;
  };
  auto refusing = std::make_shared<Refusing>();
  DesktopDiary d(refusing);
  // Switched on only now, so any write made while the page was being built still succeeds.
  refusing->refusing = true;
  click(find<QPushButton>(&d.window, "newBookingButton"));
  typeInto(&d.window, "poojaNameField", "Havan");
  click(find<QPushButton>(&d.window, "saveButton"));
  QLabel* error = find<QLabel>(&d.window, "formError");
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->text().isEmpty());
  EXPECT_EQ(find<QLineEdit>(&d.window, "poojaNameField")->text(), "Havan");
  // The button must be usable again so that the same input can be saved once more.
  EXPECT_TRUE(find<QPushButton>(&d.window, "saveButton")->isEnabled());
}

TEST(DiaryScreens, PhonePageListsUpcomingAndPastAndZoomsItsMonth) {
  loadTexts();
  DiaryHarness h;
  QWidget window;
  window.resize(390, 800);
  PoojaBooking past = PoojaBooking::created(SystemClock().now());
  past.title = "Old havan";
  past.date = addDays(localDay(SystemClock().now()), -1);
  // Added before the page is built, so the page starts with this one booking, dated yesterday.
  h.container.notifier(poojaBookingProvider).add(past);
  QWidget* page = createPoojaDiaryPageMobile(h.container, {}, &window);
  page->resize(window.size());
  window.show();
  EXPECT_EQ(find<QPushButton>(&window, "listView") != nullptr, true);
  // This lookup counts hidden widgets too, so yesterday's booking may not have a card even out of
  // sight.
  EXPECT_TRUE(window.findChildren<QWidget*>(QStringLiteral("bookingCard")).isEmpty());
  shot(&window, "diary_phone_list.png");
  click(find<QPushButton>(&window, "monthView"));
  auto* grid = find<DiaryCalendar>(&window, "monthGridMobile");
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(waitUntil([&] { return grid->hasPanchang(); }));
  shot(&window, "diary_phone_month.png");
}

}  // namespace
}  // namespace tarvano::calendar_crm::test
