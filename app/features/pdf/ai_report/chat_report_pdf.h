#pragma once

// The detailed AI report as PDF pages: a cover with the birth summary, the
// running dasha and two charts, then each section with its title, the two
// charts with its houses marked and its text in paragraphs. Every text is a
// text image, so reports in any of the twelve languages print with their
// own script shaped.

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <string>

#include "app_export.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "features/pdf/text_piece.h"
#include "time/date_time.h"
#include "features/pdf/common/pdf_page_frame.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::pdf {

class TextImageCache;

// Every text image the pages draw.
APP_EXPORT TextPieces detailedReportSpecs(const std::string& content, const ai_chat::KundaliData& kundali);

// The flowing part, from a cache filled with detailedReportSpecs. Sections
// that the report lacks are named at its end.
APP_EXPORT PdfPage buildChatReportPages(const TextImageCache& cache, const std::string& content,
                                        const DateTime& createdAt, const ai_chat::KundaliData& kundali,
                                        Block footer = nullptr);

// A document of its own; `pageCount` receives the number of sheets.
APP_EXPORT QByteArray buildChatReportPdf(const std::string& content, const DateTime& createdAt,
                                         const ai_chat::KundaliData& kundali, int* pageCount = nullptr);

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
