#include <QKeyEvent>

#include "common_widgets/keyboard_focus.h"
#include "kundali_test_support.h"

// A chart entered with the keyboard alone: the form takes the typing when it
// opens, a Tab pressed out of habit after a segment that moved on by itself
// does not skip a field, the suggestion lists take the arrows and Return,
// and Return on the create button makes the chart.
namespace tarvano::kundali::test {
namespace {

class KundaliKeyboardTest : public KundaliUiTest {
 protected:
  void SetUp() override {
    KundaliUiTest::SetUp();
    widgets::KeyboardFocus::install();
  }

  static QWidget* focused() { return QApplication::focusWidget(); }

  // Keys go where the focus is, as the keyboard sends them.
  static void type(const QString& text) {
    for (const QChar c : text) {
      ASSERT_TRUE(focused());
      QTest::keyClick(focused(), c.toLatin1());
    }
  }
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(focused());
    QTest::keyClick(focused(), key, modifiers);
    settle();
  }
};

TEST_F(KundaliKeyboardTest, AChartTypedWithKeysAloneGetsTheTypedValues) {
  showPage();
  settle();
  KundaliForm* form = page->firstForm();
  EXPECT_EQ(focused(), form->nameField()->lineEdit()) << "the page opens with the name field focused";

  type("Asha");
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), form->dayField()->lineEdit());
  // Day and month move on by themselves; the Tabs typed after them stay.
  type("15");
  press(Qt::Key_Tab);
  type("08");
  press(Qt::Key_Tab);
  type("1990");
  press(Qt::Key_Tab);
  type("10");
  press(Qt::Key_Tab);
  type("30");
  press(Qt::Key_Tab);
  const KundaliFormData& data = page->personalKundaliData();
  EXPECT_EQ(data.dobController->text(), "15/08/1990");
  EXPECT_EQ(form->hourField()->text(), "10");
  EXPECT_EQ(form->minuteField()->text(), "30");
  // The minutes moved on to AM/PM; Tab goes on through the other half and
  // the clock to the country.
  ASSERT_TRUE(focused() == form->amButton() || focused() == form->pmButton() || focused() == form->clockButton());
  for (int i = 0; i < 3 && focused() != form->countryField()->field()->lineEdit(); ++i) press(Qt::Key_Tab);
  ASSERT_EQ(focused(), form->countryField()->field()->lineEdit());

  // The country list: down and back up to the first row, then Return.
  type("n");
  widgets::SuggestionPopup* countries = form->countryField()->popup();
  ASSERT_TRUE(countries->isOpen());
  ASSERT_GE(countries->rows().size(), 2u);
  press(Qt::Key_Down);
  EXPECT_EQ(countries->highlighted(), 1);
  press(Qt::Key_Up);
  const QString firstCountry = countries->rows().at(0).title;
  press(Qt::Key_Return);
  EXPECT_FALSE(countries->isOpen());
  EXPECT_EQ(form->countryField()->field()->text(), firstCountry);
  waitForCities();
  // Picking keeps the keyboard on the country; Tab goes on to the place.
  ASSERT_EQ(focused(), form->countryField()->field()->lineEdit());
  press(Qt::Key_Tab);
  ASSERT_EQ(focused(), form->placeField()->field()->lineEdit());

  // The place list: Escape closes it, typing opens it again, Return takes
  // the best match and the keyboard stays on the place; Tab goes on to
  // Create past the form's own button (add a place).
  type("Pun");
  widgets::SuggestionPopup* places = form->placeField()->popup();
  ASSERT_TRUE(places->isOpen());
  press(Qt::Key_Escape);
  EXPECT_FALSE(places->isOpen());
  type("e");
  ASSERT_TRUE(places->isOpen());
  press(Qt::Key_Return);
  EXPECT_EQ(form->placeField()->field()->text(), "Pune");
  ASSERT_EQ(focused(), form->placeField()->field()->lineEdit());
  for (int i = 0; i < 4 && focused() != page->createButton(); ++i) press(Qt::Key_Tab);
  ASSERT_EQ(focused(), page->createButton());
  ASSERT_TRUE(widgets::KeyboardFocus::ring()) << "the focused button shows its focus";

  press(Qt::Key_Return);
  ASSERT_EQ(pushed, std::vector<QString>{"/kundali/reports"});
  ASSERT_TRUE(engineInput());
  EXPECT_EQ(engineInput()->name, "Asha");
  EXPECT_EQ(engineInput()->country, firstCountry.toStdString());
  EXPECT_EQ(engineInput()->city, "Pune");
  EXPECT_EQ(engineInput()->dob, "15/08/1990");
}

TEST_F(KundaliKeyboardTest, TabAndShiftTabAfterAnAutoAdvance) {
  showPage();
  settle();
  KundaliForm* form = page->firstForm();
  form->dayField()->setFocus(Qt::TabFocusReason);
  type("15");
  ASSERT_EQ(focused(), form->monthField()->lineEdit());
  // Shift+Tab goes back one field as usual.
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), form->dayField()->lineEdit());
  // Typed in without waiting, the segments fill in order with no Tab.
  form->dayField()->lineEdit()->clear();
  type("150819901030");
  EXPECT_EQ(page->personalKundaliData().dobController->text(), "15/08/1990");
  EXPECT_EQ(form->hourField()->text(), "10");
  EXPECT_EQ(form->minuteField()->text(), "30");
  // Only the first Tab in an auto-entered empty field stays; a second one
  // moves on, and a field the user walked into with Tab is left by Tab.
  form->hourField()->setFocus(Qt::TabFocusReason);
  form->hourField()->lineEdit()->clear();
  form->minuteField()->lineEdit()->clear();
  type("11");
  ASSERT_EQ(focused(), form->minuteField()->lineEdit());
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), form->minuteField()->lineEdit());
  press(Qt::Key_Tab);
  EXPECT_NE(focused(), form->minuteField()->lineEdit());
}

}  // namespace
}  // namespace tarvano::kundali::test
