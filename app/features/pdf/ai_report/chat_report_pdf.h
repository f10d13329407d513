#pragma once

// The detailed AI report as PDF pages: a cover with the birth summary, the
// running dasha and two charts, then each section with its title, the two
// charts with its houses marked and its text in paragraphs. Inside the
// kundali PDF every text is a text image, as on its other pages; the
// document of its own is real text, searchable and copyable, in fonts that
// shape all twelve languages.

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <exception>
#include <functional>
#include <string>

#include "app_export.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "features/pdf/text_piece.h"
#include "time/date_time.h"
#include "features/pdf/common/pdf_page_frame.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::pdf {

class TextImageCache;

// Every text image the pages draw.
APP_EXPORT TextPieces detailedReportPieces(const std::string& content, const ai_chat::KundaliData& kundali);

// The flowing part, from a cache filled with detailedReportPieces. Sections
// that the report lacks are named at its end.
APP_EXPORT PdfPage buildChatReportPages(const TextImageCache& cache, const std::string& content,
                                        const DateTime& createdAt, const ai_chat::KundaliData& kundali,
                                        Block footer = nullptr);

// The standalone form: A4 sheets without border, every text real PDF text
// shaped for its script, "Page n of m" at the foot of each sheet.
APP_EXPORT PdfPage buildStandaloneChatReportPages(const std::string& content, const DateTime& createdAt,
                                                  const ai_chat::KundaliData& kundali);
// The same pages in parts, the cover first, then a section each (or a few
// paragraphs of a report without sections), each part's texts its own:
// painted one after the other, each after the first going on where the one
// before ended, they print the sheets buildChatReportPages prints. The
// chart background is loaded and the footer made once, by the first part
// laid out (on its worker).
APP_EXPORT std::vector<DetailedReportPart> chatReportParts(const std::string& content, const DateTime& createdAt,
                                                           const ai_chat::KundaliData& kundali,
                                                           std::function<Block()> footer = {});

// A document of its own in the standalone form; `pageCount` receives the
// number of sheets. Any thread, once the PDF fonts are loaded.
APP_EXPORT QByteArray buildChatReportPdf(const std::string& content, const DateTime& createdAt,
                                         const ai_chat::KundaliData& kundali, int* pageCount = nullptr);
// The same on a worker; `done` runs on the application's thread with the
// document or the failure. With a `site` the build is timed as "pdf.save".
APP_EXPORT void buildChatReportPdfInBackground(const std::string& content, const DateTime& createdAt,
                                               const ai_chat::KundaliData& kundali,
                                               std::function<void(QByteArray pdf, std::exception_ptr error)> done,
                                               const std::string& site = {});
// The North Indian chart's background ("assets/images/kundali_one.png"),
// null when it cannot be loaded.
APP_EXPORT QImage loadNorthBackground();
// Where the "[ChatReportPdf]" lines go; Qt's debug output by default.
extern APP_EXPORT std::function<void(const std::string&)> chatReportPdfDevLog;

// The report's PDF through the print dialog, or without a printer written
// to the documents folder and opened in the viewer; `done` hears the
// sentence to show (empty after a cancelled dialog). Throws when the
// document cannot be built.
APP_EXPORT void printChatReport(QWidget* parent, const std::string& content, const DateTime& createdAt,
                                const ai_chat::KundaliData& kundali, const std::string& site,
                                std::function<void(QString)> done);
// The kundali PDF embeds the chart's newest complete detailed report, and
// the AI report views save theirs as PDF.
APP_EXPORT void registerChatReportPdf(providers::ProviderContainer& container);

}  // namespace tarvano::pdf
