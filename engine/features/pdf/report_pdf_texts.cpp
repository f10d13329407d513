/*
 * Turns a generated report into the text pieces of its PDF, and also supplies the file name and
 * the entries and texts of the chart page. reportPdfContent does the translating and sizing once
 * and stores the result in a record; reportPdfContentPieces only flattens that record, so a new
 * field has to be added in both. The chart page is built separately from the kundali model:
 * reportChartEntries picks charts that have data, while reportChartPagePieces lists the titles of
 * all candidates, so both must use the same title keys.
 */
#include "features/pdf/report_pdf_texts.h"

#include <array>

#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/pdf_tables.h"
#include "features/pdf/shared_page_texts.h"
#include "features/reports/report_vocabulary.h"
#include "features/reports/varga_lists.h"
#include "text/safe_names.h"
#include "text/utf16.h"
#include "utils/name_translation.h"

namespace tarvano::pdf {

using reports::GeneratedReport;
using reports::PredictionStrength;
using reports::ReportParagraph;

std::string safePdfFileStem(const std::string& name) {
  if (name.empty()) return "kundali";
  // One "_" per UTF-16 code unit outside the safe set, as the file systems
  // of every platform accept the result.
  std::string out;
  for (const char16_t c : text::toUtf16(name)) {
    const bool safe = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                      c == u'-';
    // A character beyond U+FFFF takes two UTF-16 units and so gives "__", while "José" gives
    // "Jos_". The cast loses nothing, because a kept unit is ASCII.
    out += safe ? static_cast<char>(c) : '_';
  }
  return out;
}

// The suffix is measured first, because it has to survive the cut: a 17-byte suffix leaves 238
// bytes for the stem. The stem is plain ASCII by then, so bytes and characters count the same.
std::string reportPdfFileName(const GeneratedReport& report) {
  const std::string suffix = "_" + std::string(reports::id(report.type)) + "_report.pdf";
  // A long name is cut so the whole name fits the file system's 255 bytes.
  return text::safeFileName(safePdfFileStem(report.birth.name), 255 - suffix.size(), "kundali") + suffix;
}

namespace {

std::string monthYear(const DateTime& t) {
  static constexpr std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // month() has to be 1 to 12, since it indexes the table without a check; 3 reads index 2, "Mar".
  return std::string(months[std::size_t(t.month() - 1)]) + " " + std::to_string(t.year());
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

TextPiece strengthPiece(const utils::TranslateFn& tr, PredictionStrength s) {
  return reportPiece(tr(reports::labelKey(s)), 11, false, 200, 48);
}

ReportPdfMetric metricOf(const utils::TranslateFn& tr, const reports::ReportMetric& m) {
  return {reportPiece(tr(m.label), 11, true, 300, 48), strengthPiece(tr, m.strength), m.strength};
}

// Each group becomes a run of lines: a bold heading when it names a planet, then one bullet per
// paragraph. Groups without a planet have no heading, and their bullets are not indented.
std::vector<ReportPdfFactorLine> factorLines(const std::vector<ReportParagraph>& paragraphs,
                                             const utils::TranslateFn& tr, const ReportParagraphFn& paragraph) {
  std::vector<ReportPdfFactorLine> lines;
  for (const reports::ReportFactorGroup& group : reports::groupReportFactors(paragraphs)) {
    const bool planet = !group.planet.empty();
    if (planet) {
      std::string heading = tr(group.planet);
      if (!group.roles.empty()) {
        heading += "  \u2014  ";
        for (std::size_t i = 0; i < group.roles.size(); ++i) {
          // The dot goes before every role but the first, so two roles read "planet  —  role ·
          // role".
          if (i) heading += " \u00B7 ";
          heading += tr(reports::labelKey(group.roles[i]));
        }
      }
      lines.push_back({reportPiece(std::move(heading), 11, true, 470, 48), true, false});
    }
    for (const ReportParagraph& p : group.paragraphs) {
      lines.push_back({reportPiece("\u2022  " + paragraph(p), 11, false, 460, 240), false, planet});
    }
  }
  return lines;
}

}  // namespace

std::string reportPdfRange(const DateTime& start, const DateTime& end) {
  return monthYear(start) + " \u2013 " + monthYear(end);
}

TextPiece reportPiece(std::string text, double size, bool bold, double maxWidth, double maxHeight,
                      std::uint32_t color) {
  TextPiece p;
  p.text = std::move(text);
  p.fontSize = size;
  p.bold = bold;
  p.color = color;
  p.maxWidth = maxWidth;
  p.maxHeight = maxHeight;
  return p;
}

namespace {

// "Pada 4" -> "4"; a bare number stays as it is.
std::string padaNumber(const std::string& pada) {
  const std::string word = "Pada";
  // rfind with position 0 tests only the start, so "Pada" further in is left alone. "Pada 4"
  // leaves " 4", and the trim below gives "4".
  std::string rest = pada.rfind(word, 0) == 0 ? pada.substr(word.size()) : pada;
  const std::size_t first = rest.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = rest.find_last_not_of(' ');
  return rest.substr(first, last - first + 1);
}

}  // namespace

// Fills the record from the top of the report to its end. Optional fields stay unset when the
// report has nothing for them, and that is what keeps them out of the piece list.
ReportPdfContent reportPdfContent(const GeneratedReport& report, const utils::TranslateFn& tr,
                                  const ReportParagraphFn& paragraph) {
  const reports::BirthSnapshot& b = report.birth;
  ReportPdfContent c;
  c.title = pageTitlePiece(tr, reports::titleKey(report.type));
  c.subtitle = reportPiece(tr(reports::subtitleKey(report.type)), 11, false, 500, 120);
  if (!b.name.empty()) c.name = reportPiece(b.name, 11, true, 400, 48);
  std::string line;
  for (const std::string* part : {&b.dob, &b.tob, &b.place}) {
    // A value of spaces only would leave a gap between two bullets.
    if (blank(*part)) continue;
    if (!line.empty()) line += "   \u2022   ";
    line += *part;
  }
  // The birth line is set even if all three parts were blank, in which case its text is empty.
  c.birthLine = reportPiece(line, 11, false, 500, 120);
  if (report.disclaimer) c.disclaimer = reportPiece(tr(*report.disclaimer), 11, false, 500, 240);
  c.basicDetailsHeading = reportPiece(tr("basicDetails"), 14, true, 500, 64, kPdfBrand);

  // Name, date and place as stored; the time on the language's clock, signs
  // and the nakshatra translated, and the pada as its number under the
  // translated label (the stored "Pada 4" would repeat the word in English).
  const std::pair<const char*, std::string> rows[] = {
      {"name", b.name},
      {"dob", b.dob},
      {"onb_tob_label", utils::translateDayHalves(b.tob, tr)},
      {"placeOfBirth", b.place},
      {"ascendant", blank(b.ascendant) ? std::string() : tr(b.ascendant)},
      {"moonSign", blank(b.moon) ? std::string() : tr(b.moon)},
      {"sunSign", blank(b.sun) ? std::string() : tr(b.sun)},
      {"nakshatra", blank(b.nakshatra) ? std::string() : tr(b.nakshatra)},
      {"pada", padaNumber(b.pada)}};
  // A blank value drops its label as well, so the details list holds complete pairs. The
  // translated sign and nakshatra rows above test for blank first, so tr is not asked for a blank
  // key.
  for (const auto& [label, value] : rows) {
    if (blank(value)) continue;
    c.basicDetails.emplace_back(reportPiece(tr(label), 11, true, 220, 48), reportPiece(value, 11, false, 260, 48));
  }

  for (const reports::ReportMetric& m : report.summary) c.summary.push_back(metricOf(tr, m));
  for (const reports::ReportSection& s : report.sections) {
    ReportPdfSection section;
    // The section id is part of the translation key, so renaming an id needs a new title key.
    section.title = reportPiece(tr("report_section_" + s.id + "_title"), 14, true, 500, 64, kPdfBrand);
    for (const reports::ReportMetric& m : s.metrics) section.metrics.push_back(metricOf(tr, m));
    for (const ReportParagraph& p : s.paragraphs) section.paragraphs.push_back(reportPiece(paragraph(p), 11, false, 500, 520));
    for (const reports::ReportRanking& r : s.rankings) {
      section.rankings.push_back({reportPiece(tr(r.label), 11, false, 320, 48), strengthPiece(tr, r.strength)});
    }
    c.sections.push_back(std::move(section));
  }

  if (!report.timeline.empty()) {
    // The first entry's category names the heading for the whole timeline; the emptiness check is
    // what makes front() valid.
    c.timingHeading =
        reportPiece(tr("report_timing_" + report.timeline.front().category + "_title"), 14, true, 500, 64, kPdfBrand);
  }
  for (const reports::ReportTimelineEntry& e : report.timeline) {
    ReportPdfWindow w;
    w.range = reportPiece(reportPdfRange(e.start, e.end), 11, true, 300, 48);
    w.strength = strengthPiece(tr, e.strength);
    w.interpretation = reportPiece(paragraph(e.interpretation), 11, false, 500, 400);
    // One note covers both lists, so it appears when either has factors.
    if (!e.supporting.empty() || !e.challenging.empty()) {
      w.factorsNote = reportPiece(tr("report_timing_factors_note"), 11, false, 500, 240);
    }
    if (!e.supporting.empty()) {
      w.supportingHeading = reportPiece(tr("report_timing_supporting"), 11, true, 300, 48);
      w.supporting = factorLines(e.supporting, tr, paragraph);
    }
    if (!e.challenging.empty()) {
      w.challengingHeading = reportPiece(tr("report_timing_challenging"), 11, true, 300, 48);
      w.challenging = factorLines(e.challenging, tr, paragraph);
    }
    c.windows.push_back(std::move(w));
  }
  return c;
}

// Copies the stored pieces instead of building them again, so text, size and colour match the
// record exactly.
TextPieces reportPdfContentPieces(const ReportPdfContent& c) {
  TextPieces out{c.title, c.subtitle};
  auto opt = [&out](const std::optional<TextPiece>& p) {
    if (p) out.push_back(*p);
  };
  opt(c.name);
  out.push_back(c.birthLine);
  opt(c.disclaimer);
  out.push_back(c.basicDetailsHeading);
  for (const auto& [label, value] : c.basicDetails) {
    out.push_back(label);
    out.push_back(value);
  }
  auto metrics = [&out](const std::vector<ReportPdfMetric>& list) {
    for (const ReportPdfMetric& m : list) {
      out.push_back(m.label);
      out.push_back(m.strength);
    }
  };
  metrics(c.summary);
  for (const ReportPdfSection& s : c.sections) {
    out.push_back(s.title);
    metrics(s.metrics);
    appendPieces(out, s.paragraphs);
    for (const ReportPdfRanking& r : s.rankings) {
      out.push_back(r.label);
      out.push_back(r.strength);
    }
  }
  opt(c.timingHeading);
  for (const ReportPdfWindow& w : c.windows) {
    out.push_back(w.range);
    out.push_back(w.strength);
    out.push_back(w.interpretation);
    opt(w.factorsNote);
    opt(w.supportingHeading);
    for (const ReportPdfFactorLine& l : w.supporting) out.push_back(l.text);
    opt(w.challengingHeading);
    for (const ReportPdfFactorLine& l : w.challenging) out.push_back(l.text);
  }
  return out;
}

namespace {

// Null and empty count the same, so a pointer that passes can be dereferenced.
bool filled(const models::HouseListsPtr& h) { return h && !h->empty(); }
bool filled(const models::HouseSignsPtr& s) { return s && !s->empty(); }

void addEntry(std::vector<ReportChartEntry>& out, std::string title, const models::HouseSignsPtr& signs,
              const models::HouseListsPtr& houses) {
  // Both lists are needed; a chart with signs but no houses is left out. The entry takes its own
  // copy of each list.
  if (filled(signs) && filled(houses)) out.push_back({std::move(title), *signs, *houses});
}

}  // namespace

std::vector<ReportChartEntry> reportChartEntries(const models::KundaliModel& chart, reports::ReportType type,
                                                 const utils::TranslateFn& tr) {
  std::vector<ReportChartEntry> out;
  addEntry(out, tr("ascendantChart"), chart.ascendantHouseNumbers, chart.ascedantHouses);
  addEntry(out, tr("moonChart"), chart.moonHouseNumbers, chart.chandraHouses);
  // Bhav chalit pairs the ascendant's sign numbers with its own houses.
  addEntry(out, tr("bhavChalitChart"), chart.ascendantHouseNumbers, chart.bhavChalitHouses);
  // The order of vargas(type) is the order of preference. If the first has no houses and the
  // second has both lists, the second is added and the function returns, so at most one divisional
  // chart follows the three above.
  for (const reports::Varga varga : reports::vargas(type)) {
    const reports::VargaLists lists = reports::vargaListsOf(chart, varga);
    if (filled(lists.signs) && filled(lists.houses)) {
      out.push_back({tr(reports::nameKey(varga)), *lists.signs, *lists.houses});
      return out;
    }
  }
  // Reached only when no listed chart had data; the navamsa can still be left out by addEntry.
  addEntry(out, tr("navamasahaChart"), chart.navamsaHouseNumbers, chart.navamsaHouses);
  return out;
}

TextPieces reportChartPagePieces(const models::KundaliModel& chart, reports::ReportType type,
                                 const utils::TranslateFn& tr) {
  if (!chart.ascendantPlanets || chart.ascendantPlanets->empty()) return {};
  const models::PlanetsList& planets = *chart.ascendantPlanets;
  TextPieces out = planetDetailsPieces(tr, planets);
  // Every title the page may draw, drawn or not.
  for (const char* key : {"ascendantChart", "moonChart", "bhavChalitChart", "navamasahaChart"}) {
    out.push_back(TextPiece::heading(tr(key), 220, 24));
  }
  // Every chart of the type gets a title here, although reportChartEntries settles on one, because
  // that choice depends on the data.
  for (const reports::Varga varga : reports::vargas(type)) {
    out.push_back(TextPiece::heading(tr(reports::nameKey(varga)), 220, 24));
  }
  out.push_back(pageTitlePiece(tr, "kundaliChart"));
  appendPieces(out, kundaliChartLabelPieces(tr, planets));
  return out;
}

}  // namespace tarvano::pdf
