// The astrocartography screen on a real chart: its states, the map's lines
// following the legend, taps and drags on lines, zoom-dependent land and
// cities, the legend's snapping, the line detail, the places list with its
// intents, the chart picker and the info page. Screenshots at desktop and
// phone widths are written when ACG_SHOTS names a folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QDeadlineTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/translate.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "features/astrocartography/acg_map_math.h"
#include "features/astrocartography/acg_providers.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "models/kundali_model.h"
#include "models/personal_kundali_hive_model.h"
#include "models/user_kundali.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "sandbox.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/astrocartography/acg_legend_sheet.h"
#include "ui/astrocartography/acg_map.h"
#include "ui/astrocartography/acg_sheets.h"
#include "ui/astrocartography/acg_widgets.h"
#include "ui/astrocartography/astrocartography_page.h"

namespace tarvano::astrocartography {
namespace {

void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The first child of a type (the classes have no meta-object of their own).
template <class T>
T* find(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* t = dynamic_cast<T*>(w)) return t;
  return nullptr;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AcgDataError("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

models::KundaliDetailModelPtr birthData(const std::string& name) {
  models::KundaliDetailModelFields f;
  f.name = name;
  f.city = "New Delhi";
  f.year = 1990;
  f.month = 1;
  f.day = 5;
  f.time = 3.5;
  f.latitude = 28.6139;
  f.longitude = 77.2090;
  return models::KundaliDetailModel::create(f);
}

// The map drawn into an image, as its paint event draws it.
QImage paintMap(AcgMap* map) {
  QImage image(map->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  map->render(painter);
  return image;
}

// The map's paint once no drawing is under way for its camera any more: a
// new zoom shows the last drawing scaled while the worker draws the exact
// one.
QImage atRest(AcgMap* map) {
  QImage image;
  // Each drawing is for the camera when it began: at most one more.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !map->isDrawingAhead(); }, 10000));
    image = paintMap(map);
    if (!map->isDrawingAhead()) return image;
  }
  ADD_FAILURE() << "the drawings never caught up with the camera";
  return image;
}

// A wheel turn over the map at a point (120 a notch).
void wheelOn(AcgMap* map, QPointF at, int delta) {
  QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(map, &wheel);
}

class OwnChart final : public user_kundali::UserKundaliNotifier {
 public:
  explicit OwnChart(models::UserKundaliPtr chart) : chart_(std::move(chart)) {}
  providers::AsyncValue<models::UserKundaliPtr> build() override {
    return providers::AsyncValue<models::UserKundaliPtr>::data(chart_);
  }

 private:
  models::UserKundaliPtr chart_;
};

class AcgPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool once = [] {
      localization::TranslationsManager::shared().loadAllTranslations(
          localization::FolderAssetReader(test::assetsDir()));
      styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
      return true;
    }();
    (void)once;
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    ephemeris::SwissEphemeris::setDataPath(test::assetsDir() + "/emp");
    container = std::make_unique<providers::ProviderContainer>();
    // The real outlines and cities for pictures, the small fixtures else.
    const bool real = realAssets || !qEnvironmentVariableIsEmpty("ACG_SHOTS");
    container->overrideWith(acgAssetReaderProvider, providers::Provider<AcgAssetReader>([real](providers::Ref&) {
                              return AcgAssetReader([real](const char* asset) {
                                std::string name(asset);
                                if (real) return readFile(test::assetsDir() + "/" + name.substr(7));
                                return readFile(test::sourceDir() + "/tests/fixtures/astrocartography/" +
                                                name.substr(name.rfind('/') + 1));
                              });
                            }));
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* l = new QVBoxLayout(window.get());
    l->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    window.reset();
    settle();
    container.reset();
  }

  void withOwnChart(const std::string& name = "Asha") {
    const FixedClock clock(DateTime(2026, 3, 2));
    auto user = models::UserKundali::create({DateTime(2026, 3, 2), birthData(name), models::KundaliModel::empty(clock)});
    container->overrideWith(user_kundali::userKundaliProvider,
                            providers::NotifierProvider<user_kundali::UserKundaliNotifier>(
                                "userKundaliProvider", [user] { return std::make_unique<OwnChart>(user); }));
  }

  AstrocartographyPage* showPage() {
    page = new AstrocartographyPage(*container, {[this] { ++backs; }, [this](const QUrl& u) { opened.push_back(u); }});
    window->layout()->addWidget(page);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return page;
  }

  bool waitForMap() {
    const bool ok = QTest::qWaitFor([&] { return page->bodyState() == AstrocartographyPage::BodyState::map; }, 10000);
    if (ok) {
      QTest::qWaitFor([&] { return page->map()->hasWorld(); }, 10000);
      page->map()->stopMotion();
      settle();
    }
    return ok;
  }

  // The map of the page with every line grown in and the dots held.
  AcgMap* showEveryLine() {
    withOwnChart();
    showPage();
    if (!waitForMap()) return nullptr;
    static_cast<AcgTappable*>(page->legend()->selectAllButton())->tap();
    page->map()->finishReveal();
    page->map()->setFlowValue(0.3);
    return page->map();
  }

  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    for (const AcgLine& l : page->map()->lines()) ids.push_back(l.id());
    return ids;
  }

  widgets::BottomSheetOverlay* openSheet() const { return widgets::BottomSheetOverlay::openOver(window.get()); }

  void shot(const QString& name) {
    const QByteArray folder = qgetenv("ACG_SHOTS");
    if (folder.isEmpty()) return;
    settle();
    if (page && page->map()) atRest(page->map());
    window->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
  }

  // The shipped outlines and cities instead of the small fixtures.
  bool realAssets = false;
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  AstrocartographyPage* page = nullptr;
  int backs = 0;
  std::vector<QUrl> opened;
};

TEST_F(AcgPageTest, WithoutAChartThePageSaysSoAndOffersNoActions) {
  showPage();
  EXPECT_EQ(page->bodyState(), AstrocartographyPage::BodyState::noChart);
  EXPECT_FALSE(page->placesButton()->isVisible());
  EXPECT_FALSE(page->switchButton()->isVisible());
  auto* text = page->findChild<QLabel*>(QStringLiteral("acgNoChartText"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), widgets::translated(QStringLiteral("acg_no_chart"), page));
  EXPECT_NE(text->text(), QStringLiteral("acg_no_chart"));
  // Wrapped, it gets the height its lines need at its width.
  QCoreApplication::processEvents();
  EXPECT_LE(text->width(), 360);
  EXPECT_GE(text->height(), text->heightForWidth(text->width()));
}

// What the map loaded is freed when its page closes, and the next page
// loads it again.
TEST_F(AcgPageTest, ClosingThePageFreesTheOutlinesAndCities) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  const std::weak_ptr<const AcgWorld> world = container->read(acgWorldLoaderProvider)->loaded();
  const std::weak_ptr<const std::vector<AcgCity>> cities = container->read(acgCitiesLoaderProvider)->loaded();
  ASSERT_FALSE(world.expired());
  ASSERT_FALSE(cities.expired());
  // Closed in the middle of a zoom gesture, while the worker draws.
  AcgMap* map = page->map();
  paintMap(map);
  wheelOn(map, QPointF(map->width() / 2.0, map->height() / 2.0), 120);
  paintMap(map);
  EXPECT_TRUE(map->isDrawingAhead());
  delete page;
  page = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] { return world.expired() && cities.expired(); }, 5000));
  EXPECT_FALSE(container->read(acgWorldLoaderProvider)->loaded());

  showPage();
  ASSERT_TRUE(waitForMap());
  EXPECT_TRUE(page->map()->hasWorld());
}

TEST_F(AcgPageTest, TheLegendSelectionDecidesTheLinesAndOnlyNewLinesGrowIn) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  EXPECT_TRUE(page->placesButton()->isVisible());
  // The love bodies at first: Moon, Venus, Jupiter in chart order.
  ASSERT_EQ(shownIds().size(), 12u);
  EXPECT_EQ(shownIds().front(), "moon_mc");
  EXPECT_EQ(shownIds().back(), "jupiter_dsc");

  AcgLegendSheet* legend = page->legend();
  auto chip = [&](AcgBody b) { return legend->chips()[static_cast<std::size_t>(b)]; };
  chip(AcgBody::moon)->tap();
  EXPECT_EQ(shownIds().size(), 8u);
  EXPECT_FALSE(containsBody(legend->selected(), AcgBody::moon));
  // The row of the same body acts on the same selection.
  legend->rows()[static_cast<std::size_t>(AcgBody::moon)]->tap();
  EXPECT_EQ(shownIds().size(), 12u);
  EXPECT_EQ(shownIds().back(), "jupiter_dsc");
  EXPECT_LT(page->map()->revealProgress(), 1.0);
  EXPECT_FALSE(page->map()->isRevealed("moon_asc"));
  EXPECT_TRUE(page->map()->isRevealed("venus_asc"));

  static_cast<AcgTappable*>(legend->clearAllButton())->tap();
  EXPECT_TRUE(shownIds().empty());
  EXPECT_TRUE(page->noLinesHint()->isVisible());
  static_cast<AcgTappable*>(legend->selectAllButton())->tap();
  EXPECT_EQ(shownIds().size(), 48u);
  EXPECT_FALSE(page->noLinesHint()->isVisible());
}

TEST_F(AcgPageTest, ATapOnALineOpensItsDetailAndTapsOnTheSeaOrAfterADragDoNot) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  AcgMap* map = page->map();
  map->finishReveal();
  // A point on the Venus MC line, in view.
  const AcgLine venusMc = map->lines()[4];
  ASSERT_EQ(venusMc.id(), "venus_mc");
  map->setCamera({20, venusMc.segments[0][0].longitude}, 3);
  const QPoint onLine = map->toScreen({20, venusMc.segments[0][0].longitude}).toPoint() + QPoint(6, 0);
  ASSERT_FALSE(map->hitTest(onLine).empty());

  // Dragging from the line moves the camera and opens nothing.
  const GeoPoint before = map->center();
  QTest::mousePress(map, Qt::LeftButton, {}, onLine);
  QTest::mouseMove(map, onLine + QPoint(40, 0));
  QTest::mouseMove(map, onLine + QPoint(80, 10));
  QTest::mouseRelease(map, Qt::LeftButton, {}, onLine + QPoint(80, 10));
  settle();
  EXPECT_NE(map->center().longitude, before.longitude);
  EXPECT_EQ(openSheet(), nullptr);

  map->setCamera({20, venusMc.segments[0][0].longitude}, 3);
  const QPoint tapAt = map->toScreen({20, venusMc.segments[0][0].longitude}).toPoint() + QPoint(6, 0);
  // Later than a double-click would be.
  QTest::mousePress(map, Qt::LeftButton, {}, tapAt, 1000);
  EXPECT_EQ(map->pendingHit(), std::optional<std::string>("venus_mc"));
  QTest::mouseRelease(map, Qt::LeftButton, {}, tapAt);
  settle();
  widgets::BottomSheetOverlay* sheet = openSheet();
  ASSERT_TRUE(sheet);
  auto* detail = find<AcgLineDetailSheet>(sheet);
  ASSERT_TRUE(detail);
  EXPECT_TRUE(detail->title()->text().startsWith(QStringLiteral("Venus")));
  ASSERT_TRUE(detail->natalRow());
  EXPECT_EQ(detail->natalRow()->text().count(QStringLiteral("Pada")), 1);
  shot("acg_line_detail_desktop");
  sheet->close();
  settle();

  // Far from every line: nothing opens.
  const std::vector<AcgLine> none;
  page->legend()->finishAnimation();
  static_cast<AcgTappable*>(page->legend()->clearAllButton())->tap();
  QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 2, map->height() / 3), 1000);
  settle();
  EXPECT_EQ(openSheet(), nullptr);
}

TEST_F(AcgPageTest, ZoomDecidesTheOutlinesAndTheCitiesAndTheCameraStaysInBounds) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  AcgMap* map = page->map();
  EXPECT_NEAR(map->zoom(), kAcgInitialZoom, 1e-9);
  for (const AcgCity* c : map->citiesForZoom()) EXPECT_GE(c->population, 7'000'000);
  map->setCamera(map->center(), 4.9);
  EXPECT_FALSE(map->drawsDetailedLand());
  map->setCamera(map->center(), 5.0);
  EXPECT_TRUE(map->drawsDetailedLand());
  map->setCamera(map->center(), 6);
  EXPECT_GE(map->citiesForZoom().size(), 8u);  // every city (the fixture has 8)
  map->setCamera({89, 179.9}, 20);
  EXPECT_EQ(map->zoom(), kAcgMaxZoom);
  EXPECT_LE(map->toGeo({0, 0}).latitude, 85.0 + 1e-6);
  EXPECT_LE(map->toGeo(QPointF(map->width(), 0)).longitude, 180.0 + 1e-6);
  map->setCamera({0, 0}, 0.2);
  EXPECT_GE(map->zoom(), kAcgMinZoom);

  // The wheel zooms in half a step per notch.
  map->setCamera({20, 77}, 3);
  QWheelEvent wheel(QPointF(map->width() / 2.0, map->height() / 2.0), map->mapToGlobal(QPointF(map->width() / 2.0, map->height() / 2.0)),
                    QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(map, &wheel);
  EXPECT_NEAR(map->zoom(), 3.5, 1e-9);

  // The attribution opens the terms page.
  QTest::mouseClick(map, Qt::LeftButton, {}, map->attributionRect().center(), 1000);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], AcgMap::boundaryTermsUrl());
}

TEST_F(AcgPageTest, TheLegendSnapsByVelocityAndTellsTheMapItsHeight) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  AcgLegendSheet* legend = page->legend();
  const double h = legend->parentWidget()->height();
  EXPECT_NEAR(legend->collapsedExtent(), AcgLegendExtents::collapsed(h, 0), 1e-12);
  EXPECT_NEAR(legend->height(), legend->collapsedExtent() * h, 1.0);
  EXPECT_LT(page->map()->attributionRect().bottom(), page->map()->height() - legend->height());
  shot("acg_map_legend_collapsed_desktop");

  legend->tapHandle();
  legend->finishAnimation();
  EXPECT_EQ(legend->size(), AcgLegendExtents::kExpanded);
  EXPECT_LT(page->map()->attributionRect().bottom(), page->map()->height() - legend->height());
  shot("acg_map_legend_open_desktop");
  legend->releaseDrag(300);  // a fling down collapses even from the top
  EXPECT_EQ(legend->targetSize(), legend->collapsedExtent());
  legend->finishAnimation();
  legend->dragBy(-(0.5 * h));
  legend->releaseDrag(0);
  legend->finishAnimation();
  EXPECT_EQ(legend->size(), AcgLegendExtents::kExpanded);

  static_cast<AcgTappable*>(legend->helpButton())->tap();
  ASSERT_TRUE(page->infoPage());
  EXPECT_TRUE(page->infoPage()->isVisible());
  EXPECT_EQ(page->infoPage()->findChildren<QWidget*>(QStringLiteral("acgAngleCard")).size(), 4);
  shot("acg_info_desktop");
}

TEST_F(AcgPageTest, TheInfoPageRecoloursWhenTheThemeSwitchesWhileItIsOpen) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  page->openInfo();
  settle();
  AcgInfoPage* info = page->infoPage();
  ASSERT_TRUE(info && info->isVisible());
  const auto ledeColour = [&] {
    auto* content = info->findChild<QWidget*>(QStringLiteral("acgInfoContent"));
    const QList<QLabel*> labels = content ? content->findChildren<QLabel*>() : QList<QLabel*>();
    return labels.isEmpty() ? QColor() : labels.front()->palette().color(QPalette::WindowText);
  };
  const QColor light = ledeColour();
  styles::Styles::apply(styles::Styles().setDarkTheme("en"));
  settle();
  const QColor dark = ledeColour();
  EXPECT_TRUE(dark.isValid());
  EXPECT_NE(dark, light);
  EXPECT_LT(dark.lightness(), 255);
  EXPECT_GT(dark.lightness(), light.lightness());  // light text on the dark page
  EXPECT_EQ(info->findChildren<QWidget*>(QStringLiteral("acgAngleCard")).size(), 4);
  // The disclaimer stands beside an information icon.
  auto* disclaimer = info->findChild<QWidget*>(QStringLiteral("acgInfoDisclaimer"));
  ASSERT_TRUE(disclaimer);
  EXPECT_TRUE(dynamic_cast<AcgInfoIcon*>(disclaimer->findChild<QWidget*>(QStringLiteral("acgInfoIcon"))));
  EXPECT_TRUE(disclaimer->findChild<QLabel*>()->text().startsWith(
      widgets::translated(QStringLiteral("acg_info_disclaimer"), info).left(20)));
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  settle();
  EXPECT_EQ(ledeColour(), light);
  EXPECT_TRUE(info->isVisible());
}

TEST_F(AcgPageTest, WheelAndDoubleClickZoomKeepThePointUnderThePointer) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  AcgMap* map = page->map();
  struct Case {
    GeoPoint camera;
    double zoom;
    QPointF pointer;
    int delta;
  };
  // Off centre in each quadrant, in and out, away from the camera's limits.
  for (const Case& c : {Case{{20, 77}, 3, {200, 150}, 120}, Case{{20, 77}, 4, {map->width() - 150.0, 400}, -120},
                        Case{{-10, -50}, 5, {900, 500}, 240}, Case{{45, 10}, 6.5, {100, 600}, 120}}) {
    map->setCamera(c.camera, c.zoom);
    const GeoPoint before = map->toGeo(c.pointer);
    wheelOn(map, c.pointer, c.delta);
    EXPECT_NEAR(map->zoom(), c.zoom + c.delta / 240.0, 1e-9);
    const QPointF after = map->toScreen(before);
    EXPECT_NEAR(after.x(), c.pointer.x(), 0.01) << c.zoom;
    EXPECT_NEAR(after.y(), c.pointer.y(), 0.01) << c.zoom;
  }
  // A double click zooms in one step about the same point and opens nothing.
  map->setCamera({20, 77}, 3);
  const QPointF at(300, 250);
  const GeoPoint before = map->toGeo(at);
  QTest::mouseDClick(map, Qt::LeftButton, {}, at.toPoint());
  settle();
  EXPECT_NEAR(map->zoom(), 4, 1e-9);
  EXPECT_NEAR(map->toScreen(before).x(), at.x(), 0.01);
  EXPECT_NEAR(map->toScreen(before).y(), at.y(), 0.01);
  EXPECT_EQ(openSheet(), nullptr);
}

TEST_F(AcgPageTest, PanningByWholePixelsMovesTheDrawingAndTheDashesWithIt) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  AcgMap* map = page->map();
  // The middle of a dashed line in the middle of the view, the one farthest
  // from the date line (the camera stops at it).
  std::optional<GeoPoint> middle;
  for (const AcgLine& l : map->lines()) {
    const AcgSegment* segment = longestSegment(l);
    if (isMeridian(l.angle) || !segment) continue;
    const GeoPoint m = (*segment)[segment->size() / 2];
    if (!middle || std::abs(m.longitude) < std::abs(middle->longitude)) middle = m;
  }
  ASSERT_TRUE(middle);
  for (const double zoom : {4.0, 7.5}) {
    for (const QPoint shift : {QPoint(-120, 260), QPoint(200, -250)}) {
      map->setCamera(*middle, zoom);
      const QImage before = atRest(map);
      map->setCamera(map->toGeo(QPointF(map->width() / 2.0, map->height() / 2.0) - QPointF(shift)), zoom);
      ASSERT_NEAR(map->toScreen(*middle).x(), map->width() / 2.0 + shift.x(), 1e-6);
      ASSERT_NEAR(map->toScreen(*middle).y(), map->height() / 2.0 + shift.y(), 1e-6);
      const QImage after = paintMap(map);
      // The attribution stays where it is; everything else moves along, the
      // dashes too, however much of their line lies outside the view.
      const QRect chip = map->attributionRect().adjusted(-2, -2, 2, 2);
      int moved = 0, wrong = 0;
      for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
          const QPoint from = QPoint(x, y) - shift;
          if (!before.rect().contains(from) || chip.contains(from) || chip.contains(x, y)) continue;
          const QRgb a = before.pixel(from), b = after.pixel(x, y);
          ++moved;
          // Rounding where a dash is cut moves a value by a few steps at most.
          if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
              std::abs(qBlue(a) - qBlue(b)) > 24)
            ++wrong;
        }
      }
      EXPECT_GT(moved, after.width() * after.height() / 4) << zoom;
      EXPECT_EQ(wrong, 0) << zoom << " " << shift.x() << "," << shift.y();
    }
  }
}

TEST_F(AcgPageTest, TheKeptDrawingFollowsTheFlowAndANewChartWithTheSameLineIds) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  AcgMap* map = page->map();
  map->setCamera({20, 77}, 3);
  map->setFlowValue(0.3);
  const QImage first = atRest(map);
  map->setFlowValue(0.6);
  EXPECT_FALSE(paintMap(map) == first);  // the dots moved on
  map->setFlowValue(0.3);
  EXPECT_TRUE(paintMap(map) == first);  // and left nothing behind

  // Another chart may bring lines with the same ids in other places.
  const std::vector<AcgLine> lines = map->lines();
  std::vector<AcgLine> moved = lines;
  for (AcgLine& l : moved)
    for (AcgSegment& segment : l.segments)
      for (GeoPoint& g : segment) g.longitude += 5;
  map->setLines(moved);
  EXPECT_FALSE(paintMap(map) == first);
  map->setLines(lines);
  EXPECT_TRUE(paintMap(map) == first);
}

// The pixels of two paints that differ by more than rounding in any channel
// (within a part of them, if given).
int differingPixels(const QImage& a, const QImage& b, QRect within = {}) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  within = within.isNull() ? a.rect() : within & a.rect();
  int wrong = 0;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 || std::abs(qBlue(p) - qBlue(q)) > 24)
        ++wrong;
    }
  }
  return wrong;
}

// The map drawn from scratch: another theme forgets everything kept.
QImage freshPaint(AcgMap* map) {
  styles::AppColors::setBrightness(styles::Brightness::dark);
  paintMap(map);
  styles::AppColors::setBrightness(styles::Brightness::light);
  return paintMap(map);
}

// A pan moves the kept drawing along and paints only what it uncovers; a
// zoom or a new size draws it anew. Either way the map must look as drawn
// from scratch once at rest, and the same on one thread as on the workers.
TEST_F(AcgPageTest, TheKeptDrawingMatchesAFreshOneAfterPansZoomsAndNewSizes) {
  AcgMap* map = showEveryLine();
  ASSERT_TRUE(map);
  ASSERT_GT(map->lines().size(), 40u);
  const auto fresh = [&] { return freshPaint(map); };
  // Frames of a drag, a painted frame each.
  const auto drag = [&](QPointF step, int frames) {
    for (int i = 0; i < frames; ++i) {
      map->setCamera(map->toGeo(QPointF(map->width() / 2.0, map->height() / 2.0) + step), map->zoom());
      paintMap(map);
    }
  };
  const auto start = [&](double zoom) {
    map->setCamera({20, 77}, zoom);
    atRest(map);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a drag by fractions of pixels", [&] { start(3); drag({7.3, -4.6}, 12); }},
      {"a drag over the detailed land", [&] { start(6.5); drag({-11.7, 9.2}, 10); drag({180, 0}, 2); }},
      {"a pan farther than the view", [&] { start(4); drag({1900, 1100}, 1); }},
      {"a zoom", [&] { start(3); map->setCamera(map->center(), 3.5); }},
      {"a zoom by a level", [&] { start(6); map->setCamera(map->center(), 5); }},
      {"a new size", [&] { start(3); window->resize(900, 640); settle(); }},
  };
  for (const auto& [what, act] : cases) {
    act();
    const QImage kept = atRest(map);
    EXPECT_EQ(differingPixels(kept, fresh()), 0) << what;
  }

  map->setCamera({20, 77}, 4.2);
  const QImage inBands = fresh();
  const int threads = QThreadPool::globalInstance()->maxThreadCount();
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  const QImage alone = fresh();
  QThreadPool::globalInstance()->setMaxThreadCount(threads);
  EXPECT_EQ(differingPixels(alone, inBands), 0);
}

// A zoom by a gesture or by the program (a picked place too) shows the last
// drawing scaled while the exact one is drawn on the worker; once that is
// in, the map looks as drawn from scratch, however the camera moved or the
// map was resized meanwhile.
TEST_F(AcgPageTest, AZoomShowsTheLastDrawingScaledUntilTheExactOneComes) {
  AcgMap* map = showEveryLine();
  ASSERT_TRUE(map);
  const auto wheel = [&](QPointF at, int delta) { wheelOn(map, at, delta); };
  const QPointF middle(map->width() / 2.0, map->height() / 2.0);
  struct Case {
    const char* what;
    double zoom;
    std::function<void()> gesture;
    bool scaled;  // the first frame after it is the last drawing scaled, else exact
    std::optional<QPointF> about;  // the point a single zoom kept in place
  };
  const std::vector<Case> cases = {
      {"a notch in", 3, [&] { wheel({300, 200}, 120); }, true, QPointF(300, 200)},
      {"a notch out", 4, [&] { wheel({900, 500}, -120); }, true, QPointF(900, 500)},
      {"into the detailed land", 4.8, [&] { wheel(middle, 120); }, true, middle},
      {"a double click", 3, [&] { QTest::mouseDClick(map, Qt::LeftButton, {}, QPoint(400, 300)); }, true,
       QPointF(400, 300)},
      {"notches faster than the drawing",
       3,
       [&] {
         for (const int delta : {60, 60, -30, 90}) {
           wheel(middle, delta);
           paintMap(map);
         }
       },
       true,
       {}},
      {"a drag while it is drawn",
       5,
       [&] {
         wheel(middle, 120);
         paintMap(map);
         QTest::mousePress(map, Qt::LeftButton, {}, QPoint(600, 400));
         QTest::mouseMove(map, QPoint(640, 380));
         QTest::mouseMove(map, QPoint(700, 330));
         QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(700, 330), 1000);
       },
       true,
       {}},
      {"a new size while it is drawn",
       3,
       [&] {
         wheel(middle, 120);
         paintMap(map);
         window->resize(900, 640);
         settle();
       },
       false,
       {}},
      {"a camera set while it is drawn",
       4,
       [&] {
         wheel(middle, 120);
         paintMap(map);
         map->setCamera({-10, -50}, 3);
       },
       true,
       {}},
      {"a zoom set by the program", 3, [&] { map->setCamera(map->center(), 4); }, true, middle},
      {"out to the whole world", 4, [&] { map->setCamera(map->center(), 1); }, true, {}},
      {"zooms set faster than the drawing",
       3,
       [&] {
         for (const double zoom : {3.5, 4.2, 6.0}) {
           map->setCamera(map->center(), zoom);
           paintMap(map);
         }
       },
       true,
       {}},
      {"a picked place", 2.4, [&] { page->focusOn({-33.87, 151.21}); }, true, {}},
      {"new lines while it is drawn",
       3,
       [&] {
         map->setCamera(map->center(), 3.5);
         paintMap(map);
         std::vector<AcgLine> lines = map->lines();
         lines.pop_back();
         map->setLines(lines);
         map->finishReveal();
       },
       true,
       {}},
  };
  for (const Case& c : cases) {
    window->resize(1280, 800);
    settle();
    map->setCamera({20, 77}, c.zoom);
    const QImage before = atRest(map);
    c.gesture();
    const QImage first = paintMap(map);
    if (c.scaled)
      EXPECT_TRUE(map->isDrawingAhead()) << c.what;
    else
      EXPECT_EQ(differingPixels(first, freshPaint(map)), 0) << c.what;
    const QImage exact = atRest(map);
    EXPECT_EQ(differingPixels(exact, freshPaint(map)), 0) << c.what;
    if (c.scaled) EXPECT_FALSE(first == exact) << c.what;
    if (c.about) {
      // The stand-in is the last drawing at the new scale about the point:
      // where it reaches, it differs from the exact one only where strokes
      // and labels scaled, far less than the drawing before the zoom does.
      const double f = std::pow(2.0, map->zoom() - c.zoom);
      const QRect reach = QRectF(*c.about * (1 - f), QSizeF(map->size()) * f).toAlignedRect().adjusted(2, 2, -2, -2);
      EXPECT_LT(differingPixels(first, exact, reach), differingPixels(before, exact, reach) / 2) << c.what;
    }
  }
}

// The worker's drawing for a camera since left is dropped when the window's
// thread drew the current one meanwhile (after a theme switch, which no
// kept drawing can stand in for).
TEST_F(AcgPageTest, AStaleDrawingFromTheWorkerNeverReplacesANewerOne) {
  AcgMap* map = showEveryLine();
  ASSERT_TRUE(map);
  map->setCamera({20, 77}, 3);
  atRest(map);
  map->setCamera(map->center(), 4);
  paintMap(map);
  ASSERT_TRUE(map->isDrawingAhead());
  map->setCamera(map->center(), 5);
  const QImage exact = freshPaint(map);
  // The worker's drawing is handed over by the event loop only: here,
  // without a paint of the window in between.
  QDeadlineTimer deadline(10000);
  while (map->isDrawingAhead() && !deadline.hasExpired()) {
    QThread::msleep(2);
    QCoreApplication::sendPostedEvents(map, QEvent::MetaCall);
  }
  ASSERT_FALSE(map->isDrawingAhead());
  EXPECT_EQ(differingPixels(paintMap(map), exact), 0);
  EXPECT_FALSE(map->isDrawingAhead());
}

// A map whose outlines are in before its first paint shows the sea until
// the worker's drawing comes, and then the exact drawing.
TEST_F(AcgPageTest, AMapWhoseOutlinesCameBeforeItsFirstPaintEndsWithTheExactDrawing) {
  AcgMap* shown = showEveryLine();
  ASSERT_TRUE(shown);
  AcgMap map(*container, shown->lines(), {28.6, 77.2}, {});
  map.resize(900, 600);
  ASSERT_TRUE(QTest::qWaitFor([&] { return map.hasWorld(); }, 10000));
  map.stopMotion();
  map.setFlowValue(0.3);
  paintMap(&map);
  EXPECT_TRUE(map.isDrawingAhead());
  const QImage exact = atRest(&map);
  EXPECT_EQ(differingPixels(exact, freshPaint(&map)), 0);
}

TEST_F(AcgPageTest, NatalPlacementsPrintThePadaLabelOnceAndRoundDegreesDown) {
  AcgBodyPosition p{134.99, "Leo", "Magha", "Pada 2", false};
  QWidget context;
  EXPECT_EQ(natalPlacementText(p, &context), QStringLiteral("14° Leo · Magha Pada 2"));
  p = {150.0, "Virgo", "", "", true};
  EXPECT_EQ(natalPlacementText(p, &context),
            QStringLiteral("0° Virgo · ") + widgets::translated(QStringLiteral("acg_retrograde"), &context));
  // The sign and the nakshatra read in the screen's language.
  QWidget german;
  german.setLocale(QLocale(QLocale::German, QLocale::Germany));
  p = {52.3, "Taurus", "Rohini", "Pada 4", false};
  const QString placed = natalPlacementText(p, &german);
  EXPECT_TRUE(placed.startsWith(QStringLiteral("22° Stier · "))) << placed.toStdString();
  EXPECT_FALSE(placed.contains(QStringLiteral("Taurus"))) << placed.toStdString();
  EXPECT_TRUE(placed.endsWith(widgets::translated(QStringLiteral("acg_pada"), &german) + QStringLiteral(" 4")));
  struct Case {
    double km;
    const char* text;
    bool direct;
  };
  for (const Case& c : {Case{110.0, "110 km", true}, Case{110.4, "110 km", false}, Case{109.5, "110 km", true},
                        Case{0.4, "0 km", true}, Case{399.5, "400 km", false}}) {
    EXPECT_EQ(distanceText(c.km), QString::fromUtf8(c.text)) << c.km;
    EXPECT_EQ(isDirectHit(c.km), c.direct) << c.km;
  }
  // A line whose body has no position shows no natal row.
  AcgLineDetailSheet withoutPosition(AcgLine{AcgBody::rahu, AcgAngle::ic, {}}, std::nullopt);
  EXPECT_EQ(withoutPosition.natalRow(), nullptr);
  EXPECT_FALSE(withoutPosition.keywordTags().empty());
}

TEST_F(AcgPageTest, PlacesFollowTheIntentAndAPickedPlaceMovesTheMap) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  widgets::BottomSheetOverlay* sheet = page->openPlaces();
  ASSERT_TRUE(sheet);
  auto* list = find<AcgPlacesList>(sheet);
  ASSERT_TRUE(list);
  // While the hits are found a progress ring turns; no text stands in for it.
  ASSERT_TRUE(list->isLoading());
  EXPECT_TRUE(list->findChild<widgets::ProgressRing*>(QStringLiteral("acgPlacesLoading")));
  EXPECT_TRUE(list->stateText().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 10000));
  settle();
  EXPECT_FALSE(list->findChild<widgets::ProgressRing*>(QStringLiteral("acgPlacesLoading")));
  EXPECT_EQ(list->subtitle()->text(), widgets::translated(QStringLiteral("acg_places_subtitle"), list));
  ASSERT_EQ(list->pills().size(), 12u);

  list->pills()[1]->tap();  // love
  EXPECT_EQ(container->read(acgEffectiveIntentProvider), AcgIntent::love);
  EXPECT_TRUE(list->subtitle()->text().contains(QStringLiteral("Venus, Moon, Jupiter")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 10000));
  list->pills()[1]->tap();  // the selected pill clears the filter
  EXPECT_FALSE(container->read(acgEffectiveIntentProvider));
  list->pills()[0]->tap();  // "all" with no intent in force changes nothing
  EXPECT_FALSE(container->read(acgEffectiveIntentProvider));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 10000));
  shot("acg_places_desktop");

  if (list->tiles().empty()) {
    EXPECT_EQ(list->stateText(), widgets::translated(QStringLiteral("acg_places_empty"), list));
    return;
  }
  list->tiles()[0]->tap();
  settle();
  EXPECT_EQ(openSheet(), nullptr);
  ASSERT_TRUE(page->focusPoint());
  EXPECT_NEAR(page->map()->zoom(), kAcgFocusZoom, 1e-9);
  EXPECT_NEAR(page->map()->center().latitude, page->focusPoint()->latitude, 1e-6);
  shot("acg_picked_place_desktop");
}

TEST_F(AcgPageTest, ThePickerListsTheChartsAndSwitchesTheMap) {
  withOwnChart("");
  container->notifier(saved_kundalis::savedPersonalKundaliProvider)
      .addKundali(models::PersonalKundaliHiveModel::create({DateTime(2026, 3, 2), birthData("Ravi"), "r"}));
  showPage();
  ASSERT_TRUE(waitForMap());
  widgets::BottomSheetOverlay* sheet = page->openChartPicker();
  std::vector<AcgTappable*> rows;
  for (QWidget* w : sheet->findChildren<QWidget*>(QStringLiteral("acgChartRow"))) rows.push_back(static_cast<AcgTappable*>(w));
  ASSERT_EQ(rows.size(), 2u);
  shot("acg_picker_desktop");
  rows[1]->tap();
  settle();
  EXPECT_EQ(openSheet(), nullptr);
  EXPECT_EQ(page->shownInput()->name, "Ravi");
  ASSERT_TRUE(waitForMap());
}

// The shipped world: every city of the file and the real outlines.
class AcgRealMapTest : public AcgPageTest {
 protected:
  void SetUp() override {
    realAssets = true;
    AcgPageTest::SetUp();
  }
};

bool circleMeetsRect(const QPointF& centre, double radius, const QRectF& r) {
  const double x = std::clamp(centre.x(), r.left(), r.right());
  const double y = std::clamp(centre.y(), r.top(), r.bottom());
  return std::hypot(centre.x() - x, centre.y() - y) < radius;
}

// Over crowded regions (northern China, the Ganges plain around the birth
// place) and at every zoom band, the drawn city names keep clear of each
// other, of every drawn dot and of the birth marker, and each stands where
// its text is painted; the most important city of a crowd keeps its name.
TEST_F(AcgRealMapTest, CityNamesKeepClearOfEachOtherOfTheDotsAndOfTheBirthMarker) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  AcgMap* map = page->map();
  struct View {
    GeoPoint centre;
    double zoom;
    const char* mustShow;
    const char* mustHide;
  };
  // Delhi lies under the birth marker (the chart is born in New Delhi).
  const View views[] = {{{28.6, 77.2}, kAcgInitialZoom, "Mumbai", "Delhi"}, {{35.0, 112.0}, 3.5, "Beijing", nullptr},
                        {{32.0, 118.0}, 4.5, "Shanghai", nullptr},          {{28.6, 77.2}, 5.5, nullptr, "Delhi"},
                        {{28.6, 77.2}, 6.5, nullptr, "New Delhi"},          {{39.9, 116.4}, 7.0, "Beijing", nullptr}};
  for (const int width : {1440, 390}) {
    window->resize(width, 860);
    settle();
    for (const View& v : views) {
      SCOPED_TRACE(::testing::Message() << width << " px, zoom " << v.zoom << " at " << v.centre.latitude << ","
                                        << v.centre.longitude);
      map->setCamera(v.centre, v.zoom);
      const QImage image = atRest(map);
      const std::vector<AcgMap::ShownCity> cities = map->shownCities();
      ASSERT_FALSE(cities.empty());
      const QPointF birth = map->toScreen({28.6139, 77.2090});
      bool found = v.mustShow == nullptr;
      for (std::size_t i = 0; i < cities.size(); ++i) {
        const AcgMap::ShownCity& a = cities[i];
        found = found || a.name == QString::fromUtf8(v.mustShow);
        if (v.mustHide) EXPECT_NE(a.name, QString::fromUtf8(v.mustHide));
        // Clear of the marker's white disc.
        EXPECT_FALSE(circleMeetsRect(birth, 12, a.label)) << a.name.toStdString();
        EXPECT_FALSE(circleMeetsRect(birth, 12, QRectF(a.dot, QSizeF()).adjusted(-a.dotRadius, -a.dotRadius, a.dotRadius, a.dotRadius)))
            << a.name.toStdString();
        for (std::size_t j = 0; j < cities.size(); ++j) {
          const AcgMap::ShownCity& b = cities[j];
          if (j > i) EXPECT_FALSE(a.label.intersects(b.label)) << a.name.toStdString() << " / " << b.name.toStdString();
          EXPECT_FALSE(circleMeetsRect(b.dot, b.dotRadius, a.label)) << a.name.toStdString() << " over the dot of " << b.name.toStdString();
        }
        // The name's ink lies in its box: a box wholly in view holds dark
        // text pixels.
        const QRect box = a.label.toAlignedRect();
        if (!image.rect().contains(box) || (QRectF(box).contains(birth))) continue;
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
          for (int x = box.left(); x <= box.right(); ++x) ink += qGray(image.pixel(x, y)) < 150 ? 1 : 0;
        EXPECT_GE(ink, 3) << a.name.toStdString();
      }
      EXPECT_TRUE(found) << v.mustShow;
    }
  }
}

// The intent pills and the legend's body chips lie wholly in view: no scroll
// bar covers them at any width; where the row is wider than the window a
// wheel or a drag brings the last one into view, and a drag does not pick
// the chip it began on.
TEST_F(AcgPageTest, IntentPillsAndBodyChipsAreWhollyInViewAndScrollSideways) {
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  for (const int width : {1440, 390}) {
    SCOPED_TRACE(::testing::Message() << width << " px");
    window->resize(width, 860);
    settle();
    widgets::BottomSheetOverlay* sheet = page->openPlaces();
    ASSERT_TRUE(sheet);
    auto* list = find<AcgPlacesList>(sheet);
    ASSERT_TRUE(list);
    settle();
    struct Row {
      QScrollArea* area;
      std::vector<QWidget*> chips;
    };
    const std::vector<AcgTappable*> tappables = list->pills();
    const std::vector<QWidget*> pills(tappables.begin(), tappables.end());
    std::vector<QWidget*> chips;
    for (QWidget* w : page->legend()->findChildren<QWidget*>())
      if (w->objectName().startsWith(QStringLiteral("acgChip_")) && w->isVisible()) chips.push_back(w);
    ASSERT_FALSE(chips.empty());
    for (const Row& row : {Row{list->findChild<QScrollArea*>(QStringLiteral("acgPills")), pills},
                           Row{page->legend()->findChild<QScrollArea*>(QStringLiteral("acgChipStrip")), chips}}) {
      ASSERT_TRUE(row.area);
      QWidget* viewport = row.area->viewport();
      EXPECT_FALSE(row.area->horizontalScrollBar()->isVisible());
      const auto wholly = [&](QWidget* chip) {
        const QRect r(chip->mapTo(viewport, QPoint(0, 0)), chip->size());
        return viewport->rect().contains(r);
      };
      const auto tallEnough = [&](QWidget* chip) {
        const QRect r(chip->mapTo(viewport, QPoint(0, 0)), chip->size());
        return r.top() >= 0 && r.bottom() <= viewport->rect().bottom();
      };
      for (QWidget* chip : row.chips) EXPECT_TRUE(tallEnough(chip)) << chip->objectName().toStdString();
      EXPECT_TRUE(wholly(row.chips.front()));
      QScrollBar* bar = row.area->horizontalScrollBar();
      if (width == 1440 && row.chips == pills) continue;
      if (bar->maximum() == 0) {
        for (QWidget* chip : row.chips) EXPECT_TRUE(wholly(chip)) << chip->objectName().toStdString();
        continue;
      }
      // The wheel turned down moves the row on, as far as it goes.
      for (int i = 0; i < 40 && bar->value() < bar->maximum(); ++i) {
        QWheelEvent wheel(QPointF(20, 10), viewport->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
      }
      EXPECT_EQ(bar->value(), bar->maximum());
      EXPECT_TRUE(wholly(row.chips.back()));
      // A drag back from a chip pans the row and taps nothing.
      bar->setValue(bar->maximum());
      QWidget* chip = row.chips.back();
      const std::optional<AcgIntent> intent = container->read(acgEffectiveIntentProvider);
      const std::vector<std::string> lines = shownIds();
      QTest::mousePress(chip, Qt::LeftButton, {}, QPoint(10, 10));
      for (int x = 14; x <= 90; x += 4) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), chip->mapToGlobal(QPointF(x, 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chip, &move);
      }
      QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(90, 10));
      EXPECT_LT(bar->value(), bar->maximum());
      EXPECT_EQ(container->read(acgEffectiveIntentProvider), intent);
      EXPECT_EQ(shownIds(), lines);
    }
    shot(QStringLiteral("acg_places_%1").arg(width));
    styles::AppColors::setBrightness(styles::Brightness::dark);
    shot(QStringLiteral("acg_places_%1_dark").arg(width));
    styles::AppColors::setBrightness(styles::Brightness::light);
    sheet->close();
    settle();
  }
}

TEST_F(AcgPageTest, Screenshots) {
  if (qEnvironmentVariableIsEmpty("ACG_SHOTS")) GTEST_SKIP() << "set ACG_SHOTS to a folder";
  withOwnChart();
  showPage();
  ASSERT_TRUE(waitForMap());
  static_cast<AcgTappable*>(page->legend()->selectAllButton())->tap();
  page->map()->finishReveal();
  page->map()->setFlowValue(0.3);
  shot("acg_desktop_zoom_2_4");
  page->map()->setCamera({28.6, 77.2}, 1);
  shot("acg_desktop_zoom_1");
  page->map()->setCamera({28.6, 77.2}, 4);
  shot("acg_desktop_zoom_4");
  page->map()->setCamera({28.6, 77.2}, 6);
  shot("acg_desktop_zoom_6");
  // The far north, where long outlines meet the map's edges.
  for (const auto& [lat, lon, zoom, name] : {std::tuple{66.0, 30.0, 5.0, "acg_desktop_north_5"},
                                             std::tuple{66.0, 100.0, 3.0, "acg_desktop_north_3"},
                                             std::tuple{66.0, -100.0, 6.0, "acg_desktop_north_6"},
                                             std::tuple{68.0, 170.0, 7.0, "acg_desktop_north_7"},
                                             std::tuple{66.0, 60.0, 8.0, "acg_desktop_north_8"},
                                             std::tuple{70.0, 100.0, 7.5, "acg_desktop_north_7_5"}}) {
    page->map()->setCamera({lat, lon}, zoom);
    shot(name);
  }
  window->resize(400, 820);
  settle();
  page->map()->setCamera({28.6, 77.2}, 2.4);
  shot("acg_phone_zoom_2_4");
  page->legend()->tapHandle();
  page->legend()->finishAnimation();
  shot("acg_phone_legend_open");
  page->legend()->tapHandle();
  page->legend()->finishAnimation();
  page->openLineDetail(page->map()->lines()[2]);
  shot("acg_phone_line_detail");
  openSheet()->close();
  settle();
  auto* places = page->openPlaces();
  auto* list = find<AcgPlacesList>(places);
  QTest::qWaitFor([&] { return !list->isLoading(); }, 10000);
  shot("acg_phone_places");
  styles::AppColors::setBrightness(styles::Brightness::dark);
  places->close();
  settle();
  shot("acg_phone_dark");
  styles::AppColors::setBrightness(styles::Brightness::light);
}

}  // namespace
}  // namespace tarvano::astrocartography
