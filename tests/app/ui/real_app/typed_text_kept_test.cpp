// What a person typed into a form is not thrown away by one key, through
// the app's own start-up and screens: Escape (or a click beside the form)
// on a form with typed text asks first, as the delete confirmation does;
// Keep editing leaves the form and its text with the focus back in the
// field, Discard closes it. A form with nothing typed closes at once.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "features/calendar_crm/pooja_diary.h"
#include "features/kundali_form/add_custom_place_dialog.h"
#include "features/kundali_form/kundali_form.h"
#include "real_app_fixture.h"
#include "ui/kundali/kundali_page.h"

namespace tarvano::real_app {
namespace {

class TypedTextKeptTest : public RealAppTest {
 protected:
  QString text(const char* key) const { return widgets::translated(QLatin1String(key), window.get()); }
  widgets::DialogOverlay* question(int limitMs = 3000) {
    return named<widgets::DialogOverlay>(QStringLiteral("discardTypedTextDialog"), limitMs);
  }
  // Escape where the focus is.
  void escape() {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Escape);
    settle();
  }
  // The question is asked over the form with its texts; Keep editing
  // (Escape in it) leaves the form, the text and the focus in the field.
  void expectAskedAndKept(QWidget* form, QWidget* field, const std::function<QString()>& typed, const QString& want) {
    widgets::DialogOverlay* ask = question();
    ASSERT_NE(ask, nullptr) << "no question before the typed text went";
    auto* title = ask->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), text("discard_typed_title"));
    EXPECT_EQ(ask->findChild<QAbstractButton*>(QStringLiteral("cancelButton"))->text(), text("discard_typed_keep"));
    EXPECT_EQ(ask->findChild<QAbstractButton*>(QStringLiteral("confirmButton"))->text(), text("discard_typed_discard"));
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(waitUntil([&] { QWidget* f = QApplication::focusWidget(); return f && ask->isAncestorOf(f); }))
        << "the question does not hold the focus";
    escape();
    EXPECT_EQ(question(300), nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(typed(), want);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }))
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
  }
};

TEST_F(TypedTextKeptTest, ANewBookingWithTypedTextAsksBeforeEscapeOrAClickBesideItThrowsItAway) {
  start(1440, 900);
  QApplication::setActiveWindow(window.get());
  finishFirstRun();
  go(QStringLiteral("/calendar-crm"));
  // Nothing typed: Escape closes the form at once.
  clickIt(named<QAbstractButton>(QStringLiteral("newBookingButton")));
  QWidget* form = named(QStringLiteral("bookingFormDialog"));
  ASSERT_NE(form, nullptr);
  auto* name = named<QLineEdit>(QStringLiteral("poojaNameField"));
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
  escape();
  EXPECT_EQ(question(300), nullptr);
  EXPECT_EQ(named(QStringLiteral("bookingFormDialog"), 300), nullptr);

  // Typed: Escape asks; keeping goes on where it was.
  clickIt(named<QAbstractButton>(QStringLiteral("newBookingButton")));
  form = named(QStringLiteral("bookingFormDialog"));
  name = named<QLineEdit>(QStringLiteral("poojaNameField"));
  ASSERT_TRUE(form && name);
  ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
  QTest::keyClicks(name, "Ganesh Puja");
  escape();
  expectAskedAndKept(form, name, [&] { return name->text(); }, QStringLiteral("Ganesh Puja"));
  // A click on the dim ground beside the card asks as well.
  QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(5, 5));
  settle();
  ASSERT_NE(question(), nullptr);
  escape();
  EXPECT_TRUE(form->isVisible());
  // Discard throws it away, and nothing is stored.
  escape();
  widgets::DialogOverlay* ask = question();
  ASSERT_NE(ask, nullptr);
  clickIt(ask->findChild<QAbstractButton*>(QStringLiteral("confirmButton")));
  EXPECT_EQ(named(QStringLiteral("bookingFormDialog"), 500), nullptr);
  const calendar_crm::BookingList* list = container().read(calendar_crm::poojaBookingProvider).valueOrNull();
  EXPECT_TRUE(!list || list->empty());

  // A picked time is as much a draft as a typed text.
  clickIt(named<QAbstractButton>(QStringLiteral("newBookingButton")));
  clickIt(named<QAbstractButton>(QStringLiteral("timeField")));
  ASSERT_NE(named(QStringLiteral("diaryTimePicker")), nullptr);
  QTest::keyClicks(QApplication::focusWidget(), "4:30p");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  ASSERT_EQ(named(QStringLiteral("diaryTimePicker"), 300), nullptr);
  named<QLineEdit>(QStringLiteral("clientField"))->setFocus();
  escape();
  ask = question();
  ASSERT_NE(ask, nullptr);
  clickIt(ask->findChild<QAbstractButton*>(QStringLiteral("confirmButton")));

  // A saved booking opened and left unchanged closes at once.
  clickIt(named<QAbstractButton>(QStringLiteral("newBookingButton")));
  name = named<QLineEdit>(QStringLiteral("poojaNameField"));
  ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
  QTest::keyClicks(name, "Satyanarayan");
  clickIt(named<QAbstractButton>(QStringLiteral("saveButton")));
  ASSERT_EQ(named(QStringLiteral("bookingFormDialog"), 500), nullptr);
  clickIt(named<QAbstractButton>(QStringLiteral("findBookingButton")));
  QTest::keyClicks(QApplication::focusWidget(), "Satya");
  settle();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(question(300), nullptr) << "a search is no draft";
}

TEST_F(TypedTextKeptTest, TheCustomPlaceAndTheServiceListAskBeforeEscapeThrowsTypedTextAway) {
  start(1440, 900);
  QApplication::setActiveWindow(window.get());
  finishFirstRun();
  go(QStringLiteral("/kundali"));
  kundali::KundaliPage* page = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (page = shown<kundali::KundaliPage>()) != nullptr && page->firstForm(); }));
  // A search for a place is no draft: Escape closes.
  clickIt(page->firstForm()->addPlaceButton());
  kundali::AddCustomPlaceDialog* place = shown<kundali::AddCustomPlaceDialog>();
  ASSERT_NE(place, nullptr);
  place->searchBox()->setFocus();
  QTest::keyClicks(place->searchBox(), "Pune");
  escape();
  EXPECT_EQ(question(300), nullptr);
  EXPECT_EQ(shown<kundali::AddCustomPlaceDialog>(), nullptr);
  // A typed place is.
  clickIt(page->firstForm()->addPlaceButton());
  place = shown<kundali::AddCustomPlaceDialog>();
  ASSERT_NE(place, nullptr);
  place->cityBox()->setFocus();
  QTest::keyClicks(place->cityBox(), "Hampi");
  escape();
  expectAskedAndKept(place, place->cityBox(), [&] { return place->cityBox()->text(); }, QStringLiteral("Hampi"));
  escape();
  widgets::DialogOverlay* ask = question();
  ASSERT_NE(ask, nullptr);
  clickIt(ask->findChild<QAbstractButton*>(QStringLiteral("confirmButton")));
  EXPECT_EQ(shown<kundali::AddCustomPlaceDialog>(), nullptr);

  // The diary's list of services: a name being added.
  go(QStringLiteral("/calendar-crm"));
  clickIt(named<QAbstractButton>(QStringLiteral("newBookingButton")));
  clickIt(named<QAbstractButton>(QStringLiteral("manageListLink")));
  QWidget* list = named(QStringLiteral("poojaNameListOverlay"));
  ASSERT_NE(list, nullptr);
  auto* add = named<QLineEdit>(QStringLiteral("addNameField"));
  ASSERT_NE(add, nullptr);
  add->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(add, "Rudrabhishek");
  escape();
  expectAskedAndKept(list, add, [&] { return add->text(); }, QStringLiteral("Rudrabhishek"));
}

}  // namespace
}  // namespace tarvano::real_app
