#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "utils/translate_fn.h"

namespace tarvano {
class DateTime;
}

// Small text forms shared by the chart-analysis sections of the details
// page. Each takes the screen's translation lookup so the words come out in
// the language shown; the lookup answers a text it does not know unchanged.
namespace tarvano::kundali_details {

// What an empty cell or a missing value of these sections shows.
inline constexpr std::string_view kEmDash = "\u2014";

// Sign 1..12 as its English name ("Aries" .. "Pisces") translated; any other
// number as the translation of "---".
std::string signNameText(std::int64_t sign, const utils::TranslateFn& translate);
// The same, with "—" for no sign at all.
std::string signNameText(std::optional<std::int64_t> sign, const utils::TranslateFn& translate);

// Day and month as two digits and the year, joined by "/", from the
// instant's own fields (UTC fields for a UTC instant): "05/01/1990".
std::string dayMonthYear(const DateTime& instant);

// Every "{name}" of the template replaced by the value.
std::string fillNamed(std::string_view templ, std::string_view name, std::string_view value);

}  // namespace tarvano::kundali_details
