// The horoscope and the verse the server sends show as text on the home
// cards, their full-screen pages and the horoscope page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <memory>

#include "../../home/home_test_support.h"
#include "common_widgets/bottom_sheet.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "shown_as_text.h"
#include "styles/styles.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_page.h"
#include "ui/home/home_sheets.h"
#include "ui/home/horoscope_page.h"

namespace tarvano::home_ui {
namespace {

using home::test::FakeBackend;
using home::test::FakeReply;
using home::test::HomeRun;
using home::test::waitUntil;
using tarvano::test::markup;
using tarvano::test::showsAsText;

// SetUp puts these three texts into the fake backend's answers, and the tests then look for the
// very same strings on the widgets through showsAsText. What is expected is therefore exactly what
// was sent, markup included. The requests fill the cards and the horoscope page, while the
// full-screen pages are handed the texts directly.
const QString kHoroscope = markup("Calm");
const QString kSanskrit = markup("Shloka");
const QString kTranslation = markup("Act");

// The text goes between the quotes without escaping, so it must hold no double quote, backslash or
// raw line break, or the body stops being valid JSON.
QByteArray horoscopeAnswer() { return R"({"horoscope":")" + kHoroscope.toUtf8() + R"("})"; }

class HomeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    localization::TranslationsManager::shared().loadAllTranslations(
        localization::FolderAssetReader(tarvano::test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    // The verse table answers with an array, here of a single row, and its two marked texts are
    // spliced in unescaped just as the horoscope is.
    backend.on("GET /rest/v1/geeta_verses", [](const home::test::FakeRequest&) {
      return FakeReply{200, R"([{"chapter":2,"verse":47,"sanskrit":")" + kSanskrit.toUtf8() +
                                R"(","transliteration":"","translation":")" + kTranslation.toUtf8() +
                                R"(","translator":"T"}])"};
    });
    // One body answers for each sign and day, so the checks don't depend on which of them a page
    // asks for.
    backend.reply("GET /functions/v1/horoscope/day", 200, horoscopeAnswer());
    backend.reply("POST /functions/v1/unsplash_photo", 200, R"({"url":""})");
    window->resize(1100, 900);
  }

  FakeBackend backend;
  HomeRun run{&backend, DateTime(2025, 6, 2, 9, 30)};
  // Members are destroyed in reverse order, so the window and the pages it owns go first, while
  // the container and the backend they use are still alive.
  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
};

TEST_F(HomeTextTest, TheDaysHoroscopeAndVerseShowAsSentOnTheirCardsAndFullScreen) {
  run.saveOwnChart();
  auto* page = new HomePage(run.container, {}, window.get());
  window->setCentralWidget(page);
  window->show();
  // The cards fill from requests, so the wait is for their content and not just their existence.
  // They are looked up again on each poll, with null checked before shown() is called.
  ASSERT_TRUE(waitUntil([&] {
    auto* h = window->findChild<DailyHoroscopeCard*>("dailyHoroscopeCard");
    auto* w = window->findChild<DailyWisdomCard*>("dailyWisdomCard");
    return h && w && h->shown() == DailyHoroscopeCard::Shown::horoscope && w->shown() == DailyWisdomCard::Shown::verse;
  }));
  auto* horoscopeCard = window->findChild<QWidget*>("dailyHoroscopeCard");
  auto* verseCard = window->findChild<QWidget*>("dailyWisdomCard");
  EXPECT_TRUE(showsAsText(horoscopeCard, kHoroscope));
  EXPECT_TRUE(showsAsText(verseCard, kSanskrit));
  EXPECT_TRUE(showsAsText(verseCard, kTranslation));

  // This page gets a value built here, so its check doesn't rest on what the card fetched.
  QWidget* full = openHoroscopeFullScreen(page, run.container, home::DailyHoroscope{"Leo", kHoroscope.toStdString()});
  QApplication::processEvents();
  EXPECT_TRUE(showsAsText(full, kHoroscope));
  full->close();
  const home::GitaVerse verse{2, 47, kSanskrit.toStdString(), std::nullopt, kTranslation.toStdString(), "T"};
  full = openWisdomFullScreen(page, run.container, verse);
  QApplication::processEvents();
  EXPECT_TRUE(showsAsText(full, kSanskrit));
  EXPECT_TRUE(showsAsText(full, kTranslation));
  full->close();
}

TEST_F(HomeTextTest, TheLagnaSheetShowsTheSavedChartsNameAndPlaceAsTyped) {
  models::KundaliDetailModelFields birth = tarvano::test::delhiBirth();
  birth.name = markup("Asha").toStdString();
  birth.city = markup("Delhi").toStdString();
  birth.dob = "05/01/1990";
  // The chart is computed from the same birth fields after the name and city were replaced, so the
  // saved details and the chart agree.
  run.container.notifier(user_kundali::userKundaliProvider)
      .save(models::KundaliDetailModel::create(birth), tarvano::test::computeChart(birth));
  auto* page = new HomePage(run.container, {}, window.get());
  window->setCentralWidget(page);
  window->show();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));
  page->openLagnaKundali();
  QWidget* sheet = widgets::BottomSheetOverlay::openOver(window.get());
  ASSERT_NE(sheet, nullptr);
  // Only the name is marked up; the suffix is added outside it, so the heading must keep both
  // parts in one text.
  EXPECT_TRUE(showsAsText(sheet, markup("Asha") + "'s Chart"));
  EXPECT_TRUE(showsAsText(sheet, markup("Delhi")));
}

TEST_F(HomeTextTest, TheHoroscopePageShowsASignsTextAsSent) {
  auto* page = new HoroScopePage(run.container);
  window->resize(1440, 900);
  window->setCentralWidget(page);
  window->show();
  QApplication::processEvents();
  ASSERT_FALSE(page->tiles().empty());
  QTest::mouseClick(page->tiles()[0], Qt::LeftButton);
  // Neither the dialog nor its details need exist yet when the wait below first polls, so a
  // missing one gives null and the wait goes on.
  const auto details = [&]() -> HoroscopeDetails* {
    HoroscopeDialog* dialog = HoroscopeDialog::openOver(window.get());
    return dialog ? dialog->details() : nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return details() && details()->shown() == HoroscopeDetails::Shown::data; }));
  EXPECT_TRUE(showsAsText(details(), kHoroscope));
}

}  // namespace
}  // namespace tarvano::home_ui
