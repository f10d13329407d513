/*
 * Builds two sets of display texts: a number profile's dates joined into one line, and the
 * friendship table translated cell by cell in its own order.
 */
#include "features/kundali_details/analyses/numerology_rows.h"

#include "utils/chaldean_numerology.h"
#include "utils/constants.h"

namespace tarvano::kundali_details {

std::string favourableDatesText(const utils::NumberProfile& profile) {
  std::string out;
  // The separator is added only once something is written, so no comma leads; a profile without
  // dates gives an empty text.
  for (const int day : profile.favourableDates()) out += (out.empty() ? "" : ", ") + std::to_string(day);
  return out;
}

std::vector<std::vector<std::string>> maitriRows(const utils::TranslateFn& translate) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& line : utils::matriTable) {
    std::vector<std::string> row;
    for (const std::string_view cell : line) row.push_back(translate(std::string(cell)));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tarvano::kundali_details
