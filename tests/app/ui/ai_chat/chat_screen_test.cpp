// The chat screen's message items through the real widgets: which actions
// stand under each kind of message, the flag that reports a reading with
// its question, the thinking bubble's phrases, and the rating moment at the
// end of a stream.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "../../accounts/fake_backend.h"
#include "ai_chat_ui_support.h"
#include "core/network/backend_client.h"
#include "core/state/provider_container.h"
#include "common_widgets/common_button.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_sections.h"
#include "features/ai_content_report/ai_content_report_repository.h"
#include "features/ai_content_report/report_ai_content_sheet.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/kundali_chat_provider.h"
#include "providers/ai/saved_chat_reports_provider.h"
#include "providers/auth_providers/account_cleanup.h"
#include "common_widgets/common_snack_bar.h"
#include "styles/app_colors.h"
#include "ui/ai_chat/chat_controls.h"
#include "providers/engagement/engagement_hooks.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/ai_chat/kundali_chat_screen.h"
#include "ui/ai_chat/streamed_bubble_text.h"

namespace tarvano::ai {
namespace {

using ai_chat::ChatMessage;
using accounts::test::waitUntil;

struct NotedMoments : engagement::RatingMoments {
  std::vector<engagement::RatingTrigger> noted;
  void note(QWidget*, engagement::RatingTrigger trigger, int) override { noted.push_back(trigger); }
};

ChatMessage message(const std::string& role, const std::string& content,
                    const std::function<void(ChatMessage&)>& flags = {}) {
  ChatMessage m(content, role, DateTime(2026, 3, 2, 9, 0));
  if (flags) flags(m);
  return m;
}

class ChatScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::prepareUi();
    container.overrideWith(aiServiceConfigProvider, providers::Provider<AiServiceConfig>("c", [](providers::Ref& ref) {
                             AiServiceConfig c;
                             c.clock = std::make_shared<SystemClock>();
                             c.usageBox = ref.read(aiUsageBoxProvider);
                             return c;
                           }));
    container.overrideWith(aiContentReportRepositoryProvider,
                           providers::Provider<std::shared_ptr<AiContentReportRepository>>("r", [this](providers::Ref&) {
                             return std::make_shared<AiContentReportRepository>([this] { return &client; },
                                                                                [](const std::string&) {});
                           }));
    container.overrideWith(engagement::ratingMomentsProvider,
                           providers::Provider<std::shared_ptr<engagement::RatingMoments>>(
                               "m", [this](providers::Ref&) { return moments; }));
    container.notifier(aiEnabledProvider).setEnabled(true);
    kundali = ai_chat::mapToKundaliData(*test::delhiChart(), SystemClock());
    openScreen();
  }
  // A new window with a new chat screen (built in the theme in force).
  void openScreen() {
    openWithoutSettling();
    test::settle();
  }
  // The same, shown but with nothing it started yet done.
  void openWithoutSettling() {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    chat = new KundaliChatScreen(container, kundali, std::nullopt, {}, window.get());
    layout->addWidget(chat);
    window->resize(900, 900);
    window->show();
  }
  void TearDown() override { window.reset(); }
  // Runs check on a new screen in the light theme, then in the dark one,
  // and leaves the light theme in force.
  void inBothThemes(const std::function<void(bool dark)>& check) {
    struct Restore {
      ~Restore() { styles::Styles::apply(styles::Styles().setWhiteTheme("en")); }
    } restore;
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(dark ? "dark" : "light");
      styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
      openScreen();
      check(dark);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  void show(std::vector<ChatMessage> messages, bool loading = false, bool streaming = false) {
    KundaliChatState s;
    s.messages = std::move(messages);
    s.isLoading = loading;
    s.isStreaming = streaming;
    chat->notifier().setState(std::move(s));
    test::settle();
  }
  // Waits for the glide that follows a change without a stream.
  bool glidedToEnd(QScrollBar* bar) {
    return waitUntil([&] {
      test::settle();
      const QVariantAnimation* glide = chat->endScroll();
      return bar->value() == bar->maximum() && (!glide || glide->state() != QAbstractAnimation::Running);
    });
  }
  template <class W>
  int count(const char* name = nullptr) const {
    return int(name ? chat->findChildren<W*>(QString::fromLatin1(name)).size() : chat->findChildren<W*>().size());
  }

  accounts::test::FakeBackend backend;
  QNetworkAccessManager http;
  network::BackendClient client{network::BackendSettings{backend.url(), "anon"}, &http};
  std::shared_ptr<NotedMoments> moments = std::make_shared<NotedMoments>();
  providers::ProviderContainer container;
  ai_chat::KundaliData kundali;
  std::unique_ptr<QWidget> window;
  KundaliChatScreen* chat = nullptr;
};

TEST_F(ChatScreenTest, EachKindOfMessageGetsItsOwnActions) {
  const std::string report = ai_chat::sectionStartMarker("CAREER", {10}) + "Rises." + ai_chat::sectionEndPiece();
  struct Case {
    const char* what;
    ChatMessage last;
    bool streaming;
    int flags, retries, continues, saves;
  };
  const Case cases[] = {
      {"answer", message("assistant", "Career rises."), false, 1, 0, 0, 0},
      {"remedies", message("assistant", "Wear a ruby.", [](ChatMessage& m) { m.isRemedies = true; }), false, 1, 0, 0, 0},
      {"report", message("assistant", report, [](ChatMessage& m) { m.isReport = true; }), false, 1, 0, 0, 1},
      {"error", message("assistant", "The service is busy.", [](ChatMessage& m) { m.isError = true; }), false, 0, 1, 0, 0},
      {"paused answer", message("assistant", "Half an", [](ChatMessage& m) { m.isPaused = true; }), false, 0, 0, 1, 0},
      {"paused report",
       message("assistant", report, [](ChatMessage& m) { m.isPaused = m.isReport = true; }), false, 0, 0, 1, 0},
      {"streaming answer", message("assistant", "Career"), true, 0, 0, 0, 0},
      {"white space only", message("assistant", "  \n"), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    show({message("user", "How is my career?"), c.last}, false, c.streaming);
    EXPECT_EQ(count<ReportAiContentCornerButton>(), c.flags) << c.what;
    EXPECT_EQ(count<QPushButton>("chatRetry"), c.retries) << c.what;
    EXPECT_EQ(count<QPushButton>("chatContinue"), c.continues) << c.what;
    EXPECT_EQ(count<QPushButton>("chatSaveReport"), c.saves) << c.what;
    const QString shown = chat->shownTexts().value(1);
    // A report never shows its markers; only the running stream its cursor.
    EXPECT_FALSE(shown.contains(QStringLiteral("SECTION_"))) << c.what;
    EXPECT_EQ(shown.contains(QStringLiteral("▌")), c.streaming) << c.what;
  }
}

// A detailed report reads in its bubble with bold section titles, not the
// stream's "--- TITLE ---" lines, and without runs of blank lines.
TEST_F(ChatScreenTest, AReportShowsItsTitlesAsHeadingsWithoutGaps) {
  std::string report = "\n\n";
  for (const char* title : {"PERSONALITY & ASCENDANT ANALYSIS", "REMEDIES & RECOMMENDATIONS"}) {
    report += ai_chat::sectionStartMarker(title, {1}) + "\n\n--- " + title + " ---\n\nA paragraph.\n\n\n\nAnother." +
              ai_chat::sectionEndPiece();
  }
  show({message("user", "Detailed report"), message("assistant", report, [](ChatMessage& m) { m.isReport = true; })});
  const QString shown = chat->shownTexts().value(1);
  EXPECT_FALSE(shown.contains(QStringLiteral("---"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("<b>REMEDIES &amp; RECOMMENDATIONS</b>"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("<br><br><br>"))) << shown.toStdString();
  EXPECT_FALSE(shown.startsWith(QStringLiteral("<br>"))) << shown.toStdString();
}

// The sign-in card and the interrupted-answer panel show every line of
// their wrapped texts at a wide and a narrow window; the suggestion chips
// scroll without a bar.
TEST_F(ChatScreenTest, PanelsShowEveryLineAndTheChipsHaveNoBar) {
  for (const int width : {1440, 390}) {
    SCOPED_TRACE(width);
    window->resize(width, 900);
    test::settle();
    show({message("user", "How is my career?"), message("assistant", std::string(ai_chat::kLoginRequired)),
          message("user", "And health?"),
          message("assistant", "Half an answer", [](ChatMessage& m) { m.isPaused = true; })});
    const auto panels = chat->findChildren<QWidget*>(QStringLiteral("chatPanel"));
    ASSERT_EQ(panels.size(), 2);
    for (QWidget* panel : panels) {
      EXPECT_LE(panel->width(), int(width * 0.8) + 1);
      for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (!label->wordWrap() || label->text().isEmpty()) continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        EXPECT_LE(QRect(label->mapTo(panel, QPoint(0, 0)), label->size()).bottom(), panel->rect().bottom())
            << label->text().toStdString();
      }
    }
  }
  show({});
  const auto chips = chat->findChildren<QScrollArea*>();
  bool found = false;
  for (QScrollArea* area : chips) {
    if (!area->widget() || area->widget()->objectName() != "chatSuggestions") continue;
    found = true;
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Every chip is as tall as it wants inside the row.
    for (QPushButton* chip : area->widget()->findChildren<QPushButton*>()) {
      EXPECT_GE(area->viewport()->height(), chip->geometry().bottom()) << chip->text().toStdString();
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(ChatScreenTest, TheFlagReportsTheAnswerWithItsQuestion) {
  backend.reply("POST /rest/v1/ai_content_reports", 201, "");
  show({message("user", "Will I go abroad?"), message("assistant", "**Yes**, after 2027.")});
  auto flags = chat->findChildren<ReportAiContentCornerButton*>();
  ASSERT_EQ(flags.size(), 1);
  QTest::mouseClick(flags[0], Qt::LeftButton);
  test::settle();
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ai_chat_report_sheet.png"));
  }
  auto* sheet = window->findChild<ReportAiContentSheet*>();
  ASSERT_TRUE(sheet);
  // Quoted as shown, without the bold marks; sent as written.
  EXPECT_EQ(sheet->excerptText(), "Yes, after 2027.");
  QTest::mouseClick(sheet->reasonOption(AiReportReason::inaccurate), Qt::LeftButton);
  QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !window->findChild<ReportAiContentSheet*>(); }));
  const auto row = backend.to("/rest/v1/ai_content_reports")[0].json();
  EXPECT_EQ(row["surface"], "chat_answer");
  EXPECT_EQ(row["question"], "Will I go abroad?");
  EXPECT_EQ(row["content_excerpt"], "**Yes**, after 2027.");
}

TEST_F(ChatScreenTest, TheThinkingBubbleWalksItsPhrasesUntilTheFirstPiece) {
  show({message("user", "Will my marriage last?"), message("assistant", "")}, true, true);
  EXPECT_EQ(chat->thinkingText(), "Studying the kundali chart…");
  EXPECT_TRUE(chat->thinkingTimer().isActive());
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ai_chat_thinking.png"));
  }
  QStringList seen{chat->thinkingText()};
  for (int tick = 0; tick < 8; ++tick) {
    QMetaObject::invokeMethod(&chat->thinkingTimer(), "timeout");
    seen << chat->thinkingText();
  }
  EXPECT_EQ(seen.mid(0, 6), thinkingPhrases(QStringLiteral("Will my marriage last?")));
  // The last phrase stays.
  EXPECT_EQ(seen.back(), "Composing your answer…");
  // Five ticks with a house hint reach the last phrase.
  EXPECT_EQ(seen.indexOf(QStringLiteral("Composing your answer…")), 5);
  show({message("user", "Will my marriage last?"), message("assistant", "It")}, false, true);
  EXPECT_EQ(chat->thinkingText(), "");
  EXPECT_FALSE(chat->thinkingTimer().isActive());
}

TEST_F(ChatScreenTest, ALongChatBuildsItsOlderItemsAsItIsScrolledUp) {
  const int total = 120;
  std::vector<ChatMessage> list;
  for (int i = 0; i < total; ++i) list.push_back(message(i % 2 ? "assistant" : "user", "Message " + std::to_string(i)));
  show(list);
  QScrollBar* bar = chat->findChild<QScrollArea*>()->verticalScrollBar();
  // Opened at the newest message, with only the newest ones built.
  ASSERT_LT(chat->shownTexts().size(), total);
  EXPECT_EQ(chat->shownTexts().back(), "Message 119");
  EXPECT_TRUE(glidedToEnd(bar));
  // At the top, older items come in above and the same messages stay in
  // view, until the first message is there.
  bar->setValue(0);
  test::settle();
  EXPECT_GT(bar->value(), 0);
  for (int guard = 0; guard < 20 && chat->shownTexts().size() < total; ++guard) {
    bar->setValue(0);
    test::settle();
  }
  const QStringList shown = chat->shownTexts();
  ASSERT_EQ(shown.size(), total);
  for (int i = 0; i < total; ++i) EXPECT_EQ(shown[i], QStringLiteral("Message %1").arg(i)) << i;
  // A new question goes in after all of them.
  list.push_back(message("user", "One more?"));
  show(list);
  EXPECT_EQ(chat->shownTexts().back(), "One more?");
  EXPECT_EQ(chat->shownTexts().size(), total + 1);
}

// Without a stream the list glides to its end: 200 ms, fast at first and
// slow at the end. The glide is driven by hand here, so a slow machine
// cannot finish it before it is looked at.
TEST_F(ChatScreenTest, WithoutAStreamTheListGlidesToItsEnd) {
  std::vector<ChatMessage> list;
  for (int i = 0; i < 24; ++i) list.push_back(message(i % 2 ? "assistant" : "user", "Message " + std::to_string(i)));
  show(list);
  QScrollBar* bar = chat->findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_TRUE(glidedToEnd(bar));
  ASSERT_GT(bar->maximum(), 200);
  bar->setValue(0);
  test::settle();
  ASSERT_EQ(chat->shownTexts().size(), list.size());
  list.push_back(message("user", "One more?"));
  show(list);
  QVariantAnimation* glide = chat->endScroll();
  ASSERT_NE(glide, nullptr);
  EXPECT_EQ(glide->duration(), 200);
  glide->pause();
  glide->setCurrentTime(0);
  EXPECT_EQ(bar->value(), 0);
  glide->setCurrentTime(100);
  const int half = bar->value();
  EXPECT_GT(half, bar->maximum() * 0.6);  // ease-out: most of the way at half time
  EXPECT_LT(half, bar->maximum());
  glide->setCurrentTime(200);
  EXPECT_EQ(bar->value(), bar->maximum());
  glide->stop();

  // While an answer streams the list jumps: no glide runs.
  list.push_back(message("assistant", "Yes"));
  bar->setValue(0);
  show(list, false, true);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_NE(glide->state(), QAbstractAnimation::Running);
}

TEST_F(ChatScreenTest, AStreamedPieceGrowsTheSameBubble) {
  const auto bubbleText = [this]() -> StreamedBubbleText* {
    const auto texts = chat->findChildren<StreamedBubbleText*>(QStringLiteral("chatBubbleText"));
    for (StreamedBubbleText* text : texts) {
      if (text->isVisible() && text->text().contains(QStringLiteral("Your career"))) return text;
    }
    return nullptr;
  };
  show({message("user", "Career?"), message("assistant", "Your career")}, false, true);
  const QPointer<StreamedBubbleText> label = bubbleText();
  ASSERT_TRUE(label);
  const int width = label->parentWidget()->width();
  show({message("user", "Career?"), message("assistant", "Your career rises **after 2027** with new work.")}, false,
       true);
  ASSERT_TRUE(label);
  EXPECT_EQ(bubbleText(), label.data());
  EXPECT_EQ(chat->shownTexts().value(1), "Your career rises <b>after 2027</b> with new work.<b> ▌</b>");
  EXPECT_GT(label->parentWidget()->width(), width);
  // The end of the stream: the finished answer with its flag, no cursor.
  show({message("user", "Career?"), message("assistant", "Your career rises.")});
  EXPECT_EQ(count<ReportAiContentCornerButton>(), 1);
  EXPECT_EQ(chat->shownTexts().value(1), "Your career rises.");
}

TEST_F(ChatScreenTest, AStreamShowsEveryPieceInOrderAndEndsAsTheSameAnswerShownWhole) {
  const std::string answer =
      "Your **tenth house** is strong.\nSaturn steadies work; Jupiter widens it.\n\n"
      "Expect a change of role in **mid-2027**, and patience   pays. " +
      std::string(40, 'x') + " The rest of the year is calm and the work grows step by step with care.";
  struct Case {
    const char* what;
    std::size_t piece;  // characters a piece
    int burst;          // pieces between two turns of the event loop
    std::function<void(ChatMessage&)> flags;
  };
  const Case cases[] = {
      {"a character a turn", 1, 1, {}},
      {"words a turn", 6, 1, {}},
      {"bursts of pieces", 3, 9, {}},
      {"remedies in bursts", 5, 4, [](ChatMessage& m) { m.isRemedies = true; }},
  };
  QScrollBar* bar = chat->findChild<QScrollArea*>()->verticalScrollBar();
  const auto bubbleOf = [this](const char* name) {
    const auto bubbles = chat->findChildren<QWidget*>(QString::fromLatin1(name));
    QWidget* last = nullptr;
    for (QWidget* b : bubbles) {
      if (b->isVisible()) last = b;
    }
    return last;
  };
  for (const Case& c : cases) {
    // Earlier messages fill the list beyond its height, so staying at the
    // bottom takes scrolling.
    std::vector<ChatMessage> list;
    for (int i = 0; i < 12; ++i) list.push_back(message(i % 2 ? "assistant" : "user", "Earlier message " + std::to_string(i)));
    list.push_back(message("user", "How is my career?"));
    list.push_back(message("assistant", "", c.flags));
    show(list, true, true);
    int pieces = 0;
    for (std::size_t n = c.piece; n < answer.size() + c.piece; n += c.piece) {
      list.back().content = answer.substr(0, n);
      KundaliChatState s;
      s.messages = list;
      s.isStreaming = true;
      chat->notifier().setState(std::move(s));
      if (++pieces % c.burst) continue;
      test::settle();
      const auto* text = chat->findChildren<StreamedBubbleText*>().value(0);
      ASSERT_NE(text, nullptr) << c.what;
      EXPECT_EQ(text->shown().toStdString(), list.back().content) << c.what;
      EXPECT_EQ(bar->value(), bar->maximum()) << c.what << " after " << n;
    }
    test::settle();
    EXPECT_EQ(chat->findChildren<StreamedBubbleText*>().value(0)->shown().toStdString(), answer) << c.what;
    EXPECT_EQ(bar->value(), bar->maximum()) << c.what;
    EXPECT_TRUE(chat->shownTexts().back().endsWith(QStringLiteral("<b> ▌</b>"))) << c.what;

    // The end of the stream, and the same answer shown whole in a chat
    // opened afresh.
    show(list);
    const QString ended = chat->shownTexts().back();
    const QImage endedBubble = bubbleOf("chatAssistantBubble")->grab().toImage();
    show({});
    show(list);
    EXPECT_EQ(chat->shownTexts().back(), ended) << c.what;
    EXPECT_FALSE(ended.contains(QStringLiteral("▌"))) << c.what;
    EXPECT_TRUE(bubbleOf("chatAssistantBubble")->grab().toImage() == endedBubble) << c.what;
    EXPECT_TRUE(glidedToEnd(bar)) << c.what;
  }
}

TEST_F(ChatScreenTest, AWrappedAnswerShowsItsLastLineAndBubblesFollowTheWindow) {
  const std::string answer =
      "Your tenth house is strong this year: Saturn steadies the work you do and Jupiter widens it, so a change "
      "of role around the middle of the year is likely. Patience pays, and the **last line** must stay in view.";
  show({message("user", "How is my career in the coming years, and what should I do about it?"),
         message("assistant", answer)});
  const auto bubbles = [this] {
    std::vector<QWidget*> out;
    for (QWidget* w : chat->findChildren<QWidget*>()) {
      if (w->isVisible() && (w->objectName() == "chatUserBubble" || w->objectName() == "chatAssistantBubble")) {
        out.push_back(w);
      }
    }
    return out;
  };
  const auto checkAt = [&](int width) -> int {
    window->resize(width, 900);
    test::settle();
    const QRect inside = window->rect();
    for (QWidget* bubble : bubbles()) {
      const QRect r(bubble->mapTo(window.get(), QPoint(0, 0)), bubble->size());
      EXPECT_TRUE(inside.contains(r)) << width << ": " << bubble->objectName().toStdString();
      auto* text = bubble->findChild<QLabel*>(QStringLiteral("chatBubbleText"));
      if (!text) {
        ADD_FAILURE() << "no text in " << bubble->objectName().toStdString();
        continue;
      }
      // The text is given the height its wrapped lines need at its width.
      EXPECT_EQ(text->height(), text->heightForWidth(text->width()))
          << width << " bubble " << bubble->width() << " text " << text->width() << " flag "
          << bubble->findChildren<ReportAiContentCornerButton*>().size();
      EXPECT_LE(text->geometry().bottom(), bubble->contentsRect().bottom()) << width;
    }
    return bubbles().back()->width();
  };
  const int wide = checkAt(1440);
  const int narrow = checkAt(390);
  EXPECT_LT(narrow, wide);
  EXPECT_LE(narrow, int(390 * 0.75));
  EXPECT_EQ(checkAt(1440), wide);
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    window->resize(390, 900);
    test::settle();
    window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ai_chat_wrapped_390.png"));
  }
}

// The two speakers' bubbles in light and dark, as painted: the theme's
// secondary colour and white trade places, the lower corner on the
// speaker's side is sharp (4) while the other is round (16), and the text
// runs at 1.4 lines.
TEST_F(ChatScreenTest, BubblesTakeTheThemesColoursAndPointAtTheirSpeaker) {
  inBothThemes([&](bool dark) {
    show({message("user", "How is my career?"),
          message("assistant", "Saturn steadies your work.\nJupiter widens it.\nPatience pays.")});
    const QColor secondary = styles::Styles::current().colorScheme.secondary;
    const QImage shot = window->grab().toImage();
    struct Side {
      const char* name;
      QColor ground, ink;
      bool user;
    };
    const Side sides[] = {
        {"chatUserBubble", dark ? QColor(Qt::white) : secondary, dark ? QColor(0x1C, 0x1B, 0x1F) : QColor(Qt::white), true},
        {"chatAssistantBubble", dark ? secondary : QColor(0xEE, 0xEE, 0xEE), dark ? QColor(Qt::white) : QColor(0, 0, 0, 222),
         false},
    };
    for (const Side& side : sides) {
      SCOPED_TRACE(side.name);
      auto* bubble = chat->findChild<QWidget*>(QString::fromLatin1(side.name));
      ASSERT_NE(bubble, nullptr);
      const QRect r(bubble->mapTo(window.get(), QPoint(0, 0)), bubble->size());
      const auto ground = [&](int x, int y) { return shot.pixelColor(x, y) == side.ground; };
      EXPECT_TRUE(ground(r.left() + 8, r.center().y()));
      // Two pixels in from each corner: inside a corner of 4, outside one of 16.
      EXPECT_EQ(ground(r.right() - 2, r.bottom() - 2), side.user);
      EXPECT_EQ(ground(r.left() + 2, r.bottom() - 2), !side.user);
      EXPECT_FALSE(ground(r.right() - 2, r.top() + 2));
      EXPECT_FALSE(ground(r.left() + 2, r.top() + 2));
      auto* text = bubble->findChild<QWidget*>(QStringLiteral("chatBubbleText"));
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->palette().color(QPalette::WindowText), side.ink);
    }
    // Three lines at 1.4 stand about 1.4 times as tall as at 1.
    auto* answer = chat->findChild<QWidget*>(QStringLiteral("chatAssistantBubble"))->findChild<QLabel*>(
        QStringLiteral("chatBubbleText"));
    QLabel plain(QStringLiteral("Saturn steadies your work.<br>Jupiter widens it.<br>Patience pays."));
    plain.setTextFormat(Qt::RichText);
    plain.setWordWrap(true);
    plain.setFont(answer->font());
    const double ratio = double(answer->heightForWidth(600)) / plain.heightForWidth(600);
    EXPECT_GT(ratio, 1.3);
    EXPECT_LT(ratio, 1.5);
  });
}

// A finished answer draws as a plain rich-text label of its text does, in
// both themes and at any width, taller than its lines (beside a tall flag)
// too; a selection in it shows, and it draws as before once it is gone.
TEST_F(ChatScreenTest, AFinishedAnswerDrawsAsALabelOfItsText) {
  const auto rendered = [](QWidget& w) {
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    w.render(&image);
    return image;
  };
  inBothThemes([&](bool) {
    show({message("user", "Career?"),
          message("assistant", "Saturn **steadies** your work.\nJupiter widens it, and a change of role around the "
                               "middle of the year is likely: स्वागत है। **गुरु** दसवें भाव में."),
          message("assistant", "Yes.")});
    for (QLabel* text : chat->findChildren<QLabel*>(QStringLiteral("chatBubbleText"))) {
      SCOPED_TRACE(text->text().toStdString());
      for (const QSize size : {text->size(), QSize(180, text->heightForWidth(180)), QSize(300, 90)}) {
        text->resize(size);
        QLabel label(text->text());
        label.setTextFormat(Qt::RichText);
        label.setWordWrap(true);
        label.setFont(text->font());
        label.setPalette(text->palette());
        label.resize(size);
        EXPECT_EQ(text->heightForWidth(size.width()), label.heightForWidth(size.width())) << size.width();
        EXPECT_TRUE(rendered(*text) == rendered(label)) << size.width() << "x" << size.height();
      }
      const QImage before = rendered(*text);
      text->setSelection(0, 3);
      EXPECT_FALSE(rendered(*text) == before);
      text->setSelection(0, 0);
      EXPECT_TRUE(rendered(*text) == before);
    }
  });
}

// The chart's line under the title and the question field's hint read at
// 4.5 to 1 on their grounds in both themes, as painted: the ground is the
// pixel left of the text, the ink the pixel farthest from it.
TEST_F(ChatScreenTest, TheChartLineAndTheFieldsHintReadInBothThemes) {
  inBothThemes([&](bool) {
    const QImage shot = window->grab().toImage();
    for (const char* name : {"chatChartLine", "chatInput"}) {
      SCOPED_TRACE(name);
      auto* w = chat->findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(w, nullptr);
      const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
      const QColor ground = shot.pixelColor(r.left() + 6, r.center().y());
      double best = 1;
      for (int y = r.top() + 2; y < r.bottom() - 1; ++y) {
        for (int x = r.left() + 6; x < std::min(r.right(), r.left() + 260); ++x) {
          best = std::max(best, styles::AppColors::contrast(shot.pixelColor(x, y), ground));
        }
      }
      EXPECT_GE(best, 4.5);
    }
  });
}

TEST_F(ChatScreenTest, TheSavedChipFollowsTheStoreAndEachChipShowsItsWork) {
  std::function<void(QString)> pdfDone;
  container.overrideWith(chatReportPdfSaverProvider, providers::Provider<ChatReportPdfSaver>("s", [&](providers::Ref&) {
                           return ChatReportPdfSaver([&](QWidget*, const std::string&, const DateTime&,
                                                         const ai_chat::KundaliData&, const std::string&,
                                                         std::function<void(QString)> done) { pdfDone = std::move(done); });
                         }));
  const std::string report = ai_chat::sectionStartMarker("CAREER", {10}) + "Rises." + ai_chat::sectionEndPiece();
  show({message("user", "Tell me about myself"), message("assistant", report, [](ChatMessage& m) { m.isReport = true; })});
  const auto save = [this] { return chat->findChild<ChatActionChip*>(QStringLiteral("chatSaveReport")); };
  ASSERT_NE(save(), nullptr);
  EXPECT_EQ(save()->text(), "Save");
  EXPECT_TRUE(save()->isEnabled());
  save()->click();
  test::settle();
  const std::string key = chat->notifier().kundaliKey();
  const auto stored = [&] { return container.read(savedChatReportsProvider(key)); };
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(save()->text(), "Saved");
  EXPECT_FALSE(save()->isEnabled());
  // Deleted elsewhere: the chip offers to save it again.
  container.notifier(savedChatReportsProvider(key)).deleteReport(stored()[0]->id);
  test::settle();
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(save()->text(), "Save");
  EXPECT_TRUE(save()->isEnabled());
  save()->click();
  test::settle();
  EXPECT_EQ(stored().size(), 1u);
  EXPECT_EQ(save()->text(), "Saved");

  // The PDF chip turns its ring until the document is saved.
  auto* pdf = chat->findChild<ChatActionChip*>(QStringLiteral("chatSaveReportPdf"));
  ASSERT_NE(pdf, nullptr);
  pdf->click();
  ASSERT_TRUE(pdfDone);
  EXPECT_TRUE(pdf->isBusy());
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ai_chat_report_actions.png"));
  }
  pdf->click();  // ignored while it works
  pdfDone(QStringLiteral("Saved to /home/a/report.pdf"));
  EXPECT_FALSE(pdf->isBusy());
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_EQ(widgets::CommonSnackBar::current()->message(), "Saved to /home/a/report.pdf");
}

// While an answer streams the keyboard focus stays in the question field:
// a typed space goes into it and presses no flag button; the question
// waits there until the answer ends.
TEST_F(ChatScreenTest, WhileAnAnswerStreamsTypingStaysInTheField) {
  QApplication::setActiveWindow(window.get());
  show({message("user", "How is my career?"), message("assistant", "It rises.")});
  chat->input()->setFocus();
  test::settle();
  show({message("user", "How is my career?"), message("assistant", "It rises."), message("user", "And health?"),
        message("assistant", "Health")},
       false, true);
  EXPECT_TRUE(chat->input()->isEnabled());
  EXPECT_FALSE(chat->sendButton()->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), chat->input());
  QTest::keyClicks(QApplication::focusWidget(), "next one");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  test::settle();
  EXPECT_EQ(window->findChild<ReportAiContentSheet*>(), nullptr);
  EXPECT_EQ(chat->input()->text(), "next one");
  EXPECT_EQ(chat->notifier().state().messages.size(), 4u);
}

TEST_F(ChatScreenTest, AQuestionSentWithAiOffIsAnsweredAndKept) {
  container.notifier(aiEnabledProvider).setEnabled(false);
  auto other = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(other.get());
  // As from the home page's Ask-AI bar.
  auto* off = new KundaliChatScreen(container, kundali, QStringLiteral("  How is my career?  "), {}, other.get());
  layout->addWidget(off);
  other->resize(900, 900);
  other->show();
  test::settle();
  EXPECT_TRUE(off->notifier().state().messages.empty());
  EXPECT_EQ(off->input()->text(), "How is my career?");
  EXPECT_NE(off->aiOffText().indexOf(QStringLiteral("not sent")), -1) << off->aiOffText().toStdString();
  EXPECT_FALSE(off->sendButton()->isEnabled());
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    other->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ai_chat_ai_off.png"));
  }
  // Turned on from the bar: the question is there to send.
  other->findChild<QPushButton*>(QStringLiteral("chatTurnOnAi"))->click();
  test::settle();
  EXPECT_EQ(off->aiOffText(), "");
  EXPECT_EQ(off->input()->text(), "How is my career?");
  EXPECT_TRUE(off->input()->isEnabled());
  EXPECT_TRUE(off->sendButton()->isEnabled());
  // The same screen in the dark theme, to look at.
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    styles::Styles::apply(styles::Styles().setDarkTheme("en"));
    container.notifier(aiEnabledProvider).setEnabled(false);
    auto dark = std::make_unique<QWidget>();
    auto* darkLayout = new QVBoxLayout(dark.get());
    auto* screen = new KundaliChatScreen(container, kundali, QStringLiteral("Will I go abroad?"), {}, dark.get());
    darkLayout->addWidget(screen);
    dark->resize(900, 700);
    dark->show();
    test::settle();
    screen->notifier().setState(KundaliChatState{{message("user", "Will I go abroad?"),
                                                  message("assistant", "**Yes**, after 2027.")}});
    test::settle();
    dark->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ai_chat_dark.png"));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  }
}

TEST(ThinkingPhrases, TheFirstMatchingRowGivesTheHint) {
  struct Case {
    std::optional<QString> question;
    QString hint;  // empty: none
  };
  const Case cases[] = {
      {std::nullopt, {}},
      {QStringLiteral("What is my life purpose?"), {}},
      {QStringLiteral("Will work affect my MARRIAGE?"), QStringLiteral("Checking the 7th house (marriage)…")},
      {QStringLiteral("Is my job stable?"), QStringLiteral("Checking the 10th house (career)…")},
      {QStringLiteral("Any children?"), QStringLiteral("Checking the 5th house (children)…")},
      {QStringLiteral("Financial luck"), QStringLiteral("Checking the 2nd & 11th houses (wealth)…")},
      {QStringLiteral("Studying abroad"), QStringLiteral("Checking the 5th house (education)…")},
      {QStringLiteral("Foreign lands"), QStringLiteral("Checking the 12th house (foreign travel)…")},
  };
  for (const Case& c : cases) {
    const QStringList phrases = thinkingPhrases(c.question);
    ASSERT_EQ(phrases.size(), c.hint.isEmpty() ? 5 : 6) << (c.question ? c.question->toStdString() : "none");
    if (!c.hint.isEmpty()) EXPECT_EQ(phrases[3], c.hint);
    EXPECT_EQ(phrases.back(), "Composing your answer…");
  }
}

// A chat kept on the device opens at its newest message: the stored text is
// read off the window's thread, the list stands empty meanwhile (not the
// invitation of a chat that has none), and only the newest items are built.
class StoredChatTest : public ChatScreenTest {
 protected:
  // The next screen opens on a chart of its own, whose conversation is
  // read from the store.
  void store(const std::vector<ChatMessage>& list, const std::string& name) {
    kundali.name = name;
    ai_chat::saveChatHistory(*container.read(chatHistoryBoxProvider),
                             ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime), list);
  }
  bool read() {
    return waitUntil([&] {
      test::settle();
      return !chat->notifier().state().historyLoading;
    });
  }
  bool invitationShown() const {
    for (QLabel* label : chat->findChildren<QLabel*>()) {
      if (label->isVisible() && label->text().startsWith(QStringLiteral("Ask anything about"))) return true;
    }
    return false;
  }
};

TEST_F(StoredChatTest, FiveThousandMessagesOpenAtTheLastOne) {
  std::vector<ChatMessage> list;
  for (int i = 0; i < 5000; ++i) {
    list.push_back(message(i % 2 ? "assistant" : "user", "Message " + std::to_string(i) + (i % 2 ? " **bold**" : "")));
  }
  store(list, "Long chat");
  openWithoutSettling();
  EXPECT_TRUE(chat->notifier().state().historyLoading);
  EXPECT_FALSE(invitationShown());
  ASSERT_TRUE(read());
  EXPECT_EQ(chat->notifier().state().messages.size(), 5000u);
  const QStringList shown = chat->shownTexts();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_LE(shown.size(), 30);
  EXPECT_EQ(shown.back(), "Message 4999 <b>bold</b>");
  EXPECT_FALSE(invitationShown());
  // At the end of the list, its last bubble in sight.
  QScrollArea* area = chat->findChild<QScrollArea*>();
  QScrollBar* bar = area->verticalScrollBar();
  ASSERT_TRUE(glidedToEnd(bar));
  EXPECT_GT(bar->maximum(), 0);
  QWidget* last = nullptr;
  for (QWidget* w : chat->findChildren<QWidget*>(QStringLiteral("chatAssistantBubble"))) {
    if (w->isVisible() && (!last || w->mapTo(area->viewport(), QPoint()).y() > last->mapTo(area->viewport(), QPoint()).y())) last = w;
  }
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(area->viewport()->rect().contains(QRect(last->mapTo(area->viewport(), QPoint()), last->size())));
  // Scrolled up, the messages before come in order.
  for (int guard = 0; guard < 3; ++guard) {
    bar->setValue(0);
    test::settle();
  }
  const QStringList more = chat->shownTexts();
  ASSERT_GT(more.size(), shown.size());
  EXPECT_EQ(more.back(), shown.back());
  const int from = 5000 - int(more.size());
  for (int k = 0; k < more.size(); ++k) {
    const int i = from + k;
    EXPECT_EQ(more[k], QStringLiteral("Message %1%2").arg(i).arg(i % 2 ? " <b>bold</b>" : "")) << k;
  }
}

TEST_F(StoredChatTest, AQuestionAskedWhileTheChatIsReadGoesAfterIt) {
  store({message("user", "Career?"), message("assistant", "Rises.")}, "Waiting chat");
  openWithoutSettling();
  ASSERT_TRUE(chat->notifier().state().historyLoading);
  // Signed out, the question is answered by the sign-in card.
  chat->notifier().ask("Marriage?");
  ASSERT_TRUE(read());
  test::settle();
  const auto& messages = chat->notifier().state().messages;
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].content, "Career?");
  EXPECT_EQ(messages[2].content, "Marriage?");
  EXPECT_EQ(messages[3].content, ai_chat::kLoginRequired);
}

TEST_F(StoredChatTest, AClearWhileTheChatIsReadKeepsNothingOfIt) {
  store({message("user", "Career?"), message("assistant", "Rises.")}, "Cleared chat");
  openWithoutSettling();
  ASSERT_TRUE(chat->notifier().state().historyLoading);
  chat->notifier().clearChat();
  EXPECT_FALSE(chat->notifier().state().historyLoading);
  for (int i = 0; i < 5; ++i) test::settle();
  EXPECT_TRUE(chat->notifier().state().messages.empty());
  EXPECT_TRUE(chat->shownTexts().isEmpty());
  EXPECT_TRUE(invitationShown());
  EXPECT_TRUE(container.read(chatHistoryBoxProvider)->isEmpty());
}

// Signing out while a long stored chat is read: the read that lands after
// the account's data went shows nothing and writes nothing back, and the
// open screen stands as a chat without messages.
TEST_F(StoredChatTest, ASignOutWhileTheChatIsReadKeepsNothingOfIt) {
  std::vector<ChatMessage> list;
  for (int i = 0; i < 3000; ++i) list.push_back(message(i % 2 ? "assistant" : "user", "Private " + std::to_string(i)));
  store(list, "Signed out chat");
  openWithoutSettling();
  ASSERT_TRUE(chat->notifier().state().historyLoading);
  EXPECT_TRUE(accounts::clearSignedOutAccountData(container).empty());
  ASSERT_TRUE(read());
  for (int i = 0; i < 5; ++i) test::settle();
  EXPECT_TRUE(chat->notifier().state().messages.empty());
  EXPECT_TRUE(chat->shownTexts().isEmpty());
  EXPECT_TRUE(invitationShown());
  EXPECT_TRUE(container.read(chatHistoryBoxProvider)->isEmpty()) << "the ended session's chat was written back";
}

TEST_F(StoredChatTest, AStoredTextThatCannotBeReadIsSetAsideAndTheChatOpensEmpty) {
  kundali.name = "Damaged chat";
  const std::string key = ai_chat::chatHistoryBoxKey(ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime));
  const auto box = container.read(chatHistoryBoxProvider);
  box->put(storage::BoxKey(key), storage::Value(std::string("[{\"role\": 5}]")));
  openWithoutSettling();
  ASSERT_TRUE(read());
  EXPECT_TRUE(chat->notifier().state().messages.empty());
  EXPECT_TRUE(invitationShown());
  EXPECT_FALSE(box->containsKey(storage::BoxKey(key)));
  bool kept = false;
  for (const auto& v : box->values()) kept = kept || (v.is<std::string>() && v.as<std::string>() == "[{\"role\": 5}]");
  EXPECT_TRUE(kept);
}

// A screen reader reads each message with who said it, the running answer
// as it grows.
TEST_F(ChatScreenTest, AScreenReaderReadsEachMessageWithItsSender) {
  const auto spoken = [this] {
    QStringList names;
    for (QWidget* text : chat->findChildren<QWidget*>(QStringLiteral("chatBubbleText"))) {
      if (!text->isVisible()) continue;
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(text);
      names << (face ? face->text(QAccessible::Name) : QString());
    }
    return names;
  };
  show({message("user", "How is my career?"), message("assistant", "It **rises** after 2027."),
        message("assistant", "Wear a ruby.", [](ChatMessage& m) { m.isRemedies = true; })});
  EXPECT_EQ(spoken(), (QStringList{"You: How is my career?", "AI astrologer: It rises after 2027.",
                                   "AI astrologer: Remedies. Wear a ruby."}));
  // A finished answer's words can be selected for copying.
  QLabel* answer = nullptr;
  for (QLabel* text : chat->findChildren<QLabel*>(QStringLiteral("chatBubbleText"))) {
    if (text->isVisible() && text->text().contains(QStringLiteral("rises"))) answer = text;
  }
  ASSERT_NE(answer, nullptr);
  answer->setSelection(3, 5);
  EXPECT_EQ(answer->selectedText(), "rises");
  show({message("user", "Marriage?"), message("assistant", "In")}, false, true);
  EXPECT_EQ(spoken().value(1), "AI astrologer: In");
  show({message("user", "Marriage?"), message("assistant", "In **2028**, with")}, false, true);
  EXPECT_EQ(spoken().value(1), "AI astrologer: In 2028, with");
}

TEST_F(ChatScreenTest, TheEndOfEachStreamIsARatingMoment) {
  show({message("user", "Career?"), message("assistant", "")}, true, true);
  show({message("user", "Career?"), message("assistant", "Good")}, false, true);
  EXPECT_TRUE(moments->noted.empty());
  show({message("user", "Career?"), message("assistant", "Good")});
  // The remedies stream that follows ends in a second moment.
  std::vector<ChatMessage> withRemedies{message("user", "Career?"), message("assistant", "Good"),
                                        message("assistant", "Ruby", [](ChatMessage& m) { m.isRemedies = true; })};
  show(withRemedies, false, true);
  show(withRemedies);
  // An idle change (a saved report, a cleared chat) is none.
  show({});
  EXPECT_EQ(moments->noted, (std::vector<engagement::RatingTrigger>(2, engagement::RatingTrigger::aiChatCompleted)));
}

}  // namespace
}  // namespace tarvano::ai
