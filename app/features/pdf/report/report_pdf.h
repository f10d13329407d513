#pragma once

// The PDF document of one domain report: the report text on flowing A4
// sheets, then one page with the planet table and up to four charts
// (optionally framed by the cover, promotion and thank-you pages). Every
// text goes through the text image cache, so each document language prints
// with only the Latin fonts embedded.

#include <QByteArray>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/pdf/report_pdf_texts.h"
#include "features/reports/report_records.h"
#include "models/kundali_model.h"
#include "features/pdf/common/pdf_page_frame.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::pdf {

class TextImageCache;

// A report paragraph in the document language (pdfLanguageProvider).
APP_EXPORT ReportParagraphFn reportPdfParagraph(providers::ProviderContainer& ref);

// Every text the report part and the chart page draw.
APP_EXPORT TextPieces reportSpecs(providers::ProviderContainer& ref, const reports::GeneratedReport& report,
                                  const models::KundaliModel& chart);

// The flowing report part, from a cache filled with reportSpecs.
APP_EXPORT PdfPage buildReportPages(const TextImageCache& cache, providers::ProviderContainer& ref,
                                    const reports::GeneratedReport& report);

// The chart page; none for a chart without ascendant planets.
APP_EXPORT std::optional<PdfPage> buildChartPages(const TextImageCache& cache, const models::KundaliModel& chart,
                                                  providers::ProviderContainer& ref,
                                                  const reports::GeneratedReport& report);

struct APP_EXPORT ReportPdfOptions {
  bool includeCover = false;
  bool includeAppPromo = false;
  bool includeThankYou = false;
};

struct APP_EXPORT ReportPdfResult {
  QByteArray pdf;  // empty when the build failed
  std::exception_ptr error;
  int pageCount = 0;
  bool ok() const { return !error; }
};

// Builds the document, returning to the event loop between batches of
// rasterised texts so the window stays responsive; `done` runs once with
// the document or the failure (nothing escapes).
APP_EXPORT void buildReportPdf(providers::ProviderContainer& ref, models::KundaliModelPtr chart,
                               reports::GeneratedReport report, ReportPdfOptions options,
                               std::function<void(ReportPdfResult)> done);
// The same, waiting for the result (runs the event loop meanwhile).
APP_EXPORT ReportPdfResult buildReportPdfAndWait(providers::ProviderContainer& ref, models::KundaliModelPtr chart,
                                                 reports::GeneratedReport report, ReportPdfOptions options = {});

}  // namespace tarvano::pdf
