/*
 * Presses the buttons and types into the rating prompt sheet, then checks the outcome held by the
 * service, the rows a fake backend received, and counters bumped by the close and store callbacks.
 * The fixture presents one sheet over a shown window before each test, so a test starts at the
 * question. Yes leads to the store, No to a feedback step whose send goes to the backend, and Not
 * now just closes. Because sending finishes later, the feedback tests wait for the result instead
 * of checking at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QTest>

#include "eventually.h"
#include "../../accounts/fake_backend.h"
#include "../shell/shell_test_support.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "core/network/backend_client.h"
#include "features/app_rating/app_feedback_repository.h"
#include "features/app_rating/rating_prompt_sheet.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "storage/memory_box.h"
#include "time/clock.h"
#include "typed_text_question.h"

namespace tarvano::engagement {
namespace {

using routing::test::settle;

// Members are destroyed in reverse order, and the declarations rely on it: the client is built
// from the backend's address and the network manager, so both come first, while the window, which
// holds the sheet, goes before the service, repository and client the sheet works with.
class RatingSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    routing::test::loadEnglish();
    window.resize(900, 800);
    window.show();
    RatingPromptService::Platform platform;
    platform.currentVersion = [] { return std::string("1.0.0"); };
    platform.openStorePage = [this] { ++storeOpened; };
    service = std::make_shared<RatingPromptService>(box, std::make_shared<FixedClock>(DateTime(2026, 3, 1)), platform);
    feedback = std::make_shared<AppFeedbackRepository>([this] { return &client; }, [](const std::string&) {});
    presentRatingPromptSheet(&window, RatingTrigger::kundaliViewed, service, feedback, [this] { ++closed; });
    settle();
    sheet = window.findChild<RatingPromptSheet*>();
    // A fatal failure in SetUp skips the test body, so no test goes on with a null sheet.
    ASSERT_TRUE(sheet);
  }

  RatingOutcome outcome() const { return service->state().outcome; }

  accounts::test::FakeBackend backend;
  QNetworkAccessManager http;
  network::BackendClient client{network::BackendSettings{backend.url(), "anon"}, &http};
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox("rating_prompt");
  std::shared_ptr<RatingPromptService> service;
  std::shared_ptr<AppFeedbackRepository> feedback;
  QWidget window;
  RatingPromptSheet* sheet = nullptr;
  int closed = 0;
  int storeOpened = 0;
};

TEST_F(RatingSheetTest, YesRecordsTheReviewAndOpensTheStore) {
  routing::test::saveShot(window.grab().toImage(), "rating_sheet_ask.png");
  QTest::mouseClick(sheet->yesButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(outcome(), RatingOutcome::reviewed);
  EXPECT_EQ(storeOpened, 1);
  EXPECT_EQ(closed, 1);
}

// Bars across the middle of the panel's top, above the heading: the drag
// handle and nothing else.
TEST_F(RatingSheetTest, OneDragHandleTopsTheSheet) {
  auto* overlay = window.findChild<widgets::BottomSheetOverlay*>();
  ASSERT_TRUE(overlay);
  const QImage panel = overlay->panel()->grab().toImage();
  // The grabbed image is in device pixels while widget positions are logical, so logical distances
  // are scaled: 2 down is row 4 at a ratio of 2.
  const qreal dpr = panel.devicePixelRatio();
  const int x = int(panel.width() / 2);
  const QRgb ground = panel.pixel(x, int(2 * dpr));
  const QPoint heading = sheet->mapTo(overlay->panel(), QPoint(0, 0));
  int bars = 0;
  bool inBar = false;
  for (int y = 0; y < int((heading.y() + 20) * dpr); ++y) {
    const QRgb c = panel.pixel(x, y);
    // Ink is a summed channel difference above 30, so faint shading passes as ground: grey 245 on
    // grey 250 differs by 15, grey 200 by 150.
    const bool ink = qAbs(qRed(c) - qRed(ground)) + qAbs(qGreen(c) - qGreen(ground)) + qAbs(qBlue(c) - qBlue(ground)) > 30;
    // Counts only the step from ground to ink, so a handle several rows thick is one bar.
    if (ink && !inBar) ++bars;
    inBar = ink;
  }
  EXPECT_EQ(bars, 1);
}

TEST_F(RatingSheetTest, NotNowRecordsNothing) {
  QTest::mouseClick(sheet->notNowButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(outcome(), RatingOutcome::none);
  EXPECT_EQ(closed, 1);
}

TEST_F(RatingSheetTest, FeedbackIsCheckedSentOnceAndThanked) {
  backend.reply("POST /rest/v1/app_feedback", 201, "");
  QTest::mouseClick(sheet->noButton(), Qt::LeftButton);
  EXPECT_EQ(sheet->step(), RatingPromptSheet::Step::feedback);
  // The No press alone already counts as declined; feedback that gets through later replaces that
  // outcome.
  EXPECT_EQ(outcome(), RatingOutcome::declined);

  // Spaces alone are refused before any request is made.
  QTest::keyClicks(sheet->feedbackField(), "   ");
  QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
  EXPECT_TRUE(sheet->errorLabel()->isVisible());
  EXPECT_EQ(sheet->errorLabel()->text(), "Please write a few words first.");
  EXPECT_TRUE(backend.requests.empty());

  // The three spaces are still in the field, so the text now has blanks at both ends, and the row
  // must arrive trimmed.
  QTest::keyClicks(sheet->feedbackField(), "The chart is slow ");
  QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
  // The second press while sending does nothing.
  QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
  EXPECT_FALSE(sheet->errorLabel()->isVisible());
  ASSERT_EVENTUALLY_EQ(closed, 1);
  const auto rows = backend.to("/rest/v1/app_feedback");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].json()["message"], "The chart is slow");
  EXPECT_EQ(rows[0].json()["trigger"], "kundali_viewed");
  EXPECT_TRUE(rows[0].json()["user_id"].is_null());
  EXPECT_EQ(rows[0].json()["platform"], "linux");
  EXPECT_EQ(outcome(), RatingOutcome::feedbackSent);
}

TEST_F(RatingSheetTest, AFailedSendSaysSoAndCanBeSentAgain) {
  backend.reply("POST /rest/v1/app_feedback", 500, R"({"message":"down"})");
  QTest::mouseClick(sheet->noButton(), Qt::LeftButton);
  QTest::keyClicks(sheet->feedbackField(), "Please add Tamil");
  QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
  ASSERT_EVENTUALLY(sheet->errorLabel()->isVisible());
  routing::test::saveShot(window.grab().toImage(), "rating_sheet_failed.png");
  EXPECT_EQ(sheet->errorLabel()->text(),
            "Your feedback could not be sent. Please check your connection and try again.");
  // The failure leaves the outcome of the No press, the open sheet and the typed text, so a second
  // press can send the same words.
  EXPECT_EQ(outcome(), RatingOutcome::declined);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(sheet->feedbackField()->toPlainText(), "Please add Tamil");

  backend.reply("POST /rest/v1/app_feedback", 201, "");
  QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
  ASSERT_EVENTUALLY_EQ(closed, 1);
  EXPECT_EQ(outcome(), RatingOutcome::feedbackSent);
  // Both attempts are counted, the failed one included.
  EXPECT_EQ(backend.to("/rest/v1/app_feedback").size(), 2u);
}

// Escape or a click beside the sheet asks before it throws typed feedback
// away; with nothing typed it closes at once.
TEST_F(RatingSheetTest, TypedFeedbackIsNotThrownAwayByOneKey) {
  // A widget has keyboard focus only within the active window, and the focus check further down
  // depends on that.
  QApplication::setActiveWindow(&window);
  QTest::mouseClick(sheet->noButton(), Qt::LeftButton);
  settle();
  QPlainTextEdit* field = sheet->feedbackField();
  field->setFocus();
  settle();
  QTest::keyClicks(field, "The chart is slow");
  tarvano::test::pressEscape();
  ASSERT_NE(tarvano::test::typedTextQuestion(&window), nullptr);
  EXPECT_EQ(closed, 0);
  // Answering false keeps the sheet, its text and the field's focus; answering true, further down,
  // lets it close.
  tarvano::test::answerTypedTextQuestion(&window, false);
  settle();
  EXPECT_EQ(tarvano::test::typedTextQuestion(&window), nullptr);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(field->toPlainText(), "The chart is slow");
  EXPECT_TRUE(field->hasFocus());
  tarvano::test::pressEscape();
  tarvano::test::answerTypedTextQuestion(&window, true);
  settle();
  EXPECT_EQ(closed, 1);
}

TEST_F(RatingSheetTest, EscapeWithNothingTypedClosesAtOnce) {
  QApplication::setActiveWindow(&window);
  QTest::mouseClick(sheet->noButton(), Qt::LeftButton);
  // The field is focused but empty, which is the one thing that spares the user the question.
  sheet->feedbackField()->setFocus();
  settle();
  tarvano::test::pressEscape();
  settle();
  EXPECT_EQ(tarvano::test::typedTextQuestion(&window), nullptr);
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace tarvano::engagement
