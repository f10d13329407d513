#pragma once

// The texts of the recurring PDF tables: the generic table whose every
// header and cell is a text image, the planet details table and the
// Vimshottari period table. The layouts build the same pieces from the same
// records, so the lists here are exactly what they look up.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "features/dashas/dasha_timeline.h"
#include "features/pdf/text_piece.h"
#include "models/planets.h"
#include "time/date_time.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

template <class T>
struct HybridColumn {
  std::string header;  // already translated
  std::function<std::string(const T&)> cell;
  double width = 0;  // points
  // Carried with the column; neither the pieces nor the layout use it.
  PdfTextAlign alignment = PdfTextAlign::left;
};

// Each text may be up to 20 points wider than its column; the layout fits
// it into the column.
inline TextPiece hybridHeaderPiece(const std::string& header, double width) {
  return TextPiece::contentSemiBold(header, width + 20);
}
inline TextPiece hybridCellPiece(const std::string& cell, double width) { return TextPiece::content(cell, width + 20); }

template <class T>
struct HybridTable {
  std::vector<HybridColumn<T>> columns;
  std::vector<T> rows;

  // Every header, then every cell row by row.
  TextPieces pieces() const {
    TextPieces out;
    for (const auto& c : columns) out.push_back(hybridHeaderPiece(c.header, c.width));
    for (const auto& row : rows) {
      for (const auto& c : columns) out.push_back(hybridCellPiece(c.cell(row), c.width));
    }
    return out;
  }
};

// The note line under a table.
TextPiece hybridNotePiece(const std::string& text);

// Planet details: seven headers and seven texts per planet.
struct PlanetTable {
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};

PlanetTable readPlanetTable(const utils::TranslateFn& tr, const models::PlanetsList& planets);
// The English lord of a sign number 1..12, "---" for any other.
std::string signLordName(std::int64_t signNumber);

TextPiece planetDetailsHeaderPiece(const std::string& header);
TextPiece planetDetailsCellPiece(const std::string& cell);
// Headers, cells, then the title bars "generalPlanetDetails",
// "navmashaPlanetDetails" and the given title key.
TextPieces planetDetailsPieces(const utils::TranslateFn& tr, const models::PlanetsList& planets,
                             const std::string& titleLocaleKey = {});

// One Vimshottari table: the sub-periods of one parent period.
struct DashaRowData {
  std::vector<std::string> cells;  // lord, start, end, duration
  bool current = false;            // holds the document's instant
};

struct DashaTableData {
  std::string title;
  std::string headerStart;
  std::string headerEnd;
  std::vector<std::string> headers;
  std::vector<DashaRowData> rows;
};

DashaTableData dashaTableData(const std::vector<dashas::DashaPeriod>& periods, const DateTime& now,
                              const dashas::DashaPeriod& parent, const utils::TranslateFn& tr, std::string title);

TextPiece dashaTitlePiece(const std::string& title);
TextPiece dashaHeaderDatePiece(const std::string& text);
TextPiece dashaColumnHeaderPiece(const std::string& header);
TextPiece dashaCellPiece(const std::string& cell, bool current);
TextPieces dashaTablePieces(const DashaTableData& data);

}  // namespace tarvano::pdf
