#include "features/kundali_details/analyses/analysis_texts.h"

#include <cstdio>

#include "localization/localized_text.h"
#include "time/date_time.h"
#include "utils/constants.h"

namespace tarvano::kundali_details {

std::string signNameText(std::int64_t sign, const utils::TranslateFn& translate) {
  if (sign < 1 || sign > 12) return translate("---");
  return translate(std::string(utils::zodiacSigns[static_cast<std::size_t>(sign - 1)].name));
}

std::string signNameText(std::optional<std::int64_t> sign, const utils::TranslateFn& translate) {
  // A missing sign is an untranslated em dash, while a number outside 1..12 goes on to the other
  // overload and becomes the translated "---".
  if (!sign) return std::string(kEmDash);
  return signNameText(*sign, translate);
}

std::string dayMonthYear(const DateTime& instant) {
  const LocalFields f = instant.fields();
  char buffer[32];
  // The widths are minimums with zero padding: day 5 prints as "05".
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", f.day, f.month, f.year);
  return buffer;
}

std::string fillNamed(std::string_view templ, std::string_view name, std::string_view value) {
  return localization::fillPlaceholders(templ, {{std::string(name), std::string(value)}});
}

}  // namespace tarvano::kundali_details
