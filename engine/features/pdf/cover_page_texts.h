#pragma once

// What the cover page of a kundali PDF says: the title, the birth details
// of one person (or both of a pair) and the astrologer's contact lines.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/pdf/text_piece.h"
#include "models/kundali_detail_model.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

struct CoverRow {
  std::string label;
  std::optional<std::string> second;  // only for a pair
  std::string value;
};

// The contact lines of the local profile, each absent when unknown.
struct CoverProfile {
  std::optional<std::string> officeName;
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::optional<std::string> phone;
};

struct CoverData {
  std::string title;
  CoverProfile profile;
  std::vector<CoverRow> rows;
};

// The birth data cannot make a cover (no name, date, city or country).
class CoverDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The weekday of birth at the birth place, translated ("---" when the
// birth data cannot tell).
std::string coverDayOfWeek(const models::KundaliDetailModel& birth, const utils::TranslateFn& tr);

// `second` is the woman's birth data of a pair, null for a personal chart.
// Throws CoverDataError when a person lacks name, date, city or country.
CoverData readCoverData(const utils::TranslateFn& tr, const models::KundaliDetailModel* first,
                        const models::KundaliDetailModel* second, CoverProfile profile);

TextPiece coverTitlePiece(const std::string& title);
TextPiece coverLabelPiece(const std::string& label);
TextPiece coverValuePiece(const std::string& value);
TextPiece coverProfilePiece(const std::string& line);
// The profile lines that are present and not empty, in page order.
std::vector<std::string> coverProfileLines(const CoverProfile& profile);
TextPieces coverPagePieces(const CoverData& cover);

}  // namespace tarvano::pdf
