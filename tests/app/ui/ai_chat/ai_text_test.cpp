// What the user typed (a chart's name and place, a question) and what the
// AI server wrote (answers, report sections) shows as text on the chat
// screen and the detailed report.

#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

#include "../../accounts/fake_backend.h"
#include "ai_chat_ui_support.h"
#include "core/state/provider_container.h"
#include "features/ai_chat/report_sections.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/kundali_chat_provider.h"
#include "providers/ai/saved_chat_reports_provider.h"
#include "shown_as_text.h"
#include "time/clock.h"
#include "ui/ai_chat/detailed_report_widget.h"
#include "ui/ai_chat/kundali_chat_screen.h"

namespace tarvano::ai {
namespace {

using tarvano::test::markup;
using tarvano::test::showsAsText;

// Gives each test its own container, with an AI service config that points at the fake backend,
// and a window to hold the widget under test.
class AiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::prepareUi();
    const QString url = backend.url();
    const auto config = [this, url](providers::Ref& ref) {
      AiServiceConfig c;
      c.backendUrl = url;
      c.http = &http;
      c.clock = std::make_shared<SystemClock>();
      c.usageBox = ref.read(aiUsageBoxProvider);
      return c;
    };
    // Comes before either screen is built, so that the screen finds this config and AI switched
    // on. The config keeps a bare pointer to http.
    container.overrideWith(aiServiceConfigProvider, providers::Provider<AiServiceConfig>("c", config));
    container.notifier(aiEnabledProvider).setEnabled(true);
    window->resize(900, 900);
  }
  // Into the window, in a scroll area as the app shows it.
  void place(QWidget* w) {
    // Call this once per test: a QWidget keeps its first layout and refuses a second. The scroll
    // area takes ownership of w, so the tests create their widgets with a null parent and never
    // delete them.
    auto* layout = new QVBoxLayout(window.get());
    auto* scroll = new QScrollArea(window.get());
    scroll->setWidgetResizable(true);
    scroll->setWidget(w);
    layout->addWidget(scroll);
    window->show();
    test::settle();
  }

  // Destruction runs from the last member to the first: the window and its widgets go before the
  // container they use, and the container before the network manager its config points to.
  accounts::test::FakeBackend backend;
  QNetworkAccessManager http;
  providers::ProviderContainer container;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

TEST_F(AiTextTest, TheChatShowsTheChartsNameAndPlaceTheQuestionAndTheAnswerAsText) {
  // The markup goes into this mapped value, because delhiChart() hands the same static chart to
  // every caller.
  ai_chat::KundaliData kundali = ai_chat::mapToKundaliData(*test::delhiChart(), SystemClock());
  kundali.name = markup("Asha").toStdString();
  kundali.birthPlace = markup("Delhi").toStdString();
  auto* chat = new KundaliChatScreen(container, kundali, std::nullopt, {}, nullptr);
  place(chat);
  EXPECT_TRUE(showsAsText(chat, markup("Asha")));
  EXPECT_TRUE(showsAsText(chat, markup("Delhi")));
  KundaliChatState s;
  s.messages = {ai_chat::ChatMessage(markup("Question").toStdString(), "user", DateTime(2026, 3, 2, 9, 0)),
                ai_chat::ChatMessage(markup("Answer").toStdString(), "assistant", DateTime(2026, 3, 2, 9, 1))};
  // Setting the state directly shows a question and its answer without asking the server.
  chat->notifier().setState(std::move(s));
  test::settle();
  EXPECT_TRUE(showsAsText(chat, markup("Question")));
  EXPECT_TRUE(showsAsText(chat, markup("Answer")));
}

TEST_F(AiTextTest, ASavedDetailedReportShowsTheChartsNameAndItsSectionsAsText) {
  // The report widget takes the chart itself, so the marked-up name must be in the birth details
  // before the chart is computed.
  models::KundaliDetailModelFields birth = tarvano::test::delhiBirth();
  birth.name = markup("Asha").toStdString();
  const models::KundaliModelPtr chart = tarvano::test::computeChart(birth);
  const ai_chat::KundaliData kundali = ai_chat::mapToKundaliData(*chart, SystemClock());
  // The saved text keeps a report's order: header, one section (start marker, title line, body,
  // end piece), closing.
  std::string text;
  for (const auto& line : ai_chat::reportHeaderPieces(kundali)) text += line;
  const auto& first = ai_chat::reportSections().front();
  text += ai_chat::sectionStartMarker(first.title, first.houses) + ai_chat::sectionTitleLine(first.title) +
          markup("Body").toStdString() + ai_chat::sectionEndPiece();
  for (const auto& line : ai_chat::reportClosingPieces()) text += line;
  // The widget is given no key, so the report is stored under the one made from the same chart's
  // name and birth time, before the widget opens.
  const std::string key = ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime);
  ai_chat::upsertDetailedReport(*container.read(savedChatReportsBoxProvider), text, key, kundali.name,
                                "Detailed Report", SystemClock());
  auto* report = new DetailedReportWidget(container, chart, std::function<void()>(), nullptr);
  place(report);
  // Without sections the saved report was not picked up, and the text checks below would say
  // little.
  ASSERT_FALSE(report->sectionTitles().isEmpty());
  EXPECT_TRUE(showsAsText(report, "For " + markup("Asha")));
  EXPECT_TRUE(showsAsText(report, markup("Body")));
}

}  // namespace
}  // namespace tarvano::ai
