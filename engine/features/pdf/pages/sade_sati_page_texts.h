#pragma once

// The texts of the Sade Sati page: every Saturn passage over the houses
// around the natal Moon, the cycle running at the document's instant and the
// next one, and the remedy blocks of the Sade Sati trigger.

#include <optional>
#include <string>
#include <vector>

#include "features/pdf/pages/remedy_page_texts.h"
#include "features/pdf/pdf_tables.h"

namespace tarvano::sade_sati {
class SadeSatiReport;
}

namespace tarvano::pdf {

struct SadeSatiSpanRow {
  std::string number;
  std::string passage;
  std::string sign;
  std::string start;
  std::string end;
  std::string phase;  // "---" without one
};

struct SadeSatiPdfData {
  std::vector<SadeSatiSpanRow> spans;
  std::optional<std::string> runningLine;
  std::optional<std::string> nextLine;
  std::optional<std::string> unavailable;  // "sade_sati_unavailable" without spans
};

SadeSatiPdfData readSadeSati(const sade_sati::SadeSatiReport& report, const DateTime& now,
                             const utils::TranslateFn& tr);

HybridTable<SadeSatiSpanRow> sadeSatiSpanTable(const std::vector<SadeSatiSpanRow>& spans,
                                               const utils::TranslateFn& tr);
TextPiece sadeSatiRunningPiece(const std::string& text);
TextPiece sadeSatiNextPiece(const std::string& text);

TextPieces sadeSatiPagePieces(const SadeSatiPdfData& data, const std::vector<RemedyPdfData>& remedies,
                              const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
