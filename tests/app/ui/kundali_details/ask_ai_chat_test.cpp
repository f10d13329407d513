// One question asked from the chart details page's "Ask AI" through the
// real chat screen, its answer streamed from a fake AI server; and a
// detailed report that breaks in its seventh section and is resumed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>

#include "../../accounts/fake_backend.h"
#include "details_fixture.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_section_parser.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/detailed_report_provider.h"
#include "providers/ai/kundali_chat_provider.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/load_recovery.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "time/clock.h"
#include "ui/ai_chat/kundali_chat_screen.h"
#include "ui/kundali_details/widgets/kundali_details_header.h"
#include "features/kundali_details/details_inputs.h"
#include "ui/kundali_details/kundali_details_page.h"

namespace tarvano::ai {
namespace {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;

QByteArray delta(const std::string& text) {
  return QByteArray::fromStdString("data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"" +
                                   text + "\"}}\n\n");
}
const QByteArray kStop = "data: {\"type\":\"message_stop\"}\n\n";

// The events of a text, cut into pieces at awkward places: inside
// "data: ", inside a UTF-8 character, several events in one piece.
std::vector<QByteArray> awkward(const std::vector<std::string>& pieces) {
  QByteArray all = "event: message_start\ndata: {\"type\":\"message_start\"}\n\n";
  for (const auto& p : pieces) all += delta(p);
  all += kStop;
  std::vector<QByteArray> chunks;
  for (int at = 0; at < all.size(); at += 7) chunks.push_back(all.mid(at, 7));
  return chunks;
}

class AskAiChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::prepareDetailsUi();
    backend.on("POST /functions/v1/embed_query", [](const FakeRequest&) {
      std::string values = "[";
      for (int i = 0; i < 256; ++i) values += (i ? ",0." : "0.") + std::to_string(i % 7 + 1);
      return FakeReply{200, QByteArray::fromStdString("{\"values\":" + values + "]}")};
    });
    container = std::make_unique<providers::ProviderContainer>();
    container->overrideWith(kundali::clockProvider,
                            providers::Provider<std::shared_ptr<const Clock>>("clockProvider", [](providers::Ref&) {
                              return std::make_shared<const FixedClock>(DateTime::utc(2026, 3, 2, 9, 41, 37));
                            }));
    container->overrideWith(accounts::isLoggedInProvider, providers::Provider<bool>("l", [](providers::Ref&) { return true; }));
    container->overrideWith(aiTokenProvider, providers::Provider<TokenProvider>("t", [](providers::Ref&) {
                              return TokenProvider([] { return std::optional<QString>(QStringLiteral("tok")); });
                            }));
    const QString url = backend.url();
    container->overrideWith(aiServiceConfigProvider,
                            providers::Provider<AiServiceConfig>("c", [this, url](providers::Ref& ref) {
                              AiServiceConfig c;
                              c.backendUrl = url;
                              c.http = &http;
                              c.bookIndexAsset = test::assetsDir() + "/book_index.db";
                              c.bookIndexCopy = test::sandboxDir() + "/book_index.db";
                              c.clock = std::make_shared<SystemClock>();
                              c.usageBox = ref.read(aiUsageBoxProvider);
                              c.devLog = [this](const std::string& line) { log.push_back(line); };
                              return c;
                            }));
    // "Ask AI" opens the chat screen in a window of its own.
    container->overrideWith(kundali_details::detailsPageServicesProvider,
                            providers::Provider<kundali_details::DetailsPageServices>([this](providers::Ref&) {
                              kundali_details::DetailsPageServices s;
                              s.noteChartOpened = [](providers::ProviderContainer&) {};
                              if (autoStart) s.autoStartDetailedReport = autoStartDetailedReport;
                              s.openChat = [this](QWidget*, const models::KundaliModelPtr& chart) {
                                chatWindow = std::make_unique<QWidget>();
                                auto* layout = new QVBoxLayout(chatWindow.get());
                                chat = new KundaliChatScreen(*container, ai_chat::mapToKundaliData(*chart, SystemClock()),
                                                             std::nullopt, {}, chatWindow.get());
                                layout->addWidget(chat);
                                chatWindow->resize(800, 900);
                                chatWindow->show();
                              };
                              return s;
                            }));
    container->notifier(aiEnabledProvider).setEnabled(true);
    container->notifier(kundali::personalKundaliProvider).setState(test::detailsChart());
    container->notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
  }
  void TearDown() override {
    chatWindow.reset();
    window.reset();
    container.reset();
  }

  KundaliChatScreen* openChatFromDetails() {
    window = std::make_unique<QWidget>();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    auto* page = new kundali_details::KundaliDetailsPage(*container, window.get());
    layout->addWidget(page);
    window->resize(1280, 800);
    window->show();
    test::settle();
    page->header()->askAiButton()->click();
    test::settle();
    return chat;
  }

  ai_chat::KundaliData kundali() { return ai_chat::mapToKundaliData(*test::detailsChart(), SystemClock()); }
  bool waitIdle() {
    return accounts::test::waitUntil([&] {
      const auto& s = chat->notifier().state();
      return !s.busy() && !s.messages.empty();
    });
  }

  FakeBackend backend;
  QNetworkAccessManager http;
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<QWidget> chatWindow;
  KundaliChatScreen* chat = nullptr;
  std::vector<std::string> log;
  // The details page starts the chart's detailed report as the app does.
  bool autoStart = false;
};

TEST_F(AskAiChatTest, AQuestionFromTheDetailsPageStreamsItsAnswer) {
  int answers = 0;
  backend.on("POST /functions/v1/ai_report", [&](const FakeRequest& r) {
    FakeReply reply;
    ++answers;
    const auto body = r.json();
    EXPECT_EQ(body["stream"], true);
    EXPECT_EQ(r.header("authorization"), "Bearer tok");
    reply.chunks = answers == 1 ? awkward({"Your **career** ", "rises — स्वागत ", "है."})
                                : awkward({"**1. Gemstone:** Yellow Sapphire"});
    return reply;
  });
  ASSERT_NE(openChatFromDetails(), nullptr);
  chat->input()->setText(QStringLiteral("How is my career?"));
  QTest::mouseClick(chat->sendButton(), Qt::LeftButton);
  // A second press while it runs sends nothing.
  chat->input()->setText(QStringLiteral("How is my career?"));
  QTest::mouseClick(chat->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(accounts::test::waitUntil([&] { return answers == 2 && !chat->notifier().state().busy(); }));
  const auto& messages = chat->notifier().state().messages;
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1].content, "Your **career** rises — स्वागत है.");
  EXPECT_TRUE(messages[2].isRemedies);
  test::settle();
  const QStringList shown = chat->shownTexts();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown[1].contains(QStringLiteral("<b>career</b>"))) << shown[1].toStdString();
  EXPECT_EQ(backend.to("/functions/v1/ai_report").size(), 2u);
  // The conversation is kept for the next opening of the chat.
  const auto stored = ai_chat::loadChatHistory(*container->read(chatHistoryBoxProvider),
                                               chat->notifier().kundaliKey(), DateTime(), {});
  EXPECT_EQ(stored.size(), 3u);
  EXPECT_EQ(ai_chat::readAiUsage(*container->read(aiUsageBoxProvider)).chatQueries, 2);
  test::saveScreen(chatWindow.get(), QStringLiteral("ai_chat_answer"));
}

// An answer cut short, then Continue pressed while the server is down: the
// paused answer says the server is not answering, and continues by itself
// once the server is back.
TEST_F(AskAiChatTest, AContinueWhileTheServerIsDownSaysSoAndContinuesWhenItReturns) {
  container->read(providers::loadRecoveryProvider)->setProbeDelaysMs(50, 200);
  int answers = 0;
  backend.on("POST /functions/v1/ai_report", [&](const FakeRequest&) {
    FakeReply reply;
    // The first answer breaks off without its stop event.
    reply.chunks = ++answers == 1 ? std::vector<QByteArray>{delta("Your career ")} : awkward({"rises steadily."});
    return reply;
  });
  ASSERT_NE(openChatFromDetails(), nullptr);
  chat->input()->setText(QStringLiteral("How is my career?"));
  QTest::mouseClick(chat->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(waitIdle());
  ASSERT_TRUE(chat->notifier().state().messages.back().isPaused);
  test::settle();
  backend.stop();
  auto* cont = chat->findChild<QPushButton*>(QStringLiteral("chatContinue"));
  ASSERT_NE(cont, nullptr);
  QTest::mouseClick(cont, Qt::LeftButton);
  QLabel* why = nullptr;
  ASSERT_TRUE(accounts::test::waitUntil([&] {
    why = chat->findChild<QLabel*>(QStringLiteral("chatContinueFailure"));
    return why && why->isVisible() && !chat->notifier().state().busy();
  }));
  EXPECT_EQ(why->text(),
            QStringLiteral("The server is not answering right now. This loads again by itself as soon as it answers."));
  EXPECT_TRUE(chat->notifier().state().messages.back().isPaused);
  ASSERT_TRUE(backend.start());
  ASSERT_TRUE(accounts::test::waitUntil([&] {
    const auto& s = chat->notifier().state();
    return !s.busy() && !s.messages.empty() && !s.messages.back().isPaused &&
           s.messages.back().content.find("rises steadily.") != std::string::npos;
  }));
  EXPECT_EQ(answers, 2);
  test::settle();
  EXPECT_EQ(chat->findChild<QLabel*>(QStringLiteral("chatContinueFailure")), nullptr);
}

TEST_F(AskAiChatTest, AReportBrokenInItsSeventhSectionResumesThere) {
  int sections = 0;
  bool failSeventh = true;
  std::vector<std::string> asked;
  backend.on("POST /functions/v1/ai_detailed_report", [&](const FakeRequest& r) {
    ++sections;
    const std::string block = r.json()["system"][1]["text"];
    asked.push_back(block.substr(block.find("SECTION TO WRITE — section "), 45));
    if (failSeventh && block.find("section 7 of 13") != std::string::npos) {
      failSeventh = false;
      return FakeReply{500, R"({"error":"overloaded"})"};
    }
    FakeReply reply;
    reply.chunks = awkward({"Analysis of this part."});
    return reply;
  });
  ASSERT_NE(openChatFromDetails(), nullptr);
  QPushButton* first = nullptr;
  for (auto* b : chat->findChildren<QPushButton*>(QStringLiteral("chatSuggestion"))) {
    if (!first) first = b;
  }
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(first, Qt::LeftButton);
  ASSERT_TRUE(waitIdle());
  ai_chat::ChatMessage paused = chat->notifier().state().messages.back();
  EXPECT_TRUE(paused.isPaused);
  EXPECT_TRUE(paused.isReport);
  EXPECT_EQ(paused.resumeFromSection, 6);
  EXPECT_EQ(ai_chat::countCompletedReportSections(paused.content), 6);
  test::settle();
  auto* cont = chat->findChild<QPushButton*>(QStringLiteral("chatContinue"));
  ASSERT_NE(cont, nullptr);
  QTest::mouseClick(cont, Qt::LeftButton);
  ASSERT_TRUE(accounts::test::waitUntil([&] {
    const auto& s = chat->notifier().state();
    return !s.busy() && !s.messages.back().isPaused && sections >= 14;
  }));
  const ai_chat::ChatMessage done = chat->notifier().state().messages.back();
  EXPECT_FALSE(done.isPaused);
  const ai_chat::ParsedReport parsed = ai_chat::parseReport(done.content);
  ASSERT_EQ(parsed.sections.size(), 13u);
  for (const auto& s : parsed.sections) EXPECT_TRUE(s.complete) << s.title;
  EXPECT_EQ(parsed.sections[6].title, "MARRIAGE & RELATIONSHIPS");
  // The resumed run asked from the seventh section on, not from the start.
  ASSERT_EQ(asked.size(), 14u);
  EXPECT_NE(asked[7].find("section 7 of 13"), std::string::npos);
  EXPECT_NE(asked[13].find("section 13 of 13"), std::string::npos);
  EXPECT_NE(ai_chat::findLatestDetailedReport(*container->read(savedChatReportsBoxProvider),
                                              chat->notifier().kundaliKey()),
            nullptr);
}

TEST_F(AskAiChatTest, AFailedReportIsNotStartedAgainBySwitchingSectionsKindOrChart) {
  int requests = 0;
  backend.on("POST /functions/v1/ai_detailed_report", [&](const FakeRequest&) {
    ++requests;
    return FakeReply{500, R"({"error":"overloaded"})"};
  });
  autoStart = true;
  window = std::make_unique<QWidget>();
  window->setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(window.get());
  layout->addWidget(new kundali_details::KundaliDetailsPage(*container, window.get()));
  window->resize(1280, 800);
  window->show();
  const auto status = [&] { return container->read(detailedReportProvider(kundali())).status; };
  ASSERT_TRUE(accounts::test::waitUntil([&] { return status() == DetailedReportStatus::error; }));
  const int afterFailure = requests;
  EXPECT_GE(afterFailure, 1);
  // Three sections, the kind and back, and the chart recomputed.
  for (const auto section : {kundali::KundaliDetailsType::general, kundali::KundaliDetailsType::navamansh,
                             kundali::KundaliDetailsType::yoga}) {
    container->notifier(kundali::kundaliDetailsTypeProvider).setState(section);
    test::settle();
  }
  container->notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::matchMaking);
  test::settle();
  container->notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
  test::settle();
  container->notifier(kundali::personalKundaliProvider).setState(test::detailsChart());
  test::settle();
  QTest::qWait(300);
  test::settle();
  EXPECT_EQ(requests, afterFailure);
  EXPECT_EQ(status(), DetailedReportStatus::error);
}

}  // namespace
}  // namespace tarvano::ai
