/*
 * Drives the AI usage page in a window that never reaches the display, and checks two text helpers
 * of the chat screen. Each page test opens the page on its own container, clicks the page's
 * controls or writes to the usage box behind its back, and compares the page's texts with what the
 * boxes hold. Changes reach the page through the event loop, so a test lets events run between a
 * change and the check of it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

#include "common_widgets/dialogs.h"
#include "features/ai_chat/ai_store.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "providers/ai/ai_settings_providers.h"
#include "core/state/provider_container.h"
#include "ui/ai_chat/ai_usage_page.h"
#include "ui/ai_chat/kundali_chat_screen.h"

namespace tarvano::ai {
namespace {

// Several rounds, since handling one event can post another. Objects waiting in deleteLater() may
// outlive this, as processEvents() outside a running event loop leaves them alone.
void settle() {
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// The static local loads the translations once per process, however many tests open the page.
void loadTexts() {
  static const bool loaded = [] {
    localization::FolderAssetReader reader(test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    return true;
  }();
  (void)loaded;
}

class AiUsagePageTest : public ::testing::Test {
 protected:
  // Texts are loaded before the page is built. The window owns the page, so the returned pointer
  // is good until the next open() or the end of the test.
  AiUsagePage* open() {
    loadTexts();
    window = std::make_unique<QWidget>();
    // Qt treats the window as shown, so visibility checks and show events work, but nothing
    // appears on the display.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    auto* page = new AiUsagePage(container, {}, window.get());
    layout->addWidget(page);
    window->resize(700, 900);
    window->show();
    settle();
    return page;
  }
  // Looks for a button of the open dialog. A closed dialog may still be a hidden child of the
  // window with buttons of the same name, so hidden matches are skipped; null means none is
  // showing.
  QAbstractButton* dialogButton(const char* name) {
    QAbstractButton* shown = nullptr;
    for (auto* b : window->findChildren<QAbstractButton*>(name)) {
      if (b->isVisibleTo(window.get())) shown = b;
    }
    return shown;
  }

  // Declared before the window so that it outlives the page, which uses it.
  providers::ProviderContainer container;
  std::unique_ptr<QWidget> window;
};

TEST_F(AiUsagePageTest, EmptyUsageShowsZerosAndTheFixedRates) {
  AiUsagePage* page = open();
  EXPECT_EQ(page->lastUseText(), "No AI calls yet");
  EXPECT_EQ(page->totalText(), "₹0.00");
  // Comparing the whole list fixes the order and number of the rows too; the last two are rates,
  // which show even with nothing used.
  EXPECT_EQ(page->rowTexts(),
            (QStringList{"Chat answers: 0", "Detailed reports: 0", "Report sections written: 0",
                         "Input tokens (approx.): 0", "Input cost (approx.): ₹0.00", "Output tokens (approx.): 0",
                         "Output cost (approx.): ₹0.00", "Per detailed report: ≈ ₹100", "Per chat reply: ≈ ₹7.39"}));
}

TEST_F(AiUsagePageTest, SwitchLanguageAndResetWriteTheirBoxes) {
  AiUsagePage* page = open();
  auto settings = container.read(aiSettingsBoxProvider);
  QTest::mouseClick(page->aiSwitch(), Qt::LeftButton);
  EXPECT_TRUE(settings->get("aiEnabled").as<bool>());
  EXPECT_TRUE(container.read(aiEnabledProvider));
  page->languagePicker()->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
  // the test emits it by hand.
  emit page->languagePicker()->activated(1);
  EXPECT_EQ(settings->get("aiReportLanguage").as<std::string>(), "hi");
  EXPECT_TRUE(settings->get("aiReportLanguageManual").as<bool>());

  auto usage = container.read(aiUsageBoxProvider);
  // Written straight to the box, past the page, which has to notice the change by itself.
  ai_chat::recordChatQuery(*usage, 4000, 400, DateTime(2025, 3, 7, 9, 5).millisecondsSinceEpoch());
  settle();
  EXPECT_EQ(page->lastUseText(), "Last used: 2025-03-07 09:05");
  EXPECT_EQ(page->rowTexts()[0], "Chat answers: 1");
  EXPECT_EQ(page->totalText(), "₹2.52");

  // Cancelling keeps the counters; confirming empties them, not the settings.
  page->resetButton()->click();
  settle();
  ASSERT_NE(dialogButton("cancelButton"), nullptr);
  dialogButton("cancelButton")->click();
  settle();
  EXPECT_EQ(ai_chat::readAiUsage(*usage).chatQueries, 1);
  page->resetButton()->click();
  settle();
  ASSERT_NE(dialogButton("confirmButton"), nullptr);
  dialogButton("confirmButton")->click();
  settle();
  // Confirming leaves the box without entries, not with counters set to zero.
  EXPECT_TRUE(usage->isEmpty());
  EXPECT_EQ(page->lastUseText(), "No AI calls yet");
  EXPECT_TRUE(container.read(aiEnabledProvider));
}

// An unclosed ** makes the rest bold, an empty pair vanishes, single asterisks stay and HTML is
// escaped. A question with a house hint gets six phrases instead of five, the hint at index 3; one
// naming both work and marriage gets only the marriage hint.
TEST(ChatScreenText, BoldSpansAndThinkingPhrases) {
  EXPECT_EQ(boldSpansHtml("a **b** c"), "a <b>b</b> c");
  EXPECT_EQ(boldSpansHtml("**all**"), "<b>all</b>");
  EXPECT_EQ(boldSpansHtml("open **rest"), "open <b>rest</b>");
  EXPECT_EQ(boldSpansHtml("x****y"), "xy");
  EXPECT_EQ(boldSpansHtml("<i>*one*</i>"), "&lt;i&gt;*one*&lt;/i&gt;");
  EXPECT_EQ(thinkingPhrases(QStringLiteral("hello")).size(), 5);
  const QStringList marriage = thinkingPhrases(QStringLiteral("work and marriage?"));
  ASSERT_EQ(marriage.size(), 6);
  EXPECT_EQ(marriage[3], "Checking the 7th house (marriage)…");
  EXPECT_EQ(marriage.back(), "Composing your answer…");
}

TEST_F(AiUsagePageTest, TheRefreshControlResyncsTheProfileAndDividersSplitTheRows) {
  AiUsagePage* page = open();
  // Waits at most 200 times 10 ms, about two seconds, with events running, and returns false if
  // the page is still refreshing then.
  const auto idle = [&] {
    for (int i = 0; i < 200 && page->isRefreshing(); ++i) QTest::qWait(10);
    return !page->isRefreshing();
  };
  // The first re-sync runs once the page shows.
  ASSERT_TRUE(idle());
  ASSERT_NE(page->refreshButton(), nullptr);
  EXPECT_EQ(page->refreshButton()->toolTip(), "Refresh");
  EXPECT_TRUE(page->refreshButton()->isEnabled());
  page->refreshButton()->click();
  ASSERT_TRUE(idle());
  EXPECT_TRUE(page->refreshButton()->isEnabled());
  EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("aiUsageRefreshing"))->isVisible());
  // Counters, approximations and rates stand apart.
  EXPECT_EQ(window->findChildren<QFrame*>(QStringLiteral("aiUsageDivider")).size(), 2);
}

}  // namespace
}  // namespace tarvano::ai
