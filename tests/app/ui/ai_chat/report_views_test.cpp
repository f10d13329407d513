// The report views' own parts through the real widgets: the saved report
// viewer's print and PDF actions, the detailed report block's writing
// indicator, section charts and flags; and the drawings behind them.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "ai_chat_ui_support.h"
#include "common_widgets/charts/mini_kundali_charts.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/feather_pen_loader.h"
#include "core/state/provider_container.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_section_parser.h"
#include "features/ai_chat/report_sections.h"
#include "features/ai_content_report/report_ai_content_sheet.h"
#include "models/planets.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/detailed_report_provider.h"
#include "time/clock.h"
#include "ui/ai_chat/detailed_report_widget.h"
#include "ui/ai_chat/saved_report_screens.h"

namespace tarvano::ai {
namespace {

// No bar and an empty message give the same result, so a test can compare with "" to say that
// nothing was announced.
QString snackMessage() {
  auto* bar = widgets::CommonSnackBar::current();
  return bar ? bar->message() : QString();
}

// Shared ground for the viewer and block tests. No backend is set up here: the tests replace the
// printing and saving providers, or put a state straight into the report provider. The window is
// declared last, so the widgets are destroyed before the container they use.
class ReportViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::prepareUi();
    // The snack bar is reached through a static call and not through the window, so one left by an
    // earlier test would be read as this test's message.
    widgets::CommonSnackBar::dismiss();
    container.overrideWith(aiServiceConfigProvider, providers::Provider<AiServiceConfig>("c", [](providers::Ref& ref) {
                             AiServiceConfig c;
                             c.clock = std::make_shared<SystemClock>();
                             c.usageBox = ref.read(aiUsageBoxProvider);
                             return c;
                           }));
    kundali = ai_chat::mapToKundaliData(*test::delhiChart(), SystemClock());
    // A fixed UTC time keeps the file name made from it the same in any time zone.
    report = ai_chat::handSavedReport("Career rises after 2027.", ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime),
                                      kundali.name, DateTime::utc(2026, 3, 2, 9, 41, 37));
  }
  // Assigning the new window destroys the previous one with its widgets, so a pointer from an
  // earlier open() in the same test is no longer valid.
  template <class W, class... Args>
  W* open(Args&&... args) {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    auto* w = new W(container, std::forward<Args>(args)..., window.get());
    layout->addWidget(w);
    window->resize(1000, 900);
    window->show();
    test::settle();
    return w;
  }
  void saveShot(const QString& name) {
    // Does nothing unless the environment names a folder for the pictures.
    if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) window->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
  }

  providers::ProviderContainer container;
  ai_chat::KundaliData kundali;
  models::SavedChatReportModelPtr report;
  std::unique_ptr<QWidget> window;
};

TEST_F(ReportViewsTest, OnlyAViewerWithItsChartPrintsAndSaves) {
  // The chart travels as an optional, and its presence is what gives the viewer its print and save
  // buttons.
  auto* withChart = open<SavedReportViewerScreen>(report, std::optional(kundali), std::function<void()>());
  EXPECT_NE(withChart->printButton(), nullptr);
  EXPECT_NE(withChart->saveButton(), nullptr);
  EXPECT_EQ(window->findChildren<ReportAiContentIconButton*>().size(), 1);
  EXPECT_EQ(withChart->shownText(), "Career rises after 2027.");
  saveShot("saved_report_viewer.png");
  // Opened from the history of every chart: no chart, no print or save.
  auto* fromHistory = open<SavedReportViewerScreen>(report, std::nullopt, std::function<void()>());
  // The accessors return null when the button was not made, so code that uses them has to check
  // first.
  EXPECT_EQ(fromHistory->printButton(), nullptr);
  EXPECT_EQ(fromHistory->saveButton(), nullptr);
  // Reporting AI content needs no chart, so its button stays. The count is 1 and not 2 because the
  // first viewer went away with its window.
  EXPECT_EQ(window->findChildren<ReportAiContentIconButton*>().size(), 1);
}

TEST_F(ReportViewsTest, SaveAsPdfNamesTheFileAndSaysWhatHappened) {
  std::vector<std::string> names;
  bool fail = false;
  // Replaced before the viewer opens. The fake works on the test's own variables by reference, so
  // setting fail later changes what the next click meets.
  container.overrideWith(chatReportPdfSaverProvider, providers::Provider<ChatReportPdfSaver>("s", [&](providers::Ref&) {
                           return ChatReportPdfSaver([&](QWidget*, const std::string& content, const DateTime& createdAt,
                                                         const ai_chat::KundaliData&, const std::string& fileName,
                                                         std::function<void(QString)> done) {
                             // Thrown out of the call without done being called, so the viewer has
                             // to leave its busy state by catching the exception.
                             if (fail) throw std::runtime_error("the disk is full");
                             EXPECT_EQ(content, report->content);
                             EXPECT_EQ(createdAt, report->createdAt);
                             names.push_back(fileName);
                             // The answer comes inside the call itself, so the results can be
                             // checked straight after click() with no waiting.
                             done(QStringLiteral("Saved to /home/a/report.pdf"));
                           });
                         }));
  ai_chat::KundaliData named = kundali;
  // Two spaces in a row, and a dot followed by a space, each have to shrink to one underscore.
  named.name = "Voda  M. Duz";
  auto* viewer = open<SavedReportViewerScreen>(report, std::optional(named), std::function<void()>());
  viewer->saveButton()->click();
  ASSERT_EQ(names.size(), 1u);
  // The creation time in milliseconds follows the cleaned name. Here 2026-03-02 09:41:37 UTC gives
  // report_Voda_M_Duz_1772444497000.
  EXPECT_EQ(names[0], "report_Voda_M_Duz_" + std::to_string(report->createdAt.millisecondsSinceEpoch()));
  EXPECT_EQ(snackMessage(), "Saved to /home/a/report.pdf");
  EXPECT_TRUE(viewer->saveButton()->isEnabled());
  fail = true;
  viewer->saveButton()->click();
  // The text of the exception is passed on to the user after a fixed beginning.
  EXPECT_EQ(snackMessage(), "Could not export PDF: the disk is full");
  // A failure must not leave the button locked, or the user could not try again.
  EXPECT_FALSE(viewer->isExporting());
  EXPECT_TRUE(viewer->saveButton()->isEnabled());
}

TEST_F(ReportViewsTest, PrintIsBusyUntilTheDialogAnswers) {
  std::function<void(QString)> answer;
  std::string site;
  bool fail = false;
  // This fake keeps the callback instead of calling it, so the print dialog stays open for as long
  // as the test needs to look at the busy state.
  container.overrideWith(chatReportPdfPrinterProvider, providers::Provider<ChatReportPdfPrinter>("p", [&](providers::Ref&) {
                           return ChatReportPdfPrinter([&](QWidget*, const std::string&, const DateTime&,
                                                           const ai_chat::KundaliData&, const std::string& from,
                                                           std::function<void(QString)> done) {
                             if (fail) throw std::runtime_error("no fonts");
                             site = from;
                             answer = std::move(done);
                           });
                         }));
  auto* viewer = open<SavedReportViewerScreen>(report, std::optional(kundali), std::function<void()>());
  viewer->printButton()->click();
  // Checked with ASSERT because calling an empty std::function below would throw.
  ASSERT_TRUE(answer);
  // The viewer tells the printer which screen the request came from.
  EXPECT_EQ(site, "saved_reports_screen");
  EXPECT_TRUE(viewer->isPrinting());
  EXPECT_FALSE(viewer->printButton()->isEnabled());
  // The other action stays usable meanwhile.
  EXPECT_TRUE(viewer->saveButton()->isEnabled());
  // Calling the kept callback plays the part of the dialog closing; the viewer leaves its busy
  // state within this call.
  answer(QStringLiteral("The report was sent to the printer."));
  EXPECT_FALSE(viewer->isPrinting());
  EXPECT_TRUE(viewer->printButton()->isEnabled());
  EXPECT_EQ(snackMessage(), "The report was sent to the printer.");
  // A cancelled dialog says nothing.
  widgets::CommonSnackBar::dismiss();
  // The second click stores a new callback in answer, so the next line answers this request and
  // not the first one.
  viewer->printButton()->click();
  // An empty message is how a cancelled dialog is told apart from a result. The bar was dismissed
  // beforehand, so the old message cannot be taken for a new one.
  answer(QString());
  EXPECT_EQ(snackMessage(), "");
  fail = true;
  viewer->printButton()->click();
  EXPECT_EQ(snackMessage(), "Could not print: no fonts");
  EXPECT_TRUE(viewer->printButton()->isEnabled());
}

std::string twoSections(bool secondDone) {
  // The first section names houses and is closed; the second names none and stays open unless
  // secondDone is set. The first part is the same in both texts, which is what lets the block keep
  // its card.
  std::string text = ai_chat::sectionStartMarker("SUN SIGN & SOUL PURPOSE", {1, 9, 10}) +
                     ai_chat::sectionTitleLine("SUN SIGN & SOUL PURPOSE") + "The Sun is strong." +
                     ai_chat::sectionEndPiece() + ai_chat::sectionStartMarker("CAREER", {}) +
                     ai_chat::sectionTitleLine("CAREER") + "Work";
  if (secondDone) text += ai_chat::sectionEndPiece();
  return text;
}

TEST_F(ReportViewsTest, TheBlockWritesWithThePenAndChartsEachSection) {
  auto* block = open<DetailedReportWidget>(test::delhiChart(), std::function<void()>());
  DetailedReportState streaming;
  // The state is written by hand and handed to the provider, so the test can stop at an exact
  // point of the stream. The parsed form is made from the same content, so the two agree.
  streaming.status = DetailedReportStatus::streaming;
  streaming.content = twoSections(false);
  streaming.parsed = ai_chat::parseReport(streaming.content);
  container.notifier(detailedReportProvider(kundali)).setState(streaming);
  test::settle();
  saveShot("detailed_report_streaming.png");
  auto* pen = block->findChild<widgets::FeatherPenLoader*>();
  ASSERT_TRUE(pen);
  // isVisibleTo asks whether the pen would show along with the block, whatever the state of the
  // window around it.
  EXPECT_TRUE(pen->isVisibleTo(block));
  // The flag for the whole report appears once the report is complete, as the second half of the
  // test shows; until then finished sections have their own.
  EXPECT_EQ(block->findChildren<ReportAiContentIconButton*>().size(), 0);
  // Cards are found by object name and come in the order they were added, so index 0 is the first
  // section.
  const auto cards = block->findChildren<QWidget*>(QStringLiteral("detailedReportSection"));
  ASSERT_EQ(cards.size(), 2);
  // Two charts a card, the section's houses marked; the card being
  // written has no flag yet.
  const auto north = cards[0]->findChildren<charts::NorthIndianMiniChart*>();
  const auto south = cards[0]->findChildren<charts::MiniKundaliChart*>();
  ASSERT_EQ(north.size(), 1);
  ASSERT_EQ(south.size(), 1);
  // The houses in the start marker, 1, 9 and 10, pass through the parser to the chart's highlight
  // set.
  EXPECT_EQ(north[0]->data().highlight, (std::set<int>{1, 9, 10}));
  EXPECT_EQ(south[0]->data().houseSignNumbers, kundali.houseSignNumbers);
  EXPECT_EQ(cards[0]->findChildren<ReportAiContentCornerButton*>().size(), 1);
  EXPECT_EQ(cards[1]->findChildren<ReportAiContentCornerButton*>().size(), 0);
  EXPECT_TRUE(cards[1]->findChild<charts::MiniKundaliChart*>()->data().highlight.empty());
  // A section without houses gets no label at all, rather than one with an empty list.
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("detailedReportHouses")), nullptr);
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("detailedReportHouses"))->text(), "Houses analysed: 1, 9, 10");
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("detailedReportWriting"))->text(), "Writing…");

  // The next piece rebuilds only the card being written.
  DetailedReportState grown = streaming;
  grown.content = twoSections(true);
  grown.parsed = ai_chat::parseReport(grown.content);
  grown.status = DetailedReportStatus::complete;
  container.notifier(detailedReportProvider(kundali)).setState(grown);
  test::settle();
  const auto after = block->findChildren<QWidget*>(QStringLiteral("detailedReportSection"));
  ASSERT_EQ(after.size(), 2);
  // The same pointer means the finished card was kept and not built again. For the other card the
  // new list is used below, since its old pointer may be gone.
  EXPECT_EQ(after[0], cards[0]);
  EXPECT_FALSE(pen->isVisibleTo(block));
  EXPECT_EQ(block->findChildren<ReportAiContentIconButton*>().size(), 1);
  EXPECT_EQ(after[1]->findChildren<ReportAiContentCornerButton*>().size(), 1);
}

TEST(MiniCharts, AbbreviationsAndGridLines) {
  // The first two letters serve as the short form; names of two letters or none come back
  // unchanged.
  const std::pair<const char*, const char*> names[] = {
      {"Sun", "Su"}, {"Ketu", "Ke"}, {"Ascendant", "As"}, {"Uranus", "Ur"}, {"Pl", "Pl"}, {"", ""}};
  for (const auto& [name, shown] : names) EXPECT_EQ(charts::miniChartAbbrev(name), shown) << name;
  struct Case {
    std::vector<std::string> planets;
    QStringList lines;
  };
  // Up to three planets take a line each. With more, two share a line with two spaces between
  // them, so five give lines of 2, 2 and 1.
  const Case cases[] = {
      {{"Sun", "Moon", "Mars"}, {"Su", "Mo", "Ma"}},
      {{"Sun", "Moon", "Mars", "Rahu"}, {"Su  Mo", "Ma  Ra"}},
      {{"Sun", "Moon", "Mars", "Rahu", "Ketu"}, {"Su  Mo", "Ma  Ra", "Ke"}},
  };
  for (const Case& c : cases) EXPECT_EQ(charts::miniGridLines(c.planets), c.lines) << c.planets.size();
}

// How many pixels of `image` inside `rect` are not fully transparent.
int paintedPixels(const QImage& image, const QRect& rect) {
  // QRect's bottom() and right() are the last row and column inside it, hence the <= in both
  // loops. The rectangle has to lie within the image. Each comparison adds 0 or 1 to the count.
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) n += qAlpha(image.pixel(x, y)) != 0;
  }
  return n;
}

TEST(MiniCharts, AChartWithoutTwelveHousesDrawsNothingAndMarkedHousesStandOut) {
  test::prepareUi();
  charts::MiniChartData data;
  // One house short of twelve: both drawings must give up before the first stroke instead of
  // reading past the end of the lists.
  data.houseSignNumbers = std::vector<int>(11, 1);
  data.housePlanets = std::vector<std::vector<std::string>>(11);
  // Both functions have the same signature, so one loop covers the two chart styles.
  for (const auto paint : {&charts::paintMiniKundaliChart, &charts::paintNorthIndianMiniChart}) {
    QImage image(280, 280, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined memory, so it is cleared to transparent; otherwise the count of
    // painted pixels would mean nothing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p, QRectF(0, 0, 280, 280), data, Qt::red);
    p.end();
    EXPECT_EQ(paintedPixels(image, image.rect()), 0);
  }
  // Now a full set of twelve, with 0 as the last sign number and house 1 marked.
  data.houseSignNumbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
  data.housePlanets = std::vector<std::vector<std::string>>(12);
  data.highlight = {1};
  QImage grid(280, 280, QImage::Format_ARGB32_Premultiplied);
  grid.fill(Qt::white);
  QPainter p(&grid);
  charts::paintMiniKundaliChart(p, QRectF(0, 0, 280, 280), data, QColor(0, 0, 255));
  p.end();
  // House 1 (top row, second cell) is tinted; house 2 beside it is not.
  const QColor marked = grid.pixelColor(105, 50);
  const QColor plain = grid.pixelColor(175, 50);
  // Blue laid thinly over white lowers red and leaves blue high, so the tint shows as red below
  // 250 and blue above red.
  EXPECT_LT(marked.red(), 250);
  EXPECT_GT(marked.blue(), marked.red());
  EXPECT_EQ(plain, QColor(Qt::white));
  // A sign number of 0 leaves house 12's corner (top-left cell) empty.
  bool dark = false;
  // The 16 × 12 patch starts at x = 50, near the upper right corner of the 70 pixel cell, where a
  // sign number would leave dark pixels.
  const QImage corner = grid.copy(50, 3, 16, 12);
  for (int y = 0; y < corner.height(); ++y) {
    for (int x = 0; x < corner.width(); ++x) dark = dark || corner.pixelColor(x, y).lightness() < 200;
  }
  EXPECT_FALSE(dark);
}

TEST(FeatherPen, TheInkRunsFromAFifteenthToEightyFivePercent) {
  // The ink starts at 15 percent of the width: 0.15 × 80 = 12.
  EXPECT_DOUBLE_EQ(widgets::FeatherPenLoader::inkEnd(80, 0), 12);
  // The end is 0.85 × 80 = 68. A straight line from 12 to 68 would give 67.94 at 0.999, outside
  // the tolerance, so the curve has to flatten towards the end while still passing the middle, 40,
  // at 0.5.
  EXPECT_NEAR(widgets::FeatherPenLoader::inkEnd(80, 0.999), 68, 0.01);
  EXPECT_NEAR(widgets::FeatherPenLoader::inkEnd(80, 0.5), 40, 0.01);
}

TEST(FeatherPen, AMissingPenImageShowsTheDrawnQuill) {
  test::prepareUi();
  widgets::FeatherPenLoader pen;
  pen.setPenImage(QStringLiteral("assets/images/no_such_pen.png"));
  EXPECT_FALSE(pen.hasPenImage());
  // A set progress puts ink and quill at a known point before the picture is taken.
  pen.setProgress(0.4);
  const QImage shot = pen.grab().toImage();
  int coloured = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // Counts brownish pixels, where red exceeds green by more than 30. Grey, white and
      // transparent ones add nothing, so a plain background cannot pass for a quill.
      coloured += c.alpha() > 0 && c.red() > c.green() + 30;
    }
  }
  EXPECT_GT(coloured, 50);
  if (const char* dir = std::getenv("TARVANO_SCREENS_DIR")) shot.save(QString::fromLocal8Bit(dir) + "/feather_pen.png");
}

}  // namespace
}  // namespace tarvano::ai
