// The phone's booking page, a full-window form: Escape with typed text
// asks before it throws the text away, as the desktop dialog does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "diary_screen_support.h"
#include "typed_text_question.h"
#include "ui/calendar_crm/diary_screens.h"

namespace tarvano::calendar_crm::test {
namespace {

TEST(PhoneBookingPage, EscapeAsksBeforeItThrowsTypedTextAway) {
  loadTexts();
  DiaryHarness h;
  QWidget window;
  window.resize(390, 800);
  QWidget* page = createPoojaDiaryPageMobile(h.container, {}, &window);
  page->resize(window.size());
  window.show();
  QApplication::setActiveWindow(&window);

  // Nothing typed: Escape closes the page at once.
  click(find<QPushButton>(&window, "addBookingFab"));
  ASSERT_NE(find(&window, "bookingFormPage"), nullptr);
  find<QLineEdit>(&window, "clientField")->setFocus();
  tarvano::test::pressEscape();
  EXPECT_EQ(tarvano::test::typedTextQuestion(&window), nullptr);
  EXPECT_EQ(find(&window, "bookingFormPage", 300), nullptr);

  click(find<QPushButton>(&window, "addBookingFab"));
  QWidget* form = find(&window, "bookingFormPage");
  ASSERT_NE(form, nullptr);
  auto* client = find<QLineEdit>(&window, "clientField");
  client->setFocus();
  QTest::keyClicks(client, "Mrs Iyer");
  tarvano::test::pressEscape();
  ASSERT_NE(tarvano::test::typedTextQuestion(&window), nullptr);
  // Keep editing: the page, its text and the focus stay.
  tarvano::test::pressEscape();
  EXPECT_EQ(tarvano::test::typedTextQuestion(&window), nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(client->text(), "Mrs Iyer");
  EXPECT_TRUE(waitUntil([&] { return client->hasFocus(); }));
  // Discard: gone, nothing stored.
  tarvano::test::pressEscape();
  tarvano::test::answerTypedTextQuestion(&window, true);
  EXPECT_EQ(find(&window, "bookingFormPage", 300), nullptr);
  const BookingList* list = h.container.read(poojaBookingProvider).valueOrNull();
  EXPECT_TRUE(!list || list->empty());
}

}  // namespace
}  // namespace tarvano::calendar_crm::test
