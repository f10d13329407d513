// What was typed into a booking or a name, here or on another device that
// synchronised it, shows as typed on every diary screen.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "diary_screen_support.h"
#include "features/calendar_crm/pooja_diary.h"
#include "sandbox.h"
#include "shown_as_text.h"
#include "ui/calendar_crm/diary_screens.h"

namespace tarvano::calendar_crm::test {
namespace {

using tarvano::test::markup;
using tarvano::test::showsAsText;

// Runs the event loop several times because handling one event may post another. The second call
// is needed as well: processEvents() leaves deleteLater() requests waiting, so a replaced widget
// could still be found by its object name.
void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Pairs a label with a pointer to the booking member it stands for, so one table both fills the
// booking and drives the checks on each screen.
struct TypedField {
  const char* name;
  std::string PoojaBooking::*member;
};

const TypedField kBookingFields[] = {
    {"title", &PoojaBooking::title},
    {"client", &PoojaBooking::clientName},
    {"phone", &PoojaBooking::phone},
    {"place", &PoojaBooking::location},
};

// Today's booking with markup in every field the screens show.
PoojaBooking markedBooking() {
  PoojaBooking b = PoojaBooking::created(SystemClock().now());
  b.date = localDay(SystemClock().now());
  b.time = {9, 0};
  // The text is built from the field's label, and the checks call markup() with the same label
  // again, so both sides agree without storing the text anywhere.
  for (const TypedField& f : kBookingFields) b.*f.member = markup(f.name).toStdString();
  return b;
}

TEST(DiaryText, ABookingsFieldsShowAsTypedInTheDayPanelAndThePhoneList) {
  loadTexts();
  {
    // Each layout gets its own harness and window, so the phone list below shows the booking added
    // there and not one left over from the day panel.
    DiaryHarness h;
    h.container.notifier(poojaBookingProvider).add(markedBooking());
    QWidget window;
    window.resize(1300, 820);
    QWidget* page = createCalendarCrmPage(h.container, &window);
    page->resize(window.size());
    window.show();
    auto* month = find<DiaryCalendar>(&window, "monthGrid");
    ASSERT_NE(month, nullptr);
    // The click goes to today's cell because markedBooking() dates the booking today; the tile is
    // looked for in the panel after that choice.
    QTest::mouseClick(month, Qt::LeftButton, {}, month->cellRect(localDay(SystemClock().now())).center());
    QWidget* tile = find(&window, "bookingTile");
    ASSERT_NE(tile, nullptr);
    for (const TypedField& f : kBookingFields) {
      EXPECT_TRUE(showsAsText(tile, markup(f.name))) << "day panel, " << f.name;
    }
  }
  {
    DiaryHarness h;
    h.container.notifier(poojaBookingProvider).add(markedBooking());
    QWidget window;
    window.resize(390, 800);
    QWidget* page = createPoojaDiaryPageMobile(h.container, {}, &window);
    page->resize(window.size());
    window.show();
    settle();
    QWidget* card = find(&window, "bookingCard");
    ASSERT_NE(card, nullptr);
    for (const TypedField& f : kBookingFields) {
      EXPECT_TRUE(showsAsText(card, markup(f.name))) << "phone list, " << f.name;
    }
  }
}

TEST(DiaryText, ATypedPoojaNameShowsAsTypedInItsRowAndTheNotice) {
  loadTexts();
  DiaryHarness h;
  QWidget window;
  window.resize(1300, 860);
  window.show();
  showPoojaNameListDialog(h.container, &window);
  auto* add = find<QLineEdit>(&window, "addNameField");
  ASSERT_NE(add, nullptr);
  const QString name = QStringLiteral("<h1>Ganesh</h1> Puja");
  // Key events take the same way into the field as a person's typing, which setText() would
  // bypass; Return then submits the name.
  QTest::keyClicks(add, name);
  QTest::keyClick(add, Qt::Key_Return);
  settle();
  EXPECT_TRUE(showsAsText(find(&window, "nameNotice"), name));
  EXPECT_TRUE(showsAsText(find(&window, "nameText"), name));
  // The same name again: refused, with the name in the notice as typed.
  QTest::keyClicks(add, name);
  QTest::keyClick(add, Qt::Key_Return);
  // The notice is looked up afresh after the events have run, so the check reads the one that
  // belongs to the second attempt.
  settle();
  EXPECT_TRUE(showsAsText(find(&window, "nameNotice"), name));
}

}  // namespace
}  // namespace tarvano::calendar_crm::test
