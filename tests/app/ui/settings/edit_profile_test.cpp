// The profile editing page: seeding, the name filter, saving through the
// birth place's zone, and what a failed store shows.

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "computed_chart.h"
#include "models/user_kundali.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/onboarding/onboarding_providers.h"
#include "settings_test_support.h"
#include "ui/settings/edit_profile_page.h"

namespace tarvano::settings {
namespace {

using test::newYork;

using test::click;
using test::settle;
using test::waitUntil;

class EditProfileTest : public test::SettingsFixture {
 protected:
  EditProfilePage* open() {
    EditProfileHooks hooks;
    hooks.goHome = [this] { ++wentHome; };
    return show(new EditProfilePage(*container, hooks), 1000, 900);
  }
  const models::UserKundali* ownChart() {
    const auto& own = container->read(user_kundali::userKundaliProvider);
    return own.valueOrNull() && *own.valueOrNull() ? own.valueOrNull()->get() : nullptr;
  }
  // Fills a New York birth for "Asha" and taps save, with no snack bar up.
  // `wait` lets the events run after the click (the save may end then).
  void saveAsha(EditProfilePage* page, bool wait = true) {
    page->nameEdit()->clear();
    QTest::keyClicks(page->nameEdit(), "Asha");
    page->setDate({1990, 3, 5});
    page->setTime({10, 0});
    page->setPlace(newYork());
    widgets::CommonSnackBar::dismiss();
    if (wait) {
      click(page->saveButton());
    } else {
      QTest::mouseClick(page->saveButton(), Qt::LeftButton, {}, page->saveButton()->rect().center());
    }
  }
  int wentHome = 0;
};

TEST_F(EditProfileTest, TheStoredProfileAndChartFillTheFields) {
  models::UserModelChanges named;
  named.name = "Asha";
  container->notifier(accounts::userProvider).updateUser(models::UserModel::empty()->copyWith(named));
  models::KundaliDetailModelFields birth =
      *onboarding::ownBirthData("Asha", {1990, 3, 5}, {19, 5}, newYork());
  birth.dob = "5/3/1990";
  const auto data = models::KundaliDetailModel::create(birth);
  container->notifier(user_kundali::userKundaliProvider).save(data, tarvano::test::computeChart(birth));

  EditProfilePage* page = open();
  settle();
  EXPECT_EQ(page->nameEdit()->text(), "Asha");
  EXPECT_EQ(page->date(), (onboarding::LocalDate{1990, 3, 5}));
  EXPECT_EQ(page->time(), (onboarding::TimeOfDay{19, 5}));
  ASSERT_TRUE(page->place());
  EXPECT_EQ(page->place()->timezone, "America/New_York");
  EXPECT_EQ(page->dateButton()->text(), "5 Mar 1990");

  // Only ASCII letters and blanks go into the name.
  page->nameEdit()->clear();
  page->nameEdit()->setFocus();
  // Typed key by key as a keyboard would (QTest's own helper knows ASCII only).
  for (const QChar ch : QString::fromUtf8("Ra7vi é")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(page->nameEdit(), &press);
  }
  EXPECT_EQ(page->nameEdit()->text(), "Ravi ");
}

// Saved on a computer in India, a New York birth is read on New York's
// clock: 10:00 there is 15:00 UTC.
TEST_F(EditProfileTest, SavingStoresTheChartOfTheBirthPlacesClock) {
  DateTime::setDeviceZone("Asia/Kolkata");
  models::UserModelChanges named;
  named.name = "Old";
  named.officeName = "Jyoti Kendra";
  container->notifier(accounts::userProvider).updateUser(models::UserModel::empty()->copyWith(named));
  EditProfilePage* page = open();
  settle();

  // Nothing chosen: the validation message, nothing stored.
  page->nameEdit()->clear();
  click(page->saveButton());
  EXPECT_TRUE(page->errorLabel()->isVisible());
  EXPECT_EQ(page->errorLabel()->text(), "Please enter your name, date, time and place of birth.");
  EXPECT_EQ(ownChart(), nullptr);

  QTest::keyClicks(page->nameEdit(), "Asha");
  page->setDate({1990, 3, 5});
  page->setTime({10, 0});
  page->setPlace(newYork());
  click(page->saveButton());
  // The chart is computed on a worker: the page waits, busy.
  EXPECT_TRUE(page->saveButton()->isLoading());
  ASSERT_TRUE(waitUntil([&] { return wentHome == 1; }));
  const models::UserKundali* saved = ownChart();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->kundaliDetailModel->hour, 15);
  EXPECT_EQ(saved->kundaliDetailModel->minute, 0);
  EXPECT_EQ(saved->kundaliDetailModel->tob, "10:00 AM");
  EXPECT_EQ(saved->kundaliDetailModel->dob, "05/03/1990");
  EXPECT_EQ(wentHome, 1);
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  // Only the name of the profile changes.
  const models::UserModel& profile = **container->read(accounts::userProvider).valueOrNull();
  EXPECT_EQ(profile.name, "Asha");
  EXPECT_EQ(profile.officeName, "Jyoti Kendra");
}

// Back while the chart is computed closes the page; the save still ends:
// the chart stored, the profile renamed, and nothing shown or navigated.
TEST_F(EditProfileTest, LeavingThePageDuringASaveStillSaves) {
  models::UserModelChanges named;
  named.name = "Old";
  container->notifier(accounts::userProvider).updateUser(models::UserModel::empty()->copyWith(named));
  EditProfilePage* page = open();
  settle();
  // Left before any event runs: the worker's chart cannot have come back.
  saveAsha(page, false);
  ASSERT_TRUE(page->saving());
  delete page;
  ASSERT_TRUE(waitUntil([&] { return ownChart() != nullptr; }));
  EXPECT_EQ(ownChart()->kundaliDetailModel->name, "Asha");
  ASSERT_TRUE(waitUntil([&] { return (*container->read(accounts::userProvider).valueOrNull())->name == "Asha"; }));
  settle();
  EXPECT_EQ(wentHome, 0);
  EXPECT_EQ(widgets::CommonSnackBar::current(), nullptr);
}

TEST_F(EditProfileTest, AChartThatCannotBeStoredIsSaidSoAndTheUserStays) {
  auto failing = std::make_shared<test::FailingBox>(storage::makeMemoryBox("user_kundali"));
  container->overrideWith(user_kundali::userKundaliBoxProvider,
                          providers::Provider<std::shared_ptr<storage::Box>>(
                              "userKundaliBoxProvider", [failing](providers::Ref&) { return failing; }));
  EditProfilePage* page = open();
  settle();
  saveAsha(page);
  ASSERT_TRUE(waitUntil([&] { return !page->saving(); }));
  EXPECT_EQ(wentHome, 0);
  EXPECT_EQ(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_TRUE(page->errorLabel()->isVisible());
  EXPECT_TRUE(page->errorLabel()->text().contains("The disk is full")) << page->errorLabel()->text().toStdString();
  EXPECT_FALSE(page->saving());
  EXPECT_FALSE(page->saveButton()->isLoading());
}

// The birth date is typed into the picker's sections: each typed part,
// the year too, is the part the date gets.
TEST_F(EditProfileTest, AYearTypedIntoTheDatePickerSetsTheYear) {
  EditProfilePage* page = open();
  settle();
  struct Case {
    const char* name;
    std::vector<int> keysBefore;  // moves to the year section
    const char* typed;
    int year;
  };
  const std::vector<Case> cases = {
      {"after moving right twice", {Qt::Key_Right, Qt::Key_Right}, "1987", 1987},
      {"after Tab twice", {Qt::Key_Tab, Qt::Key_Tab}, "2001", 2001},
      {"at the end of the text", {Qt::Key_End}, "1962", 1962},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    click(page->dateButton());
    settle();
    auto* edit = page->window()->findChild<QDateEdit*>(QStringLiteral("datePickerEdit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    for (int key : c.keysBefore) QTest::keyClick(edit, Qt::Key(key));
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    if (auto* ok = page->window()->findChild<QAbstractButton*>(QStringLiteral("pickerOk"))) click(ok);
    settle();
    ASSERT_TRUE(page->date().has_value());
    EXPECT_EQ(page->date()->year, c.year);
    EXPECT_EQ(page->date()->month, 5);
    EXPECT_EQ(page->date()->day, 15);
    EXPECT_TRUE(page->dateButton()->text().endsWith(QString::number(c.year))) << page->dateButton()->text().toStdString();
  }
}

}  // namespace
}  // namespace tarvano::settings
