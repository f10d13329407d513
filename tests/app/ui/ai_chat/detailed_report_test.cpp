/*
 * Drives the detailed report block, the report history and a chart's saved reports list as real
 * widgets, against a fake HTTP backend and a store reached through one provider container. Tests
 * either write a report into the store or stream one from the backend, then open a screen on the
 * same container and read back its texts, rows and painted pixels. Provider changes reach the
 * widgets through the event loop, so a settle or a timed wait stands between an action and its
 * checks. Reports are found again by a key made from name and birth time, so the key used for
 * storing must match the one the screen looks up.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "../../accounts/fake_backend.h"
#include "ai_chat_ui_support.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_sections.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/detailed_report_provider.h"
#include "providers/ai/saved_chat_reports_provider.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "time/clock.h"
#include "ui/ai_chat/detailed_report_widget.h"
#include "common_widgets/card_list_view.h"
#include "common_widgets/card_rows_model.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/text_paint.h"
#include "ui/ai_chat/saved_report_screens.h"

namespace tarvano::ai {
namespace {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;
using accounts::test::waitUntil;

// One round of event handling can post further events, such as a layout request after a rebuild,
// so several rounds are run. The count is bounded: this does not wait for a network reply, for
// which the tests use waitUntil.
void settle() {
  for (int i = 0; i < 6; ++i) QApplication::processEvents();
}

models::KundaliModelPtr chart() { return test::delhiChart(); }

// A whole report text as the stream writes it.
std::string wholeReport(const ai_chat::KundaliData& k) {
  // Built from the same piece functions the app code offers, so the stored text keeps to the
  // current marker format. The start marker carries the title and houses; the end piece is what
  // lets the parser count a section as complete.
  std::string text;
  for (const auto& line : ai_chat::reportHeaderPieces(k)) text += line;
  for (const auto& s : ai_chat::reportSections()) {
    text += ai_chat::sectionStartMarker(s.title, s.houses) + ai_chat::sectionTitleLine(s.title) + "Body." +
            ai_chat::sectionEndPiece();
  }
  // The closing pieces come after the last section and mark the text as a finished report rather
  // than one cut off midway.
  for (const auto& line : ai_chat::reportClosingPieces()) text += line;
  return text;
}

// Members are destroyed in reverse order of declaration, and the tests lean on that: the window
// and its widgets go before the container they were built with, and the container goes before the
// network manager its configuration points to. Keep this order when adding members.
class DetailedReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Embedding requests are answered with status 500, so the report has to come through without a
    // usable query vector.
    backend.on("POST /functions/v1/embed_query", [](const FakeRequest&) { return FakeReply{500, "no"}; });
    const QString url = backend.url();
    // The override must be in place before open() builds a widget that reads the configuration.
    // The lambda runs later than SetUp, so it takes the local url by value; http is reached
    // through the fixture, which outlives the container.
    container.overrideWith(aiServiceConfigProvider, providers::Provider<AiServiceConfig>("c", [this, url](providers::Ref& ref) {
                             AiServiceConfig c;
                             c.backendUrl = url;
                             c.http = &http;
                             c.bookIndexAsset = tarvano::test::assetsDir() + "/book_index.db";
                             c.bookIndexCopy = tarvano::test::sandboxDir() + "/book_index_report.db";
                             c.clock = std::make_shared<SystemClock>();
                             c.usageBox = ref.read(aiUsageBoxProvider);
                             return c;
                           }));
    // The block is given chart() and not this struct. A test that reads
    // detailedReportProvider(kundali) sees the block's state only because both come from the same
    // chart and so name the same provider.
    kundali = ai_chat::mapToKundaliData(*chart(), SystemClock());
  }
  // Builds W with the container first, the given arguments next and the parent last, so a widget
  // opened here must have a constructor of that shape. The returned pointer is owned by the
  // window: the next open() or a window.reset() destroys it.
  template <class W, class... Args>
  W* open(Args&&... args) {
    window = std::make_unique<QWidget>();
    // The window counts as shown, so layout, focus and grabbing work, but nothing appears on the
    // desktop.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    // In a scroll area, as the app shows it: a window that grew with the
    // streamed text would repaint all of it on every piece.
    auto* scroll = new QScrollArea(window.get());
    // The widget follows the width of the viewport, which is why resizing the window is enough to
    // make a row narrower in a test.
    scroll->setWidgetResizable(true);
    auto* w = new W(container, std::forward<Args>(args)..., scroll);
    scroll->setWidget(w);
    layout->addWidget(scroll);
    window->resize(900, 900);
    window->show();
    settle();
    return w;
  }

  // Stands first so that it is destroyed last, after the objects that may still hold its address
  // or an open request to it.
  FakeBackend backend;
  QNetworkAccessManager http;
  providers::ProviderContainer container;
  std::unique_ptr<QWidget> window;
  ai_chat::KundaliData kundali;
};

TEST_F(DetailedReportTest, ASavedReportShowsWholeWithoutABanner) {
  // AI is switched on so that the missing request below is due to the saved report and not to the
  // switch.
  container.notifier(aiEnabledProvider).setEnabled(true);
  const std::string key = ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime);
  // Stored before the block is opened, under the key of the chart the block will show; with
  // another key the block would have no saved report to find.
  ai_chat::upsertDetailedReport(*container.read(savedChatReportsBoxProvider), wholeReport(kundali), key, kundali.name,
                                "Detailed Report", SystemClock());
  auto* block = open<DetailedReportWidget>(chart(), std::function<void()>());
  settle();
  // wholeReport writes one part for each entry of reportSections(), so all 13 titles must come
  // back from the parser.
  EXPECT_EQ(block->sectionTitles().size(), 13);
  EXPECT_EQ(block->bannerText(), "");
  EXPECT_TRUE(block->regenerateButton()->isEnabled());
  EXPECT_TRUE(backend.to("/functions/v1/ai_detailed_report").empty());
}

TEST_F(DetailedReportTest, AiOffOffersTheSwitchThenStreamsTheReport) {
  // The same reply serves each POST to this path. Its first event is cut inside the JSON string,
  // "Bo" in one chunk and "dy." in the next, so the reader has to join chunks up to the blank line
  // before it parses them. The message_stop event then ends that stream.
  backend.on("POST /functions/v1/ai_detailed_report", [](const FakeRequest&) {
    FakeReply r;
    r.chunks = {"data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"Bo", "dy.\"}}\n\n",
                "data: {\"type\":\"message_stop\"}\n\n"};
    return r;
  });
  auto* block = open<DetailedReportWidget>(chart(), std::function<void()>());
  // Nothing in the fixture turns AI on, so the block opens with the offer instead of starting a
  // request.
  EXPECT_TRUE(block->showsAiOffCard());
  // Pictures are written only when the environment names a folder; the checks do not depend on
  // them.
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/detailed_report_ai_off.png"));
  }
  window->findChild<QPushButton*>(QStringLiteral("detailedReportTurnOnAi"))->click();
  settle();
  EXPECT_FALSE(block->showsAiOffCard());
  // Looked at right after the click, while the report is still being written: the banner is empty
  // again once the report is complete.
  EXPECT_NE(block->bannerText().indexOf(QStringLiteral("of 13")), -1) << block->bannerText().toStdString();
  // The provider's state is polled rather than the widget, with up to 20 seconds for the whole run
  // of sections.
  ASSERT_TRUE(waitUntil([&] {
    return container.read(detailedReportProvider(kundali)).status == DetailedReportStatus::complete;
  }, 20000));
  // The state turns complete before the widget has handled the change, so the events are run once
  // more.
  settle();
  EXPECT_EQ(block->sectionTitles().size(), 13);
  EXPECT_EQ(block->bannerText(), "");
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/detailed_report_block.png"));
  }
  // Finished with its closing line: stored for the next opening.
  const std::string key = ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime);
  ASSERT_NE(ai_chat::findLatestDetailedReport(*container.read(savedChatReportsBoxProvider), key), nullptr);

  // The history lists it and finds it by the year of birth.
  window.reset();
  // The earlier window is gone by now, and block with it, so that pointer must not be used from
  // here on. The history reads the report from the store that the finished stream wrote to.
  auto* history = open<DetailedReportHistoryScreen>(SavedReportHooks{});
  settle();
  ASSERT_EQ(history->rowTexts().size(), 1);
  EXPECT_NE(history->rowTexts()[0].indexOf(QStringLiteral("Born 5 Jan 1990")), -1);
  history->search()->setText(QStringLiteral("1990"));
  EXPECT_EQ(history->rowTexts().size(), 1);
  // A query without a match leaves no rows, and the list then explains itself with the text
  // checked below.
  history->search()->setText(QStringLiteral("nobody"));
  EXPECT_EQ(history->rowTexts().size(), 0);
  EXPECT_EQ(history->emptyText(), "No reports match that name or date of birth.");
}

TEST_F(DetailedReportTest, BannerNumbers) {
  DetailedReportState s;
  // A fresh state has not started, so it stands at step 0.
  EXPECT_EQ(reportProgress(s).step, 0);
  s.status = DetailedReportStatus::streaming;
  // Streaming with no section parsed yet already counts as step 1 and takes the title of the first
  // planned section.
  EXPECT_EQ(reportProgress(s).step, 1);
  EXPECT_EQ(reportProgress(s).title, "PERSONALITY & ASCENDANT ANALYSIS");
  // Sections 0 and 1 are complete and the third is being written. The step names the section in
  // work, 3, while the percentage counts finished ones: 2 of 13 is 15.4, shown as 15.
  for (int i = 0; i < 3; ++i) s.parsed.sections.push_back({"S", {}, "", i < 2});
  EXPECT_EQ(reportProgress(s).step, 3);
  EXPECT_EQ(reportProgress(s).percent, 15);
  s.parsed.sections.assign(13, {"S", {}, "", true});
  // With the last of 13 still open, 12 of 13 is 92.3, shown as 92; the banner does not reach 100
  // before the final section ends.
  s.parsed.sections.back().complete = false;
  EXPECT_EQ(reportProgress(s).percent, 92);
}

TEST_F(DetailedReportTest, SavedReportsOfAChart) {
  const std::string key = ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime);
  auto* screen = open<SavedReportsScreen>(kundali, SavedReportHooks{});
  EXPECT_TRUE(screen->rowTitles().isEmpty());
  // Added through the notifier while the screen is already open, so the new row shows that the
  // list follows the provider and need not be reopened.
  container.notifier(savedChatReportsProvider(key))
      .addReport(ai_chat::handSavedReport("A report", key, kundali.name, DateTime(2026, 3, 2)));
  settle();
  EXPECT_EQ(screen->rowTitles(), QStringList{"A report (2026-03-02)"});
}

// A title from the AI's first line is shown as written, tags and all, in
// at most two lines; the chart's name stands in the app bar, and the row's
// icons are drawn, not emoji.
TEST_F(DetailedReportTest, ASavedReportRowShowsItsTitleAsPlainTextInTwoLines) {
  const std::string key = ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime);
  // The line grows to 21 + 30 × 34 = 1041 characters, far more than two lines can hold in the
  // narrow window below.
  std::string longLine = "<b>Career</b> outlook";
  for (int i = 0; i < 30; ++i) longLine += " with steady growth and new duties";
  container.notifier(savedChatReportsProvider(key))
      .addReport(ai_chat::handSavedReport(longLine, key, kundali.name, DateTime(2026, 3, 2)));
  auto* screen = open<SavedReportsScreen>(kundali, SavedReportHooks{});
  settle();
  ASSERT_EQ(screen->rowTitles().size(), 1);
  EXPECT_TRUE(screen->rowTitles()[0].startsWith(QStringLiteral("<b>Career</b> outlook"))) << screen->rowTitles()[0].toStdString();
  EXPECT_EQ(screen->appBar()->subtitle(), QString::fromStdString(kundali.name));
  EXPECT_EQ(screen->appBar()->title(), "History");

  // Narrow enough for the title to need more than two lines: it is painted
  // in two, the second cut, beside the drawn delete button.
  window->resize(300, 900);
  settle();
  const SavedReportRows& rows = screen->rows();
  const QRect title = rows.titleRect(0);
  ASSERT_GT(title.width(), 0);
  // Measures the row's own text again with the row's font and width. lineCountFor stops at
  // maxLines and reports through its second argument whether text was left over, so 2 lines with
  // cut set means the title really needed more room.
  widgets::WrappedText shown;
  shown.text = rows.model()->index(0).data(Qt::DisplayRole).toString();
  shown.font = rows.titleFont();
  shown.maxLines = 2;
  bool cut = false;
  EXPECT_EQ(shown.lineCountFor(title.width(), &cut), 2);
  EXPECT_TRUE(cut);
  // The rectangle may be no taller than two line spacings, or a third line could show.
  EXPECT_LE(title.height(), 2 * QFontMetrics(rows.titleFont()).lineSpacing());
  for (const QLabel* label : screen->findChildren<QLabel*>()) {
    EXPECT_FALSE(label->text().contains(QStringLiteral("📄"))) << label->text().toStdString();
  }
  const QRect del = rows.deleteButtonRect(0);
  EXPECT_TRUE(rows.rowRect(0).contains(del));
  EXPECT_GT(del.left(), title.right());
  // The trash can is painted there: the button's square is not blank.
  const QImage painted = rows.view()->viewport()->grab(del).toImage();
  bool inked = false;
  for (int y = 0; y < painted.height() && !inked; ++y) {
    for (int x = 0; x < painted.width() && !inked; ++x) inked = painted.pixelColor(x, y) != painted.pixelColor(0, 0);
  }
  EXPECT_TRUE(inked);
}

TEST_F(DetailedReportTest, TheHistoryShowsStoredTextAsWritten) {
  // A key is stored text: markup in it is shown, not obeyed.
  const std::string key = ai_chat::kundaliKeyFor("Asha", "<b>soon</b> & <i>later</i>");
  // The name given here differs from the one inside the key: the row takes the name from the
  // stored report and the birth text from the key. That birth text is no date, so it is shown
  // unchanged after "Born".
  ai_chat::upsertDetailedReport(*container.read(savedChatReportsBoxProvider), wholeReport(kundali), key, "Asha <u>",
                                "Detailed Report", SystemClock());
  auto* history = open<DetailedReportHistoryScreen>(SavedReportHooks{});
  settle();
  ASSERT_EQ(history->rowTexts().size(), 1);
  const QString plain = history->rowTexts()[0];
  EXPECT_TRUE(plain.contains(QStringLiteral("Born <b>soon</b> & <i>later</i>"))) << plain.toStdString();
  EXPECT_TRUE(plain.contains(QStringLiteral("Asha <u>"))) << plain.toStdString();
}

// An astrologer's history of many detailed reports: newest first, every row
// reached by the keys and read by a screen reader, Return opens the row the
// keys are on, Delete asks first and takes only that one away, and the
// search narrows the rows by name.
TEST_F(DetailedReportTest, EveryReportOfALongHistoryIsReachedByKeysReadAndOpened) {
  auto box = container.read(savedChatReportsBoxProvider);
  constexpr int kReports = 300;
  // A clock the test moves itself gives the reports distinct times one minute apart, so newest
  // first has a single right answer: Client 1299 on top, Client 1000 at the bottom.
  FixedClock clock(DateTime(2026, 3, 2, 10, 0, 0, 0));
  for (int i = 0; i < kReports; ++i) {
    const std::string name = "Client " + std::to_string(1000 + i);
    ai_chat::upsertDetailedReport(*box, wholeReport(kundali), ai_chat::kundaliKeyFor(name, "1990-01-05T05:30:00"), name,
                                  "Detailed Report", clock);
    clock.advance(Duration({.minutes = 1}));
  }
  std::vector<std::string> opened;
  auto* history = open<DetailedReportHistoryScreen>(
      SavedReportHooks{{}, [&opened](const models::SavedChatReportModelPtr& r) { opened.push_back(r->name); }});
  settle();
  ASSERT_EQ(history->rowTexts().size(), kReports);
  EXPECT_TRUE(history->rowTexts().front().startsWith(QStringLiteral("Client 1299, Born 5 Jan 1990")))
      << history->rowTexts().front().toStdString();

  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) {
    window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/report_history_rows.png"));
  }
  widgets::CardListView* view = history->rows().view();
  // A widget has keyboard focus only inside the active window, and this window never appears on
  // screen to be activated by the user.
  QApplication::setActiveWindow(window.get());
  // Starting in the search field and pressing Tab shows that the list comes next in the tab order.
  history->search()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(history->search(), Qt::Key_Tab);
  settle();
  ASSERT_TRUE(view->hasFocus());
  QTest::keyClick(view, Qt::Key_End);
  settle();
  ASSERT_EQ(view->currentIndex().row(), kReports - 1);
  // What a screen reader reads of the row and the list.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->text(QAccessible::Name), "Report History");
  // The count covers all 300 rows, including those scrolled out of view, so a screen reader is not
  // limited to what is painted.
  ASSERT_EQ(list->childCount(), kReports);
  QAccessibleInterface* last = list->child(kReports - 1);
  EXPECT_TRUE(last->text(QAccessible::Name).startsWith(QStringLiteral("Client 1000, Born 5 Jan 1990")))
      << last->text(QAccessible::Name).toStdString();
  EXPECT_FALSE(last->text(QAccessible::Description).isEmpty());
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }, 5000));
  // Comparing the whole vector also shows that Return opened the report once.
  EXPECT_EQ(opened, std::vector<std::string>{"Client 1000"});

  // Up moves from row 299, Client 1000, to row 298, Client 1001, which is the one Delete then asks
  // about.
  QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Delete);
  settle();
  widgets::DialogOverlay* confirm = nullptr;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // A closed overlay can still be among the children until it is deleted, so those are passed
    // over.
    if (auto* overlay = dynamic_cast<widgets::DialogOverlay*>(w); overlay && !overlay->isClosed()) confirm = overlay;
  }
  ASSERT_NE(confirm, nullptr);
  auto* yes = confirm->findChild<QAbstractButton*>(QStringLiteral("confirmButton"));
  ASSERT_NE(yes, nullptr);
  QTest::mouseClick(yes, Qt::LeftButton);
  settle();
  ASSERT_EQ(history->rowTexts().size(), kReports - 1);
  // The comma belongs to the search text: it ends the name, so a longer name starting the same way
  // would not match.
  EXPECT_FALSE(history->rowTexts().join('\n').contains(QStringLiteral("Client 1001,")));
  EXPECT_TRUE(history->rowTexts().back().startsWith(QStringLiteral("Client 1000,")));

  // Typed in lower case on purpose: the search ignores case.
  history->search()->setText(QStringLiteral("client 1250"));
  ASSERT_EQ(history->rowTexts().size(), 1);
  EXPECT_TRUE(history->rowTexts()[0].startsWith(QStringLiteral("Client 1250,")));
}

}  // namespace
}  // namespace tarvano::ai
