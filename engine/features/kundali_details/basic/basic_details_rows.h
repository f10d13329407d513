#pragma once

// What the two cards of the basic section show: the person's birth details
// and the avakahada chakra with the day's panchang values and the Sun's and
// Moon's rising and setting times. Labels and values come out translated.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::kundali_details {

struct BasicInfoRow {
  std::string label;
  std::string value;
  bool operator==(const BasicInfoRow&) const = default;
};

struct BasicDetailsRows {
  std::string userTitle;
  std::vector<BasicInfoRow> userDetails;
  std::string avakahadaTitle;
  // Always 18 rows.
  std::vector<BasicInfoRow> avakahada;
};

// The translation key of the section's message for a chart it cannot show.
inline constexpr std::string_view kBasicDetailsUnavailableKey = "basicDetailsUnavailable";

// Whether the chart holds what the cards are made of: the birth data with its
// UTC birth moment and zone, and the Sun and Moon entries (planet entries 1
// and 2) of the ascendant chart.
bool hasBasicDetails(const models::KundaliModel& chart);

// The cards of the desktop view (phone = false: 13 user rows with "western_day"
// and "indian_day") or of the phone view (12 user rows, "day" and no Indian
// weekday). Nothing when hasBasicDetails is false. languageCode picks the
// script of the birth syllables.
std::optional<BasicDetailsRows> basicDetailsRows(const models::KundaliModel& chart, bool phone,
                                                 const utils::TranslateFn& translate, std::string_view languageCode);

// The Indian weekday of a UTC birth moment seen in its zone: the day starts at
// the given sunrise (a clock time of that zone, "hh:mm a"), 06:00 when there
// is none. "---" for an unknown zone.
std::string indianWeekdayOf(const DateTime& utcBirth, const std::string& zone,
                            const std::optional<std::string>& sunrise);

}  // namespace tarvano::kundali_details
