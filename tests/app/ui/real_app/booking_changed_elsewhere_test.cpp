// A change to a booking that arrives over the realtime channel while the
// booking's edit form is open, through the app's own start-up, sign-in,
// sync and diary screens against the fake backend: the open form says the
// booking changed elsewhere, its save wins (last writer wins), and the
// version it replaced is kept where the booking's form brings it back.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "../../calendar_crm/diary_test_support.h"
#include "common_widgets/translate.h"
#include "core/secrets/secret_store.h"
#include "features/calendar_crm/pooja_diary.h"
#include "providers/auth_providers/auth_providers.h"
#include "real_app_fixture.h"
#include "ui/calendar_crm/diary_screens.h"

namespace tarvano::real_app {
namespace {

using calendar_crm::Json;
using calendar_crm::PoojaBooking;

class BookingChangedElsewhereTest : public RealAppTest {
 protected:
  void SetUp() override {
    RealAppTest::SetUp();
    realtime.serveOn(backend);
    adjustEnvironment = [this](startup::StartupEnvironment& env) {
      env.backend = {backend.url(), QStringLiteral("anon")};
      env.secrets = keychain;
    };
  }

  QString text(const char* key) const { return widgets::translated(QLatin1String(key), window.get()); }
  void retype(const char* name, const QString& typed) {
    auto* edit = named<QLineEdit>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, typed);
  }
  Json onlyRow() {
    const auto& rows = tables.rows["pooja_bookings"];
    return rows.size() == 1 ? rows.begin()->second : Json();
  }
  std::optional<PoojaBooking> stored() {
    const calendar_crm::BookingList* list = container().read(calendar_crm::poojaBookingProvider).valueOrNull();
    if (!list || list->size() != 1) return std::nullopt;
    return list->front();
  }
  // Today's booking in its edit form, opened from the month's day panel.
  void openToday() {
    auto* month = named<calendar_crm::DiaryCalendar>(QStringLiteral("monthGrid"));
    ASSERT_NE(month, nullptr);
    QTest::mouseClick(month, Qt::LeftButton, {}, month->cellRect(calendar_crm::localDay(SystemClock().now())).center());
    settle();
    clickIt(named(QStringLiteral("bookingTile")));
    ASSERT_NE(named(QStringLiteral("bookingFormDialog")), nullptr);
  }
  QLabel* notice(int limitMs = 5000) {
    QLabel* label = named<QLabel>(QStringLiteral("elsewhereNoticeText"), limitMs);
    return label && label->isVisible() ? label : nullptr;
  }

  accounts::test::FakeBackend backend;
  calendar_crm::test::FakeDiaryTables tables{backend};
  calendar_crm::test::FakeRealtime realtime;
  std::shared_ptr<secrets::MemorySecretStore> keychain = std::make_shared<secrets::MemorySecretStore>();
};

TEST_F(BookingChangedElsewhereTest, TheOpenFormIsToldTheSaveWinsAndTheReplacedVersionComesBack) {
  start();
  QApplication::setActiveWindow(window.get());
  finishFirstRun();
  container().notifier(accounts::authProvider).login("a@b.com", "secret1");
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto& controller = container().read(calendar_crm::poojaSyncControllerProvider);
        return controller && controller->hasChannel() && !realtime.topics().empty();
      },
      20000))
      << "the diary's realtime channel never joined";
  go(QStringLiteral("/calendar-crm"));
  clickIt(named<QAbstractButton>(QStringLiteral("newBookingButton")));
  retype("poojaNameField", QStringLiteral("Ganesh Puja"));
  retype("clientField", QStringLiteral("Mrs Sharma"));
  clickIt(named<QAbstractButton>(QStringLiteral("saveButton")));
  ASSERT_TRUE(waitUntil([&] { return !onlyRow().is_null() && stored() && !stored()->pendingSync; }, 20000));

  openToday();
  EXPECT_EQ(notice(300), nullptr);
  // Another device changes the client while the form is open.
  Json row = onlyRow();
  row["client_family_name"] = "Mrs RT";
  row["updated_at"] = calendar_crm::utcIso(SystemClock().now().add(Duration({.hours = 1})));
  tables.rows["pooja_bookings"][row["id"].get<std::string>()] = row;
  realtime.change("pooja_bookings", "UPDATE", row);
  ASSERT_TRUE(waitUntil([&] { return stored() && stored()->clientName == "Mrs RT"; }, 10000));
  QLabel* said = notice();
  ASSERT_NE(said, nullptr) << "the open form says nothing of the change";
  EXPECT_TRUE(said->text().startsWith(text("appt_changed_elsewhere")));
  EXPECT_TRUE(said->text().contains(QStringLiteral("Mrs RT")));
  EXPECT_EQ(named<QLineEdit>(QStringLiteral("clientField"))->text(), QStringLiteral("Mrs Sharma"));

  // The save wins, on the device and on the backend.
  retype("venueField", QStringLiteral("Kothrud"));
  clickIt(named<QAbstractButton>(QStringLiteral("saveButton")));
  ASSERT_TRUE(waitUntil([&] { return onlyRow().value("venue", "") == "Kothrud"; }, 10000));
  EXPECT_EQ(onlyRow().value("client_family_name", ""), "Mrs Sharma");
  EXPECT_EQ(stored()->clientName, "Mrs Sharma");

  // Started again: the booking's form offers the replaced version back.
  stop();
  start();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(waitUntil([&] { return stored().has_value(); }, 10000));
  go(QStringLiteral("/calendar-crm"));
  openToday();
  said = notice();
  ASSERT_NE(said, nullptr) << "the replaced version is not offered";
  EXPECT_TRUE(said->text().startsWith(text("appt_replaced_version")));
  EXPECT_TRUE(said->text().contains(QStringLiteral("Mrs RT")));
  clickIt(named<QAbstractButton>(QStringLiteral("restoreReplacedButton")));
  EXPECT_EQ(named<QLineEdit>(QStringLiteral("clientField"))->text(), QStringLiteral("Mrs RT"));
  clickIt(named<QAbstractButton>(QStringLiteral("saveButton")));
  ASSERT_TRUE(waitUntil([&] { return onlyRow().value("client_family_name", "") == "Mrs RT"; }, 10000));
  EXPECT_EQ(stored()->clientName, "Mrs RT");
}

}  // namespace
}  // namespace tarvano::real_app
