#pragma once

// Texts of the domain-report PDF. One pass over the report produces every
// piece the report pages draw, in drawing order, so the precapture list and
// the layout read the very same pieces.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/pdf/text_piece.h"
#include "features/reports/report_records.h"
#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

// "<name or kundali>_<type id>_report.pdf" with every UTF-16 code unit of
// the name outside [A-Za-z0-9_-] replaced by "_", the name cut so that the
// whole fits in 255 bytes.
std::string reportPdfFileName(const reports::GeneratedReport& report);
// The name part alone: "kundali" when empty, else the name made safe.
std::string safePdfFileStem(const std::string& name);

// "Mar 2026 – Aug 2026": English month abbreviations, full years.
std::string reportPdfRange(const DateTime& start, const DateTime& end);

// A report text: left aligned, black at 87 % unless coloured.
TextPiece reportPiece(std::string text, double size, bool bold, double maxWidth, double maxHeight,
                      std::uint32_t color = kPdfTextBlack87);

struct ReportPdfMetric {
  TextPiece label;
  TextPiece strength;
  reports::PredictionStrength value = reports::PredictionStrength::moderate;
};

struct ReportPdfRanking {
  TextPiece label;
  TextPiece strength;
};

struct ReportPdfSection {
  TextPiece title;
  std::vector<ReportPdfMetric> metrics;
  std::vector<TextPiece> paragraphs;
  std::vector<ReportPdfRanking> rankings;
};

struct ReportPdfFactorLine {
  TextPiece text;
  bool heading = false;
  // Bullets of a planet's group sit 10 points in.
  bool indented = false;
};

struct ReportPdfWindow {
  TextPiece range;
  TextPiece strength;
  TextPiece interpretation;
  std::optional<TextPiece> factorsNote;
  std::optional<TextPiece> supportingHeading;
  std::vector<ReportPdfFactorLine> supporting;
  std::optional<TextPiece> challengingHeading;
  std::vector<ReportPdfFactorLine> challenging;
};

struct ReportPdfContent {
  TextPiece title;  // the title bar
  TextPiece subtitle;
  std::optional<TextPiece> name;
  TextPiece birthLine;
  std::optional<TextPiece> disclaimer;
  TextPiece basicDetailsHeading;
  std::vector<std::pair<TextPiece, TextPiece>> basicDetails;
  std::vector<ReportPdfMetric> summary;
  std::vector<ReportPdfSection> sections;
  std::optional<TextPiece> timingHeading;
  std::vector<ReportPdfWindow> windows;
};

// A paragraph's text in the document language, its arguments filled in.
using ReportParagraphFn = std::function<std::string(const reports::ReportParagraph&)>;

ReportPdfContent reportPdfContent(const reports::GeneratedReport& report, const utils::TranslateFn& tr,
                                  const ReportParagraphFn& paragraph);

// Every piece of the content, in drawing order (the title bar first).
TextPieces reportPdfContentPieces(const ReportPdfContent& content);

// --- Chart page -------------------------------------------------------------

struct ReportChartEntry {
  std::string title;  // translated
  models::HouseSigns signs;
  models::HouseLists houses;
};

// Ascendant, moon and bhav chalit charts, then the first needed divisional
// chart with data (the navamsa when none has); entries without data are
// left out.
std::vector<ReportChartEntry> reportChartEntries(const models::KundaliModel& chart, reports::ReportType type,
                                                 const utils::TranslateFn& tr);

// The texts of the chart page: the planet table, every chart title it may
// draw, the "kundaliChart" title bar and the chart labels. None without
// ascendant planets.
TextPieces reportChartPagePieces(const models::KundaliModel& chart, reports::ReportType type,
                                 const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
