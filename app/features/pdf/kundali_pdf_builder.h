#pragma once

// The assembly of the kundali PDF: a cover, the app promotion page, the
// chosen sections of one person or of a matched pair, the astrologer's
// comment and the thank-you page, built page module by page module.
//
// A page module is a piece function (every text its page shows) and one
// page builder (two for the divisional charts) that lays the page out from
// the same data. For each module the build makes a fresh TextImageCache,
// rasterises the module's pieces into it, then runs each builder as a named,
// timed step whose page is added to the document.
//
// Registering a module: add a function to pdf_page_modules.cpp that calls
//   registry.add("basic[hybrid]", pageModule(personalBasicPieces, {getPersonalBasicPageHybrid}));
// where personalBasicPieces(PdfBuildContext&) lists the texts and
// getPersonalBasicPageHybrid(const TextImageCache&, PdfBuildContext&)
// returns the PdfPage (defaultPDFStyle or spanningMultiPage of blocks);
// with the step label of its row in kundaliPdfSteps(); rows whose module is
// not registered are skipped (and logged).

#include <QByteArray>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/pdf/text_piece.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "time/date_time.h"
#include "features/pdf/common/pdf_page_frame.h"
#include "utils/translate_fn.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::pdf {

class TextImageCache;

// What every piece function and builder gets.
struct APP_EXPORT PdfBuildContext {
  providers::ProviderContainer& ref;
  // Translation into the document language.
  utils::TranslateFn tr;
  // The astrologer's comment as typed.
  std::string comment;
  kundali::KundaliType kind = kundali::KundaliType::personal;
};

using PdfPieceFunction = std::function<TextPieces(PdfBuildContext&)>;
using PdfPageBuilder = std::function<PdfPage(const TextImageCache&, PdfBuildContext&)>;

struct APP_EXPORT PdfPageModule {
  PdfPieceFunction pieces;
  // One per step label of the row, in order (two for the divisional charts).
  std::vector<PdfPageBuilder> builders;
  // An extra test asked only when the row's section is selected (the yoga
  // and remedies pages are left out for a chart without any).
  std::function<bool(PdfBuildContext&)> include;
  // The keys of the big pictures its pages draw, which are decoded for
  // them: the decoding starts with the module's texts, so the page does
  // not wait for it.
  std::vector<std::string> pictures;
};

APP_EXPORT PdfPageModule pageModule(PdfPieceFunction pieces, std::vector<PdfPageBuilder> builders,
                                    std::function<bool(PdfBuildContext&)> include = {});

class APP_EXPORT PdfPageRegistry {
 public:
  // Replaces an earlier module of the same label.
  void add(const std::string& firstLabel, PdfPageModule module);
  const PdfPageModule* find(const std::string& firstLabel) const;

 private:
  std::map<std::string, PdfPageModule> modules_;
};

// Every module of the kundali PDF, registered once.
APP_EXPORT const PdfPageRegistry& kundaliPdfPageRegistry();
// The registrations of pdf_page_modules.cpp (cover, promotion, comment and
// thank-you pages and every section page that exists).
APP_EXPORT void registerKundaliPdfPages(PdfPageRegistry& registry);

// One row of the fixed step table.
struct APP_EXPORT PdfStepRow {
  enum class When { always, personal, matchMaking, comment, detailedReport };
  std::vector<std::string> labels;
  When when = When::always;
  std::optional<kundali::KundaliDetailsType> section;
};
// The rows in the order the document shows them.
APP_EXPORT const std::vector<PdfStepRow>& kundaliPdfSteps();
// The phone's order: the general prediction after the lucky remedies.
APP_EXPORT const std::vector<PdfStepRow>& kundaliPdfPhoneSteps();

// A part of an embedded report: its texts and its page, which `build` lays
// out on a worker thread from the filled cache (it reads no holder).
struct APP_EXPORT DetailedReportPart {
  TextPieces pieces;
  std::function<PdfPage(const TextImageCache&)> build;
};

// A saved detailed AI report ready to be embedded: its first part's texts
// and page, and the parts after it, each going on where the one before
// ended (PdfPage::continuesFlow). Each part's texts are rasterised, and
// their images held, only while that part is laid out and painted: a long
// report never holds all its pictures of text at once.
struct APP_EXPORT DetailedReportPages {
  std::string content;
  DateTime createdAt;
  TextPieces pieces;
  std::function<PdfPage(const TextImageCache&)> build;
  std::vector<DetailedReportPart> more;
};
// Finds the newest complete saved detailed report of the chart; none when
// there is none. Until the AI reports exist, always none.
extern APP_EXPORT const providers::Provider<std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>>
    detailedReportPagesProvider;

// Where the "[CreateReport]" lines go; Qt's debug output by default.
using PdfDevLog = std::function<void(const std::string&)>;
extern APP_EXPORT const providers::Provider<PdfDevLog> pdfDevLogProvider;

struct APP_EXPORT CreatePdfOptions {
  std::string comment;
  // The registry to build from; the kundali PDF's own when null.
  const PdfPageRegistry* registry = nullptr;
  // The phone sheet's page order (kundaliPdfPhoneSteps).
  bool phoneOrder = false;
  // The "site" of the "pdf.save" timing of the serialisation; untimed when
  // empty.
  std::string telemetrySite;
  // Runs once every page is added, before the document is serialised
  // (so progress can name the compression).
  std::function<void()> beforeSerialise;
  // Asked between the steps of the build; once true the build stops and
  // its result is a PdfBuildCancelled failure.
  std::function<bool()> cancelled;
};

class APP_EXPORT PdfBuildCancelled : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct APP_EXPORT CreatePdfResult {
  // The finished, unsaved document; empty when the build failed.
  QByteArray pdf;
  std::exception_ptr error;
  // The step labels that added pages, in order, with their sheet counts.
  std::vector<std::pair<std::string, int>> steps;
  int pageCount = 0;
  // Sections the user chose that could not be added although the document
  // was finished (the detailed report when it fails), for the user to hear.
  std::vector<std::string> omittedSections;

  bool ok() const { return !error; }
};

// "<name> Kundali Report" for a personal chart, "<name> - <name> Making
// Report" for a pair. Never fails.
APP_EXPORT std::string getFileName(providers::ProviderContainer& ref);

// Builds the document from the event loop: the texts are rasterised in
// short slices, the pages assembled here and painted, like the finished
// document's serialisation, on a thread of the build's own. `done` is
// called once, from the event loop (a failure at the very start may come
// before this returns). Nothing escapes: failures are in the result.
APP_EXPORT void createPDF(providers::ProviderContainer& ref, CreatePdfOptions options,
                          std::function<void(CreatePdfResult)> done);
// The same, waiting for the result (runs the event loop while it yields).
APP_EXPORT CreatePdfResult createPDFAndWait(providers::ProviderContainer& ref, CreatePdfOptions options);

}  // namespace tarvano::pdf
