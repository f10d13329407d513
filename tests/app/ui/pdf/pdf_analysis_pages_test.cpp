/*
 * Builds whole kundali PDFs from computed charts and checks which pages came out, at what moment
 * they were read and how blocks fall into sheets. Build holds a provider container with a
 * recording log, a replaced clock, one chart and the selected sections. Its create() then sets the
 * language and runs the build to its end. The first suite repeats this per language with a fixed
 * clock, the second test swaps in a moving one, and the last lays out blocks directly with no
 * chart at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <QDir>
#include <QFile>

#include "computed_chart.h"
#include "features/varshaphal/varshaphal.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pages/transit_pages.h"
#include "features/pdf/pdf_export_state.h"

namespace tarvano::pdf {
namespace {

using kundali::KundaliDetailsType;

// The static initialiser runs the lambda once per process, however many tests call this, and later
// calls cost nothing. The root is set first because the default font folder is asked for after it.
void setUpAssets() {
  static const bool done = [] {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    TextImageCache::devLog = [](const std::string&) {};
    return true;
  }();
  (void)done;
}

// A clock that moves on by 400 days at every reading: a page that read it
// itself in each pass would see two different moments.
class TickingClock final : public Clock {
 public:
  explicit TickingClock(DateTime start) : start_(start) {}
  // The first reading gives start_, the second start_ + 400 days, the third start_ + 800. The
  // counter is mutable because now() is const, and atomic so that readings from several threads
  // still get different moments.
  DateTime now() const override { return start_.add(Duration::days(400 * ticks_++)); }

 private:
  DateTime start_;
  mutable std::atomic<int> ticks_{0};
};

// Delhi 10:00 India time (04:30 UTC) and Sydney 06:15 daylight time, whose
// UTC date (1 November) is the day before the local one.
models::KundaliDetailModelFields birthOf(int which) {
  // Any value other than 1 gives the Delhi birth. Its year, month and day stay as
  // test::delhiBirth() set them.
  models::KundaliDetailModelFields f = test::delhiBirth();
  f.dob = "05/01/1990";
  f.tob = "10:00 AM";
  f.city = "New Delhi";
  f.country = "India";
  f.hour = 4;
  f.minute = 30;
  if (which == 1) {
    f.name = "Mira";
    f.dob = "02/11/1978";
    f.tob = "06:15 AM";
    f.city = "Sydney";
    f.country = "Australia";
    // The text fields above keep local time while these numbers are UTC: 06:15 on 2 November less
    // 11 hours is 19:15 on 1 November, and 19 + 15/60 gives the 19.25 of time.
    f.year = 1978;
    f.month = 11;
    f.day = 1;
    f.hour = 19;
    f.minute = 15;
    f.time = 19.25;
    f.latitude = -33.8688;
    f.longitude = 151.2093;
    f.timezone = "Australia/Sydney";
  }
  return f;
}

// Each of these 17 sections has its own label in the list that the language test looks for, so a
// section added here needs a label there too.
const std::vector<KundaliDetailsType> kSections = {
    KundaliDetailsType::generalPrediction, KundaliDetailsType::kalsarpa,     KundaliDetailsType::kp,
    KundaliDetailsType::vimshottarri,      KundaliDetailsType::yoginiDasha,  KundaliDetailsType::charDasha,
    KundaliDetailsType::jaimini,           KundaliDetailsType::aspects,      KundaliDetailsType::lalKitab,
    KundaliDetailsType::varshaphal,        KundaliDetailsType::maitri,       KundaliDetailsType::sadeSathi,
    KundaliDetailsType::mangalik,          KundaliDetailsType::numerology,   KundaliDetailsType::luckyRemedies,
    KundaliDetailsType::yoga,              KundaliDetailsType::remedies,
};

// The log override below captures this, so a Build has to stay where it was constructed for as
// long as its container can write a line.
struct Build {
  std::unique_ptr<providers::ProviderContainer> ref = std::make_unique<providers::ProviderContainer>();
  std::vector<std::string> log;

  Build(int chart, std::shared_ptr<const Clock> clock) {
    setUpAssets();
    ref->overrideWith(pdfDevLogProvider, providers::Provider<PdfDevLog>("pdfDevLogProvider", [this](providers::Ref&) {
                        return PdfDevLog([this](const std::string& l) { log.push_back(l); });
                      }));
    // The lambda holds its own shared_ptr, so the clock lives as long as the override, even when
    // the test keeps no other reference to it.
    ref->overrideWith(kundali::clockProvider,
                      providers::Provider<std::shared_ptr<const Clock>>(
                          "clockProvider", [clock](providers::Ref&) { return clock; }));
    ref->notifier(kundali::personalKundaliProvider).setState(test::computeChart(birthOf(chart)));
    ref->notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
    ref->notifier(kundali_details::selectedPagesProvider).setState(kSections);
  }

  // Waits for the build to end, so the caller can read the result and the log straight away.
  CreatePdfResult create(localization::PDFLanguages language) {
    ref->notifier(pdfLanguageProvider).setState(language);
    return createPDFAndWait(*ref, {});
  }

  std::vector<std::string> labels(const CreatePdfResult& r) const {
    std::vector<std::string> out;
    for (const auto& s : r.steps) out.push_back(s.first);
    return out;
  }
};

// Gives the text for a failed assertion: the message of the build's exception, if there is one,
// then each log line containing FAILED on a line of its own. With no error and no such line it is
// empty.
std::string failure(const CreatePdfResult& r, const std::vector<std::string>& log) {
  std::string out;
  try {
    if (r.error) std::rethrow_exception(r.error);
  } catch (const std::exception& e) {
    out = e.what();
  }
  for (const auto& l : log) {
    if (l.find("FAILED") != std::string::npos) out += "\n" + l;
  }
  return out;
}

// One case per language, so the languages build side by side.
class EveryLanguageTest : public testing::TestWithParam<int> {};

TEST_P(EveryLanguageTest, EveryPageBuildsForTwoChartsWithoutACacheMiss) {
  const auto language = static_cast<localization::PDFLanguages>(GetParam());
  for (int chart : {0, 1}) {
    // A new Build per chart gives each its own container and log, so nothing chosen for chart 0
    // reaches chart 1.
    Build build(chart, std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 41, 37)));
    const CreatePdfResult r = build.create(language);
    ASSERT_TRUE(r.ok()) << "chart " << chart << ": " << failure(r, build.log);
    // Writes the PDFs out only when the variable names a folder. The file name carries just the
    // chart number, so one language alone writes them; otherwise languages running side by side
    // would overwrite each other.
    if (const char* dir = std::getenv("TARVANO_SCREENS_DIR"); dir && *dir && GetParam() == 0) {
      QFile out(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("analysis_pages_%1.pdf").arg(chart)));
      if (out.open(QIODevice::WriteOnly)) out.write(r.pdf);
    }
    const auto labels = build.labels(r);
    for (const char* label : {"kalsarpa[hybrid]", "kp[hybrid]", "vimshottarri[hybrid]", "yoginiDasha[hybrid]",
                              "charDasha[hybrid]", "varshaphal[hybrid]", "maitri[hybrid]", "sadeSathi[hybrid]",
                              "mangalik[hybrid]", "remedies[hybrid]", "generalPrediction[hybrid]",
                              "luckyRemedies[hybrid]", "numerology[hybrid]", "yoga[hybrid]", "aspects[hybrid]",
                              "jaimini[hybrid]", "lalKitab[hybrid]"}) {
      // Checks presence only; neither the order of the pages nor extra pages matter here.
      EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label << ", chart " << chart;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AnalysisPdfPages, EveryLanguageTest, testing::Range(0, localization::kPDFLanguageCount));

// The dasha, Varshaphal and Sade Sati pages read the document's one instant,
// so a clock that moves between their two passes changes nothing.
TEST(AnalysisPdfPagesTest, PagesReadTheBuildTimeOnceWhateverTheClockDoes) {
  auto clock = std::make_shared<TickingClock>(DateTime::utc(2026, 3, 2, 9, 41, 37));
  Build build(0, clock);
  const CreatePdfResult r = build.create(localization::PDFLanguages::english);
  ASSERT_TRUE(r.ok()) << failure(r, build.log);
  // Read from the same container after the build, so it can be compared with what the page readers
  // below take from that container.
  const DateTime buildTime = *build.ref->read(pdfBuildTimeProvider);

  PdfBuildContext ctx{*build.ref, pdfTranslator(*build.ref), {}, kundali::KundaliType::personal};
  const models::KundaliModel& chart = *build.ref->read(kundali::personalKundaliProvider);
  const VarshaphalPdfData annual = readVarshaphal(ctx);
  ASSERT_FALSE(annual.current.empty());
  const int age = varshaphal::VarshaphalService::ageAt(chart, buildTime);
  EXPECT_EQ(annual.current[1].value, std::to_string(age));
  // 400 days is longer than any year, so a further reading of the clock lands at another age. This
  // shows that the match above did not come from a clock standing still.
  EXPECT_NE(varshaphal::VarshaphalService::ageAt(chart, clock->now()), age);
  const SadeSatiPdfData sadeSati = readSadeSathi(ctx);
  ASSERT_TRUE(sadeSati.runningLine);
  // Reads the page data a second time, as a second pass would, and expects the same running line.
  EXPECT_EQ(*sadeSati.runningLine, *readSadeSathi(ctx).runningLine);
}

TEST(AnalysisPdfPagesTest, PageBreaksStartSheetsAndLongTablesSplitIntoPanels) {
  setUpAssets();
  TextImageCache cache;
  const TextPiece text = TextPiece::content("Saturn", 100);
  HybridTable<int> table{{{"#", [](const int& i) { return std::to_string(i); }, 30}}, {}};
  for (int i = 1; i <= 40; ++i) table.rows.push_back(i);
  TextPieces pieces{text};
  appendPieces(pieces, table.pieces());
  // Captures the texts of all 40 rows before anything is laid out, since the blocks below take
  // their texts from this cache.
  cache.precapture(pieces);

  // A break at the top of a sheet, or right after another, adds nothing.
  PdfDocument document({});
  const Blocks blocks{pageBreak(), pwImageText(cache, text), pageBreak(), pageBreak(), pwImageText(cache, text),
                      pageBreak(), pwImageText(cache, text)};
  // The opening break adds nothing and the double break counts once, so three texts parted by
  // breaks make three sheets.
  EXPECT_EQ(addPage(document, spanningMultiPage(blocks)), 3);

  // At 18 rows a panel, 40 rows split into 18, 18 and 4: three panels and two gaps make five
  // blocks.
  const Blocks panels = hybridPanels(table, cache, 18);
  EXPECT_EQ(panels.size(), 5u);  // three panels with gaps between
  table.rows.clear();
  EXPECT_EQ(hybridPanels(table, cache, 18).size(), 1u);  // the header alone
}

}  // namespace
}  // namespace tarvano::pdf
