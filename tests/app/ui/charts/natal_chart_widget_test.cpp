/*
 * Checks the round natal chart and the table beside it: the degree ring against the house angles,
 * the marker texts, the retrograde legend, the fold-out guide, and the table's contents and
 * measures. The tests start from one shared computed chart; those that need other bodies copy its
 * fields, replace the list of bodies and create a new model. Measures are compared with the
 * widgets' own static calculations, so a value kept from an earlier width or language shows up.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "chart_fixture.h"
#include "styles/app_text.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "common_widgets/charts/natal_chart_table_widget.h"
#include "common_widgets/charts/natal_chart_widget.h"

namespace tarvano::charts {
namespace {

using models::Planets;
using models::PlanetsFields;

constexpr double kPi = std::numbers::pi;

class NatalChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::loadTranslations();
    kundali = test::computedChart();
  }
  models::KundaliModelPtr kundali;
};

// The plain mean of the three channels. Alpha is left out; a fully transparent pixel reads as
// black here and gives 0.
double brightness(const QColor& c) { return (c.red() + c.green() + c.blue()) / 3.0; }

// The brightest pixel near a point.
double brightestNear(const QImage& image, QPointF at) {
  double best = 0;
  // Searches the 3 by 3 pixels around the rounded point, so a thin tick is still met when rotation
  // and rounding move it by a pixel. Points outside the image are skipped.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = static_cast<int>(std::lround(at.x())) + dx;
      const int y = static_cast<int>(std::lround(at.y())) + dy;
      if (image.rect().contains(x, y)) best = std::max(best, brightness(image.pixelColor(x, y)));
    }
  }
  return best;
}

// The degree ring as drawn must agree with the wedges, signs and bodies: its
// long sign-boundary ticks fall on the wedge lines (the starts of the
// houses), not somewhere inside the wedges.
TEST_F(NatalChartTest, DegreeRingTurnsWithTheHouses) {
  // Just the metrics of this wheel painter are used, for the centre; the ring itself is drawn by
  // hand below.
  NatalWheelPainter painter{*kundali->ascendantPlanets, NatalWheelMetrics::desktop(), QColor(0xFF631A25)};
  QImage ring(620, 620, QImage::Format_ARGB32);
  ring.fill(Qt::transparent);
  {
    QPainter p(&ring);
    const QPointF c = painter.metrics.centre();
    // Moving to the centre, turning and moving back makes the ring turn about the wheel's centre.
    // Without the two moves it would swing about the image's corner.
    p.translate(c);
    p.rotate(drawing::outerRingRotationDegrees(*kundali->ascendantPlanets->front()));
    p.translate(-c);
    // The 600 pixel picture is inset by 10 on each side of the 620 pixel image, so both have the
    // same centre.
    ASSERT_TRUE(drawAssetImage(p, QRectF(10, 10, 600, 600), QStringLiteral("assets/images/natal_chart_outer.png"), true));
  }
  const QPointF c = painter.metrics.centre();
  // The ring band lies between radii 270 and 290; the long ticks reach 20
  // inward from the outer edge, shorter ones at most 8.
  const double r = 276;
  // Long ticks run from 290 in to 270 and shorter ones stop at 282 or further out, so a circle of
  // radius 276 meets long ticks alone.
  for (int k = 1; k < 12; ++k) {
    // Image y grows downwards, so a positive sine lies below the centre. Boundary 3 has the angle
    // pi - pi / 2 = pi / 2, straight down, where house 4 starts.
    const double boundary = kPi - k * kPi / 6;  // start of house k + 1
    const double middle = boundary - kPi / 12;  // middle of that house
    const QPointF onBoundary(c.x() + r * std::cos(boundary), c.y() + r * std::sin(boundary));
    const QPointF inMiddle(c.x() + r * std::cos(middle), c.y() + r * std::sin(middle));
    // The limits leave a gap between 140 and 170, so a ring turned by part of a house cannot
    // satisfy both checks by a borderline value.
    EXPECT_GT(brightestNear(ring, onBoundary), 170) << "boundary " << k;
    EXPECT_LT(brightestNear(ring, inMiddle), 140) << "middle " << k;
  }
}

TEST_F(NatalChartTest, MarkerTextsAndLegend) {
  PlanetsFields saturn;
  saturn.name = "Saturn";
  saturn.position = "3:10:5";
  saturn.isRetrograde = true;
  // The degree is the part of the position before the first colon, 3 of 3:10:5, and the small R
  // marks a retrograde body.
  EXPECT_EQ(NatalWheelPainter::markerText(saturn), QString::fromUtf8("Sa 3°ᴿ"));
  PlanetsFields ascendant;
  ascendant.name = "Ascendant";
  ascendant.position = "12:30:0";
  ascendant.isRetrograde = true;
  // The ascendant is flagged retrograde on purpose: its marker must leave the flag out.
  EXPECT_EQ(NatalWheelPainter::markerText(ascendant), QString::fromUtf8("Asc 12°"));
  // With no name and no position, the space and the degree sign remain.
  EXPECT_EQ(NatalWheelPainter::markerText(PlanetsFields{}), QString::fromUtf8(" °"));

  // A chart without retrograde bodies has no legend at all.
  models::KundaliModelFields direct = *kundali;
  models::PlanetsList bodies;
  for (const auto& p : *kundali->ascendantPlanets) {
    // Each record is copied before the flag is cleared, because the computed chart is shared by
    // the other tests in this process.
    PlanetsFields f = *p;
    f.isRetrograde = false;
    bodies.push_back(Planets::create(f));
  }
  direct.ascendantPlanets = std::make_shared<models::PlanetsList>(bodies);
  NatalChartWidget plain(models::KundaliModel::create(direct));
  EXPECT_EQ(plain.legend(), nullptr);

  NatalChartWidget computed(kundali);
  bool anyRetrograde = false;
  // Whether the computed chart has such a body is asked of the painter's own rule, so the test
  // holds for either answer.
  for (const auto& p : *kundali->ascendantPlanets) anyRetrograde |= NatalWheelPainter::isRetrogradeBody(*p);
  // Has to stop the test on a mismatch, since the legend is dereferenced next.
  ASSERT_EQ(computed.legend() != nullptr, anyRetrograde);
  if (anyRetrograde) {
    const QString list = computed.legend()->findChild<QLabel*>(QStringLiteral("retrogradeList"))->text();
    EXPECT_TRUE(list.startsWith(QStringLiteral("Retrograde: "))) << list.toStdString();
  }
}

TEST_F(NatalChartTest, HowToReadCardOpensAndCloses) {
  auto* natal = new NatalChartWidget(kundali);
  std::unique_ptr<QWidget> window(test::hostIn(natal, 1400, 1600));
  EXPECT_FALSE(natal->howToReadExpanded());
  // While the card is closed its rows do not exist at all; they are not merely hidden.
  EXPECT_TRUE(natal->howToReadCard()->findChildren<QLabel*>(QStringLiteral("guideRow")).isEmpty());
  auto* header = natal->howToReadCard()->findChild<QAbstractButton*>(QStringLiteral("howToReadHeader"));
  ASSERT_NE(header, nullptr);
  header->click();
  QApplication::processEvents();
  EXPECT_TRUE(natal->howToReadExpanded());
  const auto rows = natal->howToReadCard()->findChildren<QLabel*>(QStringLiteral("guideRow"));
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows.front()->accessibleName(), QStringLiteral("ASC (Bold line)"));
  // The header is looked up again instead of reused, so the test does not depend on the first
  // button outliving the opening of the card.
  natal->howToReadCard()->findChild<QAbstractButton*>(QStringLiteral("howToReadHeader"))->click();
  QApplication::processEvents();
  EXPECT_FALSE(natal->howToReadExpanded());
}

TEST_F(NatalChartTest, TableListsTheZodiacBesideTheBodies) {
  models::KundaliModelFields fields = *kundali;
  // Copies the list itself, not just the pointer to it, so the extra body stays out of the shared
  // chart.
  models::PlanetsList bodies = *kundali->ascendantPlanets;
  PlanetsFields bare;
  bare.name = "Chiron";
  bare.zodiacSign = "Leo";
  bodies.push_back(Planets::create(bare));
  fields.ascendantPlanets = std::make_shared<models::PlanetsList>(bodies);
  const auto chart = models::KundaliModel::create(fields);
  const auto rows = NatalChartTableWidget::cellTexts(*chart, translatorFor(nullptr));
  // One row for each body and one for the titles, so body i stands in row i + 1.
  ASSERT_EQ(rows.size(), bodies.size() + 1);
  EXPECT_EQ(rows[0], (QStringList{"Zodiac Sign", "Zodiac Name", "Planet", "Planet Name", "Position", "Sign", "House",
                                  "Nakshatra", "Retrograde"}));
  EXPECT_EQ(rows[1][0], QStringLiteral("assets/images/Aries.png"));
  EXPECT_EQ(rows[1][1], QStringLiteral("Aries"));
  // The two left columns run through the zodiac by row number, whatever body stands beside them.
  // Row 12 holds the last sign, and rows from 13 on are filled with dashes.
  EXPECT_EQ(rows[12][1], QStringLiteral("Pisces"));
  EXPECT_EQ(rows[13][0], QStringLiteral("---"));
  EXPECT_EQ(rows[13][1], QStringLiteral("---"));
  // The ascendant's row: its own sign and "-" for retrograde.
  EXPECT_EQ(rows[1][3], QStringLiteral("Ascendant"));
  EXPECT_EQ(rows[1][2], QStringLiteral("assets/svgs/ascendant.svg"));
  EXPECT_EQ(rows[1][8], QStringLiteral("-"));
  // A record without position, house or nakshatra.
  const QStringList& last = rows.back();
  EXPECT_EQ(last[4], QStringLiteral("---"));
  EXPECT_EQ(last[6], QStringLiteral("---"));
  EXPECT_EQ(last[7], QStringLiteral("---"));
  EXPECT_EQ(last[5], QStringLiteral("Leo"));
  for (std::size_t i = 0; i < kundali->ascendantPlanets->size(); ++i) {
    const auto& p = (*kundali->ascendantPlanets)[i];
    // The flag is optional; unset reads as not retrograde and shows a dash.
    EXPECT_EQ(rows[i + 1][8], p->isRetrograde.value_or(false) ? QStringLiteral("R") : QStringLiteral("-"));
  }
  // Painting it never fails, also for a record without anything.
  fields.ascendantPlanets = std::make_shared<models::PlanetsList>(models::PlanetsList{Planets::create()});
  QImage image(800, 200, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  NatalChartTableWidget::paint(p, QRectF(0, 0, 800, 200), *models::KundaliModel::create(fields),
                               translatorFor(nullptr), chartAccent());
}

// The table keeps its heights by width; they must follow its language, as
// a table laid out anew would.
TEST_F(NatalChartTest, TableHeightsFollowTheWidthAndTheLanguage) {
  NatalChartTableWidget table(kundali);
  // Computes the height afresh for the table's present language, past whatever the table has kept.
  const auto expected = [&](int width) {
    return static_cast<int>(std::ceil(NatalChartTableWidget::heightFor(width, *kundali, translatorFor(&table))));
  };
  // Width 420 comes twice with another width between, so the second request can be answered from a
  // kept height and must still be right.
  const int widths[] = {420, 800, 420, 1200};
  std::vector<int> english;
  for (const int width : widths) {
    english.push_back(table.heightForWidth(width));
    EXPECT_EQ(english.back(), expected(width)) << width;
  }
  table.setLocale(QLocale(QLocale::Hindi, QLocale::India));
  // If no Hindi height differed from the English one, the comparisons in the loop would also pass
  // with stale heights, hence the check after it.
  bool anyChanged = false;
  for (std::size_t i = 0; i < std::size(widths); ++i) {
    const int height = table.heightForWidth(widths[i]);
    EXPECT_EQ(height, expected(widths[i])) << widths[i];
    anyChanged = anyChanged || height != english[i];
  }
  EXPECT_TRUE(anyChanged) << "the Hindi texts should wrap otherwise at one of the widths";
}

TEST_F(NatalChartTest, TableTitlesAndCellsBreakOnlyBetweenWords) {
  const ChartTranslate translate = translatorFor(nullptr);
  // Titles and cells are measured in different fonts, since a column must be wide enough for the
  // longest word of each.
  const QFontMetricsF header(styles::AppText::label(nullptr, chartAccent()).font());
  const QFontMetricsF body(styles::AppText::ui(14, 400, styles::AppTextTone::primary, std::nullopt).font());
  const auto rows = NatalChartTableWidget::cellTexts(*kundali, translate);
  for (const int windowWidth : {1440, 1280, 1100, 1000}) {
    auto* natal = new NatalChartWidget(kundali);
    std::unique_ptr<QWidget> window(test::hostIn(natal, windowWidth, 1800));
    QApplication::processEvents();
    auto* table = natal->findChild<NatalChartTableWidget*>(QStringLiteral("natalTable"));
    ASSERT_TRUE(table);
    const auto widths = NatalChartTableWidget::columnWidthsFor(table->width(), *kundali, translate);
    double total = 0;
    for (const double w : widths) total += w;
    // The columns share out exactly the table's width; the half pixel allows for rounding in the
    // sum.
    EXPECT_NEAR(total, table->width(), 0.5) << windowWidth;
    for (int c = 0; c < 9; ++c) {
      for (const QString& word : rows[0][c].split(' ')) {
        EXPECT_LE(header.horizontalAdvance(word), widths[std::size_t(c)] + 0.5) << windowWidth << " " << word.toStdString();
      }
      if (c == 0 || c == 2) continue;  // pictures: their cells hold asset paths
      for (std::size_t r = 1; r < rows.size(); ++r) {
        // A text may wrap at its spaces, so each word is measured alone. A word wider than its
        // column would have to be broken inside.
        for (const QString& word : rows[r][c].split(' ')) {
          EXPECT_LE(body.horizontalAdvance(word), widths[std::size_t(c)] + 0.5) << windowWidth << " " << word.toStdString();
        }
      }
    }
    // "Retrograde" needs more than its share of half a column.
    EXPECT_GT(widths[8], table->width() * 0.5 / 8.8) << windowWidth;
    test::saveScreen(table->grab().toImage(), QStringLiteral("natal_table_%1").arg(windowWidth));
  }
}

TEST_F(NatalChartTest, ScreensOfBothLayouts) {
  for (const int width : {1400, 1000}) {
    auto* natal = new NatalChartWidget(kundali);
    std::unique_ptr<QWidget> window(test::hostIn(natal, width, 1800));
    // The guide is open in the wide picture and closed in the narrow one, so both states are
    // saved.
    natal->setHowToReadExpanded(width == 1400);
    QApplication::processEvents();
    EXPECT_EQ(natal->wheel()->size(), QSize(620, 620));
    // From 1300 up the table box takes 0.7 of the window, below that 0.85, so 1400 and 1000
    // exercise both cases. The product is cut to a whole number, not rounded.
    EXPECT_EQ(natal->findChild<QWidget*>(QStringLiteral("natalTableBox"))->width(),
              static_cast<int>((width >= 1300 ? 0.7 : 0.85) * width));
    test::saveScreen(natal->grab().toImage(), QStringLiteral("natal_desktop_%1").arg(width));
  }
  NatalChartWidgetMobile* phone = nullptr;
  // The phone widget is made with the sized window as its parent; hostNew() sets the pointer
  // before it shows the window.
  std::unique_ptr<QWidget> window(test::hostNew(&phone, 400, 1200, [this](QWidget* parent) {
    return new NatalChartWidgetMobile(kundali, parent);
  }));
  QApplication::processEvents();
  EXPECT_EQ(phone->wheel()->size(), QSize(360, 360));
  test::saveScreen(phone->grab().toImage(), QStringLiteral("natal_phone_400"));
}

}  // namespace
}  // namespace tarvano::charts
