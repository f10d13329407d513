#pragma once

// The texts of the KP page: the dasha lords running at the document's
// instant, the ruling planets of the birth moment and the cuspal lords, with
// the planet table and the four chart captions. The lords and cusps come
// from the rows the KP section of the details page shows.

#include <optional>
#include <string>
#include <vector>

#include "features/dashas/dasha_timeline.h"
#include "features/pdf/pdf_tables.h"
#include "models/kundali_model.h"

namespace tarvano::pdf {

struct KpLordRow {
  std::string abbreviation;  // "MDL" .. "SDL", never translated
  std::string levelName;
  std::string lord;
  std::string period;  // start "  -  " end, the time at sookshma level
};

struct KpData {
  std::vector<KpLordRow> rows;  // four, or none
  // Set only without rows: "dashaLordsUnavailable".
  std::optional<std::string> note;
};

KpData readKp(const dashas::DashaTimeline& timeline, const DateTime& now, const utils::TranslateFn& tr);

using KpCells = std::vector<std::string>;

struct KpTables {
  std::vector<KpCells> cuspRows;    // 12 of number, DDD-MM-SS and four lords; or none
  std::vector<KpCells> rulingRows;  // ascendant, Moon, day lord; or none
  std::string weekdayLine;          // empty without ruling rows
  bool equalHouses = false;         // no stored cusps
};

// The birth moment is read in the birth place's zone, so the weekday and
// its lord are those of the local birth date and sunrise.
KpTables readKpTables(const models::KundaliModel& chart, const utils::TranslateFn& tr);

HybridTable<KpCells> kpRulingTable(const std::vector<KpCells>& rows, const utils::TranslateFn& tr);
HybridTable<KpCells> kpCuspTable(const std::vector<KpCells>& rows, const utils::TranslateFn& tr);

TextPiece kpLordsHeadingPiece(const std::string& text);
TextPiece kpPeriodPiece(const std::string& text);
TextPiece kpAbbreviationPiece(const std::string& text);
TextPiece kpLordNamePiece(const std::string& text);
TextPiece kpLordPlanetPiece(const std::string& text);
TextPiece kpWeekdayPiece(const std::string& text);
// "dashaLords" · "runningNow".
std::string kpLordsHeading(const utils::TranslateFn& tr);

// The chart keys of the page, in order: cusp, ascendant, Moon, navamsa.
inline constexpr const char* kKpChartKeys[] = {"cuspChart", "ascendantChart", "moonChart", "navamasahaChart"};

TextPieces kpPagePieces(const models::KundaliModel& chart, const KpData& lords, const KpTables& tables,
                        const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
