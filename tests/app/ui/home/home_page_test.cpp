// The home page through its real widgets: its states, its sections with and
// without the user's chart, and each card's road out (routes, the chat, the
// sheets, the full-screen cards and the mantra counter); the share
// pictures; screenshots when HOME_SHOTS names a folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QGraphicsDropShadowEffect>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>
#include <stdexcept>

#include "../../home/home_test_support.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/my_number_card.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "extensions/app_folders.h"
#include "features/home/unsplash_repo.h"
#include "features/home/gita_repo.h"
#include "features/home/horoscope_repository.h"
#include "features/home/unsplash_repo.h"
#include "features/home/zodiac_figures.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/engagement/engagement_hooks.h"
#include "providers/load_recovery.h"
#include "../../providers/outage_support.h"
#include "styles/theme_mode.h"
#include "styles/app_colors.h"
#include "styles/styles.h"
#include "ui/home/ask_ai_bar.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_page.h"
#include "ui/home/home_sheets.h"
#include "ui/home/home_widgets.h"
#include "ui/home/share_png.h"
#include "ui/home/zodiac_emblem.h"
#include "routing/router_view.h"
#include "routing/page_transition.h"
#include "storage/file_system.h"

namespace tarvano::home_ui {
namespace {

using home::test::FakeBackend;
using home::test::HomeRun;
using home::test::waitUntil;

struct Roads {
  QStringList pushed;
  std::vector<home::AskAiRequest> chats;
  // The chat cannot take the request (its chart is not mapped) while set.
  bool chatFails = false;
  std::vector<home::JaapCounterRequest> counters;
  // Whether a sheet still stood over the window when the counter opened.
  std::vector<bool> sheetAboveCounter;
  QWidget* window = nullptr;
  HomePageHooks hooks() {
    HomePageHooks h;
    h.push = [this](const QString& r) { pushed << r; };
    h.openChat = [this](const home::AskAiRequest& r) {
      if (chatFails) throw std::runtime_error("the chart could not be mapped");
      chats.push_back(r);
    };
    h.openJaap = [this](const home::JaapCounterRequest& r) {
      counters.push_back(r);
      sheetAboveCounter.push_back(window && widgets::BottomSheetOverlay::openOver(window) != nullptr);
    };
    return h;
  }
};

// Rating moments counted by their trigger.
struct CountingMoments : engagement::RatingMoments {
  std::vector<engagement::RatingTrigger> noted;
  void note(QWidget*, engagement::RatingTrigger trigger, int) override { noted.push_back(trigger); }
};

// A bright, busy day photo (sky, clouds, sunlit ground) as the photo
// service serves it: JPEG bytes.
QByteArray brightPhotoJpeg(QSize size = QSize(1600, 1067)) {
  QImage photo(size, QImage::Format_RGB32);
  QPainter p(&photo);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0xF4, 0xF8, 0xFF));
  sky.setColorAt(0.6, QColor(0xFF, 0xFF, 0xFF));
  sky.setColorAt(1, QColor(0xF0, 0xE6, 0xC8));
  p.fillRect(photo.rect(), sky);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 40; ++i) {
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF((i * 97) % size.width(), (i * 53) % (size.height() / 2)), 80 + i % 5 * 20, 40 + i % 3 * 10);
  }
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "JPG", 90);
  return bytes;
}

double luminance(QRgb c) { return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c); }

// The darkest and brightest pixels of an area of a picture.
std::pair<double, double> luminanceRange(const QImage& image, QRect area) {
  double low = 255, high = 0;
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const double l = luminance(image.pixel(x, y));
      low = std::min(low, l);
      high = std::max(high, l);
    }
  }
  return {low, high};
}

// The share of an area's pixels at most `limit` bright.
double darkShare(const QImage& image, QRect area, double limit) {
  area = area.intersected(image.rect());
  int dark = 0, all = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2) {
    for (int x = area.left(); x <= area.right(); x += 2) {
      ++all;
      if (luminance(image.pixel(x, y)) <= limit) ++dark;
    }
  }
  return all ? double(dark) / all : 0;
}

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
    roads.window = window.get();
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
  // Screenshots of every width and theme into the folder.
  void shoot(const QString& folder, const QString& look);

  FakeBackend backend;
  HomeRun run{&backend, DateTime(2025, 6, 2, 9, 30)};
  Roads roads;
  std::unique_ptr<QMainWindow> window;
  HomePage* page = nullptr;
};

// Signed in with a named account and a profile without a name, the
// greeting says the account's first name; signing in while the page shows
// changes it.
TEST_F(HomePageTest, TheGreetingNamesTheSignedInAccount) {
  open();
  EXPECT_EQ(find<QLabel>("homeGreeting")->accessibleName(), QStringLiteral("Good morning, there \u2728"));
  run.container.notifier(accounts::astrologyUserProvider)
      .setState(models::AstrologyUser::create("u-1", "asha@example.com", "  Asha Kumari"));
  ASSERT_TRUE(waitUntil([&] {
    auto* greeting = find<QLabel>("homeGreeting");
    return page->shown() == HomePage::Shown::dashboard && greeting &&
           greeting->accessibleName() == QStringLiteral("Good morning, Asha \u2728");
  })) << find<QLabel>("homeGreeting")->accessibleName().toStdString();
}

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
  // Once it has folded open.
  ASSERT_TRUE(waitUntil([&] { return mantra->heightAnimation()->state() == QAbstractAnimation::Stopped; }));
  QTest::mouseClick(mantra->findChild<QWidget*>("mantraCardBody"), Qt::LeftButton);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->objectName(), "knowYourMantraSheet");
  auto* begin = sheet()->findChild<QAbstractButton*>("mantraBegin");
  ASSERT_NE(begin, nullptr);
  QTest::mouseClick(begin, Qt::LeftButton);
  ASSERT_EQ(roads.counters.size(), 1u);
  EXPECT_FALSE(roads.counters[0].mantra.isEmpty());
  EXPECT_EQ(roads.counters[0].goalMalas, 1);
  // The sheet closed before the counter opened: nothing stands above it.
  EXPECT_EQ(roads.sheetAboveCounter, std::vector<bool>{false});
  EXPECT_EQ(sheet(), nullptr);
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
  for (int i = 3; i >= 0; --i) {
    QTest::mouseClick(againChips[i], Qt::LeftButton);
    if (i == 3) {
      const auto* missing = chartPage(3)->findChild<QLabel*>("lagnaChartEmptyText");
      ASSERT_NE(missing, nullptr);
      EXPECT_TRUE(missing->text().startsWith("Gochar Chart is not available right now.")) << missing->text().toStdString();
    } else {
      EXPECT_NE(chartPage(i)->findChild<charts::KundaliChartWidget*>("lagnaChart"), nullptr) << i;
    }
  }
}

// A chosen ascendant lasts while its page is shown: leaving the page and
// coming back starts it again from the chart's own lagna. The header keeps
// the name trimmed and the lagna sign in English.
// Today's panchang: the sun and moon rows carry their own icons, the
// section captions the brand colour, the boxes the card border.
TEST_F(HomePageTest, ThePanchangSheetMarksItsRowsAndFramesItsBoxes) {
  run.saveOwnChart();
  open();
  QTest::mouseClick(find("panchangCard"), Qt::LeftButton);
  ASSERT_NE(sheet(), nullptr);
  ASSERT_EQ(sheet()->objectName(), "todayPanchangSheet");
  std::vector<HomeIcon> icons;
  for (IconView* icon : sheet()->findChildren<IconView*>("timingIcon")) icons.push_back(icon->icon());
  EXPECT_EQ(icons, (std::vector<HomeIcon>{HomeIcon::sun, HomeIcon::twilight, HomeIcon::nightLight, HomeIcon::night}));
  const auto captions = sheet()->findChildren<QLabel*>("sectionTitle");
  ASSERT_GE(captions.size(), 2);
  for (const QLabel* caption : captions) {
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), styles::AppColors::brand())
        << caption->text().toStdString();
  }
  EXPECT_EQ(captions[0]->text(), "PANCHANG");
  // The limbs' grid and the sun and moon rows are both bordered boxes.
  EXPECT_GE(sheet()->findChildren<QWidget*>("borderedPanel").size(), 2);
  sheet()->close();
  QApplication::processEvents();
}

TEST_F(HomePageTest, TheLagnaSheetForgetsTheChosenAscendantOfAPageLeft) {
  const models::KundaliModelPtr chart = run.saveOwnChart();
  open();
  window->setLocale(QLocale(QLocale::Hindi));
  page->openLagnaKundali();
  ASSERT_NE(sheet(), nullptr);
  const auto chartPage = [&](int i) { return sheet()->findChild<QWidget*>(QStringLiteral("lagnaChartPage%1").arg(i)); };
  const auto chips = sheet()->findChild<QWidget*>("lagnaChartTabs")->findChildren<ChoiceChip*>();
  ASSERT_EQ(chips.size(), 4);
  auto* lagna = chartPage(0)->findChild<charts::KundaliChartWidget*>("lagnaChart");
  ASSERT_NE(lagna, nullptr);
  lagna->setAscendantToBox(4);
  QApplication::processEvents();
  ASSERT_EQ(lagna->ascendantOffset(), 3);
  QTest::mouseClick(chips[1], Qt::LeftButton);
  QTest::mouseClick(chips[0], Qt::LeftButton);
  QApplication::processEvents();
  auto* again = chartPage(0)->findChild<charts::KundaliChartWidget*>("lagnaChart");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ascendantOffset(), 0);
  std::vector<int> stored;
  for (const models::PlanetsPtr& p : *chart->ascendantPlanets) {
    if (p && p->name) stored.push_back(int(p->houseNumber.value_or(0)));
  }
  std::vector<int> shown;
  for (QLabel* cell : chartPage(0)->findChildren<QLabel*>("lagnaHouseCell")) shown.push_back(cell->text().toInt());
  EXPECT_EQ(shown, stored);

  const auto* sign = sheet()->findChild<QLabel*>("lagnaSignLine");
  ASSERT_NE(sign, nullptr);
  const models::PlanetsPtr ascendant = (*chart->ascendantPlanets)[0];
  const QString hindiLagna =
      QString::fromStdString(localization::TranslationsManager::shared().getTranslation("lagna", "hi"));
  ASSERT_NE(hindiLagna, "Lagna");
  EXPECT_EQ(sign->text(), hindiLagna + QStringLiteral(" \u00B7 ") + QString::fromStdString(*ascendant->zodiacSign));
  window->setLocale(QLocale(QLocale::English));
  // Section captions stand in the brand colour.
  const auto* caption = sheet()->findChild<QWidget*>("lagnaPlanets")->findChild<QLabel*>("sectionTitle");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->palette().color(QPalette::WindowText), styles::AppColors::brand());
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
  // Back on the lagna page, built afresh and laid out.
  QTest::mouseClick(sheet()->findChild<QWidget*>("lagnaChartTabs")->findChildren<ChoiceChip*>()[0], Qt::LeftButton);
  QApplication::processEvents();
  QWidget* table = chartPage(0)->findChild<QWidget*>("lagnaPlanets");
  ASSERT_NE(table, nullptr);
  const auto marks = table->findChildren<QLabel*>("lagnaRetrograde");
  EXPECT_EQ(int(marks.size()), retrograde);
  for (QLabel* mark : marks) {
    EXPECT_EQ(mark->text(), "R");
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(0xFFD32F2F));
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

// The day photo road, which a fake that answers {"url":""} never shows: the
// photo is fetched, decoded at the width it is drawn, faded in under its
// veil, and the white text on it reads against a dark ground.
class HomePhotoTest : public HomePageTest {
 protected:
  void SetUp() override {
    HomePageTest::SetUp();
    servePhoto("/photos/day.jpg", brightPhotoJpeg());
  }
  // The day's photo at `path`, named by the photo function.
  void servePhoto(const std::string& path, const QByteArray& jpeg) {
    backend.on("GET " + path, [jpeg](const home::test::FakeRequest&) {
      home::test::FakeReply reply{200, jpeg};
      reply.contentType = "image/jpeg";
      return reply;
    });
    backend.reply("POST /functions/v1/unsplash_photo", 200,
                  QByteArray(R"({"url":")") + backend.url().toUtf8() + QByteArray::fromStdString(path) +
                      QByteArray(R"("})"));
  }

  PhotoBackedCard* shownPhoto(QWidget* card) {
    PhotoBackedCard* photo = nullptr;
    const bool shown = waitUntil([&] {
      photo = card ? card->findChild<PhotoBackedCard*>() : nullptr;
      return photo && photo->showsPhoto() && !photo->photo().isNull() && photo->photoOpacity() >= 1.0;
    });
    return shown ? photo : nullptr;
  }
};

TEST_F(HomePhotoTest, TheHoroscopeAndVerseReadOnTheDayPhoto) {
  run.saveOwnChart();
  open(1100);
  ASSERT_TRUE(waitUntil([&] {
    auto* h = find<DailyHoroscopeCard>("dailyHoroscopeCard");
    auto* w = find<DailyWisdomCard>("dailyWisdomCard");
    return h && w && h->shown() == DailyHoroscopeCard::Shown::horoscope && w->shown() == DailyWisdomCard::Shown::verse;
  }));
  const struct {
    const char* card;
    const char* text;
  } cards[] = {{"dailyHoroscopeCard", "horoscopeText"}, {"dailyWisdomCard", "verseTranslation"}};
  for (const auto& c : cards) {
    PhotoBackedCard* photo = shownPhoto(find(c.card));
    ASSERT_NE(photo, nullptr) << c.card;
    // Decoded at the window's width less 48, not whole.
    EXPECT_EQ(photo->photo().width(), photoDecodeWidth(window->width(), photo->devicePixelRatioF())) << c.card;
    QLabel* text = nullptr;
    for (QLabel* l : photo->findChildren<QLabel*>(QString::fromLatin1(c.text))) {
      if (l->isVisible()) text = l;
    }
    ASSERT_NE(text, nullptr) << c.card;
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(Qt::white)) << c.card;
    const QImage shot = photo->grab().toImage();
    const QRect area(text->mapTo(photo, QPoint(0, 0)), text->size());
    // The ground behind the letters is the photo under its veil: dark;
    // the letters themselves are white on it.
    EXPECT_GT(darkShare(shot, area, 90), 0.6) << c.card;
    EXPECT_GT(luminanceRange(shot, area).second, 200) << c.card;
  }
  // Built again with the address already known, in a narrower window: the
  // photo is decoded for the window it now stands in.
  window->resize(800, 900);
  page->refresh();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));
  PhotoBackedCard* again = shownPhoto(find("dailyHoroscopeCard"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->photo().width(), photoDecodeWidth(800, again->devicePixelRatioF()));
}

// The day photo is downloaded once: the two cards that show it at once and
// a rebuilt page read the copy kept in the app's own cache folder. A
// portrait photo is fitted whole inside each wide card, centred, on the
// card's black ground: nothing of it is cropped.
TEST_F(HomePhotoTest, TheDayPhotoIsDownloadedOnceKeptAndFitsInsideItsCards) {
  servePhoto("/photos/kept.jpg", brightPhotoJpeg(QSize(600, 900)));
  run.saveOwnChart();
  open(1100);
  ASSERT_NE(shownPhoto(find("dailyHoroscopeCard")), nullptr);
  ASSERT_NE(shownPhoto(find("dailyWisdomCard")), nullptr);
  EXPECT_EQ(backend.to("/photos/kept.jpg").size(), 1u);
  for (const char* name : {"dailyHoroscopeCard", "dailyWisdomCard"}) {
    PhotoBackedCard* photo = shownPhoto(find(name));
    ASSERT_NE(photo, nullptr) << name;
    ASSERT_GT(photo->width(), photo->height()) << name;
    const QImage shot = photo->grab().toImage();
    // Near both side edges the black ground shows; in the middle the
    // veiled photo, from its top to its bottom.
    for (const int x : {16, shot.width() - 17}) {
      EXPECT_LT(luminance(shot.pixel(x, shot.height() / 2)), 12) << name << " at " << x;
    }
    for (const int y : {12, shot.height() / 2, shot.height() - 16}) {
      EXPECT_GT(luminance(shot.pixel(shot.width() / 2, y)), 40) << name << " at y " << y;
    }
  }

  page->refresh();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));
  ASSERT_NE(shownPhoto(find("dailyHoroscopeCard")), nullptr);
  ASSERT_NE(shownPhoto(find("dailyWisdomCard")), nullptr);
  EXPECT_EQ(backend.to("/photos/kept.jpg").size(), 1u) << "a rebuilt page reads the kept copy";

  // A later start of the app (a container of its own, nothing decoded yet)
  // reads the copy kept on disk: no second download.
  HomeRun later{&backend, DateTime(2025, 6, 2, 9, 30)};
  later.saveOwnChart();
  QMainWindow second;
  second.resize(1100, 900);
  auto* again = new HomePage(later.container, roads.hooks(), &second);
  second.setCentralWidget(again);
  second.show();
  ASSERT_TRUE(waitUntil([&] { return again->shown() == HomePage::Shown::dashboard; }));
  ASSERT_NE(shownPhoto(second.findChild<QWidget*>("dailyHoroscopeCard")), nullptr);
  EXPECT_EQ(backend.to("/photos/kept.jpg").size(), 1u) << "a later start reads the kept copy";

  const QString folder = home::UnsplashRepo::photoCacheFolder();
  EXPECT_TRUE(folder.startsWith(AppFolders::cache()));
  EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther), 0);
  EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// The file system of the kept photos, noting on which thread each file is
// opened.
class ThreadNotingFiles : public storage::FileSystem {
 public:
  std::vector<QThread*> openedOn() {
    const std::lock_guard<std::mutex> held(lock_);
    return opened_;
  }
  bool exists(const std::string& p) override { return real_->exists(p); }
  bool isDirectory(const std::string& p) override { return real_->isDirectory(p); }
  void createDirectories(const std::string& p) override { real_->createDirectories(p); }
  std::unique_ptr<storage::File> open(const std::string& p, bool truncate) override {
    {
      const std::lock_guard<std::mutex> held(lock_);
      opened_.push_back(QThread::currentThread());
    }
    return real_->open(p, truncate);
  }
  void syncDirectory(const std::string& p) override { real_->syncDirectory(p); }
  void makePrivate(const std::string& p) override { real_->makePrivate(p); }
  void rename(const std::string& from, const std::string& to) override { real_->rename(from, to); }
  bool remove(const std::string& p) override { return real_->remove(p); }
  std::vector<Entry> list(const std::string& folder) override { return real_->list(folder); }

 private:
  std::shared_ptr<storage::FileSystem> real_ = storage::localFileSystem();
  std::mutex lock_;
  std::vector<QThread*> opened_;
};

// A large photo (a fine grain all over, as a real one has) keeps only its
// decoded copy at the width it is drawn: written as a private file off the
// window's thread, a fraction of the download, and read by a later start
// of the app without a second download. What an earlier version kept there
// (whole downloads in folders of their own) is cleared away.
TEST_F(HomePhotoTest, TheDayPhotoIsKeptAtItsDrawnWidthOffTheWindowsThread) {
  const QString folder = home::UnsplashRepo::photoCacheFolder();
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder + "/data8/f"));
  {
    QFile old(folder + "/data8/f/whole.d");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1 << 20, 'x'));
  }
  QImage grain(2400, 3600, QImage::Format_RGB32);
  std::uint32_t seed = 7;
  constexpr int kGrain = 6;
  for (int y = 0; y < grain.height(); y += kGrain) {
    for (int x = 0; x < grain.width(); x += kGrain) {
      seed = seed * 1664525u + 1013904223u;
      const QRgb c = qRgb(int(seed >> 24), int((seed >> 16) & 0xFF), int((seed >> 8) & 0xFF));
      for (int dy = 0; dy < kGrain; ++dy) {
        for (int dx = 0; dx < kGrain; ++dx) grain.setPixel(x + dx, y + dy, c);
      }
    }
  }
  QByteArray download;
  QBuffer buffer(&download);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(grain.save(&buffer, "JPG", 92));
  ASSERT_GT(download.size(), 2 * 1024 * 1024);
  ASSERT_LT(download.size(), home::UnsplashRepo::kPhotoCap);
  servePhoto("/photos/grain.jpg", download);
  auto files = std::make_shared<ThreadNotingFiles>();
  run.container.overrideWith(home::unsplashRepoProvider,
                             providers::Provider<std::shared_ptr<home::UnsplashRepo>>(
                                 "unsplashRepoProvider", [files](providers::Ref& ref) {
                                   return std::make_shared<home::UnsplashRepo>(
                                       ref.read(home::homeBackendProvider), ref.read(home::homePrefsProvider),
                                       ref.read(kundali::clockProvider), nullptr, files);
                                 }));
  run.saveOwnChart();
  open(1100);
  PhotoBackedCard* photo = shownPhoto(find("dailyHoroscopeCard"));
  ASSERT_NE(photo, nullptr);
  const int width = photoDecodeWidth(1100, photo->devicePixelRatioF());

  QStringList kept;
  ASSERT_TRUE(waitUntil([&] {
    kept = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return kept.size() == 1 && kept[0].endsWith(QString("-%1.photo").arg(width));
  })) << kept.join(", ").toStdString();
  const QString path = folder + "/" + kept[0];
  const QImage copy(path);
  EXPECT_EQ(copy.width(), width);
  EXPECT_EQ(copy.height(), std::lround(3600.0 * width / 2400));
  EXPECT_LT(QFileInfo(path).size(), download.size() / 3);
  EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFileDevice::Permissions());
  const std::vector<QThread*> opened = files->openedOn();
  ASSERT_FALSE(opened.empty());
  for (QThread* thread : opened) EXPECT_NE(thread, QThread::currentThread());

  // A later start draws the kept copy, and a narrower window draws it
  // too, scaled down: neither downloads again.
  HomeRun later{&backend, DateTime(2025, 6, 2, 9, 30)};
  later.saveOwnChart();
  for (const int windowWidth : {1100, 800}) {
    QMainWindow second;
    second.resize(windowWidth, 900);
    auto* again = new HomePage(later.container, roads.hooks(), &second);
    second.setCentralWidget(again);
    second.show();
    ASSERT_TRUE(waitUntil([&] { return again->shown() == HomePage::Shown::dashboard; }));
    PhotoBackedCard* shown = shownPhoto(second.findChild<QWidget*>("dailyHoroscopeCard"));
    ASSERT_NE(shown, nullptr) << windowWidth;
    EXPECT_EQ(shown->photo().width(), photoDecodeWidth(windowWidth, shown->devicePixelRatioF())) << windowWidth;
  }
  EXPECT_EQ(backend.to("/photos/grain.jpg").size(), 1u);
}

// The day photo is decoded once: the two cards that show it share one
// decoded image, and the cards of a rebuilt page take that image at once
// (no second read, no second decode, no fade as for a photo on its way);
// a narrower window gets its own decode at its own width.
TEST_F(HomePhotoTest, TheDayPhotoIsDecodedOnceAndKeptForTheCardsBuiltLater) {
  run.saveOwnChart();
  open(1100);
  PhotoBackedCard* horoscope = shownPhoto(find("dailyHoroscopeCard"));
  PhotoBackedCard* verse = shownPhoto(find("dailyWisdomCard"));
  ASSERT_NE(horoscope, nullptr);
  ASSERT_NE(verse, nullptr);
  const qint64 decoded = horoscope->photo().cacheKey();
  EXPECT_EQ(verse->photo().cacheKey(), decoded);

  const QPointer<PhotoBackedCard> old(horoscope);
  page->refresh();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));
  PhotoBackedCard* rebuilt = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    rebuilt = find("dailyHoroscopeCard") ? find("dailyHoroscopeCard")->findChild<PhotoBackedCard*>() : nullptr;
    return !old && rebuilt && !rebuilt->photo().isNull();
  }));
  EXPECT_EQ(rebuilt->photo().cacheKey(), decoded);
  EXPECT_EQ(rebuilt->photoOpacity(), 1.0);
  EXPECT_EQ(backend.to("/photos/day.jpg").size(), 1u);

  window->resize(700, 900);
  page->refresh();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));
  PhotoBackedCard* narrow = shownPhoto(find("dailyHoroscopeCard"));
  ASSERT_NE(narrow, nullptr);
  EXPECT_NE(narrow->photo().cacheKey(), decoded);
  EXPECT_EQ(narrow->photo().width(), photoDecodeWidth(700, narrow->devicePixelRatioF()));
}

const QString kNoAnswerText =
    QStringLiteral("The server is not answering right now. This loads again by itself as soon as it answers.");

// Home opened while the server is down: the horoscope card says so, and
// the card and its day photo come back by themselves once the server
// answers again.
TEST_F(HomePhotoTest, StartedWithTheServerDownTheHoroscopeAndItsPhotoComeBackByThemselves) {
  run.container.read(providers::loadRecoveryProvider)->setProbeDelaysMs(50, 200);
  run.saveOwnChart();
  backend.stop();
  open(1100);
  DailyHoroscopeCard* card = nullptr;
  widgets::LoadFailureView* failure = nullptr;
  // Shown on the next turn after the card took it in.
  ASSERT_TRUE(waitUntil([&] {
    card = find<DailyHoroscopeCard>("dailyHoroscopeCard");
    failure = card && card->shown() == DailyHoroscopeCard::Shown::failure
                  ? card->findChild<widgets::LoadFailureView*>()
                  : nullptr;
    return failure && failure->isVisible();
  }));
  EXPECT_EQ(failure->sentence()->text(), kNoAnswerText);
  EXPECT_TRUE(failure->retryButton()->isVisible());
  if (!qEnvironmentVariableIsEmpty("HOME_SHOTS")) {
    card->grab().save(qEnvironmentVariable("HOME_SHOTS") + QStringLiteral("/horoscope_no_answer.png"));
  }
  ASSERT_TRUE(backend.start());
  ASSERT_TRUE(waitUntil([&] {
    card = find<DailyHoroscopeCard>("dailyHoroscopeCard");
    return card && card->shown() == DailyHoroscopeCard::Shown::horoscope;
  }));
  EXPECT_NE(shownPhoto(card), nullptr);
}

// Opening home asks for the day's horoscope once, the chart published
// again (saved, then computed) while it opens included.
TEST_F(HomePageTest, OpeningHomeAsksForTheDaysHoroscopeOnce) {
  const auto today = [&] {
    int n = 0;
    for (const auto& r : backend.to("/functions/v1/horoscope/day")) n += r.query.queryItemValue("day") == "today";
    return n;
  };
  run.saveOwnChart();
  open(1100);
  run.saveOwnChart();
  ASSERT_TRUE(waitUntil([&] {
    auto* card = find<DailyHoroscopeCard>("dailyHoroscopeCard");
    return card && card->shown() == DailyHoroscopeCard::Shown::horoscope;
  }));
  QTest::qWait(200);
  EXPECT_EQ(today(), 1);
  EXPECT_EQ(find<DailyHoroscopeCard>("dailyHoroscopeCard")->shown(), DailyHoroscopeCard::Shown::horoscope);
}

// After a long outage the card is back within seconds of the server's
// return, not a minute later: the failure is on view, so the probes do not
// space out past the short pause.
TEST_F(HomePageTest, AfterALongOutageTheHoroscopeCardIsBackSoonAfterTheServer) {
  auto recovery = run.container.read(providers::loadRecoveryProvider);
  run.saveOwnChart();
  backend.stop();
  open(1100);
  ASSERT_TRUE(waitUntil([&] {
    auto* card = find<DailyHoroscopeCard>("dailyHoroscopeCard");
    auto* failure = card && card->shown() == DailyHoroscopeCard::Shown::failure
                        ? card->findChild<widgets::LoadFailureView*>()
                        : nullptr;
    return failure && failure->isVisible();
  }));
  ASSERT_TRUE(providers::test::outlastAtSpeed(*recovery));
  const std::size_t asked = backend.to("/functions/v1/horoscope/day").size();
  ASSERT_TRUE(backend.start());
  // From the moment the server answers.
  EXPECT_TRUE(waitUntil(
      [&] {
        auto* card = find<DailyHoroscopeCard>("dailyHoroscopeCard");
        return card && card->shown() == DailyHoroscopeCard::Shown::horoscope;
      },
      10000));
  EXPECT_GT(backend.to("/functions/v1/horoscope/day").size(), asked);
}

// The photo's address failed with a server error while the horoscope
// came: the card shows its design without the photo, and takes the photo
// once the server works again.
TEST_F(HomePhotoTest, AFailedDayPhotoComesOnceTheServerWorksAgain) {
  run.container.read(providers::loadRecoveryProvider)->setProbeDelaysMs(50, 200);
  bool broken = true;
  const QByteArray address = QByteArray(R"({"url":")") + backend.url().toUtf8() + QByteArray(R"(/photos/day.jpg"})");
  backend.on("POST /functions/v1/unsplash_photo", [&](const home::test::FakeRequest&) {
    return broken ? home::test::FakeReply{503, R"({"msg":"busy"})"} : home::test::FakeReply{200, address};
  });
  // The probe asks the server's root: a server error there too while broken.
  backend.on("GET /", [&](const home::test::FakeRequest&) {
    return home::test::FakeReply{broken ? 503 : 404, "{}"};
  });
  run.saveOwnChart();
  open(1100);
  DailyHoroscopeCard* card = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    card = find<DailyHoroscopeCard>("dailyHoroscopeCard");
    return card && card->shown() == DailyHoroscopeCard::Shown::horoscope &&
           run.container.read(home::unsplashPhotoUrlProvider(home::unsplashKeywordForSign(
                                  run.container.read(home::dailyHoroscopeProvider).value()->sign)))
               .isError();
  })) << run.http->paths.join(QStringLiteral(", ")).toStdString();
  auto* photo = card->findChild<PhotoBackedCard*>();
  ASSERT_NE(photo, nullptr);
  EXPECT_FALSE(photo->showsPhoto());
  const std::size_t asked = backend.to("/functions/v1/unsplash_photo").size();
  broken = false;
  EXPECT_NE(shownPhoto(card), nullptr);
  EXPECT_GT(backend.to("/functions/v1/unsplash_photo").size(), asked);
}

// A home page left open for a user with a chart and no server asks once
// and then only lets the recovery probe: nothing is fetched again while
// the server stays away.
TEST_F(HomePageTest, AHomePageLeftOpenWithoutAServerDoesNotAskAgainAndAgain) {
  auto recovery = run.container.read(providers::loadRecoveryProvider);
  recovery->setProbeDelaysMs(50, 200);
  run.saveOwnChart();
  backend.stop();
  open(1100);
  ASSERT_TRUE(waitUntil([&] {
    auto* card = find<DailyHoroscopeCard>("dailyHoroscopeCard");
    return card && card->shown() == DailyHoroscopeCard::Shown::failure &&
           !run.container.read(home::dailyGitaProvider).isLoading();
  }));
  // The horoscope once; the verse of the day and the four after it.
  const int asked = run.http->sent;
  EXPECT_LE(asked, 6) << run.http->paths.join(QStringLiteral(", ")).toStdString();
  QTest::qWait(1500);
  EXPECT_EQ(run.http->sent, asked) << run.http->paths.join(QStringLiteral(", ")).toStdString();
  // The probes went on, spaced out: a handful, not one per turn.
  EXPECT_GE(recovery->probesSent(), 2);
  EXPECT_LE(recovery->probesSent(), 12);
}

// The full-screen horoscope turns dark on the photo: light letters on it,
// a header, the date, the ornament; its share button turns while it shares.
TEST_F(HomePhotoTest, TheFullScreenHoroscopeStandsOnThePhotoInItsDarkForm) {
  open(1100);
  QWidget* full = openHoroscopeFullScreen(page, run.container, home::DailyHoroscope{"Leo", "A calm, steady day."});
  ASSERT_TRUE(waitUntil([&] {
    auto* text = full->findChild<QLabel*>("fullScreenText");
    return text && text->palette().color(QPalette::WindowText) == QColor(Qt::white);
  }));
  EXPECT_NE(full->findChild<QWidget*>("fullScreenDate"), nullptr);
  EXPECT_NE(full->findChild<QWidget*>("fullScreenOrnament"), nullptr);
  EXPECT_NE(full->findChild<QWidget*>("fullScreenEmblem"), nullptr);
  EXPECT_NE(full->findChild<QWidget*>("fullScreenHeader"), nullptr);
  // The page behind the text is dark.
  const QImage shot = window->grab().toImage();
  EXPECT_GT(darkShare(shot, QRect(0, 0, shot.width(), 60), 90), 0.8);
  // Sharing: the button turns and says so until the picture is written.
  const QString target = QString::fromStdString(tarvano::test::sandboxDir()) + "/share/full_leo.png";
  QDir().mkpath(QFileInfo(target).path());
  QFile::remove(target);
  setSavePathPicker([target](QWidget*, const QString&) { return target; });
  // The button of the page's current form (the photo's arrival built the
  // dark form afresh).
  PillButton* share = nullptr;
  for (PillButton* b : full->findChildren<PillButton*>("fullScreenShare")) {
    if (b->isVisible()) share = b;
  }
  ASSERT_NE(share, nullptr);
  QTest::mouseClick(share, Qt::LeftButton);
  EXPECT_TRUE(share->isBusy());
  EXPECT_EQ(share->text(), "Preparing…");
  ASSERT_TRUE(waitUntil([&] { return !share->isBusy(); }));
  EXPECT_TRUE(QFileInfo::exists(target));
  setSavePathPicker([](QWidget*, const QString&) { return QString(); });
  full->close();
}

// The verse's full-screen card without a photo keeps its light form.
TEST_F(HomePageTest, WithoutAPhotoTheFullScreenVerseIsLight) {
  open(1100);
  QWidget* full = openWisdomFullScreen(page, run.container, home::GitaVerse{2, 47, "", std::nullopt, "Act.", "T"});
  QApplication::processEvents();
  auto* text = full->findChild<QLabel*>("fullScreenTranslation");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(0x1E, 0x1B, 0x18));
  EXPECT_EQ(full->findChild<QLabel*>("fullScreenSanskrit"), nullptr);
  EXPECT_EQ(fullScreenPhotoDecodeWidth(1200, 2), 1440);
  EXPECT_EQ(fullScreenPhotoDecodeWidth(500, 1), 720);
  full->close();
}

// Opened before there is a chart, the mantra sheet says so; a chart saved
// while it is open brings its sections in the chosen script; only the
// chosen script's chip is marked.
TEST_F(HomePageTest, TheMantraSheetFollowsTheChartAndMarksOnlyTheChosenScript) {
  open();
  showKnowYourMantraSheet(page, run.container, {});
  ASSERT_NE(sheet(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return sheet()->findChild<QWidget*>("mantraNoChart") != nullptr; }));
  EXPECT_EQ(sheet()->findChild<QWidget*>("mantraSection"), nullptr);
  const auto pills = [&] { return sheet()->findChildren<ChoiceChip*>("mantraScriptPill"); };
  EXPECT_TRUE(pills().isEmpty());

  run.saveOwnChart();
  // The old content goes once the new is built (deleted later).
  ASSERT_TRUE(waitUntil([&] {
    return sheet() && !sheet()->findChildren<QWidget*>("mantraSection").isEmpty() &&
           sheet()->findChild<QWidget*>("mantraNoChart") == nullptr;
  }));
  ASSERT_TRUE(waitUntil([&] { return pills().size() == 7; })) << pills().size();
  // Tamil chosen: one chip marked, the sections in Tamil.
  QTest::mouseClick(pills()[4], Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return pills().size() == 7 && pills()[4]->isChosen(); }));
  int chosen = 0;
  for (ChoiceChip* chip : pills()) chosen += chip->isChosen() ? 1 : 0;
  EXPECT_EQ(chosen, 1);
  const QString beej = sheet()->findChild<QLabel*>("mantraBeej")->text();
  EXPECT_TRUE(std::any_of(beej.begin(), beej.end(), [](QChar ch) { return ch.unicode() >= 0x0B80 && ch.unicode() <= 0x0BFF; }))
      << beej.toStdString();
  EXPECT_NE(sheet()->findChild<QWidget*>("mantraHowToChant"), nullptr);
  sheet()->close();
  QApplication::processEvents();
}

// Whether the picture holds a pixel near the colour (the antialiased edges
// of a stroke blend with the ground; its middle is the colour itself).
bool holdsColour(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 40)
        return true;
    }
  }
  return false;
}

// The mantra sheet's look in both themes and in a spaced and an unspaced
// language: without a chart the brand's sparkles over the sentence; with
// it each section's label in a pill with the sign line beside it on one
// line, every caption in the brand colour (spaced in English only), and
// the how-to-chant box's header with its icon over four dotted steps.
TEST_F(HomePageTest, TheMantraSheetMarksItsCaptionsBadgesAndStepsInTheBrandColour) {
  for (const bool dark : {false, true}) {
    for (const char* language : {"en", "hi"}) {
      SCOPED_TRACE(std::string(dark ? "dark " : "light ") + language);
      styles::Styles::apply(dark ? styles::Styles().setDarkTheme(language) : styles::Styles().setWhiteTheme(language));
      run.container.notifier(user_kundali::userKundaliProvider).clear();
      const QLocale before;
      QLocale::setDefault(std::string(language) == "en" ? QLocale(QLocale::English) : QLocale(QLocale::Hindi, QLocale::India));
      open(1100);
      QLocale::setDefault(before);
      const QColor brand = styles::AppColors::brand();
      showKnowYourMantraSheet(page, run.container, {});
      ASSERT_NE(sheet(), nullptr);
      IconView* sparkles = nullptr;
      ASSERT_TRUE(waitUntil([&] {
        return (sparkles = dynamic_cast<IconView*>(sheet()->findChild<QWidget*>("mantraNoChartIcon"))) != nullptr;
      }));
      EXPECT_EQ(sparkles->icon(), HomeIcon::sparklesOutline);
      EXPECT_TRUE(holdsColour(sparkles->grab().toImage(), brand));
      if (!qEnvironmentVariableIsEmpty("HOME_SHOTS")) {
        QTest::qWait(300);
        window->grab().save(qEnvironmentVariable("HOME_SHOTS") +
                            QStringLiteral("/sheet_mantra_no_chart_%1_%2.png").arg(dark ? "dark" : "light", language));
      }

      run.saveOwnChart();
      ASSERT_TRUE(waitUntil([&] {
        return sheet() && !sheet()->findChildren<QWidget*>("mantraSection").isEmpty() &&
               sheet()->findChild<QWidget*>("mantraNoChart") == nullptr;
      }));
      QApplication::processEvents();
      const bool english = std::string(language) == "en";
      for (QWidget* section : sheet()->findChildren<QWidget*>("mantraSection")) {
        auto* badge = section->findChild<QWidget*>("mantraSectionBadge");
        auto* lord = section->findChild<ElidedText*>("mantraSignLord");
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(lord, nullptr);
        const QRect b(badge->mapTo(section, QPoint(0, 0)), badge->size());
        const QRect l(lord->mapTo(section, QPoint(0, 0)), lord->size());
        // Side by side, on one line.
        EXPECT_GE(l.left(), b.right()) << lord->fullText().toStdString();
        EXPECT_LT(std::abs(l.center().y() - b.center().y()), 4);
        EXPECT_LT(lord->height(), 2 * lord->fontMetrics().height());
        // A pill: its rounded end is filled, its corner is the card's.
        const QImage pill = badge->grab().toImage();
        const double r = pill.devicePixelRatio();
        EXPECT_NE(pill.pixelColor(QPoint(int(5 * r), int(badge->height() / 2 * r))), pill.pixelColor(0, 0));
      }
      const QList<QLabel*> captions = sheet()->findChildren<QLabel*>("mantraCaption");
      // The script's, and per section the seed mantra's, the meaning's and
      // the benefit's.
      ASSERT_GE(captions.size(), 4);
      QList<QLabel*> spaced = captions;
      spaced << sheet()->findChildren<QLabel*>("mantraSectionLabel") << sheet()->findChild<QLabel*>("mantraHowToChantTitle");
      for (QLabel* caption : spaced) {
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), brand) << caption->text().toStdString();
        if (english) {
          EXPECT_GT(caption->font().letterSpacing(), 0) << caption->text().toStdString();
        } else {
          EXPECT_EQ(caption->font().letterSpacing(), 0) << caption->text().toStdString();
        }
      }
      auto* howTo = sheet()->findChild<QWidget*>("mantraHowToChant");
      ASSERT_NE(howTo, nullptr);
      // (IconView has no meta-object of its own: found by its C++ type.)
      std::vector<IconView*> icons;
      for (QWidget* w : howTo->findChildren<QWidget*>()) {
        if (auto* icon = dynamic_cast<IconView*>(w)) icons.push_back(icon);
      }
      ASSERT_EQ(icons.size(), 1u);
      EXPECT_EQ(icons[0]->icon(), HomeIcon::meditation);
      const QList<QLabel*> steps = howTo->findChildren<QLabel*>("mantraStep");
      const QList<QWidget*> dots = howTo->findChildren<QWidget*>("mantraStepDot");
      ASSERT_EQ(steps.size(), 4);
      ASSERT_EQ(dots.size(), 4);
      for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(steps[i]->text().startsWith(QChar(0x2022))) << steps[i]->text().toStdString();
        EXPECT_TRUE(holdsColour(dots[i]->grab().toImage(), brand));
        // Each dot level with its step's first line and left of it.
        const QRect dot(dots[i]->mapTo(howTo, QPoint(0, 0)), dots[i]->size());
        const QRect text(steps[i]->mapTo(howTo, QPoint(0, 0)), steps[i]->size());
        EXPECT_LT(dot.right(), text.left());
        EXPECT_LT(std::abs(dot.center().y() - (text.top() + steps[i]->fontMetrics().height() / 2)), 3);
      }
      if (!qEnvironmentVariableIsEmpty("HOME_SHOTS")) {
        QTest::qWait(300);
        window->grab().save(qEnvironmentVariable("HOME_SHOTS") +
                            QStringLiteral("/sheet_mantra_look_%1_%2.png").arg(dark ? "dark" : "light", language));
        if (auto* scroll = sheet()->findChild<QScrollArea*>()) {
          scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
          QApplication::processEvents();
          window->grab().save(qEnvironmentVariable("HOME_SHOTS") +
                              QStringLiteral("/sheet_mantra_look_lower_%1_%2.png").arg(dark ? "dark" : "light", language));
        }
      }
      sheet()->close();
      QApplication::processEvents();
    }
  }
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

// A card the user opened stays open when the day is built again after a
// reload (the ring in between), and a change of width only turns the
// muhurat pair: the mantra card shows its body, not only its header.
TEST_F(HomePageTest, AnOpenedCardStaysOpenWhenTheDayIsBuiltAgain) {
  run.saveOwnChart();
  open();
  auto* mantra = find<ExpandableCard>("knowYourMantraCard");
  ASSERT_NE(mantra, nullptr);
  EXPECT_FALSE(mantra->isExpanded());
  QTest::mouseClick(mantra->header(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return mantra->heightAnimation()->state() == QAbstractAnimation::Stopped; }));
  const auto rebuiltOpen = [&](const char* why) {
    SCOPED_TRACE(why);
    QPointer<QWidget> old(find("knowYourMantraCard"));
    return [this, old] {
      auto* card = find<ExpandableCard>("knowYourMantraCard");
      return !old && card && page->shown() == HomePage::Shown::dashboard;
    };
  };
  const auto expectOpen = [&] {
    auto* card = find<ExpandableCard>("knowYourMantraCard");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isExpanded());
    auto* body = card->findChild<QWidget*>("mantraCardBody");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(waitUntil([&] { return body->isVisible() && body->height() > 60; })) << body->height();
    EXPECT_GT(card->height(), card->header()->height() + 60);
  };
  {
    auto done = rebuiltOpen("reload");
    page->refresh();
    ASSERT_TRUE(waitUntil(done, 10000));
    expectOpen();
  }
  {
    SCOPED_TRACE("narrower");
    QPointer<QWidget> before(find("knowYourMantraCard"));
    window->resize(640, 900);
    ASSERT_TRUE(waitUntil([&] {
      QWidget* muhurat = find("muhuratCard");
      QWidget* panchang = find("panchangCard");
      return muhurat && panchang && panchang->y() > muhurat->y();
    }));
    EXPECT_EQ(find("knowYourMantraCard"), before.data());
    expectOpen();
  }
}

// A chip's choice blends: chosen, it starts from the idle look and reaches
// the chosen one; without animation it changes at once. An idle chip with a
// border draws its ring on the grab.
TEST(ChoiceChipTest, AChangeOfChoiceBlendsFillInkAndBorder) {
  const ChoiceChip::Colours colours{QColor(0x80, 0x10, 0x20), Qt::white, QColor(0xF8, 0xEE, 0xF0), QColor(0x80, 0x10, 0x20),
                                    QColor(0xC0, 0x80, 0x90)};
  QWidget host;
  auto* chip = new ChoiceChip(QStringLiteral("தமிழ்"), false, colours, styles::TextStyle{}, &host);
  chip->resize(120, 40);
  host.resize(200, 80);
  host.show();
  EXPECT_EQ(chip->chosenAmount(), 0.0);
  const QImage idle = chip->grab().toImage();
  // The ring at the left end of the pill, the light fill inside it.
  // (The one-pixel ring blends with the ground beside it: darker than the
  // fill, and of the ring's hue.)
  int darkest = 255;
  for (int x = 0; x < 3; ++x) darkest = std::min(darkest, idle.pixelColor(x, 20).lightness());
  EXPECT_LT(darkest, colours.idleFill.lightness() - 30);
  EXPECT_EQ(idle.pixelColor(30, 6).name(), colours.idleFill.name());

  chip->setChosen(true);
  EXPECT_TRUE(chip->isChosen());
  EXPECT_LT(chip->chosenAmount(), 1.0);  // not yet: it blends
  ASSERT_TRUE(waitUntil([&] { return chip->chosenAmount() == 1.0; }));
  EXPECT_EQ(chip->grab().toImage().pixelColor(30, 6).name(), colours.fill.name());

  chip->setChosen(false, false);
  EXPECT_EQ(chip->chosenAmount(), 0.0);
}

// The mantra sheet's header says what the sheet is; its copy button copies
// the seed mantra and shows "Copied" for a while, then "Copy" again.
TEST_F(HomePageTest, TheMantraSheetCopiesItsMantraAndSaysSoForAWhile) {
  run.saveOwnChart();
  open();
  showKnowYourMantraSheet(page, run.container, {});
  ASSERT_NE(sheet(), nullptr);
  const auto* subtitle = sheet()->findChild<QLabel*>("sheetSubtitle");
  ASSERT_NE(subtitle, nullptr);
  EXPECT_EQ(subtitle->text(), QString::fromStdString(localization::TranslationsManager::shared().getTranslation(
                                  "know_your_mantra_subtitle", "en")));
  EXPECT_NE(subtitle->text(), "know_your_mantra_subtitle");
  EXPECT_GE(sheet()->findChildren<QWidget*>("mantraMetaChip").size(), 2);
  auto* copy = sheet()->findChild<PillButton*>("mantraCopy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), "Copy");
  QTest::mouseClick(copy, Qt::LeftButton);
  EXPECT_EQ(copy->text(), "Copied");
  EXPECT_EQ(copy->homeIcon(), HomeIcon::check);
  EXPECT_EQ(QApplication::clipboard()->text(), sheet()->findChild<QLabel*>("mantraBeej")->text());
  EXPECT_TRUE(waitUntil([&] { return copy->text() == "Copy"; }, 4000));
  EXPECT_EQ(copy->homeIcon(), HomeIcon::copy);
}

// The lagna sheet counts as a viewed chart when it stood open two seconds
// or more, not less.
TEST_F(HomePageTest, TheLagnaSheetOpenTwoSecondsIsARatingMoment) {
  auto moments = std::make_shared<CountingMoments>();
  run.container.overrideWith(engagement::ratingMomentsProvider,
                             providers::Provider<std::shared_ptr<engagement::RatingMoments>>(
                                 "ratingMomentsProvider", [moments](providers::Ref&) { return moments; }));
  run.saveOwnChart();
  open();
  for (const auto& [ms, noted] : {std::pair{1900, 0u}, {2000, 1u}}) {
    page->openLagnaKundali();
    ASSERT_NE(sheet(), nullptr);
    run.clock->advance(Duration::milliseconds(ms));
    sheet()->close();
    QApplication::processEvents();
    EXPECT_EQ(moments->noted.size(), noted) << ms;
  }
  EXPECT_EQ(moments->noted.back(), engagement::RatingTrigger::kundaliViewed);
}

// The lagna sheet says where the chart stands: no chart, then the chart
// saved while it is open.
TEST_F(HomePageTest, TheLagnaSheetFollowsTheChartWhileOpen) {
  open();
  showLagnaKundaliSheet(page, run.container, {});
  ASSERT_NE(sheet(), nullptr);
  const auto* none = sheet()->findChild<QLabel*>("lagnaStateText");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->text().startsWith("No birth chart saved yet.")) << none->text().toStdString();
  EXPECT_EQ(sheet()->findChild<QWidget*>("lagnaChartTabs"), nullptr);
  run.saveOwnChart();
  ASSERT_TRUE(waitUntil([&] { return sheet()->findChild<QWidget*>("lagnaChartTabs") != nullptr; }));
  EXPECT_EQ(sheet()->findChild<QLabel*>("lagnaStateText"), nullptr);
  sheet()->close();
}

// The sun sign rows show their signs' images.
TEST_F(HomePageTest, TheSunSignRowsShowTheirImages) {
  run.saveOwnChart();
  open();
  QWidget* summary = find("SunSignSummary");
  ASSERT_NE(summary, nullptr);
  const auto images = summary->findChildren<QLabel*>("sunSignImage");
  ASSERT_EQ(images.size(), 3);
  for (QLabel* image : images) EXPECT_FALSE(image->pixmap().isNull());
}

// A chat that cannot take the question leaves it typed, with a sentence
// saying why; once the chat opens, the field is emptied.
TEST_F(HomePageTest, TheTypedQuestionStaysWhenTheChatCannotOpen) {
  run.saveOwnChart();
  open();
  AskAiBar* bar = page->askAiBar();
  roads.chatFails = true;
  QTest::keyClicks(bar->field(), "When will I travel?");
  QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
  EXPECT_TRUE(roads.chats.empty());
  EXPECT_EQ(bar->field()->toPlainText(), "When will I travel?");
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_TRUE(bar->field()->isEnabled());

  roads.chatFails = false;
  QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
  ASSERT_EQ(roads.chats.size(), 1u);
  EXPECT_EQ(roads.chats[0].question, "When will I travel?");
  EXPECT_TRUE(bar->field()->toPlainText().isEmpty());
}

// A switch to dark at run time: every layer follows at once (backdrop,
// greeting, moon line, cards, the Ask-AI bar, which forgets what was typed).
TEST_F(HomePageTest, ASwitchToDarkAtRunTimeLeavesNoLightLayer) {
  run.saveOwnChart();
  open();
  QTest::keyClicks(page->askAiBar()->field(), "typed before");
  const QColor lightGreeting = find<QLabel>("homeGreeting")->palette().color(QPalette::WindowText);
  // As the shell does: the mode is published, then the theme applied.
  run.container.notifier(styles::themeModeProvider).setMode(styles::ThemeMode::dark);
  styles::Styles::apply(styles::Styles().setDarkTheme("en"));
  QApplication::processEvents();
  QApplication::processEvents();
  const QImage shot = window->grab().toImage();
  // The backdrop at the top corners and beside the cards.
  for (const QPoint at : {QPoint(4, 4), QPoint(shot.width() - 24, 4), QPoint(8, 450)}) {
    EXPECT_LT(luminance(shot.pixel(at)), 70) << at.x() << "," << at.y();
  }
  auto* greeting = find<QLabel>("homeGreeting");
  ASSERT_NE(greeting, nullptr);
  EXPECT_NE(greeting->palette().color(QPalette::WindowText), lightGreeting);
  EXPECT_GT(luminance(greeting->palette().color(QPalette::WindowText).rgb()), 150);
  AskAiBar* bar = page->askAiBar();
  EXPECT_TRUE(bar->field()->toPlainText().isEmpty());
  const QRect barArea(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
  EXPECT_GT(darkShare(shot, barArea.adjusted(20, 20, -20, -20), 90), 0.5);
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  run.container.notifier(styles::themeModeProvider).setMode(styles::ThemeMode::light);
}

// Wherever the page is scrolled, no card stands under the Ask-AI bar: the
// cards scroll in the room above it; scrolled to its end, the last card
// stands clear of it.
TEST_F(HomePageTest, TheLastCardScrollsClearOfTheAskAiBar) {
  run.saveOwnChart();
  for (const int width : {1440, 1280, 500}) {
    open(width);
    QApplication::processEvents();
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    const QRect barArea = page->askAiBar()->geometry();
    for (const int at : {0, bar->maximum() / 2, bar->maximum()}) {
      bar->setValue(at);
      QApplication::processEvents();
      const QRect seen(page->scrollArea()->viewport()->mapTo(page, QPoint(0, 0)), page->scrollArea()->viewport()->size());
      EXPECT_LE(seen.bottom(), barArea.top()) << width << " scrolled to " << at;
      for (QLabel* label : page->scrollArea()->widget()->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const QRect shown = QRect(label->mapTo(page, QPoint(0, 0)), label->size()).intersected(seen);
        EXPECT_FALSE(shown.intersects(barArea)) << width << ": " << label->text().left(40).toStdString();
      }
    }
    const QStringList names = page->sectionNames();
    ASSERT_FALSE(names.isEmpty());
    QWidget* last = page->section(names.back());
    ASSERT_NE(last, nullptr);
    // Cards that arrive from the backend may still lengthen the page
    // between turns, so each look scrolls to the end as it is then.
    int lastBottom = 0;
    const bool clear = waitUntil([&] {
      bar->setValue(bar->maximum());
      lastBottom = last->mapTo(page, QPoint(0, last->height())).y();
      return lastBottom <= page->askAiBar()->geometry().top();
    });
    EXPECT_TRUE(clear) << width << ": the last card ends at " << lastBottom << ", the bar starts at "
                       << page->askAiBar()->geometry().top();
  }
}

// What the window shows: the pixels flushed to the screen, not a fresh
// drawing of the widgets, so paint a scroll left behind is in it.
QImage onScreen(QWidget* window) {
  return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels of two pictures of one area that differ by more than a little.
int differingPixels(const QImage& a, const QImage& b, QRect area) {
  int differing = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 24) ++differing;
    }
  }
  return differing;
}

// Scrolls `scroll` to its end step by step as a wheel does, then counts the
// pixels of its view where the screen differs from the window drawn afresh;
// with HOME_SHOTS set both pictures are kept as <name>_screen/_fresh.png.
int staleAfterScrollingToTheEnd(QWidget* window, QScrollArea* scroll, const QString& name) {
  QScrollBar* bar = scroll->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  const QRect seen(scroll->viewport()->mapTo(window, QPoint(0, 0)), scroll->viewport()->size());
  while (bar->value() < bar->maximum()) {
    bar->setValue(std::min(bar->maximum(), bar->value() + 120));
    QTest::qWait(16);
  }
  QTest::qWait(100);
  const QImage screen = onScreen(window);
  const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(screen.size(), fresh.size());
  if (!qEnvironmentVariableIsEmpty("HOME_SHOTS")) {
    screen.save(qEnvironmentVariable("HOME_SHOTS") + QStringLiteral("/%1_screen.png").arg(name));
    fresh.save(qEnvironmentVariable("HOME_SHOTS") + QStringLiteral("/%1_fresh.png").arg(name));
  }
  if (screen.size() != fresh.size()) return -1;
  return differingPixels(screen, fresh, seen);
}

// Scrolled to its end step by step as a wheel does, in both themes, the
// page on screen is the page drawn afresh: no card leaves copies of its
// parts under the others, and no painter warning is logged.
TEST_F(HomePhotoTest, ScrolledToItsEndTheScreenShowsThePageAsDrawnAfresh) {
  run.container.overrideWith(home::homeCardBuildersProvider,
                             providers::Provider<home::HomeCardBuilders>("homeCardBuildersProvider", [](providers::Ref&) {
                               home::HomeCardBuilders builders;
                               builders.myNumber = [](providers::ProviderContainer& c, QWidget* parent) -> QWidget* {
                                 return new widgets::MyNumberCard(c, parent);
                               };
                               return builders;
                             }));
  run.saveOwnChart();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    open(1280);
    ASSERT_TRUE(waitUntil([&] {
      auto* h = find<DailyHoroscopeCard>("dailyHoroscopeCard");
      auto* w = find<DailyWisdomCard>("dailyWisdomCard");
      return h && w && h->shown() == DailyHoroscopeCard::Shown::horoscope &&
             w->shown() == DailyWisdomCard::Shown::verse && shownPhoto(h) && shownPhoto(w);
    }));
    ASSERT_NE(find("myNumberCard"), nullptr);
    ASSERT_TRUE(find("myNumberCard")->isVisible());
    // The stars stand still, so two looks at one moment agree.
    page->background()->setRunning(false);
    EXPECT_EQ(staleAfterScrollingToTheEnd(window.get(), page->scrollArea(),
                                          QStringLiteral("scrolled_%1").arg(dark ? "dark" : "light")),
              0);
  }
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

// Home under the window's page transitions: a page pushed over it and
// taken away again fades out from full opacity while its widgets that
// carry their own effect (a soft shadow) draw; home, shown again, draws
// whole. No painter is opened twice on one device.
TEST_F(HomePageTest, APageFadingOutOverHomeDrawsItsOwnShadowsWithoutPainterWarnings) {
  run.saveOwnChart();
  window = std::make_unique<QMainWindow>();
  window->resize(1100, 900);
  auto* navigator = new routing::NavigatorView(window.get());
  window->setCentralWidget(navigator);
  const routing::NavigatorView::Page home{QStringLiteral("home"), QStringLiteral("/home"),
                                          routing::PageTransitionKind::custom, [this](QWidget* parent) -> QWidget* {
                                            page = new HomePage(run.container, roads.hooks(), parent);
                                            return page;
                                          }};
  const routing::NavigatorView::Page counter{
      QStringLiteral("counter"), QStringLiteral("/counter"), routing::PageTransitionKind::custom, [](QWidget* parent) {
        auto* shown = new QWidget(parent);
        auto* column = new QVBoxLayout(shown);
        auto* label = new QLabel(QStringLiteral("Om"), shown);
        auto* shadow = new QGraphicsDropShadowEffect(label);
        shadow->setBlurRadius(12);
        label->setGraphicsEffect(shadow);
        column->addWidget(label);
        return shown;
      }};
  navigator->sync({home});
  window->show();
  ASSERT_TRUE(waitUntil([&] { return page && page->shown() == HomePage::Shown::dashboard; }));
  navigator->sync({home, counter});
  ASSERT_TRUE(waitUntil([&] { return !navigator->isAnimating(); }));
  navigator->sync({home});
  // The first frames of the fade, drawn while the page still stands at
  // full opacity.
  for (int i = 0; i < 3 && navigator->isAnimating(); ++i) {
    window->repaint();
    QTest::qWait(5);
  }
  ASSERT_TRUE(waitUntil([&] { return !navigator->isAnimating(); }));
  QTest::qWait(50);
  // (Every app test fails on a painter warning.)
  EXPECT_TRUE(page->isVisible());
}

// The expandable card folds with an animated height.
TEST_F(HomePageTest, TheExpandableCardAnimatesItsHeight) {
  open(1100);
  auto* card = static_cast<ExpandableCard*>(find("muhuratCard"));
  ASSERT_NE(card, nullptr);
  card->toggle();
  EXPECT_EQ(card->heightAnimation()->state(), QAbstractAnimation::Running);
  EXPECT_EQ(card->heightAnimation()->duration(), 220);
  ASSERT_TRUE(waitUntil([&] { return card->heightAnimation()->state() == QAbstractAnimation::Stopped; }));
  EXPECT_TRUE(card->findChild<QWidget*>("rahuKaalPanel")->isVisible());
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

HoroscopeShareCard shareCard(const std::string& sign, const QString& text, QImage photo = {}) {
  HoroscopeShareCard card;
  card.sign = sign;
  card.text = text;
  card.dateLine = QStringLiteral("Monday, 2 June 2025");
  card.title = QStringLiteral("Today's horoscope");
  card.photo = std::move(photo);
  return card;
}

// A long horoscope: sentences, then a last one that must not be lost.
QString longHoroscope(int length) {
  QString text;
  while (text.size() < length - 40) text += QStringLiteral("The stars favour patient work and honest words today. ");
  return text + QStringLiteral("Keep the last lesson of the day close.");
}

TEST(SharePictures, SizesTextInsideAndOnlySignNamesInFileNames) {
  const QImage horoscope = renderHoroscopeShareCard(shareCard("Leo", "A calm, steady day for careful plans."));
  EXPECT_EQ(horoscope.size(), QSize(2160, 2700));
  EXPECT_EQ(horoscope.devicePixelRatio(), 2.0);
  // The text band carries ink; the side margins do not.
  const QRectF box = horoscopeShareTextBox("A calm, steady day for careful plans.");
  const QRect band = QRectF(box.left() * 2, box.top() * 2, box.width() * 2, box.height() * 2).toRect();
  EXPECT_TRUE(hasInk(horoscope, band, horoscope.pixel(20, band.center().y())));
  EXPECT_FALSE(hasInk(horoscope, QRect(0, band.top(), 100, band.height()), horoscope.pixel(20, band.center().y())));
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

// The picture grows with its text up to the tallest frame; past that the
// text is set smaller, and past the smallest size cut with an ellipsis. The
// server's largest answer (256 KiB) makes a picture no larger than that.
TEST(SharePictures, ALongHoroscopeIsSetSmallerThenCutAndThePictureStaysBounded) {
  struct Case {
    int length;
    bool smaller;  // set below 34
    bool cut;
  };
  for (const Case& c : {Case{600, false, false}, Case{1600, true, false}, Case{4000, true, true},
                        Case{250000, true, true}}) {
    SCOPED_TRACE(c.length);
    const QString text = longHoroscope(c.length);
    const HoroscopeShareLayout layout = horoscopeShareLayout(text);
    EXPECT_EQ(layout.textSize < kHoroscopeTextSize, c.smaller) << layout.textSize;
    EXPECT_GE(layout.textSize, kHoroscopeSmallestTextSize);
    EXPECT_EQ(layout.cut, c.cut);
    EXPECT_GE(layout.height, 1350);
    EXPECT_LE(layout.height, kHoroscopeMaxHeight);
    EXPECT_DOUBLE_EQ(layout.height, std::max(1350.0, layout.textBox.height() + 912));
    // Whole lines of the size it is set at.
    const double lines = layout.textBox.height() / (layout.textSize * kHoroscopeLineHeight);
    EXPECT_NEAR(lines, std::round(lines), 1e-6);
    const QImage picture = renderHoroscopeShareCard(shareCard("Leo", text));
    EXPECT_EQ(picture.height(), int(std::lround(layout.height * 2)));
    EXPECT_EQ(picture.width(), 2160);
    // The last line carries ink and lies above the rule of the footer.
    const QRectF& box = layout.textBox;
    const QRect lastLine = QRectF(box.left() * 2, (box.bottom() - 30) * 2, box.width() * 2, 50).toRect();
    EXPECT_TRUE(hasInk(picture, lastLine, picture.pixel(20, lastLine.center().y())));
    EXPECT_LE(box.bottom() * 2, picture.height() - 2 * (1 + 32 + 44 + 12 + 48 + 80) + 1);
  }
  EXPECT_DOUBLE_EQ(horoscopeShareHeight("Short."), 1350);
}

// On the day's photo the picture is dark with light letters; without it,
// cream with dark ones.
TEST(SharePictures, ThePhotoTurnsThePictureDark) {
  QImage photo(800, 1000, QImage::Format_RGB32);
  photo.fill(QColor(0xF8, 0xF8, 0xF0));
  const QImage dark = renderHoroscopeShareCard(shareCard("Leo", "A calm day.", photo));
  const QImage light = renderHoroscopeShareCard(shareCard("Leo", "A calm day."));
  EXPECT_LT(luminance(dark.pixel(40, 40)), 60);
  EXPECT_GT(luminance(light.pixel(40, 40)), 200);
  // The text, drawn apart on the photo, stands in its band.
  const QRectF box = horoscopeShareTextBox("A calm day.");
  const QRect band = QRectF(box.left() * 2, box.top() * 2, box.width() * 2, box.height() * 2).toRect();
  EXPECT_TRUE(hasInk(dark, band, dark.pixel(20, band.center().y())));
}

// Per row of a picture, the best WCAG contrast that a pixel reaches
// against the pixel 10 to its left: a letter's edge against its ground
// (the cream's gentle gradient stays near 1).
std::vector<double> rowContrasts(const QImage& image) {
  const auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  double table[256];
  for (int v = 0; v < 256; ++v) table[v] = lin(v);
  std::vector<double> rows(image.height(), 1.0);
  std::vector<double> lum(image.width());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      lum[x] = 0.2126 * table[qRed(c)] + 0.7152 * table[qGreen(c)] + 0.0722 * table[qBlue(c)];
    }
    for (int x = 170; x < image.width() - 160; ++x) {
      const double a = lum[x], b = lum[x - 10];
      rows[y] = std::max(rows[y], (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
  }
  return rows;
}

// The best contrast of each run of rows that carry ink (a line of text).
std::vector<std::pair<int, double>> inkedLines(const QImage& image, int from, int to) {
  const std::vector<double> rows = rowContrasts(image);
  std::vector<std::pair<int, double>> lines;
  bool in = false;
  for (int y = from; y < to; ++y) {
    const bool inked = rows[y] > 1.04;
    if (inked && !in) lines.push_back({y, 1.0});
    if (inked) lines.back().second = std::max(lines.back().second, rows[y]);
    in = inked;
  }
  return lines;
}

// Without a photo the pictures stand on cream: the headline, the verse's
// quote mark, its Sanskrit and its reference read at 4.5:1 at least.
TEST(SharePictures, OnCreamEveryTextReadsAtFourAndAHalfToOne) {
  const QImage horoscope = renderHoroscopeShareCard(shareCard("Leo", "A calm, steady day for careful plans."));
  // The headline's line: 52 high from 100, at twice the size.
  const auto headline = inkedLines(horoscope, 200, 304);
  ASSERT_FALSE(headline.empty());
  double best = 1;
  for (const auto& [top, c] : headline) best = std::max(best, c);
  EXPECT_GE(best, 4.5);
  const QImage verse = renderVerseShareCard(home::GitaVerse{2, 47, "कर्मण्येवाधिकारस्ते", std::nullopt,
                                                            "You have a right to your actions.", "T"});
  // Every line above the footer's rule.
  const auto lines = inkedLines(verse, 200, verse.height() - 2 * 160);
  EXPECT_GE(lines.size(), 4u);
  for (const auto& [top, c] : lines) EXPECT_GE(c, 4.5) << "line at " << top;
}

// The picture's file decodes to the very pixels drawn: the tallest
// picture on a photo (many strips, each compressed apart) and a picture
// with see-through parts, which keeps its alpha.
TEST(SharePictures, ThePngFileHoldsExactlyThePixelsDrawn) {
  QImage photo;
  photo.loadFromData(brightPhotoJpeg());
  const QImage tall = renderHoroscopeShareCard(shareCard("Leo", longHoroscope(4000), photo));
  ASSERT_GT(tall.height(), 3700);  // near the tallest, 3840
  QImage clear(301, 97, QImage::Format_ARGB32);
  for (int y = 0; y < clear.height(); ++y) {
    for (int x = 0; x < clear.width(); ++x) clear.setPixel(x, y, qRgba(x % 256, (y * 7) % 256, (x ^ y) % 256, (x + y) % 256));
  }
  for (const QImage& drawn : {tall, clear}) {
    SCOPED_TRACE(drawn.height());
    const QByteArray png = encodeSharePng(drawn);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    ASSERT_EQ(decoded.size(), drawn.size());
    EXPECT_EQ(decoded.hasAlphaChannel(), drawn.hasAlphaChannel());
    const QImage::Format format = drawn.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage a = drawn.convertToFormat(format);
    const QImage b = decoded.convertToFormat(format);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
      differing += std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0;
    }
    EXPECT_EQ(differing, 0) << "rows differ";
  }
  EXPECT_TRUE(encodeSharePng(QImage()).isEmpty());
}

class SharePicturesSaving : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sentences are read in the screen's language, even when this is the
    // first test of its process.
    localization::TranslationsManager::shared().loadAllTranslations(
        localization::FolderAssetReader(tarvano::test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    home::test::serveVerses(backend);
    backend.reply("POST /functions/v1/unsplash_photo", 200, R"({"url":""})");
    target = QString::fromStdString(tarvano::test::sandboxDir()) + "/share/leo.png";
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
  }
  void TearDown() override { setSavePathPicker([](QWidget*, const QString&) { return QString(); }); }
  FakeBackend backend;
  HomeRun run{&backend, DateTime(2025, 6, 2, 9, 30)};
  QString target;
};

TEST_F(SharePicturesSaving, TheDrawingAndWritingRunOffTheWindowsThread) {
  QStringList suggested;
  setSavePathPicker([&](QWidget*, const QString& name) {
    suggested << name;
    return target;
  });
  QWidget host;
  bool done = false;
  const QString text = longHoroscope(4000);
  shareHoroscope(&host, run.container, home::DailyHoroscope{"Leo", text.toStdString()}, [&] { done = true; });
  // The call returns before the picture is drawn: the window's thread is free.
  EXPECT_FALSE(done);
  EXPECT_FALSE(QFileInfo::exists(target));
  // A long text makes the tallest picture: drawing and packing it takes
  // a while on a busy machine.
  ASSERT_TRUE(waitUntil([&] { return done; }, 30000));
  EXPECT_EQ(suggested, QStringList{"tarvano_horoscope_leo.png"});
  const QImage saved(target);
  EXPECT_EQ(saved.height(), int(std::lround(horoscopeShareHeight(text) * 2)));
  EXPECT_LE(saved.height(), int(kHoroscopeMaxHeight * 2));
  EXPECT_EQ(QFileInfo(target).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

  // A sign outside the table asks for no place and ends at once.
  suggested.clear();
  done = false;
  shareHoroscope(&host, run.container, home::DailyHoroscope{"../x", "Calm."}, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(suggested.isEmpty());
}

// A place that cannot be written says so; the card's button turns while it
// shares and is active again after.
TEST_F(SharePicturesSaving, AFailedWriteIsReportedAndTheCardIsActiveAgain) {
  run.saveOwnChart();
  setSavePathPicker([](QWidget*, const QString&) { return QStringLiteral("/proc/no/such/folder/leo.png"); });
  backend.reply("GET /functions/v1/horoscope/day", 200, R"({"horoscope":"Calm."})");
  QMainWindow window;
  window.resize(900, 700);
  DailyHoroscopeCard* card = nullptr;
  int shares = 0;
  card = new DailyHoroscopeCard(
      run.container, {},
      [&](const home::DailyHoroscope& h, ShareDone done) {
        ++shares;
        shareHoroscope(card, run.container, h, std::move(done));
      },
      &window);
  window.setCentralWidget(card);
  window.show();
  ASSERT_TRUE(waitUntil([&] { return card->shown() == DailyHoroscopeCard::Shown::horoscope; }));
  PillButton* button = card->shareButton();
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(card->isSharing());
  EXPECT_TRUE(button->isBusy());
  EXPECT_EQ(button->text(), "Preparing…");
  QTest::mouseClick(button, Qt::LeftButton);  // ignored while it shares
  ASSERT_TRUE(waitUntil([&] { return !card->isSharing(); }));
  EXPECT_EQ(shares, 1);
  EXPECT_FALSE(button->isBusy());
  const auto* snack = widgets::CommonSnackBar::current();
  ASSERT_NE(snack, nullptr);
  EXPECT_TRUE(snack->message().startsWith("The horoscope could not be shared: ")) << snack->message().toStdString();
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

void HomePageTest::shoot(const QString& folder, const QString& look) {
  run.saveOwnChart();
  for (const bool dark : {false, true}) {
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    for (const int width : {1440, 1100, 500}) {
      open(width);
      waitUntil([&] {
        auto* w = find<DailyWisdomCard>("dailyWisdomCard");
        return w && w->shown() == DailyWisdomCard::Shown::verse;
      }, 3000);
      // The photos faded in.
      QTest::qWait(look == "photo" ? 600 : 50);
      const QString name = QStringLiteral("%1_%2_%3").arg(look).arg(width).arg(dark ? "dark" : "light");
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
        QTest::qWait(300);
        QTest::mouseClick(mantra->findChild<QWidget*>("mantraCardBody"), Qt::LeftButton);
        QTest::qWait(300);
        window->grab().save(folder + "/sheet_mantra_" + name + ".png");
        sheet()->close();
        QApplication::processEvents();
        openHoroscopeFullScreen(page, run.container, home::DailyHoroscope{"Leo", "A calm, steady day for careful plans."});
        QTest::qWait(1200);
        window->grab().save(folder + "/full_horoscope_" + name + ".png");
        find("horoscopeFullScreen")->close();
        openWisdomFullScreen(page, run.container,
                             home::GitaVerse{2, 47, "कर्मण्येवाधिकारस्ते", std::nullopt, "You have a right to your actions.", "T"});
        QTest::qWait(600);
        window->grab().save(folder + "/full_verse_" + name + ".png");
        find("wisdomFullScreen")->close();
      }
    }
  }
  renderHoroscopeShareCard(shareCard("Leo", "A calm, steady day for careful plans."))
      .save(folder + "/share_horoscope.png");
  renderHoroscopeShareCard(shareCard("Leo", longHoroscope(4000))).save(folder + "/share_horoscope_long.png");
  {
    QImage photo;
    photo.loadFromData(brightPhotoJpeg());
    renderHoroscopeShareCard(shareCard("Leo", "A calm, steady day for careful plans.", photo))
        .save(folder + "/share_horoscope_photo.png");
  }
  renderVerseShareCard(home::GitaVerse{2, 47, "कर्मण्येवाधिकारस्ते", std::nullopt, "You have a right to your actions.", "T"})
      .save(folder + "/share_verse.png");
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

// A full-screen card with a long text scrolled step by step: its ground
// (the photo under its veil, drawn where the page stands) stays in place on
// screen while the text moves over it.
TEST_F(HomePhotoTest, AScrolledFullScreenCardShowsItsGroundAsDrawnAfresh) {
  run.saveOwnChart();
  open(1100);
  QWidget* full = openHoroscopeFullScreen(page, run.container, home::DailyHoroscope{"Leo", longHoroscope(4000).toStdString()});
  ASSERT_NE(full, nullptr);
  // The photo in and every piece entered.
  QTest::qWait(1500);
  auto* scroll = full->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(staleAfterScrollingToTheEnd(window.get(), scroll, QStringLiteral("full_scrolled")), 0);
}

TEST_F(HomePageTest, Screenshots) {
  if (qEnvironmentVariableIsEmpty("HOME_SHOTS")) GTEST_SKIP() << "set HOME_SHOTS to a folder";
  shoot(qEnvironmentVariable("HOME_SHOTS"), QStringLiteral("none"));
}

TEST_F(HomePhotoTest, Screenshots) {
  if (qEnvironmentVariableIsEmpty("HOME_SHOTS")) GTEST_SKIP() << "set HOME_SHOTS to a folder";
  shoot(qEnvironmentVariable("HOME_SHOTS"), QStringLiteral("photo"));
}

}  // namespace
}  // namespace tarvano::home_ui
