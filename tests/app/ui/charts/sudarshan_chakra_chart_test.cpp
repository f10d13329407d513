#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTest>

#include <memory>

#include "chart_fixture.h"
#include "drawing/sudarshan_chakra_geometry.h"
#include "common_widgets/charts/sudarshan_chakra_chart.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "utils/planet_abbreviation.h"

namespace tarvano::charts {
namespace {

class SudarshanChakraChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::loadTranslations();
    kundali = test::computedChart();
    rings = SudarshanChakraChart::ringsOf(*kundali, translatorFor(nullptr));
  }
  models::KundaliModelPtr kundali;
  SudarshanRings rings;
};

TEST_F(SudarshanChakraChartTest, RingsAreTheAscendantMoonAndSunCharts) {
  EXPECT_EQ(rings[0].signs, *kundali->ascendantHouseNumbers);
  EXPECT_EQ(rings[1].signs, *kundali->moonHouseNumbers);
  EXPECT_EQ(rings[2].signs, *kundali->sunHouseNumbers);
  const utils::TranslateFn translate = engineTranslator(translatorFor(nullptr));
  for (std::size_t house = 0; house < 12; ++house) {
    std::vector<std::string> expected;
    for (const auto& p : *(*kundali->chandraHouses)[house]) {
      expected.push_back(utils::planetAbbreviation(p->name.value_or(""), translate));
    }
    EXPECT_EQ(rings[1].labels[house], expected) << house;
  }
}

// Every stroke of the geometry is painted in the line colour.
TEST_F(SudarshanChakraChartTest, LinesFollowTheGeometry) {
  SudarshanChakraPainter painter;
  painter.rings = rings;
  painter.lineColor = QColor(0xFF0000FF);
  painter.labelStyle.color = Qt::black;
  painter.signNumberStyle.color = Qt::black;
  QImage image(400, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    painter.paint(p, QRectF(0, 0, 400, 400));
  }
  for (const drawing::Segment& s : drawing::SudarshanChakraGeometry(400).segments()) {
    // A point a quarter along each stroke (clear of the crossings).
    const QPointF at(s.start.x + (s.end.x - s.start.x) * 0.27, s.start.y + (s.end.y - s.start.y) * 0.27);
    const int x = std::clamp(static_cast<int>(std::lround(at.x())), 0, 399);
    const int y = std::clamp(static_cast<int>(std::lround(at.y())), 0, 399);
    bool blue = false;
    for (int dy = -1; dy <= 1 && !blue; ++dy) {
      for (int dx = -1; dx <= 1 && !blue; ++dx) {
        const QColor c = image.pixelColor(std::clamp(x + dx, 0, 399), std::clamp(y + dy, 0, 399));
        blue = c.blue() > 200 && c.red() < 160;
      }
    }
    EXPECT_TRUE(blue) << at.x() << "," << at.y();
  }
  // Missing houses and signs draw nothing and do not fail.
  SudarshanChakraPainter sparse;
  sparse.rings[0].signs = {1, 2, 3};
  sparse.rings[0].labels[0] = {"SU", "MO", "MERCURY-LONG-LABEL", "JU"};
  QPainter p(&image);
  sparse.paint(p, QRectF(0, 0, 400, 400));
}

TEST_F(SudarshanChakraChartTest, DoubleTapZoomsAboutThePointAndBack) {
  auto* zoom = new PinchZoom(300, [](QPainter&, const QRectF&) {});
  std::unique_ptr<QWidget> window(test::hostIn(zoom, 400, 400));
  EXPECT_FALSE(zoom->isZoomed());
  EXPECT_FALSE(zoom->resetButton()->isVisible());
  zoom->doubleTapAt(QPointF(100, 50));
  QTest::qWait(320);
  const QTransform m = zoom->matrix();
  EXPECT_NEAR(m.m11(), 2.5, 1e-9);
  EXPECT_NEAR(m.m22(), 2.5, 1e-9);
  EXPECT_NEAR(m.dx(), -150, 1e-9);
  EXPECT_NEAR(m.dy(), -75, 1e-9);
  EXPECT_TRUE(zoom->isZoomed());
  EXPECT_TRUE(zoom->resetButton()->isVisible());

  // The tapped point stays where it was.
  EXPECT_EQ(m.map(QPointF(100, 50)), QPointF(100, 50));

  zoom->doubleTapAt(QPointF(10, 10));
  QTest::qWait(320);
  EXPECT_TRUE(zoom->matrix().isIdentity());
  EXPECT_FALSE(zoom->resetButton()->isVisible());
}

TEST_F(SudarshanChakraChartTest, VerticalPanStaysWithinTheZoomedContent) {
  PinchZoom zoom(300, {});
  zoom.panVertically(40);  // not zoomed: nothing
  EXPECT_TRUE(zoom.matrix().isIdentity());
  zoom.setMatrix(QTransform(2.5, 0, 0, 2.5, 0, -100));
  zoom.panVertically(40);
  EXPECT_NEAR(zoom.matrix().dy(), -60, 1e-9);
  zoom.setMatrix(QTransform(2.5, 0, 0, 2.5, 0, -100));
  zoom.panVertically(-500);
  EXPECT_NEAR(zoom.matrix().dy(), -450, 1e-9);
  zoom.panVertically(1000);
  EXPECT_NEAR(zoom.matrix().dy(), 0, 1e-9);

  // The reset button animates home.
  zoom.resetButton()->click();
  QTest::qWait(320);
  EXPECT_TRUE(zoom.matrix().isIdentity());
}

TEST_F(SudarshanChakraChartTest, ScreensAtTwoSizes) {
  for (const bool dark : {false, true}) {
    styles::AppColors::setBrightness(dark ? styles::Brightness::dark : styles::Brightness::light);
    for (const int size : {700, 400, 366}) {
      auto* chart = new SudarshanChakraChart(rings, size, size < 700);
      std::unique_ptr<QWidget> window(test::hostIn(chart, size + 40, size + 120));
      EXPECT_EQ(chart->findChild<QWidget*>(QStringLiteral("sudarshanDrawing"))->size(), QSize(size, size));
      EXPECT_EQ(chart->zoom() != nullptr, size < 700);
      const QImage image = chart->grab().toImage();
      EXPECT_GE(image.height(), size + 12);
      test::saveScreen(image, QStringLiteral("sudarshan_%1%2").arg(size).arg(dark ? "_dark" : ""));
    }
  }
  styles::AppColors::setBrightness(styles::Brightness::light);
}

// The ink of one layer of the drawing: the lines, the labels or the sign
// numbers alone, in black on a transparent image.
enum class Layer { lines, labels, numbers };
QImage layerOf(const SudarshanRings& rings, int side, Layer layer) {
  SudarshanChakraPainter painter;
  painter.rings = rings;
  painter.lineColor = layer == Layer::lines ? QColor(Qt::black) : QColor(Qt::transparent);
  painter.labelStyle = styles::AppText::custom(nullptr, 12, layer == Layer::labels ? QColor(Qt::black) : QColor(Qt::transparent));
  painter.signNumberStyle =
      styles::AppText::custom(nullptr, 12, layer == Layer::numbers ? QColor(Qt::black) : QColor(Qt::transparent));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  painter.paint(p, QRectF(0, 0, side, side));
  return image;
}

// Pixels where both layers show ink, the second grown by a pixel.
int touching(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (qAlpha(a.pixel(x, y)) < 48) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < b.width() && v < b.height() && qAlpha(b.pixel(u, v)) >= 48;
        }
      count += near ? 1 : 0;
    }
  }
  return count;
}

// At every size the app paints (desktop down to a 390-pixel phone), the
// labels and the sign numbers keep off the lines and off each other, for
// this chart and for crowded houses in Latin and Devanagari.
TEST_F(SudarshanChakraChartTest, LabelsAndNumbersKeepClearOfTheLinesAndOfEachOther) {
  SudarshanRings crowded = rings;
  const std::vector<std::string> latin = {"Su", "Mo", "Ma", "Me", "Ju", "Ve", "Sa", "Ra", "Ke"};
  const std::vector<std::string> devanagari = {"सू", "चं", "मं", "बु", "गु", "शु", "श", "रा", "के"};
  crowded[0].labels[0] = latin;                                 // the top diamond of the inner ring
  crowded[0].labels[2] = {latin.begin(), latin.begin() + 5};    // a side corner
  crowded[1].labels[1] = devanagari;                            // a top corner of the middle band
  crowded[1].labels[3] = {devanagari.begin(), devanagari.begin() + 6};
  crowded[2].labels[6] = latin;                                 // the bottom diamond of the outer band
  crowded[2].labels[10] = {devanagari.begin(), devanagari.begin() + 4};
  crowded[2].labels[7] = {"Su", "Mo", "Ma(R)", "Me(C)"};
  struct Case {
    const char* what;
    const SudarshanRings* rings;
  };
  for (const Case& c : {Case{"chart", &rings}, Case{"crowded", &crowded}}) {
    for (const int side : {700, 520, 366, 300}) {
      SCOPED_TRACE(::testing::Message() << c.what << " at " << side);
      const QImage lines = layerOf(*c.rings, side, Layer::lines);
      const QImage labels = layerOf(*c.rings, side, Layer::labels);
      const QImage numbers = layerOf(*c.rings, side, Layer::numbers);
      EXPECT_EQ(touching(labels, lines), 0);
      EXPECT_EQ(touching(numbers, lines), 0);
      EXPECT_EQ(touching(labels, numbers), 0);
      // Every house with labels holds their ink.
      const drawing::SudarshanChakraGeometry geometry(side);
      for (int ring = 0; ring < 3; ++ring) {
        for (int house = 1; house <= 12; ++house) {
          if ((*c.rings)[static_cast<std::size_t>(ring)].labels[static_cast<std::size_t>(house - 1)].empty()) continue;
          QPolygonF polygon;
          for (const drawing::Point& p : geometry.cellPolygon(ring, house)) polygon << QPointF(p.x, p.y);
          const QRect bounds = polygon.boundingRect().toAlignedRect() & labels.rect();
          int ink = 0;
          for (int y = bounds.top(); y <= bounds.bottom(); ++y)
            for (int x = bounds.left(); x <= bounds.right(); ++x)
              if (qAlpha(labels.pixel(x, y)) >= 48 && polygon.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill))
                ++ink;
          EXPECT_GT(ink, 8) << "ring " << ring << " house " << house;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarvano::charts
