// A mantra's name as its user typed it, through the app's own start-up:
// typed into the editor of the jaap library, saved, and opened in the
// counter, whose title shows it whole in its tooltip as plain text, and a
// reader hears it as typed.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

#include "common_widgets/common_button.h"
#include "real_app_fixture.h"
#include "shown_as_text.h"
#include "ui/services/custom_mantra_screen.h"
#include "ui/services/jaap_counter_screen.h"

namespace tarvano::real_app {
namespace {

void click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  settle();
}

class PlainTooltipsTest : public RealAppTest {};

TEST_F(PlainTooltipsTest, ATypedMantraNameShowsInTheCountersTooltipAsTyped) {
  const QString name = QStringLiteral("<h1>Ganesh</h1> <img src=\"file:///nowhere.png\"> & Co");
  start();
  finishFirstRun();
  go(QStringLiteral("/jaap-mantra"));
  QWidget* add = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (add = window->findChild<QWidget*>(QStringLiteral("addMantraCard"))) != nullptr; }));
  click(add);
  services::CustomMantraScreen* editor = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (editor = shown<services::CustomMantraScreen>()) != nullptr; }));
  QTest::keyClicks(editor->nameField(), name);
  QTest::keyClicks(editor->textField(), QStringLiteral("Om Gam Ganapataye Namah"));
  click(editor->saveButton());

  QWidget* row = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    row = shown<services::CustomMantraScreen>() ? nullptr : window->findChild<QWidget*>(QStringLiteral("customMantraRow"));
    return row != nullptr && row->isVisible();
  }));
  click(row);
  services::JaapCounterScreen* counter = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (counter = shown<services::JaapCounterScreen>()) != nullptr; }));
  auto* title = counter->findChild<QLabel*>(QStringLiteral("counterTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), name);
  EXPECT_EQ(test::hoveredToolTip(title), name);
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(title);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->text(QAccessible::Name), name);
  EXPECT_EQ(reader->text(QAccessible::Description), name);
  QToolTip::hideText();
}

}  // namespace
}  // namespace tarvano::real_app
