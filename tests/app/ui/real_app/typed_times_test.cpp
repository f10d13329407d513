// Every time field of the running app takes a time as people type it, key
// by key into whatever holds the focus, through the app's own start-up and
// screens: the phone first run's birth time, My Details, the kundali form
// (its typed segments and its clock), the diary's booking time and the
// notification times. What each screen then keeps is read back.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "common_widgets/birth_detail_fields.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/time_entry_field.h"
#include "common_widgets/translate.h"
#include "features/calendar_crm/pooja_diary.h"
#include "features/kundali_form/kundali_form.h"
#include "models/user_kundali.h"
#include "providers/notification_providers/notification_providers.h"
#include "real_app_fixture.h"
#include "ui/kundali/kundali_page.h"
#include "ui/notification/notification_page.h"
#include "ui/onboarding/onboarding_phone_pages.h"
#include "ui/settings/edit_profile_page.h"

namespace tarvano::real_app {
namespace {

// One entry: the keys typed and the 24-hour time that must then be kept. "12:05 am" stands with 0
// and 5, "3:45p" with 15 and 45.
struct Typed {
  const char* text;
  int hour;
  int minute;
};

// The forms of the issue, with others between them, so that every entry
// changes what was kept before.
const Typed kTyped[] = {
    {"03:45 PM", 15, 45}, {"3:45 am", 3, 45},  {"3:45 pm", 15, 45},  {"9:10a", 9, 10},
    {"3:45p", 15, 45},    {"0920", 9, 20},     {"0345p", 15, 45},    {"12:05 am", 0, 5},
    {"15:45", 15, 45},    {"0700", 7, 0},      {"1545", 15, 45},
};

// Writes the time without zero padding, so five past four in the afternoon is "16:5". Expected
// texts spelled out in the tests must have this same form.
std::string hm(int hour, int minute) { return std::to_string(hour) + ":" + std::to_string(minute); }
std::string hm(const QTime& t) { return t.isValid() ? hm(t.hour(), t.minute()) : std::string("none"); }

// Each character as its key, sent to whatever has the focus when it is
// pressed, as a keyboard sends it.
void typeKeys(const QString& text) {
  // The focus is asked for anew before each character because it can move in the middle of a text:
  // the kundali form's test starts "3:45 pm" in the hour segment and expects the minutes to arrive
  // in theirs. A failed assertion leaves only this function, and the calling test goes on to its
  // own checks.
  for (const QChar c : text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus before '" << QString(c).toStdString() << "'";
    // The key clicks serve ASCII only. The Hindi words go the other way, one UTF-16 unit at a
    // time, so a vowel sign is a key press of its own.
    if (c.unicode() < 0x80) {
      QTest::keyClicks(target, QString(c));
    } else {
      // A letter the test tool's keyboard map lacks, sent as typed text.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      // Sent at once, not posted, as the event lives on the stack. The release goes to the widget
      // that got the press, even if the press has moved the focus.
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &release);
    }
  }
}

// Adds the handling of the time picker to the running-app fixture. A test opens a picker with a
// click, hands the text to typeIntoPicker, and then reads the kept time from the page or a
// provider.
class TypedTimesTest : public RealAppTest {
 protected:
  // The time entry of the open picker, once it holds the focus.
  widgets::TimeEntryField* openEntry() {
    // Each try of the wait looks the entry up again, and the last one found is returned even if
    // the focus never came. Callers therefore check for null, and typeIntoPicker checks the focus
    // as well.
    widgets::TimeEntryField* entry = nullptr;
    waitUntil([&] {
      entry = shown<widgets::TimeEntryField>();
      return entry && entry->lineEdit()->hasFocus();
    });
    settle();
    return entry;
  }
  // Types into the open picker and confirms with Return (every other entry)
  // or its OK button.
  void typeIntoPicker(const QString& text, int entry) {
    widgets::TimeEntryField* field = openEntry();
    ASSERT_NE(field, nullptr) << "no time entry open";
    ASSERT_TRUE(field->lineEdit()->hasFocus());
    // The first key replaces the selected text. Without a selection "3:45 pm" would be inserted
    // into the time already shown, and the result would say nothing about the typed form.
    ASSERT_TRUE(field->lineEdit()->hasSelectedText()) << "what it shows is not replaced by typing";
    typeKeys(text);
    // Odd entries confirm with Return, even ones with the button. In kTyped the even places all
    // hold 15:45 and the odd ones the other times, so both ways have to change the kept value.
    if (entry % 2) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
      QAbstractButton* ok = button(QStringLiteral("pickerOk"));
      ASSERT_NE(ok, nullptr);
      QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    }
    settle();
    // Confirming a readable text must close the picker, so no time entry may be left on show.
    EXPECT_EQ(shown<widgets::TimeEntryField>(), nullptr) << "the picker stayed open for " << text.toStdString();
  }
  // Looks the key up for the app's window, so expected words come from the app's own translations
  // and follow a call of setLanguage.
  QString text(const char* key) const { return widgets::translated(QLatin1String(key), window.get()); }
};

TEST_F(TypedTimesTest, ThePhoneFirstRunsBirthTimeKeepsWhatWasTyped) {
  start(390, 844);
  // Qt reports a focus widget only while one of the application's windows is active, and typeKeys
  // depends on it.
  QApplication::setActiveWindow(window.get());
  go(QStringLiteral("/onboarding/birth"));
  onboarding::OnboardingBirthPage* birth = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (birth = shown<onboarding::OnboardingBirthPage>()) != nullptr; }));
  // Reads the provider afresh at each call, so the comparison is with what the onboarding state
  // holds after the picker closed, not with what the page displays. A time not yet set gives
  // "none".
  const auto stored = [&] {
    const auto& tob = container().read(onboarding::onboardingProvider).tob;
    return tob ? hm(tob->hour, tob->minute) : std::string("none");
  };
  int i = 0;
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(t.text);
    QTest::mouseClick(birth->timeButton(), Qt::LeftButton);
    // The running number is what alternates between the OK button and Return.
    typeIntoPicker(QString::fromUtf8(t.text), i++);
    EXPECT_EQ(stored(), hm(t.hour, t.minute));
  }
  // A text that reads as no time keeps the picker open and says so.
  QTest::mouseClick(birth->timeButton(), Qt::LeftButton);
  widgets::TimeEntryField* field = openEntry();
  ASSERT_NE(field, nullptr);
  // Typed directly rather than through typeIntoPicker, which expects the picker to close. A single
  // minute digit after the colon is not taken as a time.
  typeKeys(QStringLiteral("3:5 pm"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  // The same object must still be on show: the picker has neither closed nor been replaced by a
  // new one.
  EXPECT_EQ(shown<widgets::TimeEntryField>(), field);
  EXPECT_TRUE(field->message()->isVisible());
  EXPECT_EQ(field->message()->text(), text("time_entry_unreadable"));
  // The refused text leaves the loop's last entry, "1545", in place.
  EXPECT_EQ(stored(), "15:45");
  // The picker is still open after the refusal and has to go before the language is changed and
  // the page's button is clicked again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();

  // In Hindi the picker shows the day's halves in Hindi, and takes them.
  setLanguage("hi");
  // The page is looked up again after the change of language, since a rebuilt screen would leave
  // the earlier pointer dangling.
  ASSERT_TRUE(waitUntil([&] { return (birth = shown<onboarding::OnboardingBirthPage>()) != nullptr; }));
  QTest::mouseClick(birth->timeButton(), Qt::LeftButton);
  field = openEntry();
  ASSERT_NE(field, nullptr);
  // The kept time is still 15:45, so the picker opens on the afternoon half.
  EXPECT_TRUE(field->lineEdit()->text().endsWith(text("time_pm"))) << field->lineEdit()->text().toStdString();
  typeIntoPicker(QString::fromUtf8("9:30 पूर्वाह्न"), 0);
  EXPECT_EQ(stored(), "9:30");
  QTest::mouseClick(birth->timeButton(), Qt::LeftButton);
  typeIntoPicker(QString::fromUtf8("3:45 अपराह्न"), 1);
  EXPECT_EQ(stored(), "15:45");
}

TEST_F(TypedTimesTest, MyDetailsKeepsWhatWasTypedAndStoresIt) {
  start(1440, 900);
  QApplication::setActiveWindow(window.get());
  finishFirstRun();
  giveChart();
  go(QStringLiteral("/edit-profile"));
  settings::EditProfilePage* details = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (details = shown<settings::EditProfilePage>()) != nullptr; }));
  // The page can be on show before its place is filled in, so the test waits for that too before
  // it types.
  ASSERT_TRUE(waitUntil([&] { return details->place().has_value(); }));
  // This is the time the page itself holds. Nothing is read from the stored chart until the save
  // at the end.
  const auto held = [&] { return details->time() ? hm(details->time()->hour, details->time()->minute) : std::string("none"); };
  int i = 0;
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(t.text);
    QTest::mouseClick(details->timeButton(), Qt::LeftButton);
    typeIntoPicker(QString::fromUtf8(t.text), i++);
    EXPECT_EQ(held(), hm(t.hour, t.minute));
  }
  setLanguage("hi");
  ASSERT_TRUE(waitUntil([&] { return (details = shown<settings::EditProfilePage>()) != nullptr; }));
  QTest::mouseClick(details->timeButton(), Qt::LeftButton);
  // The first letter of the Hindi afternoon word is enough: 4:20 becomes 16:20.
  typeIntoPicker(QString::fromUtf8("4:20 अ"), 0);
  EXPECT_EQ(held(), "16:20");
  QTest::mouseClick(details->timeButton(), Qt::LeftButton);
  // Moves the time from 16:20 back to 15:45, the time that the saved chart must carry.
  typeIntoPicker(QStringLiteral("3:45 pm"), 0);
  // Saved: the chart is made for the time typed.
  auto* name = details->findChild<QLineEdit*>(QStringLiteral("nameField"));
  ASSERT_NE(name, nullptr);
  // The keys go to the focus, so the name field must take it first, and the selection lets the
  // typed name replace the old one.
  name->setFocus(Qt::MouseFocusReason);
  name->selectAll();
  typeKeys(QStringLiteral("Asha"));
  auto* save = details->findChild<QAbstractButton*>(QStringLiteral("saveButton"));
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
  // Declared outside the wait so that the failure message can show the last value read.
  std::string tob;
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto& own = container().read(user_kundali::userKundaliProvider);
        const models::UserKundaliPtr* chart = own.valueOrNull();
        // There may be no value yet, an empty chart pointer or a chart without a time. Each gives
        // an empty text, which keeps the wait going.
        tob = chart && *chart ? (*chart)->kundaliDetailModel->tob.value_or("") : std::string();
        // The chart keeps the time as text on the 12-hour clock with a padded hour, so 15:45 is
        // "03:45 PM".
        return tob == "03:45 PM";
      },
      20000))
      << tob << " " << (details ? details->findChild<QLabel*>(QStringLiteral("errorLabel"))->text().toStdString() : "");
}

TEST_F(TypedTimesTest, TheKundaliFormsSegmentsAndClockKeepWhatWasTyped) {
  start(1440, 900);
  QApplication::setActiveWindow(window.get());
  finishFirstRun();
  go(QStringLiteral("/kundali"));
  kundali::KundaliPage* page = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (page = shown<kundali::KundaliPage>()) != nullptr && page->firstForm(); }));
  kundali::KundaliForm* form = page->firstForm();
  // Captures the page variable by reference, as retype does the form, so both follow when the
  // variables are set anew after a change of language.
  const auto committed = [&] {
    const auto& time = page->personalKundaliData().birthTimeProvider->state();
    return time ? hm(time->hour, time->minute) : std::string("none");
  };
  // A person empties the two segments with keys, then types from the hour.
  const auto retype = [&](const QString& typed) {
    // The minutes are emptied first and the hour last, which leaves the focus on the hour, where
    // typeKeys then begins.
    for (widgets::CommonTextFormField* f : {form->minuteField(), form->hourField()}) {
      f->lineEdit()->setFocus(Qt::MouseFocusReason);
      f->lineEdit()->selectAll();
      QTest::keyClick(f->lineEdit(), Qt::Key_Backspace);
    }
    typeKeys(typed);
  };
  // Differs from kTyped in two places: "0:30 am" stands where "0920" did, and "0700" carries its
  // "am". Here too each entry changes the time kept before.
  const Typed segments[] = {
      {"03:45 PM", 15, 45}, {"3:45 am", 3, 45}, {"3:45 pm", 15, 45}, {"9:10a", 9, 10},   {"3:45p", 15, 45},
      {"0:30 am", 0, 30},   {"0345p", 15, 45},  {"12:05 am", 0, 5},  {"15:45", 15, 45},  {"0700am", 7, 0},
      {"1545", 15, 45},
  };
  for (const Typed& t : segments) {
    SCOPED_TRACE(t.text);
    retype(QString::fromUtf8(t.text));
    // The segments have no confirming step, so the time is polled for up to two seconds after the
    // last key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return committed() == hm(t.hour, t.minute); }, 2000)) << committed();
    // The segments show the time kept.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    // The hour segment counts from 1 to 12: 0 shows as 12 and 15 as 3. Comparing numbers lets "03"
    // and "3" both pass.
    EXPECT_EQ(form->hourField()->text().toInt(), hour12);
    EXPECT_EQ(form->minuteField()->text().toInt(), t.minute);
    EXPECT_EQ(form->pmButton()->isChecked(), t.hour >= 12);
  }
  // The clock beside them takes the same forms.
  int i = 0;
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(std::string("clock: ") + t.text);
    QTest::mouseClick(form->clockButton(), Qt::LeftButton);
    typeIntoPicker(QString::fromUtf8(t.text), i++);
    // Read without a wait, as typeIntoPicker has confirmed and settled by now.
    EXPECT_EQ(committed(), hm(t.hour, t.minute));
    EXPECT_EQ(form->pmButton()->isChecked(), t.hour >= 12);
  }
  // The period segments show the language's own words and take them.
  for (const char* language : {"de", "hi"}) {
    SCOPED_TRACE(language);
    setLanguage(language);
    ASSERT_TRUE(waitUntil([&] { return (page = shown<kundali::KundaliPage>()) != nullptr && page->firstForm(); }));
    form = page->firstForm();
    EXPECT_EQ(form->pmButton()->text(), text("time_pm"));
    // The period word comes from the translations, so the same lines type German and Hindi.
    retype(QStringLiteral("3:45 ") + text("time_pm"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return committed() == "15:45"; }, 2000)) << committed();
    retype(QStringLiteral("10:20 ") + text("time_am"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return committed() == "10:20"; }, 2000)) << committed();
    QTest::mouseClick(form->clockButton(), Qt::LeftButton);
    typeIntoPicker(QStringLiteral("4:05 ") + text("time_pm"), 1);
    // 4:05 in the afternoon, in the unpadded form that hm gives.
    EXPECT_EQ(committed(), "16:5");
  }
}

TEST_F(TypedTimesTest, TheDiarysBookingTimeKeepsWhatWasTyped) {
  start(1440, 900);
  QApplication::setActiveWindow(window.get());
  finishFirstRun();
  go(QStringLiteral("/calendar-crm"));
  // Finds a booking by its title. A list that has not loaded and a title that is not in it both
  // give "none", which no expected time equals.
  const auto storedTime = [&](const std::string& title) {
    const calendar_crm::BookingList* list = container().read(calendar_crm::poojaBookingProvider).valueOrNull();
    if (!list) return std::string("none");
    for (const calendar_crm::PoojaBooking& b : *list) {
      if (b.title == title) return hm(b.time.hour, b.time.minute);
    }
    return std::string("none");
  };
  int i = 0;
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(t.text);
    QAbstractButton* add = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (add = button(QStringLiteral("newBookingButton"))) != nullptr; }));
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    QAbstractButton* timeField = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (timeField = button(QStringLiteral("timeField"))) != nullptr; }));
    settle();
    QLineEdit* name = nullptr;
    // More than one field can bear this name, so only a visible one is taken.
    for (QLineEdit* e : window->findChildren<QLineEdit*>(QStringLiteral("poojaNameField"))) {
      if (e->isVisible()) name = e;
    }
    ASSERT_NE(name, nullptr);
    name->setFocus(Qt::MouseFocusReason);
    // The number makes each title unique, so storedTime cannot find an earlier pass's booking. It
    // is used here before typeIntoPicker's argument raises it.
    const std::string title = "Typed " + std::to_string(i);
    typeKeys(QString::fromStdString(title));
    QTest::mouseClick(timeField, Qt::LeftButton, {}, timeField->rect().center());
    typeIntoPicker(QString::fromUtf8(t.text), i++);
    QAbstractButton* save = button(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    settle();
    EXPECT_EQ(storedTime(title), hm(t.hour, t.minute));
  }
}

TEST_F(TypedTimesTest, TheNotificationTimesKeepWhatWasTyped) {
  start(1440, 900);
  QApplication::setActiveWindow(window.get());
  finishFirstRun();
  go(QStringLiteral("/notifications"));
  notifications::NotificationPage* page = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (page = shown<notifications::NotificationPage>()) != nullptr; }));
  const auto channel = notifications::NotificationChannel::muhurta;
  notifications::ChannelTile* tile = page->tileFor(channel);
  ASSERT_NE(tile, nullptr);
  // The test does not switch the channel on itself; it relies on it being active from the start.
  ASSERT_TRUE(tile->isActive());
  const auto stored = [&] {
    const notifications::TimeOfDay t = container().read(notifications::notificationPreferencesProvider).timeFor(channel);
    return hm(t.hour, t.minute);
  };
  // The picker is a modal dialog of its own: the keys go in while it runs.
  const auto pickTyped = [&](const QString& typed, bool byReturn) {
    bool typedIn = false;
    // Queued before the click, because the click returns only when the dialog has closed. The
    // timer then fires in the dialog's own event loop, while the captured locals are still alive.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = nullptr;
      // The timer may fire before the dialog is up.
      waitUntil([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; });
      ASSERT_NE(dialog, nullptr);
      auto* field = dialog->findChild<widgets::TimeEntryField*>();
      ASSERT_NE(field, nullptr);
      waitUntil([&] { return field->lineEdit()->hasFocus(); });
      // Lets events queued behind the focus change run before the selection is checked.
      QCoreApplication::processEvents();
      ASSERT_TRUE(field->lineEdit()->hasSelectedText());
      typeKeys(typed);
      typedIn = true;
      if (byReturn) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      } else {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
      }
      // A dialog that stayed open is closed, and the test says so.
      if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseClick(page->tileFor(channel)->timeButton(), Qt::LeftButton);
    settle();
    // Stays false if the timer's work stopped at an assertion before the text was typed.
    EXPECT_TRUE(typedIn);
  };
  int i = 0;
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(t.text);
    // Odd entries confirm with Return, as in typeIntoPicker.
    pickTyped(QString::fromUtf8(t.text), i++ % 2);
    EXPECT_EQ(stored(), hm(t.hour, t.minute));
  }
  setLanguage("hi");
  ASSERT_TRUE(waitUntil([&] { return (page = shown<notifications::NotificationPage>()) != nullptr; }));
  pickTyped(QString::fromUtf8("6:10 अपराह्न"), true);
  EXPECT_EQ(stored(), "18:10");
}

}  // namespace
}  // namespace tarvano::real_app
