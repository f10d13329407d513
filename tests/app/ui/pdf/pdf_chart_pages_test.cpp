/*
 * Builds the basic, chart and match-making pages for two computed charts and checks their order,
 * sheet counts, text and failure message. A Session puts both people into one provider container,
 * and the kind and sections passed to it decide which pages a build makes. Passing a registry to
 * create() limits the build to the modules registered in it; without one the cover, promotion and
 * closing pages come too. The last test needs no build: it checks the positions of the natal
 * wheel's glyphs against a formula.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "computed_chart.h"
#include "pdf_test_assets.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "time/clock.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/match_making/match_making_pages.h"
#include "features/pdf/personal/basic_planets_pages.h"
#include "features/pdf/personal/chart_pages.h"

namespace tarvano::pdf {
namespace {

using kundali::KundaliDetailsType;
using kundali::KundaliType;
using T = KundaliDetailsType;

// Starts from test::delhiBirth() and replaces the fields given here, so whatever is not assigned
// below, such as the time zone, stays that of the Delhi birth.
models::KundaliDetailModelFields birthOf(std::string name, int year, int month, int day, int hour, int minute,
                                         double latitude, double longitude, std::string city) {
  auto birth = test::delhiBirth();
  birth.name = std::move(name);
  birth.year = year;
  birth.month = month;
  birth.day = day;
  birth.hour = hour;
  birth.minute = minute;
  // Dividing by 60.0 keeps the fraction: 4:30 becomes 4.5, where an integer division would give 4.
  birth.time = hour + minute / 60.0;
  birth.latitude = latitude;
  birth.longitude = longitude;
  birth.city = std::move(city);
  birth.country = "India";
  birth.dob = "--/--/" + std::to_string(year);
  birth.tob = "10:00 AM";
  return birth;
}

// A pair of real charts: a man in Delhi and a woman in Chennai.
struct Session {
  providers::ProviderContainer ref;
  std::vector<std::string> log;

  Session(KundaliType kind, std::vector<KundaliDetailsType> selected) {
    test_support::setUpPdfAssets();
    test_support::recordPdfBuilds(ref, log);
    // Both charts are set whatever the kind, so a test can move the second person into the
    // personal slot without computing a chart again.
    ref.notifier(kundali::personalKundaliProvider)
        .setState(test::computeChart(birthOf("Ravi", 1990, 1, 5, 4, 30, 28.6139, 77.2090, "New Delhi")));
    ref.notifier(kundali::feMaleKundaliProvider)
        .setState(test::computeChart(birthOf("Kamala", 1992, 8, 17, 3, 30, 13.0827, 80.2707, "Chennai")));
    ref.notifier(kundali::kundaliTypeProvider).setState(kind);
    ref.notifier(kundali_details::selectedPagesProvider).setState(std::move(selected));
  }

  // The registry is only pointed to, so it must outlive the call. The call waits for the build,
  // which makes a registry local to the test enough.
  CreatePdfResult create(const PdfPageRegistry* registry = nullptr) {
    CreatePdfOptions options;
    options.registry = registry;
    return createPDFAndWait(ref, std::move(options));
  }
};

std::vector<std::string> labels(const CreatePdfResult& r) {
  std::vector<std::string> out;
  for (const auto& s : r.steps) out.push_back(s.first);
  return out;
}

// Eight sections that give nine pages, because dChart yields dChartOne and dChartTwo. The order
// here is not the order of the document: sudarshanchakra is listed first but comes out next to
// last.
const std::vector<KundaliDetailsType> kPersonalPages = {T::sudarshanchakra, T::avakadaChakra, T::basic,
                                                        T::general,         T::natalChart,    T::dChart,
                                                        T::navamansh,       T::shodashavarga};

// Every page of these modules draws only what its piece list captured, for
// both people of a pair, in every document language (scripts that need
// images for chart labels and words alike).
TEST(PdfChartPagesTest, EveryPageBuildsInEveryLanguageWithoutACacheMiss) {
  // Only these modules: the pages every document carries are tested apart.
  PdfPageRegistry registry;
  registerBasicPlanetsPdfPages(registry);
  registerChartPdfPages(registry);
  registerMatchMakingPdfPages(registry);
  // No module registered above supplies these three, so the build is expected to report them as
  // omitted and still succeed.
  const std::vector<std::string> framePages = {"cover[hybrid]", "appPromo[hybrid]", "thankYou[hybrid]"};
  // One process for all languages: loading the fonts and texts costs more
  // than a build.
  for (int language = 0; language < localization::kPDFLanguageCount; ++language) {
    const auto lang = static_cast<localization::PDFLanguages>(language);
    for (bool second : {false, true}) {
      Session personal(KundaliType::personal, kPersonalPages);
      personal.ref.notifier(pdfLanguageProvider).setState(lang);
      // On the second round the woman's chart takes the personal slot, so the same nine pages are
      // built from other positions.
      if (second) {
        personal.ref.notifier(kundali::personalKundaliProvider)
            .setState(personal.ref.read(kundali::feMaleKundaliProvider));
      }
      const CreatePdfResult one = personal.create(&registry);
      ASSERT_TRUE(one.ok()) << language << (personal.log.empty() ? "" : personal.log.back());
      EXPECT_EQ(labels(one), (std::vector<std::string>{"basic[hybrid]", "general[hybrid]", "natalChart[hybrid]",
                                                       "dChartOne[hybrid]", "dChartTwo[hybrid]", "navamansh[hybrid]",
                                                       "avakadaChakra[hybrid]", "sudarshanchakra[hybrid]",
                                                       "shodashavarga[hybrid]"}));
      EXPECT_EQ(one.omittedSections, framePages);
      // Nine labels and nine sheets: no page may spill over onto a second one in any language.
      EXPECT_EQ(one.pageCount, 9);
    }

    // The pair's order is fixed whatever the selection's; kp has no
    // match-making page and is left out.
    Session pair(KundaliType::matchMaking, {T::gunMelan, T::basic, T::kp, T::mangalik, T::general});
    pair.ref.notifier(pdfLanguageProvider).setState(lang);
    const CreatePdfResult mm = pair.create(&registry);
    ASSERT_TRUE(mm.ok()) << language << (pair.log.empty() ? "" : pair.log.back());
    EXPECT_EQ(labels(mm), (std::vector<std::string>{"mm-basic[hybrid]", "mm-general[hybrid]", "mm-mangalik[hybrid]",
                                                    "gunMelan[hybrid]"}));
    // The general page: the tables, then the ascendant and moon charts, then
    // after a forced break the navamsa and bhav chalit charts.
    EXPECT_EQ(mm.steps[1].second, 3) << language;
    // The list holds the three frame pages and nothing else, so the skipped kp is not reported as
    // omitted.
    EXPECT_EQ(mm.omittedSections, framePages);
  }
}

// Returns the text that pdftotext finds in the document. The tool reads a file, so the bytes go to
// the sandbox first, and closing the file flushes them before the process starts. The final "-"
// sends the text to standard output. If the tool cannot run, the result is empty and the callers'
// checks for words fail.
QString pdfText(const QByteArray& pdf, const char* name) {
  const QString path = QString::fromStdString(test::sandboxDir()) + "/" + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(pdf);
  f.close();
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PdfChartPagesTest, LatinLabelsAndChakraNumbersAreRealTextAndAMissingChartFailsTheBuild) {
  Session personal(KundaliType::personal, {T::sudarshanchakra, T::dChart});
  // With no registry given, the frame pages are built as well and appear among the labels.
  const CreatePdfResult result = personal.create();
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(labels(result), (std::vector<std::string>{"cover[hybrid]", "appPromo[hybrid]", "dChartOne[hybrid]",
                                                      "dChartTwo[hybrid]", "sudarshanchakra[hybrid]",
                                                      "thankYou[hybrid]"}));
  const QString text = pdfText(result.pdf, "charts.pdf");
  // Words painted as images would not show up in the extracted text, so finding them proves they
  // were written as text.
  for (const char* shown : {"SU", "MO", "Exalted", "Astrologer:"}) EXPECT_TRUE(text.contains(shown)) << shown;

  // A chart without its birth data cannot give the basic page: the build
  // fails with a message naming what is missing.
  Session broken(KundaliType::personal, {T::basic});
  // Copies the fields out of the stored model, clears the birth data in the copy and stores a new
  // model made from it.
  models::KundaliModelFields fields = *broken.ref.read(kundali::personalKundaliProvider);
  fields.data = nullptr;
  broken.ref.notifier(kundali::personalKundaliProvider).setState(models::KundaliModel::create(fields));
  const CreatePdfResult failed = broken.create();
  // Has to stop the test here, because rethrowing a null exception pointer below would be
  // undefined behaviour.
  ASSERT_FALSE(failed.ok());
  try {
    std::rethrow_exception(failed.error);
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("no birth data"), std::string::npos) << e.what();
  }
}

TEST(PdfChartPagesTest, NatalGlyphsSitByTheirDistanceFromTheStartOfTheAscendantsSign) {
  const auto at = [](const char* name, const char* position, int house) {
    models::PlanetsFields p;
    p.name = name;
    p.position = position;
    p.houseNumber = house;
    return natalGlyphTopLeft(p);
  };
  // A circle of radius 144 around (180, 180). Qt's y axis points down, so angles falling from 180
  // degrees move from the left edge towards the bottom: 180 gives (36, 180) and 150 gives about
  // (55.3, 252).
  const auto expected = [](double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    return QPointF(144 * std::cos(t) + 180, 144 * std::sin(t) + 180);
  };
  // Compares with a small tolerance, since the sines and cosines may differ in their last digits.
  const auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6; };
  // The angle is 180 less 30 for each house after the first, less the degrees within the sign: 180
  // - 0 - 15 = 165 for the Sun, and 180 - 30 - 0 = 150 for the Moon.
  EXPECT_TRUE(near(at("Sun", "15:00:00", 1), expected(165)));
  EXPECT_TRUE(near(at("Moon", "0:00:00", 2), expected(150)));
  // The ascendant's own 15 degrees are not subtracted: its glyph stays at 180, while the Sun at
  // the same position goes to 165.
  EXPECT_TRUE(near(at("Ascendant", "15:00:00", 1), expected(180)));
  models::PlanetsFields nameless;
  // A planet with none of its fields filled in has no place on the wheel, and the function throws
  // instead of returning a default point.
  EXPECT_THROW(natalGlyphTopLeft(nameless), std::runtime_error);
}

}  // namespace
}  // namespace tarvano::pdf
