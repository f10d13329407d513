/*
 * Checks the house chart from its taps down to its pixels: re-rooting on another ascendant, size,
 * labels, legend and the picture store behind the drawing. The widget tests share one computed
 * chart and record what the widget reports through its callback. A tap changes the offset at once,
 * while rebuilt children and some reports arrive with the event loop, so the tests process events
 * before they look at those. The painting tests compare a full drawing with its bare background
 * picture.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "chart_fixture.h"
#include "drawing/chart_metrics.h"
#include "extensions/app_assets.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "drawing/north_indian_chart_geometry.h"
#include "common_widgets/charts/chart_label.h"
#include "common_widgets/charts/kundali_chart_painter.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "common_widgets/charts/kundali_index_widget.h"

namespace tarvano::charts {
namespace {

using models::Planets;
using models::PlanetsFields;

class KundaliChartWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::loadTranslations();
    kundali = test::computedChart();
  }

  // Builds a config from the computed chart's ascendant lists, which are copied, so a test may
  // resize or extend them freely. The callback keeps a pointer to the fixture and appends each
  // reported offset to heard.
  KundaliChartWidget::Config config(bool allowOverride = true) {
    KundaliChartWidget::Config c;
    c.title = QStringLiteral("Lagna Chart");
    c.data = *kundali->ascendantHouseNumbers;
    c.planets = *kundali->ascedantHouses;
    c.allowAscendantOverride = allowOverride;
    c.onAscendantChanged = [this](int offset) { heard.push_back(offset); };
    return c;
  }

  // Looks the button up by object name on each call. Re-rooting replaces the buttons, so a pointer
  // kept across a tap could dangle. The result is null when the chart offers no such button, as
  // with a highlighted house.
  QAbstractButton* signButton(KundaliChartWidget& w, int house) {
    return w.findChild<QAbstractButton*>(QStringLiteral("signNumber%1").arg(house));
  }

  models::KundaliModelPtr kundali;
  // Reported offsets in the order they came. Comparing the whole list also catches a report that
  // came twice or too early.
  std::vector<int> heard;
};

TEST_F(KundaliChartWidgetTest, TapsReRootAndComposeAndResetGoesBack) {
  auto* chart = new KundaliChartWidget(config());
  // Hosting makes the chart a child of the window, so this pointer frees both; the chart must not
  // be deleted on its own.
  std::unique_ptr<QWidget> window(test::hostIn(chart, 1200));
  ASSERT_TRUE(chart->canOverride());
  ASSERT_NE(signButton(*chart, 4), nullptr);
  EXPECT_NE(chart->findChild<QLabel*>(QStringLiteral("ascendantHint")), nullptr);

  // Displayed house 1 changes nothing and tells nobody.
  signButton(*chart, 1)->click();
  EXPECT_EQ(chart->ascendantOffset(), 0);
  EXPECT_TRUE(heard.empty());

  // A tap on displayed house n adds n - 1 to the offset: house 4 on the computed chart gives 3, so
  // entry 3 of both lists moves to the front.
  signButton(*chart, 4)->click();
  EXPECT_EQ(chart->ascendantOffset(), 3);
  EXPECT_EQ(heard, (std::vector<int>{3}));
  EXPECT_EQ(chart->displayedSigns().front(), (*kundali->ascendantHouseNumbers)[3]);
  EXPECT_EQ(chart->displayedPlanets().front(), (*kundali->ascedantHouses)[3]);
  // The offset and lists are already new here, but the buttons and banner are rebuilt through the
  // event loop, so they are looked up after it has run.
  QApplication::processEvents();
  // The buttons were rebuilt for the rotated chart; the banner names the
  // new first sign and offers the reset.
  const QString signName = QStringLiteral("Aries,Taurus,Gemini,Cancer,Leo,Virgo,Libra,Scorpio,Sagittarius,Capricorn,"
                                          "Aquarius,Pisces")
                               .split(',')[static_cast<int>(chart->displayedSigns().front() - 1)];
  // Signs are numbered from 1 and the split list from 0, hence the minus one in the lookup of the
  // name above.
  EXPECT_EQ(signButton(*chart, 1)->accessibleName(), signName + QStringLiteral(", Set as Ascendant"));
  auto* bannerText = chart->findChild<QWidget*>(QStringLiteral("ascendantBannerText"));
  ASSERT_NE(bannerText, nullptr);
  EXPECT_EQ(bannerText->accessibleName(), QStringLiteral("Viewing %1 as Ascendant").arg(signName));
  EXPECT_EQ(chart->findChild<QLabel*>(QStringLiteral("ascendantHint")), nullptr);

  // (10 + 3 - 1) mod 12 = 0: back to the computed chart.
  signButton(*chart, 10)->click();
  EXPECT_EQ(chart->ascendantOffset(), 0);
  EXPECT_EQ(heard, (std::vector<int>{3, 0}));
  QApplication::processEvents();

  // From offset 0, house 7 gives 6. The reset button is looked up after the events because it
  // comes with the banner.
  signButton(*chart, 7)->click();
  QApplication::processEvents();
  auto* reset = chart->findChild<QAbstractButton*>(QStringLiteral("resetAscendant"));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->text(), QStringLiteral("Reset Ascendant"));
  reset->click();
  EXPECT_EQ(chart->ascendantOffset(), 0);
  // The reset reports its offset 0 like a tap does, so the full history is 3, 0, 6, 0.
  EXPECT_EQ(heard, (std::vector<int>{3, 0, 6, 0}));
  // A reset of an un-rooted chart is silent.
  chart->reset();
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(KundaliChartWidgetTest, NoReRootingWithAHighlightOrWithoutTwelveHouses) {
  KundaliChartWidget::Config highlighted = config();
  // The override is still allowed in this config; the highlighted house alone is what takes the
  // buttons and the hint away.
  highlighted.highlightHouse = 7;
  auto* chart = new KundaliChartWidget(highlighted);
  std::unique_ptr<QWidget> window(test::hostIn(chart, 1200));
  EXPECT_FALSE(chart->canOverride());
  EXPECT_EQ(signButton(*chart, 1), nullptr);
  EXPECT_EQ(chart->findChild<QLabel*>(QStringLiteral("ascendantHint")), nullptr);

  // A partial chart draws what it has and never fails.
  KundaliChartWidget::Config partial = config();
  // Five signs and three planet lists: both fall short of twelve, and their lengths differ from
  // each other, so neither may be used as a bound for the other.
  partial.data.resize(5);
  partial.planets.resize(3);
  chart->setConfig(partial);
  EXPECT_FALSE(chart->canOverride());
  // Grabbing renders the widget, so the painting code really runs over the short lists.
  const QImage image = chart->grab().toImage();
  EXPECT_FALSE(image.isNull());
  // Longer lists draw their first twelve without re-rooting.
  KundaliChartWidget::Config longer = config();
  longer.data.push_back(1);
  // The thirteenth planet list is null, so a drawing that ran past the twelfth house would meet a
  // null entry.
  longer.planets.push_back(nullptr);
  chart->setConfig(longer);
  EXPECT_FALSE(chart->canOverride());
  chart->grab();
}

TEST_F(KundaliChartWidgetTest, ANewChartComesBackUnRootedAfterTheEvent) {
  auto* chart = new KundaliChartWidget(config());
  std::unique_ptr<QWidget> window(test::hostIn(chart, 1200));
  // Boxes count from 1 and offsets from 0, so box 5 gives offset 4. The list is cleared afterwards
  // to leave out the report of this step.
  chart->setAscendantToBox(5);
  ASSERT_EQ(chart->ascendantOffset(), 4);
  heard.clear();

  // Same title, signs and permission: the rotation stays.
  KundaliChartWidget::Config same = config();
  // Only the planets differ from the config in place, which is not enough to count as a new chart.
  same.planets = *kundali->chandraHouses;
  chart->setConfig(same);
  EXPECT_EQ(chart->ascendantOffset(), 4);

  KundaliChartWidget::Config other = config();
  other.title = QStringLiteral("Moon Chart");
  chart->setConfig(other);
  // The offset is already back to 0 when setConfig() returns, but the callback waits for the event
  // loop. A listener is thus not called while the config is still being set.
  EXPECT_EQ(chart->ascendantOffset(), 0);
  EXPECT_TRUE(heard.empty());  // not during the update itself
  QApplication::processEvents();
  EXPECT_EQ(heard, (std::vector<int>{0}));
}

TEST_F(KundaliChartWidgetTest, SideFollowsTheWindowAndTheStyleMayBeMissing) {
  auto* chart = new KundaliChartWidget(config(false));
  std::unique_ptr<QWidget> window(test::hostIn(chart, 1200));
  // The side comes from the window's width: 1200 gives 400 and 700 gives 320. The canvas has to
  // follow a resize without a new config.
  EXPECT_EQ(chart->side(), 400);
  EXPECT_EQ(chart->canvas()->size(), QSize(400, 400));
  window->resize(700, 900);
  QApplication::processEvents();
  EXPECT_EQ(chart->side(), 320);
  EXPECT_EQ(chart->canvas()->size(), QSize(320, 320));

  // Without a style there is no picture to draw and the canvas shrinks to nothing; setting a style
  // again restores the size for the window's present width.
  chart->setChartStyle(std::nullopt);
  QApplication::processEvents();
  EXPECT_EQ(chart->canvas()->size(), QSize(0, 0));
  chart->setChartStyle(QStringLiteral("assets/images/kundali_three.png"));
  QApplication::processEvents();
  EXPECT_EQ(chart->canvas()->size(), QSize(320, 320));
}

// Offered less than its side, the drawing shrinks, square, and the sign
// numbers stay tappable where they are drawn; given room again it is 320.
TEST_F(KundaliChartWidgetTest, ANarrowPlaceShrinksTheChartAndItsTapTargets) {
  auto* chart = new KundaliChartWidget(config());
  std::unique_ptr<QWidget> window(test::hostIn(chart, 280));
  QApplication::processEvents();
  // side() keeps the 320 that the window width asks for, while the canvas takes the 280 pixels
  // there are. Code that places things on the drawing must therefore use the canvas size.
  EXPECT_EQ(chart->side(), 320);
  EXPECT_EQ(chart->canvas()->size(), QSize(280, 280));
  EXPECT_LE(chart->width(), 280);
  const QString style = QStringLiteral("assets/images/kundali_one.png");
  for (int house = 1; house <= 12; ++house) {
    QAbstractButton* button = signButton(*chart, house);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(chart->canvas()->rect().contains(button->geometry())) << house;
    // The expected centre is computed for 280, the drawn size. Using side() here would put the
    // targets beside the numbers.
    const QPointF drawn = KundaliChartPainter::signNumberCentre(house, 280, style);
    // QRect::center() works in whole pixels and the painter in fractions, so the two may lie a
    // little apart; 1.5 allows for that rounding.
    EXPECT_NEAR(button->geometry().center().x(), drawn.x(), 1.5) << house;
    EXPECT_NEAR(button->geometry().center().y(), drawn.y(), 1.5) << house;
  }
  auto* hint = chart->findChild<QLabel*>(QStringLiteral("ascendantHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_LE(hint->width(), 280);
  // The banner of a re-rooted chart takes its own height, not the chart's.
  signButton(*chart, 4)->click();
  EXPECT_EQ(chart->ascendantOffset(), 3);
  QApplication::processEvents();
  EXPECT_EQ(chart->canvas()->size(), QSize(280, 280));

  window->resize(700, 900);
  QApplication::processEvents();
  EXPECT_EQ(chart->canvas()->size(), QSize(320, 320));
  const QPointF drawn = KundaliChartPainter::signNumberCentre(1, 320, style);
  EXPECT_NEAR(signButton(*chart, 1)->geometry().center().x(), drawn.x(), 1.5);
}

// Makes a body with just a name, sign and longitude. Sign and longitude have to agree, at 30
// degrees a sign: longitude 100 lies in the fourth sign, 40 in the second.
PlanetsFields body(const char* name, int sign, double longitude) {
  PlanetsFields f;
  f.name = name;
  f.zodiacNumber = sign;
  f.rawPosition = longitude;
  return f;
}

TEST_F(KundaliChartWidgetTest, LabelsCarryTheirStrengthMarks) {
  const ChartTranslate translate = [](const QString& s) { return s; };
  const auto sun = Planets::create(body("Sun", 1, 10));
  const models::PlanetsList house = {sun, Planets::create(body("Mercury", 1, 12)), Planets::create(body("Mars", 4, 100)),
                                     Planets::create(body("Jupiter", 4, 95)), Planets::create(body("Venus", 2, 40))};
  // The items keep the order of the list, which the checks below rely on. The Sun is passed
  // separately because combustion is measured from it.
  const std::vector<ChartLabelItem> items = KundaliChartPainter::labelsOf(house, sun, translate);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].mark, DignityMark::exalted);  // the Sun in Aries, never combust
  // Mercury stands 12 - 10 = 2 degrees from the Sun. Venus is 30 degrees away, Jupiter 85 and Mars
  // 90, so their marks depend on their signs alone.
  EXPECT_EQ(items[1].mark, DignityMark::combust);
  EXPECT_EQ(items[2].mark, DignityMark::debilitated);
  EXPECT_EQ(items[3].mark, DignityMark::exalted);
  EXPECT_EQ(items[4].mark, DignityMark::none);
  // Without a Sun nothing is combust.
  EXPECT_EQ(KundaliChartPainter::labelsOf(house, nullptr, translate)[1].mark, DignityMark::none);
}

TEST_F(KundaliChartWidgetTest, LabelBlocksFitTheirCells) {
  const ChartTranslate translate = [](const QString& s) { return s; };
  // Nothing is painted on this small image; it is handed to the layout as its paint device.
  QImage device(10, 10, QImage::Format_ARGB32);
  std::vector<ChartLabelItem> many;
  // Nine marked labels in one house make a crowded block, so the scaling is put to work in each
  // cell.
  for (const char* n : {"SU", "MO", "MA", "ME", "JU", "VE", "SA", "RA", "KE"}) many.push_back({n, DignityMark::combust});
  for (const double side : {320.0, 400.0}) {
    for (int house = 1; house <= 12; ++house) {
      const ChartLabelBlock block =
          KundaliChartPainter::layoutLabels(many, house, side, QStringLiteral("assets/images/kundali_one.png"), false,
                                            &device);
      SCOPED_TRACE(::testing::Message() << "side " << side << " house " << house);
      EXPECT_LE(block.scale, 1.0);
      EXPECT_GT(block.scale, 0.0);
      // Scaled, the block stays within the cell's label box.
      EXPECT_LE(block.contentSize.width() * block.scale, block.box.width() + 1e-9);
      EXPECT_LE(block.contentSize.height() * block.scale, block.box.height() + 1e-9);
      EXPECT_EQ(block.items.size(), many.size());
    }
  }
  // One short label is never scaled up.
  const ChartLabelBlock one = KundaliChartPainter::layoutLabels(
      {{QStringLiteral("SU"), DignityMark::none}}, 1, 400, QStringLiteral("assets/images/kundali_one.png"), false, &device);
  EXPECT_DOUBLE_EQ(one.scale, 1.0);
}

// Each house's labels land in that house: ink around the label centre of a
// house with bodies, none in an empty house's label area.
TEST_F(KundaliChartWidgetTest, PaintedLabelsSitInTheirHouses) {
  // Six drawings, three styles at two sides, so a label that fits one picture's cells but not
  // another's is noticed.
  for (const char* style : {"assets/images/kundali_one.png", "assets/images/kundali_two.png",
                            "assets/images/kundali_three.png"}) {
    for (const int side : {400, 320}) {
      KundaliChartPaint paint;
      paint.chartStyle = QString::fromLatin1(style);
      paint.signs = *kundali->ascendantHouseNumbers;
      paint.planets = *kundali->ascedantHouses;
      paint.translate = translatorFor(nullptr);
      paint.accent = chartAccent();
      QImage image(side, side, QImage::Format_ARGB32);
      image.fill(Qt::white);
      // The copy is taken while the image is blank. QImage shares its pixels until one copy is
      // painted on, so the two drawings do not mix.
      QImage background = image;
      {
        // The inner scope ends both painters before the images are saved and compared; an image
        // should not be read while a painter is still active on it.
        QPainter p(&image);
        KundaliChartPainter::paint(p, QRectF(0, 0, side, side), paint);
        QPainter b(&background);
        // The background holds the bare chart picture, so whatever differs later was added by the
        // chart painter.
        ASSERT_TRUE(drawAssetImage(b, QRectF(0, 0, side, side), paint.chartStyle));
      }
      const auto geometry = drawing::NorthIndianChartGeometry::forAsset(style, {double(side), double(side)});
      // Takes the part after the last slash and before the first dot: kundali_one at side 400 is
      // saved as kundali_kundali_one_400.
      const QString name = QStringLiteral("kundali_%1_%2").arg(QString::fromLatin1(style).section('/', -1).section('.', 0, 0)).arg(side);
      test::saveScreen(image, name);
      for (int house = 1; house <= 12; ++house) {
        const auto cell = geometry.cell(house, drawing::kundaliLineHeightFor(side));
        // The middle of the label area, clear of the chart's lines.
        const QRect probe(static_cast<int>(cell.labelCentre.x - cell.labelWidth * 0.3),
                          static_cast<int>(cell.labelCentre.y - 4), static_cast<int>(cell.labelWidth * 0.6), 8);
        // Houses count from 1 and the lists from 0. The expectation is taken from the computed
        // chart itself, so it needs no fixed list of occupied houses.
        const bool occupied = !(*kundali->ascedantHouses)[static_cast<std::size_t>(house - 1)]->empty();
        const double ink = test::differenceShare(image, background, probe);
        SCOPED_TRACE(::testing::Message() << name.toStdString() << " house " << house);
        if (occupied) {
          // In a probe of 50 by 8 pixels, 400 in all, more than 8 have to differ.
          EXPECT_GT(ink, 0.02);
        } else {
          // An exact comparison works because the share is a count divided by an area: one clearly
          // differing pixel already makes it larger than zero. A sign number reaching into the
          // probe would fail here too.
          EXPECT_EQ(ink, 0.0);
        }
      }
    }
  }
}

TEST_F(KundaliChartWidgetTest, ScreensAtBothSizes) {
  for (const int width : {1200, 700}) {
    auto* chart = new KundaliChartWidget(config());
    std::unique_ptr<QWidget> window(test::hostIn(chart, width));
    // Box 1 leaves the wide chart as computed, and box 4 re-roots the narrow one, so the two
    // pictures show the widget without and with its banner.
    chart->setAscendantToBox(width == 1200 ? 1 : 4);
    QApplication::processEvents();
    const QImage image = chart->grab().toImage();
    EXPECT_EQ(image.width(), chart->width());
    test::saveScreen(image, QStringLiteral("kundali_widget_%1").arg(chart->side()));
  }
  KundaliChartWidget::Config manglik = config(false);
  manglik.title = QStringLiteral("Manglik Chart");
  manglik.highlightHouse = 12;
  auto* chart = new KundaliChartWidget(manglik);
  // Declared after the chart it hosts; when the test ends, the window deletes the chart and its
  // highlight.
  std::unique_ptr<QWidget> window(test::hostIn(chart, 1200));
  test::saveScreen(chart->grab().toImage(), QStringLiteral("kundali_widget_highlight"));

  auto* index = new KundaliIndexWidget;
  std::unique_ptr<QWidget> indexWindow(test::hostIn(index, 500, 200));
  EXPECT_GT(index->sizeHint().width(), 100);
  test::saveScreen(index->grab().toImage(), QStringLiteral("kundali_index"));
}

// The legend keeps its measured size; a change of language measures again.
TEST_F(KundaliChartWidgetTest, LegendSizeFollowsTheLanguage) {
  KundaliIndexWidget index;
  // Measures anew on each call, through a translator made from the legend's present language. The
  // sizes are rounded up because a size hint is in whole pixels and cutting would clip the text.
  const auto measured = [&] {
    const QSizeF s = KundaliIndexWidget::sizeFor(translatorFor(&index), &index);
    return QSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height())));
  };
  // Asked before the language changes, so that a size is already kept. Otherwise a legend that
  // failed to measure again would go unnoticed.
  const QSize english = index.sizeHint();
  EXPECT_EQ(english, measured());
  index.setLocale(QLocale(QLocale::Hindi, QLocale::India));
  // The Hindi size must really differ, or the comparison after it would also hold for a stale
  // size.
  EXPECT_NE(index.sizeHint(), english);
  EXPECT_EQ(index.sizeHint(), measured());
}

// Pictures decoded ahead on a worker are the pictures a paint would decode,
// already in the premultiplied form the resampling works in, each decoded
// once however many threads ask at the same time; a missing one stays
// missing without harm.
TEST(ChartPicturesTest, PreloadedPicturesAreDecodedOnceAndAlike) {
  // Also sets the asset root, which the relative picture paths below depend on.
  test::loadTranslations();
  const QStringList paths{QStringLiteral("assets/images/kundali_two.png"),
                          QStringLiteral("assets/images/natal_chart_outer.png"),
                          QStringLiteral("assets/images/no_such_picture.png")};
  preloadAssetImages(paths);
  // One list for each thread, created beforehand: the threads write to separate vectors without a
  // lock, and the references they hold stay valid.
  std::vector<std::vector<QImage>> seen(4);
  {
    std::vector<std::thread> askers;
    for (auto& images : seen) {
      askers.emplace_back([&images, &paths] {
        for (const QString& path : paths) images.push_back(assetImage(path));
      });
    }
    // The threads hold references to paths and to their lists, so they have to finish before the
    // results are read.
    for (std::thread& t : askers) t.join();
  }
  preloadAssetImages(paths);  // again: nothing to do
  // Covers the two pictures that exist; the third path is the missing one and is checked after the
  // loop.
  for (int i = 0; i < 2; ++i) {
    const QImage direct(AppAssets::path(paths[i]));
    ASSERT_FALSE(direct.isNull()) << paths[i].toStdString();
    const QImage painted = assetImage(paths[i]);
    EXPECT_EQ(painted.format(), QImage::Format_ARGB32_Premultiplied) << paths[i].toStdString();
    EXPECT_EQ(painted, direct.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << paths[i].toStdString();
    // Copies of a QImage share their cache key, and a separately decoded one gets its own. Equal
    // keys thus prove a single decoding, which equal pixels alone would not.
    for (const auto& images : seen) EXPECT_EQ(images[std::size_t(i)].cacheKey(), painted.cacheKey());
  }
  EXPECT_TRUE(assetImage(paths[2]).isNull());
  for (const auto& images : seen) EXPECT_TRUE(images[2].isNull());

  // Drawn from the preloaded picture: the same pixels as from the file.
  QImage fromCache(200, 200, QImage::Format_ARGB32_Premultiplied);
  fromCache.fill(Qt::white);
  {
    QPainter p(&fromCache);
    EXPECT_TRUE(drawAssetImage(p, QRectF(0, 0, 200, 200), paths[0]));
  }
  QImage fromFile(200, 200, QImage::Format_ARGB32_Premultiplied);
  fromFile.fill(Qt::white);
  {
    // Repeats by hand what the drawing is expected to do: scale smoothly to the target size,
    // ignoring the aspect ratio, over the same white ground.
    QPainter p(&fromFile);
    p.drawImage(QRectF(0, 0, 200, 200),
                QImage(AppAssets::path(paths[0])).scaled(200, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  EXPECT_EQ(fromCache, fromFile);
}

TEST(ChartLabelTest, CentresItsChildOnThePoint) {
  QWidget stack;
  stack.resize(400, 400);
  auto* child = new QLabel(QStringLiteral("Ma"));
  child->setFixedSize(30, 20);
  auto* label = new ChartLabel(QPointF(100, 50), child, &stack);
  // Half the child's size is taken off the point: 100 - 15 = 85 and 50 - 10 = 40.
  EXPECT_EQ(label->geometry(), QRect(85, 40, 30, 20));
  label->setPosition(QPointF(200, 200));
  // The integer centre of this rectangle is (199, 199), not (200, 200), so the expected value goes
  // through the same QRect rounding.
  EXPECT_EQ(label->geometry().center(), QRect(185, 190, 30, 20).center());
  EXPECT_EQ(ChartLabel::topLeftFor(QPointF(10, 10), QSizeF(8, 4)), QPointF(6, 8));
}

}  // namespace
}  // namespace tarvano::charts
