// The home page through its real widgets: its states, its sections with and
// without the user's chart, and each card's road out (routes, the chat, the
// sheets, the full-screen cards and the mantra counter); the share
// pictures; screenshots when HOME_SHOTS names a folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "../../home/home_test_support.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "features/home/gita_repo.h"
#include "features/home/horoscope_repository.h"
#include "features/home/zodiac_figures.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "styles/app_colors.h"
#include "styles/styles.h"
#include "ui/home/ask_ai_bar.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_page.h"
#include "ui/home/home_sheets.h"
#include "ui/home/home_widgets.h"
#include "ui/home/zodiac_emblem.h"

namespace tarvano::home_ui {
namespace {

using home::test::FakeBackend;
using home::test::HomeRun;
using home::test::waitUntil;

struct Roads {
  QStringList pushed;
  std::vector<home::AskAiRequest> chats;
  std::vector<home::JaapCounterRequest> counters;
  HomePageHooks hooks() {
    HomePageHooks h;
    h.push = [this](const QString& r) { pushed << r; };
    h.openChat = [this](const home::AskAiRequest& r) { chats.push_back(r); };
    h.openJaap = [this](const home::JaapCounterRequest& r) { counters.push_back(r); };
    return h;
  }
};

class HomePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    localization::TranslationsManager::shared().loadAllTranslations(
        localization::FolderAssetReader(tarvano::test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    home::test::serveVerses(backend);
    backend.reply("GET /functions/v1/horoscope/day", 200, R"({"horoscope":"A calm, steady day for careful plans."})");
    backend.reply("POST /functions/v1/unsplash_photo", 200, R"({"url":""})");
  }

  HomePage* open(int width = 1100) {
    window = std::make_unique<QMainWindow>();
    window->resize(width, 900);
    page = new HomePage(run.container, roads.hooks(), window.get());
    window->setCentralWidget(page);
    window->show();
    EXPECT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));
    return page;
  }

  template <class W = QWidget>
  W* find(const char* name) const {
    return window->findChild<W*>(QString::fromLatin1(name));
  }
  widgets::BottomSheetOverlay* sheet() const { return widgets::BottomSheetOverlay::openOver(window.get()); }

  FakeBackend backend;
  HomeRun run{&backend, DateTime(2025, 6, 2, 9, 30)};
  Roads roads;
  std::unique_ptr<QMainWindow> window;
  HomePage* page = nullptr;
};

TEST_F(HomePageTest, WithoutAChartTheDetailsCardLeadsToTheProfileAndTheBarAsksForIt) {
  open();
  const QStringList sections = page->sectionNames();
  ASSERT_GE(sections.size(), 5);
  EXPECT_EQ(sections[0], "homeHeader");
  EXPECT_EQ(sections[1], "setYourDetailsCard");
  EXPECT_FALSE(sections.contains("SunSignSummary"));
  EXPECT_EQ(find("homeKundaliButton"), nullptr);
  EXPECT_TRUE(sections.contains("muhuratPanchangSection"));
  EXPECT_TRUE(sections.contains("dailyRemedyCard"));
  const auto* greeting = find<QLabel>("homeGreeting");
  ASSERT_NE(greeting, nullptr);
  EXPECT_EQ(greeting->accessibleName(), QStringLiteral("Good morning, there \u2728"));

  QTest::mouseClick(find("setYourDetailsCard"), Qt::LeftButton);
  EXPECT_EQ(roads.pushed, QStringList{"/edit-profile"});

  // Every way into the chat asks for the birth details first; a second
  // attempt replaces the first prompt.
  AskAiBar* bar = page->askAiBar();
  QTest::keyClicks(bar->field(), "Will it rain?");
  QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
  ASSERT_NE(bar->createKundaliPrompt(), nullptr);
  EXPECT_EQ(bar->field()->toPlainText(), "Will it rain?");
  QTest::mouseClick(bar->suggestions()[0], Qt::LeftButton);
  QTest::mouseClick(bar->historyButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(bar->findChildren<QWidget*>("askAiCreateKundaliPrompt").size(), 1);
  QTest::mouseClick(bar->createKundaliPrompt()->findChild<QAbstractButton*>("askAiAddDetails"), Qt::LeftButton);
  EXPECT_EQ(roads.pushed, (QStringList{"/edit-profile", "/edit-profile"}));
  EXPECT_TRUE(roads.chats.empty());
}

TEST_F(HomePageTest, WithTheChartEveryCardOpensItsTarget) {
  const models::KundaliModelPtr chart = run.saveOwnChart();
  open();
  const QStringList sections = page->sectionNames();
  EXPECT_FALSE(sections.contains("setYourDetailsCard"));
  EXPECT_TRUE(sections.contains("SunSignSummary"));
  EXPECT_TRUE(sections.contains("knowYourMantraCard"));

  // The Ask-AI bar: a chip sends its question with the user's chart and
  // clears what was typed; a blank field opens the chat's history.
  AskAiBar* bar = page->askAiBar();
  QTest::keyClicks(bar->field(), "typed");
  QTest::mouseClick(bar->suggestions()[1], Qt::LeftButton);
  ASSERT_EQ(roads.chats.size(), 1u);
  EXPECT_EQ(roads.chats[0].question, QStringLiteral("What should I focus on today?"));
  EXPECT_EQ(roads.chats[0].chart, run.container.read(user_kundali::primaryUserKundaliModelProvider));
  EXPECT_TRUE(bar->field()->toPlainText().isEmpty());
  QTest::keyClicks(bar->field(), "   ");
  QTest::keyClick(bar->field(), Qt::Key_Return);
  ASSERT_EQ(roads.chats.size(), 2u);
  EXPECT_TRUE(roads.chats[1].question.isEmpty());

  // The header's kundali button opens the lagna kundali sheet.
  QTest::mouseClick(find("homeKundaliButton"), Qt::LeftButton);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->objectName(), "lagnaKundaliSheet");
  EXPECT_NE(sheet()->findChild<QWidget*>("lagnaPlanets"), nullptr);
  sheet()->close();
  QApplication::processEvents();

  // The panchang card opens today's panchang.
  QTest::mouseClick(find("panchangCard"), Qt::LeftButton);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->objectName(), "todayPanchangSheet");
  sheet()->close();
  QApplication::processEvents();

  // The mantra card opens, its body opens the sheet, and "begin" the counter.
  auto* mantra = find<ExpandableCard>("knowYourMantraCard");
  ASSERT_NE(mantra, nullptr);
  QTest::mouseClick(mantra->header(), Qt::LeftButton);
  EXPECT_TRUE(mantra->isExpanded());
  QTest::mouseClick(mantra->findChild<QWidget*>("mantraCardBody"), Qt::LeftButton);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->objectName(), "knowYourMantraSheet");
  auto* begin = sheet()->findChild<QAbstractButton*>("mantraBegin");
  ASSERT_NE(begin, nullptr);
  QTest::mouseClick(begin, Qt::LeftButton);
  ASSERT_EQ(roads.counters.size(), 1u);
  EXPECT_FALSE(roads.counters[0].mantra.isEmpty());
  EXPECT_EQ(roads.counters[0].goalMalas, 1);
  sheet()->close();
  QApplication::processEvents();

  // The horoscope and the verse open their full-screen cards.
  ASSERT_TRUE(waitUntil([&] {
    auto* h = find<DailyHoroscopeCard>("dailyHoroscopeCard");
    return h && h->shown() == DailyHoroscopeCard::Shown::horoscope;
  }));
  auto* horoscope = find<DailyHoroscopeCard>("dailyHoroscopeCard");
  QTest::mouseClick(horoscope->card(), Qt::LeftButton, {}, QPoint(30, 20));
  QWidget* full = find("horoscopeFullScreen");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->findChild<QLabel*>("fullScreenText")->text(), "A calm, steady day for careful plans.");
  QTest::keyClick(full, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_TRUE(waitUntil([&] {
    auto* w = find<DailyWisdomCard>("dailyWisdomCard");
    return w && w->shown() == DailyWisdomCard::Shown::verse;
  }));
  QTest::mouseClick(find<DailyWisdomCard>("dailyWisdomCard")->card(), Qt::LeftButton, {}, QPoint(30, 20));
  ASSERT_NE(find("wisdomFullScreen"), nullptr);
}

// The lagna sheet's four charts: the lagna chart re-roots on a tap and its
// table counts houses from the new first house; the other charts keep
// theirs; a chart that is not there says so.
TEST_F(HomePageTest, TheLagnaSheetDrawsItsChartsAndRerootingRenumbersTheTable) {
  const models::KundaliModelPtr chart = run.saveOwnChart();
  open();
  page->openLagnaKundali();
  ASSERT_NE(sheet(), nullptr);
  // The chart pages, one shown at a time.
  const auto chartPage = [&](int i) { return sheet()->findChild<QWidget*>(QStringLiteral("lagnaChartPage%1").arg(i)); };
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(chartPage(i), nullptr) << i;
    EXPECT_EQ(!chartPage(i)->isHidden(), i == 0) << i;
  }
  EXPECT_EQ(chartPage(4), nullptr);
  const auto chips = sheet()->findChild<QWidget*>("lagnaChartTabs")->findChildren<ChoiceChip*>();
  ASSERT_EQ(chips.size(), 4);
  EXPECT_EQ(chips[0]->text(), "Lagna");
  EXPECT_TRUE(chips[0]->isChosen());

  const auto housesShown = [&](int index) {
    std::vector<int> houses;
    for (QLabel* cell : chartPage(index)->findChildren<QLabel*>("lagnaHouseCell")) houses.push_back(cell->text().toInt());
    return houses;
  };
  std::vector<int> stored;
  for (const models::PlanetsPtr& p : *chart->ascendantPlanets) {
    if (p && p->name) stored.push_back(int(p->houseNumber.value_or(0)));
  }
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(housesShown(0), stored);

  auto* lagna = chartPage(0)->findChild<charts::KundaliChartWidget*>("lagnaChart");
  ASSERT_NE(lagna, nullptr);
  EXPECT_TRUE(lagna->canOverride());
  EXPECT_EQ(lagna->displayedSigns(), *chart->ascendantHouseNumbers);
  lagna->setAscendantToBox(4);
  QApplication::processEvents();
  EXPECT_EQ(lagna->ascendantOffset(), 3);
  std::vector<int> rerooted;
  for (int h : stored) rerooted.push_back((h - 3 - 1 + 12) % 12 + 1);
  EXPECT_EQ(housesShown(0), rerooted);
  lagna->reset();
  QApplication::processEvents();
  EXPECT_EQ(housesShown(0), stored);

  // Bhav chalit: the same table, no re-rooting; navamsa: no table.
  QTest::mouseClick(chips[1], Qt::LeftButton);
  EXPECT_FALSE(chartPage(1)->isHidden());
  EXPECT_TRUE(chartPage(0)->isHidden());
  EXPECT_TRUE(chips[1]->isChosen());
  EXPECT_FALSE(chips[0]->isChosen());
  auto* bhav = chartPage(1)->findChild<charts::KundaliChartWidget*>("lagnaChart");
  ASSERT_NE(bhav, nullptr);
  EXPECT_FALSE(bhav->canOverride());
  EXPECT_EQ(housesShown(1), stored);
  QTest::mouseClick(chips[2], Qt::LeftButton);
  EXPECT_NE(chartPage(2)->findChild<charts::KundaliChartWidget*>("lagnaChart"), nullptr);
  EXPECT_EQ(chartPage(2)->findChild<QWidget*>("lagnaPlanets"), nullptr);
  // The day chart is there once the home day has loaded.
  QTest::mouseClick(chips[3], Qt::LeftButton);
  EXPECT_NE(chartPage(3)->findChild<charts::KundaliChartWidget*>("lagnaChart"), nullptr);
  sheet()->close();
  QApplication::processEvents();

  // Without the day, only the gochar page says its chart is missing.
  run.container.notifier(home::homeDataProvider).setState(home::HomeDataValue::loading());
  page->openLagnaKundali();
  const auto againChips = sheet()->findChild<QWidget*>("lagnaChartTabs")->findChildren<ChoiceChip*>();
  ASSERT_EQ(againChips.size(), 4);
  for (int i = 3; i >= 0; --i) QTest::mouseClick(againChips[i], Qt::LeftButton);
  for (int i = 0; i < 3; ++i) EXPECT_NE(chartPage(i)->findChild<charts::KundaliChartWidget*>("lagnaChart"), nullptr);
  const auto* missing = chartPage(3)->findChild<QLabel*>("lagnaChartEmptyText");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->text().startsWith("Gochar Chart is not available right now.")) << missing->text().toStdString();
}

// A sideways drag turns the lagna sheet's pages, a short or steep one does
// not; the table marks retrograde planets with a red "R" and keeps each
// value row beside its planet.
TEST_F(HomePageTest, TheLagnaSheetTurnsPagesByDragAndMarksRetrogradePlanets) {
  const models::KundaliModelPtr chart = run.saveOwnChart();
  open();
  page->openLagnaKundali();
  ASSERT_NE(sheet(), nullptr);
  const auto chartPage = [&](int i) { return sheet()->findChild<QWidget*>(QStringLiteral("lagnaChartPage%1").arg(i)); };
  const auto current = [&] {
    for (int i = 0; i < 4; ++i) {
      if (!chartPage(i)->isHidden()) return i;
    }
    return -1;
  };
  const auto drag = [&](QPoint by) {
    QWidget* on = chartPage(current())->findChild<QLabel*>();
    ASSERT_NE(on, nullptr);
    const QPoint from = on->rect().center();
    QTest::mousePress(on, Qt::LeftButton, {}, from);
    QTest::mouseRelease(on, Qt::LeftButton, {}, from + by);
    QApplication::processEvents();
  };
  const struct {
    QPoint by;
    int page;
  } drags[] = {
      {{80, 0}, 0},    // nothing before the first page
      {{-80, 5}, 1},   // left: the next page
      {{-30, 0}, 1},   // too short
      {{-80, 60}, 1},  // too steep: a scroll, not a turn
      {{-80, 0}, 2},  {{-80, 0}, 3},
      {{-80, 0}, 3},   // nothing after the last
      {{80, 0}, 2},    // right: the previous page
  };
  for (const auto& d : drags) {
    drag(d.by);
    EXPECT_EQ(current(), d.page) << d.by.x() << "," << d.by.y();
    const auto chips = sheet()->findChild<QWidget*>("lagnaChartTabs")->findChildren<ChoiceChip*>();
    EXPECT_TRUE(chips[d.page]->isChosen());
  }

  int retrograde = 0;
  for (const models::PlanetsPtr& p : *chart->ascendantPlanets) {
    if (p && p->name && p->isRetrograde.value_or(false)) ++retrograde;
  }
  ASSERT_GT(retrograde, 0) << "the fixture's chart has a retrograde planet";
  QWidget* table = chartPage(0)->findChild<QWidget*>("lagnaPlanets");
  ASSERT_NE(table, nullptr);
  const auto marks = table->findChildren<QLabel*>("lagnaRetrograde");
  EXPECT_EQ(int(marks.size()), retrograde);
  for (QLabel* mark : marks) {
    EXPECT_EQ(mark->text(), "R");
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(0xFFF44336));
  }
  EXPECT_FALSE(table->findChildren<QLabel*>("lagnaPlanetSymbol").isEmpty());
  // Each planet's house sits level with its name, though the values scroll
  // on their own.
  const auto rows = table->findChildren<QWidget*>("lagnaPlanetRow");
  const auto houses = table->findChildren<QLabel*>("lagnaHouseCell");
  ASSERT_EQ(rows.size(), houses.size());
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->mapTo(table, QPoint(0, 0)).y(), houses[i]->mapTo(table, QPoint(0, 0)).y()) << i;
  }
}

TEST_F(HomePageTest, TheMuhuratAndPanchangCardsStandSideBySideFromSevenHundredTwenty) {
  open(1100);
  QWidget* muhurat = find("muhuratCard");
  QWidget* panchang = find("panchangCard");
  ASSERT_TRUE(muhurat && panchang);
  QApplication::processEvents();
  EXPECT_EQ(muhurat->geometry().top(), panchang->geometry().top());
  window->resize(700, 900);
  QApplication::processEvents();
  muhurat = find("muhuratCard");
  panchang = find("panchangCard");
  EXPECT_LT(muhurat->geometry().bottom(), panchang->geometry().top());
  // Collapsed it previews two windows; expanded all and the rahu kaal panel.
  auto* card = static_cast<ExpandableCard*>(muhurat);
  const auto visibleRows = [card] {
    int n = 0;
    for (QWidget* row : card->findChildren<QWidget*>("muhuratRow")) n += row->isVisible() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(visibleRows(), 2);
  card->toggle();
  EXPECT_GE(visibleRows(), 3);
  EXPECT_TRUE(card->findChild<QWidget*>("rahuKaalPanel")->isVisible());
}

TEST_F(HomePageTest, ALoadFailureShowsTheErrorAndItsRetryLoadsAgain) {
  open();
  // A refresh shows the loading state until the day arrives again.
  page->refresh();
  EXPECT_EQ(page->shown(), HomePage::Shown::loading);
  ASSERT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));
  run.container.notifier(home::homeDataProvider)
      .setState(home::HomeDataValue::error(std::make_exception_ptr(std::runtime_error("The day chart is missing."))));
  EXPECT_EQ(page->shown(), HomePage::Shown::error);
  const auto* text = find<QLabel>("homeErrorText");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().contains("The day chart is missing."));
  EXPECT_FALSE(text->text().contains("Exception"));
  QTest::mouseClick(find("homeRetry"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));
}

TEST_F(HomePageTest, TheBackdropsStarsMoveWithoutRepaintingTheGlows) {
  open();
  AmbientBackground* background = page->background();
  ASSERT_TRUE(waitUntil([&] { return background->glowPaints() > 0; }));
  EXPECT_TRUE(background->isRunning());
  const int glows = background->glowPaints();
  background->setValue(0.25);
  background->repaint();
  background->setValue(0.5);
  background->repaint();
  EXPECT_EQ(background->glowPaints(), glows);
  EXPECT_NE(AmbientBackground::starCentres(0.25, 1000)[0], AmbientBackground::starCentres(0.5, 1000)[0]);
  // Hidden under another page, the stars stand still.
  page->hide();
  EXPECT_FALSE(background->isRunning());
  page->show();
  EXPECT_TRUE(background->isRunning());
}

TEST(HomeTexts, GreetingByTheHourOfTheLoad) {
  EXPECT_EQ(HomePage::greetingKey(DateTime(2025, 6, 2, 11, 59)), "home_good_morning");
  EXPECT_EQ(HomePage::greetingKey(DateTime(2025, 6, 2, 12, 0)), "home_good_afternoon");
  EXPECT_EQ(HomePage::greetingKey(DateTime(2025, 6, 2, 16, 59)), "home_good_afternoon");
  EXPECT_EQ(HomePage::greetingKey(DateTime(2025, 6, 2, 17, 0)), "home_good_evening");
  EXPECT_EQ(HomePage::sideMargin(719), 20);
  EXPECT_EQ(HomePage::sideMargin(720), 32);
  EXPECT_EQ(photoDecodeWidth(400, 2), 704);
  EXPECT_EQ(photoDecodeWidth(200, 1), 360);
  EXPECT_EQ(photoDecodeWidth(2000, 2), 1080);
  EXPECT_EQ(cellValue(std::string("---"), nullptr), QStringLiteral("\u2014"));
  EXPECT_EQ(cellValue(std::string(), nullptr), QStringLiteral("\u2014"));
  EXPECT_EQ(verseReferenceLine(home::GitaVerse{2, 47}), QStringLiteral("\u2014 BHAGAVAD GITA \u2022 CH 2, V 47"));
}

TEST(HomeTexts, MantraPreviewRowsFollowTheLords) {
  using G = utils::Graha;
  EXPECT_EQ(mantraPreviews(std::string("Aries"), std::string("Scorpio")),
            (std::vector<MantraPreview>{{"know_your_mantra_from_both", "Aries / Scorpio", G::mars}}));
  EXPECT_EQ(mantraPreviews(std::string("Leo"), std::string("Leo")),
            (std::vector<MantraPreview>{{"know_your_mantra_from_both", "Leo", G::sun}}));
  EXPECT_EQ(mantraPreviews(std::string("Leo"), std::string("Cancer")),
            (std::vector<MantraPreview>{{"know_your_mantra_from_ascendant", "Leo", G::sun},
                                        {"know_your_mantra_from_moon_sign", "Cancer", G::moon}}));
  EXPECT_EQ(mantraPreviews(std::nullopt, std::string("Cancer")),
            (std::vector<MantraPreview>{{"know_your_mantra_from_moon_sign", "Cancer", G::moon}}));
  EXPECT_TRUE(mantraPreviews(std::nullopt, std::string("Ophiuchus")).empty());
}

bool hasInk(const QImage& image, QRect area, QRgb ground) {
  for (int y = area.top(); y <= area.bottom(); y += 3) {
    for (int x = area.left(); x <= area.right(); x += 3) {
      if (qAbs(qRed(image.pixel(x, y)) - qRed(ground)) > 60) return true;
    }
  }
  return false;
}

TEST(SharePictures, SizesTextInsideAndOnlySignNamesInFileNames) {
  const QImage horoscope = renderHoroscopeShareCard("Leo", "A calm, steady day for careful plans.",
                                                    "Monday, 2 June 2025", "Today's horoscope");
  EXPECT_EQ(horoscope.size(), QSize(2160, 3840));
  EXPECT_EQ(horoscope.devicePixelRatio(), 2.0);
  // The text band and the footer carry ink; the side margins do not.
  EXPECT_TRUE(hasInk(horoscope, QRect(160, 1800, 1840, 800), horoscope.pixel(20, 1800)));
  EXPECT_FALSE(hasInk(horoscope, QRect(0, 1800, 100, 800), horoscope.pixel(20, 1800)));
  const QImage verse = renderVerseShareCard(home::GitaVerse{2, 47, "कर्मण्येवाधिकारस्ते", std::nullopt,
                                                            "You have a right to your actions.", "T"});
  EXPECT_EQ(verse.size(), QSize(2160, 2700));
  EXPECT_TRUE(hasInk(verse, QRect(160, 600, 1840, 1400), verse.pixel(20, 1000)));

  EXPECT_EQ(horoscopeShareFileName("Leo"), QStringLiteral("tarvano_horoscope_leo.png"));
  EXPECT_EQ(horoscopeShareFileName(" PISCES "), QStringLiteral("tarvano_horoscope_pisces.png"));
  for (const char* bad : {"../x", "leo/../../etc", "", "Ophiuchus", "le o"}) {
    EXPECT_FALSE(horoscopeShareFileName(bad)) << bad;
  }
}

TEST(SharePictures, SavingWritesThePictureWhereTheUserChose) {
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  const QString target = QString::fromStdString(tarvano::test::sandboxDir()) + "/share/leo.png";
  QDir().mkpath(QFileInfo(target).path());
  QFile::remove(target);
  setSavePathPicker([target](QWidget*, const QString& suggested) {
    EXPECT_EQ(suggested, "tarvano_horoscope_leo.png");
    return target;
  });
  QWidget host;
  providers::ProviderContainer container;
  shareHoroscope(&host, container, home::DailyHoroscope{"Leo", "Calm."});
  QImage saved(target);
  EXPECT_EQ(saved.size(), QSize(2160, 3840));
  setSavePathPicker([](QWidget*, const QString&) { return QString(); });
  shareHoroscope(&host, container, home::DailyHoroscope{"../x", "Calm."});
}

TEST(ZodiacEmblemTest, TheStillLayerIsDrawnOnceWhileTheGlintsMove) {
  ZodiacEmblem emblem(" Leo ", QColor(0xB0, 0x40, 0x20), 208, true, nullptr);
  (void)emblem.grab();
  (void)emblem.grab();
  EXPECT_EQ(emblem.stillPaints(), 1);
  EXPECT_TRUE(emblem.isAnimating());
  emblem.setAnimate(false);
  EXPECT_DOUBLE_EQ(emblem.glintValue(), 0.32);
  const QImage picture = emblem.grab().toImage();
  EXPECT_TRUE(hasInk(picture, QRect(60, 60, 90, 90), qRgb(255, 255, 255)));
}

TEST_F(HomePageTest, Screenshots) {
  if (qEnvironmentVariableIsEmpty("HOME_SHOTS")) GTEST_SKIP() << "set HOME_SHOTS to a folder";
  const QString folder = qEnvironmentVariable("HOME_SHOTS");
  run.saveOwnChart();
  for (const bool dark : {false, true}) {
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    for (const int width : {1440, 1100, 500}) {
      open(width);
      waitUntil([&] {
        auto* w = find<DailyWisdomCard>("dailyWisdomCard");
        return w && w->shown() == DailyWisdomCard::Shown::verse;
      }, 3000);
      const QString name = QStringLiteral("%1_%2").arg(width).arg(dark ? "dark" : "light");
      window->grab().save(folder + "/home_" + name + ".png");
      page->scrollArea()->verticalScrollBar()->setValue(1200);
      QApplication::processEvents();
      window->grab().save(folder + "/home_lower_" + name + ".png");
      if (width == 1100) {
        QTest::mouseClick(find("panchangCard"), Qt::LeftButton);
        QTest::qWait(300);
        window->grab().save(folder + "/sheet_panchang_" + name + ".png");
        sheet()->close();
        QTest::mouseClick(find("homeKundaliButton"), Qt::LeftButton);
        QTest::qWait(300);
        window->grab().save(folder + "/sheet_lagna_" + name + ".png");
        if (auto* sheetScroll = sheet()->findChild<QScrollArea*>()) {
          sheetScroll->verticalScrollBar()->setValue(sheetScroll->verticalScrollBar()->maximum());
          QApplication::processEvents();
          window->grab().save(folder + "/sheet_lagna_lower_" + name + ".png");
        }
        sheet()->close();
        auto* mantra = find<ExpandableCard>("knowYourMantraCard");
        mantra->toggle();
        QTest::mouseClick(mantra->findChild<QWidget*>("mantraCardBody"), Qt::LeftButton);
        QTest::qWait(300);
        window->grab().save(folder + "/sheet_mantra_" + name + ".png");
        sheet()->close();
        QApplication::processEvents();
        openHoroscopeFullScreen(page, run.container, home::DailyHoroscope{"Leo", "A calm, steady day for careful plans."});
        QTest::qWait(100);
        window->grab().save(folder + "/full_horoscope_" + name + ".png");
        find("horoscopeFullScreen")->close();
      }
    }
  }
  renderHoroscopeShareCard("Leo", "A calm, steady day for careful plans.", "Monday, 2 June 2025", "Today's horoscope")
      .save(folder + "/share_horoscope.png");
  renderVerseShareCard(home::GitaVerse{2, 47, "कर्मण्येवाधिकारस्ते", std::nullopt, "You have a right to your actions.", "T"})
      .save(folder + "/share_verse.png");
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

}  // namespace
}  // namespace tarvano::home_ui
