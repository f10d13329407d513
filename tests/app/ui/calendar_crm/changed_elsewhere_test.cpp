// A booking whose edit form is open while a change to it arrives from
// elsewhere (the realtime channel of the fake backend): the form says so,
// the save still wins, and the version it replaced is kept with the
// booking, where the form of that booking brings it back.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "diary_screen_support.h"
#include "common_widgets/translate.h"
#include "features/calendar_crm/pooja_diary.h"
#include "ui/calendar_crm/diary_screens.h"

namespace tarvano::calendar_crm::test {
namespace {

struct Diary {
  DiaryHarness h;
  QWidget window;
  DiaryCalendar* month = nullptr;

  Diary() {
    loadTexts();
    window.resize(1300, 820);
    QWidget* page = createCalendarCrmPage(h.container, &window);
    page->resize(window.size());
    window.show();
    month = page->findChild<DiaryCalendar*>(QStringLiteral("monthGrid"));
  }
  Json onlyRow() {
    const auto& rows = h.tables.rows["pooja_bookings"];
    return rows.size() == 1 ? rows.begin()->second : Json();
  }
  std::optional<PoojaBooking> stored() {
    const BookingsValue& value = h.container.read(poojaBookingProvider);
    if (!value.valueOrNull() || value.valueOrNull()->size() != 1) return std::nullopt;
    return value.valueOrNull()->front();
  }
  // Today's booking, opened in its edit form from the day panel.
  void openToday() {
    QTest::mouseClick(month, Qt::LeftButton, {}, month->cellRect(localDay(SystemClock().now())).center());
    click(find(&window, "bookingTile"));
    ASSERT_NE(find(&window, "bookingFormDialog"), nullptr);
  }
  // The same row as another device writes it, an hour after this one's
  // stamp.
  void changeElsewhere(const std::function<void(Json&)>& change) {
    Json row = onlyRow();
    change(row);
    row["updated_at"] = "2025-03-10T10:00:00.000Z";
    h.tables.rows["pooja_bookings"][row["id"].get<std::string>()] = row;
    h.realtime.change("pooja_bookings", "UPDATE", row);
  }
};

void retype(QWidget* root, const char* name, const QString& text) {
  auto* edit = find<QLineEdit>(root, QString::fromLatin1(name));
  ASSERT_NE(edit, nullptr) << name;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

QString tx(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

QLabel* noticeText(QWidget* root) {
  QWidget* notice = find(root, "elsewhereNotice");
  return notice ? notice->findChild<QLabel*>(QStringLiteral("elsewhereNoticeText")) : nullptr;
}

TEST(ChangedElsewhere, TheOpenFormSaysSoTheSaveWinsAndTheReplacedVersionComesBack) {
  Diary d;
  joinedAndSynced(d.h);
  click(find<QPushButton>(&d.window, "newBookingButton"));
  retype(&d.window, "poojaNameField", "Ganesh Puja");
  retype(&d.window, "clientField", "Mrs Sharma");
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return !d.onlyRow().is_null() && !d.stored()->pendingSync; }));

  d.openToday();
  // Nothing else yet: no notice.
  ASSERT_EQ(find(&d.window, "elsewhereNotice", 200), nullptr);
  d.changeElsewhere([](Json& row) { row["client_family_name"] = "Mrs RT"; });
  ASSERT_TRUE(waitUntil([&] { return d.stored() && d.stored()->clientName == "Mrs RT"; }));
  QLabel* text = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (text = noticeText(&d.window)) != nullptr && text->isVisible(); }));
  EXPECT_TRUE(text->text().startsWith(tx("appt_changed_elsewhere", text))) << text->text().toStdString();
  EXPECT_TRUE(text->text().contains("Mrs RT")) << text->text().toStdString();
  // What was typed here stays in the form.
  EXPECT_EQ(find<QLineEdit>(&d.window, "clientField")->text(), "Mrs Sharma");

  // Last writer wins: the form's version, with its own change.
  retype(&d.window, "venueField", "Kothrud");
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return find(&d.window, "bookingFormDialog", 100) == nullptr; }));
  ASSERT_TRUE(d.stored());
  EXPECT_EQ(d.stored()->clientName, "Mrs Sharma");
  EXPECT_EQ(d.stored()->location, "Kothrud");
  ASSERT_TRUE(waitUntil([&] { return d.onlyRow().value("venue", "") == "Kothrud"; }));
  EXPECT_EQ(d.onlyRow().value("client_family_name", ""), "Mrs Sharma");
  // The replaced version is kept with the booking.
  const std::optional<PoojaBooking> kept = d.h.container.notifier(poojaBookingProvider).replacedVersion(d.stored()->id);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->clientName, "Mrs RT");

  // The booking's form offers it and brings it back; saving keeps it.
  d.openToday();
  ASSERT_TRUE(waitUntil([&] { return (text = noticeText(&d.window)) != nullptr && text->isVisible(); }));
  EXPECT_TRUE(text->text().startsWith(tx("appt_replaced_version", text))) << text->text().toStdString();
  EXPECT_TRUE(text->text().contains("Mrs RT"));
  click(find<QPushButton>(&d.window, "restoreReplacedButton"));
  EXPECT_EQ(find<QLineEdit>(&d.window, "clientField")->text(), "Mrs RT");
  EXPECT_EQ(find<QLineEdit>(&d.window, "venueField")->text(), "");
  EXPECT_EQ(text->text(), tx("appt_brought_back", text));
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return d.onlyRow().value("client_family_name", "") == "Mrs RT"; }));
  EXPECT_EQ(d.stored()->clientName, "Mrs RT");
  EXPECT_FALSE(d.h.container.notifier(poojaBookingProvider).replacedVersion(d.stored()->id));
  d.openToday();
  EXPECT_EQ(find(&d.window, "elsewhereNotice", 200), nullptr);
}

TEST(ChangedElsewhere, AFormWhoseBookingWasDeletedElsewhereSaysSoAndItsSaveBringsItBack) {
  Diary d;
  joinedAndSynced(d.h);
  click(find<QPushButton>(&d.window, "newBookingButton"));
  retype(&d.window, "poojaNameField", "Satyanarayan Puja");
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return !d.onlyRow().is_null() && !d.stored()->pendingSync; }));
  d.openToday();
  d.changeElsewhere([](Json& row) { row["is_deleted"] = true; });
  QLabel* text = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (text = noticeText(&d.window)) != nullptr && text->isVisible(); }));
  EXPECT_EQ(text->text(), tx("appt_deleted_elsewhere", text));
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return d.onlyRow().value("is_deleted", true) == false; }));
  ASSERT_TRUE(d.stored());
  EXPECT_EQ(d.stored()->title, "Satyanarayan Puja");
}

TEST(ChangedElsewhere, AChangeThatLeavesWhatTheFormShowsSaysNothing) {
  Diary d;
  joinedAndSynced(d.h);
  click(find<QPushButton>(&d.window, "newBookingButton"));
  retype(&d.window, "poojaNameField", "Griha Pravesh");
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return !d.onlyRow().is_null() && !d.stored()->pendingSync; }));
  d.openToday();
  // The same content again, as the backend echoes a push.
  d.changeElsewhere([](Json&) {});
  QTest::qWait(500);
  EXPECT_EQ(find(&d.window, "elsewhereNotice", 200), nullptr);
  click(find<QPushButton>(&d.window, "saveButton"));
  ASSERT_TRUE(waitUntil([&] { return find(&d.window, "bookingFormDialog", 100) == nullptr; }));
  EXPECT_FALSE(d.h.container.notifier(poojaBookingProvider).replacedVersion(d.stored()->id));
}

}  // namespace
}  // namespace tarvano::calendar_crm::test
