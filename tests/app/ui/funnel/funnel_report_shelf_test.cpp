/*
 * Drives the report shelf with real charts and real PDF generation, replacing only the last step,
 * handing the PDF to the user, with a recorder. A test puts a chart and a session into the
 * provider container, builds the shelf, taps a tile and waits until nothing is being prepared. It
 * then compares what the shelf says, what the report box holds and what was shared. The chart and
 * session have to be set before the shelf is built, and the shelf has to go before the container
 * it refers to. The last test places the shelf inside the whole delivery view to watch its scroll
 * position.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "../pdf/pdf_test_assets.h"
#include "common_widgets/translate.h"
#include "computed_chart.h"
#include "features/pdf/report_pdf_texts.h"
#include "features/reports/generated_report_store.h"
#include "providers/funnel_session_provider.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "report_test_container.h"
#include "storage/memory_box.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/funnel/funnel_delivery_view.h"
#include "ui/funnel/funnel_pdf_service.h"
#include "ui/funnel/funnel_report_shelf.h"
#include "features/pdf/hybrid/text_image_cache.h"

namespace tarvano::funnel {
namespace {

using reports::ReportType;

// Each test gets a fresh container, report box and share record, so a report stored by one test
// can't satisfy another. Only the computed chart is shared between them.
class FunnelReportShelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pdf::test_support::setUpPdfAssets();
    pdf::TextImageCache::devLog = [](const std::string&) {};
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    container = std::make_unique<providers::ProviderContainer>();
    // The fixed clock and the in-memory box go in here, and storedFor reads that same box, so the
    // tests see exactly what the shelf stored.
    tarvano::test::useReportSources(*container, clock, box);
    container->overrideWith(funnelPdfShareProvider, providers::Provider<FunnelPdfShare>("share", [this](providers::Ref&) {
                              return FunnelPdfShare([this](const QByteArray& pdf, const QString& name, QWidget*,
                                                           std::function<void(pdf::PdfSaveResult)> done) {
                                shared.emplace_back(name, pdf);
                                pdf::PdfSaveResult r;
                                r.outcome = pdf::PdfSaveResult::Outcome::saved;
                                done(r);
                              });
                            }));
  }
  void TearDown() override {
    // The shelf holds a reference to the container, so it is destroyed first. Events still queued
    // then run while the container is alive.
    shelf.reset();
    QApplication::processEvents();
    container.reset();
  }

  // Asha, New Delhi, 5 January 1990, 10:00 India time.
  static const models::KundaliModelPtr& chart() {
    // Computed once per process and reused. Tests must not alter it; one that needs a different
    // chart copies its fields first.
    static const models::KundaliModelPtr c = [] {
      models::KundaliDetailModelFields f = tarvano::test::delhiBirth();
      f.dob = "05/01/1990";
      f.tob = "10:00";
      f.city = "New Delhi";
      f.country = "India";
      // The hour and minute are UTC while tob is local: 10:00 in India is 5:30 ahead, which gives
      // 4:30.
      f.hour = 4;
      f.minute = 30;
      return tarvano::test::chartWithId(tarvano::test::computeChart(f), "c1");
    }();
    return c;
  }

  FunnelReportShelf* open(const models::KundaliModelPtr& of) {
    // The chart and the session are in place before the shelf is constructed, because a shelf
    // built without a session stays hidden.
    container->notifier(kundali::personalKundaliProvider).setState(of);
    container->notifier(funnelSessionProvider).setState(FunnelSession{});
    shelf = std::make_unique<FunnelReportShelf>(*container);
    shelf->resize(520, 1200);
    shelf->show();
    QApplication::processEvents();
    return shelf.get();
  }

  bool settled() {
    // Waits up to a minute for the preparation to end and returns false on timeout. It is also
    // true at once when nothing was started, so a test that cares checks preparing() right after
    // the tap.
    return QTest::qWaitFor([&] { return !shelf->preparing().has_value(); }, 60000);
  }

  std::optional<reports::GeneratedReport> storedFor(ReportType type) {
    // Opens a new store over the same box, so the answer comes from what was written and not from
    // the shelf's memory. It looks under "c1", the id given to chart().
    return reports::GeneratedReportStore(box).find("c1", type);
  }

  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 0));
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(reports::kGeneratedReportsBoxName);
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<FunnelReportShelf> shelf;
  std::vector<std::pair<QString, QByteArray>> shared;
};

TEST_F(FunnelReportShelfTest, ElevenReportsWithoutTheGeneralOneAndNothingWithoutASession) {
  open(chart());
  ASSERT_EQ(shelf->tiles().size(), 11u);
  EXPECT_EQ(shelf->tiles().front()->type(), ReportType::loveMarriage);
  EXPECT_EQ(shelf->tiles().back()->type(), ReportType::nextTwelveMonths);
  EXPECT_EQ(shelf->tile(ReportType::general), nullptr);
  EXPECT_EQ(shelf->tile(ReportType::career)->text(),
            widgets::translated(QStringLiteral("report_career_title"), shelf.get()));
  EXPECT_EQ(shelf->tile(ReportType::career)->subtitle(),
            widgets::translated(QStringLiteral("report_career_subtitle"), shelf.get()));
  EXPECT_TRUE(shelf->isVisible());

  // This container has no session set. The page itself is shown, so an invisible child means that
  // the shelf hid itself.
  providers::ProviderContainer plain;
  QWidget page;
  auto* without = new FunnelReportShelf(plain, &page);
  page.show();
  EXPECT_FALSE(without->isVisible());
}

TEST_F(FunnelReportShelfTest, AChartStillComputingAsksForAMoment) {
  // An empty chart stands for one whose computation hasn't finished. The tap must start nothing
  // and leave only the message.
  open(models::KundaliModel::empty(*clock));
  shelf->tap(ReportType::career);
  EXPECT_FALSE(shelf->preparing().has_value());
  EXPECT_FALSE(shelf->tile(ReportType::career)->isPreparing());
  EXPECT_EQ(shelf->message(), QStringLiteral("Your chart is still loading. One moment."));
  EXPECT_TRUE(shelf->findChild<QLabel*>(QStringLiteral("shelfMessage"))->isVisible());
}

TEST_F(FunnelReportShelfTest, TheFirstTapWritesAndStoresTheReportTheSecondSharesTheStoredOne) {
  open(chart());
  shelf->tap(ReportType::career);
  ASSERT_EQ(shelf->preparing(), ReportType::career);
  EXPECT_TRUE(shelf->tile(ReportType::career)->isPreparing());
  // While one report is prepared the other tiles refuse taps. The click on wealth below must be
  // dropped, not queued, which the missing stored wealth report confirms after settling.
  EXPECT_FALSE(shelf->tile(ReportType::wealth)->takesTaps());
  // Another report while one is prepared: nothing.
  shelf->tile(ReportType::wealth)->click();
  EXPECT_EQ(shelf->preparing(), ReportType::career);
  ASSERT_TRUE(settled());
  // The streamed text is evaluated only when the expectation fails, so the empty optional isn't
  // dereferenced on success.
  EXPECT_FALSE(shelf->message().has_value()) << shelf->message()->toStdString();
  EXPECT_TRUE(shelf->tile(ReportType::wealth)->takesTaps());
  EXPECT_FALSE(storedFor(ReportType::wealth).has_value());

  const std::optional<reports::GeneratedReport> first = storedFor(ReportType::career);
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].first, QString::fromStdString(pdf::reportPdfFileName(*first)));
  EXPECT_TRUE(shared[0].second.startsWith("%PDF"));

  shelf->tap(ReportType::career);
  ASSERT_TRUE(settled());
  ASSERT_EQ(shared.size(), 2u);
  // An equal id shows that the second tap reused the stored report. A newly written one would have
  // replaced it, while the share count of two shows that a PDF was still handed out.
  EXPECT_EQ(storedFor(ReportType::career)->id, first->id);
}

TEST_F(FunnelReportShelfTest, AChartTheReportsCannotReadSaysSoAndTheTileReturns) {
  // The Moon without its sign: the report engines cannot read the chart.
  models::KundaliModelFields fields = *chart();
  // Builds a new list in which only the Moon's row is a changed copy. The other rows are shared
  // with the static chart, which therefore stays intact for the remaining tests.
  auto rows = std::make_shared<models::PlanetsList>();
  for (const models::PlanetsPtr& row : *fields.ascendantPlanets) {
    if (row->name == std::optional<std::string>("Moon")) {
      models::PlanetsFields moon = *row;
      moon.zodiacNumber.reset();
      rows->push_back(models::Planets::create(std::move(moon)));
    } else {
      rows->push_back(row);
    }
  }
  fields.ascendantPlanets = rows;
  fields.id = "c9";
  open(models::KundaliModel::create(std::move(fields)));
  shelf->tap(ReportType::health);
  ASSERT_TRUE(settled());
  EXPECT_EQ(shelf->message(), QStringLiteral("That report could not be built from this chart."));
  EXPECT_FALSE(shelf->tile(ReportType::health)->isPreparing());
  EXPECT_TRUE(shelf->tile(ReportType::health)->takesTaps());
  // The failure came before the share step, so no PDF was handed out.
  EXPECT_TRUE(shared.empty());
  // A new tap clears the message.
  shelf->tap(ReportType::health);
  // Checked before the second attempt has finished: the old message goes at the tap itself, not
  // when a result arrives. The wait that follows lets that attempt end before the fixture is torn
  // down.
  EXPECT_FALSE(shelf->message().has_value());
  ASSERT_TRUE(settled());
}

// A tapped tile or download button keeps the page where it is: neither
// hands its focus on to a button further down.
TEST_F(FunnelReportShelfTest, TappingKeepsThePageWhereItIs) {
  // Holds the download's completion callback, so the test decides when the download ends and can
  // look at the page while it is still running.
  std::function<void(std::optional<QString>)> pending;
  container->overrideWith(funnelDeliveryServicesProvider,
                          providers::Provider<FunnelDeliveryServices>([&pending](providers::Ref&) {
                            FunnelDeliveryServices s;
                            s.download = [&pending](providers::ProviderContainer&, QWidget*,
                                                    std::function<void(std::optional<QString>)> done) {
                              pending = std::move(done);
                            };
                            // The delivery view gets a real shelf through its services, so a tile
                            // tapped here behaves as it does in the tests above.
                            s.reportShelf = [](providers::ProviderContainer& c, QWidget* parent) -> QWidget* {
                              return new FunnelReportShelf(c, parent);
                            };
                            return s;
                          }));
  container->notifier(kundali::personalKundaliProvider).setState(chart());
  container->notifier(funnelSessionProvider).setState(FunnelSession{});
  std::unique_ptr<QWidget> view(createFunnelDeliveryView(*container, nullptr));
  view->resize(600, 700);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  QScrollBar* scroll = view->findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_EQ(scroll->value(), 0);

  auto* button = view->findChild<FunnelButton*>(QStringLiteral("downloadFullReport"));
  ASSERT_TRUE(button);
  // A simulated mouse press goes through Qt's focus handling, which a plain click() would skip. A
  // focus change is what could make the scroll area move.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(pending);
  EXPECT_EQ(scroll->value(), 0);
  pending(std::nullopt);

  // Found by object name as a plain widget, then cast. The assertion catches both a missing shelf
  // and a widget of another type.
  auto* shelfView = dynamic_cast<FunnelReportShelf*>(view->findChild<QWidget*>(QStringLiteral("funnelReportShelf")));
  ASSERT_TRUE(shelfView);
  FunnelReportTile* tile = shelfView->tile(ReportType::loveMarriage);
  QTest::mouseClick(tile, Qt::LeftButton);
  EXPECT_EQ(shelfView->preparing(), ReportType::loveMarriage);
  QApplication::processEvents();
  EXPECT_EQ(scroll->value(), 0);
  // settled() can't be used here: it looks at the fixture's own shelf, which this test doesn't
  // create. The position is checked again afterwards because the tiles change state once more when
  // the preparation ends.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shelfView->preparing().has_value(); }, 60000));
  EXPECT_EQ(scroll->value(), 0);
}

}  // namespace
}  // namespace tarvano::funnel
