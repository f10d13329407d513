/*
 * Checks that an exception leaving a Qt event handler is caught by HostApplication and passed to
 * the installed handler, while the program goes on handling events. The fixture installs
 * recordError, which writes the message of each error to a shared list that the tests compare. The
 * tests need a HostApplication as the running application object.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <vector>

#include "eventually.h"
#include "host_application.h"

namespace veltrana {
namespace {

// Shared by recordError and the tests; SetUp clears it so that no test sees the errors of another.
std::vector<std::string> reported;

void recordError(const std::exception_ptr* error) {
  try {
    // Rethrowing is how the type behind the exception_ptr is recovered. Whatever is not a
    // std::exception has no message and is noted as "?".
    std::rethrow_exception(*error);
  } catch (const std::exception& e) {
    reported.emplace_back(e.what());
  } catch (...) {
    reported.emplace_back("?");
  }
}

// A widget whose own handlers throw and guard nothing.
class ThrowingWidget : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("key handler failed"); }
  void paintEvent(QPaintEvent*) override { throw std::runtime_error("paint failed"); }
};

class HostApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reported.clear();
    // The handler belongs to the whole process, so the earlier one is kept and put back in
    // TearDown, even when a test has set it to null.
    previous = HostApplication::eventErrorHandler();
    HostApplication::setEventErrorHandler(&recordError);
  }
  void TearDown() override { HostApplication::setEventErrorHandler(previous); }
  EventErrorHandler previous = nullptr;
};

TEST_F(HostApplicationTest, ErrorsEscapingEventHandlersReachTheHandlerAndTheProgramRunsOn) {
  // With a plain QApplication the exceptions below would not be caught, so the test stops here
  // first.
  ASSERT_NE(dynamic_cast<HostApplication*>(QCoreApplication::instance()), nullptr);

  // A button's slot.
  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, [] { throw std::logic_error("slot failed"); });
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);

  // A key and a paint event of a widget.
  ThrowingWidget widget;
  widget.resize(40, 40);
  // Only the key press throws; the release goes to the default handler, so one click adds one
  // entry.
  QTest::keyClick(&widget, Qt::Key_A);
  // Rendering the widget into a pixmap triggers its paint event at once, without showing it. A
  // shown widget could be painted more often and add further entries.
  widget.grab();

  // A timer's work.
  bool fired = false;
  QTimer::singleShot(0, [&] {
    // Set before the throw, as nothing after it would run.
    fired = true;
    throw std::runtime_error("timer failed");
  });
  // The timer fires only when the event loop turns, so its error has to be awaited before the list
  // is compared.
  ASSERT_EVENTUALLY(fired);

  const std::vector<std::string> expected = {"slot failed", "key handler failed", "paint failed", "timer failed"};
  // The whole list is compared, so an error that is lost, doubled or out of order fails the test.
  EXPECT_EQ(reported, expected);

  // The program still handles events after them.
  int clicks = 0;
  QPushButton other;
  QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });
  other.show();
  QTest::mouseClick(&other, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(HostApplicationTest, WithoutAHandlerTheErrorIsOnlyLogged) {
  // Takes out the handler that SetUp installed.
  HostApplication::setEventErrorHandler(nullptr);
  QPushButton button;
  bool ran = false;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    ran = true;
    throw 42;  // not even a std::exception
  });
  QTest::mouseClick(&button, Qt::LeftButton);
  // Shows that the slot did run, as an empty list alone would also fit a click that never arrived.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace veltrana
