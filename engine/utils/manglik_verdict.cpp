/*
 * Puts the English ordinal of a house into each placeholder of a template; the ordinal is also the
 * key handed to the translation when one is given.
 */
#include "utils/manglik_verdict.h"

#include <cstdlib>

namespace tarvano::utils {

std::string manglikHouseToken(int n) {
  const int lastTwo = std::abs(n % 100);
  const int last = lastTwo % 10;
  const char* suffix = "th";
  // The last two digits decide first: 21 gives "21st", but 111 has lastTwo 11 and keeps "th".
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) suffix = "st";
    else if (last == 2) suffix = "nd";
    else if (last == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

std::string fillManglikVerdict(std::string_view verdictTemplate, int house, const TranslateFn& translate) {
  static constexpr std::string_view kPlaceholder = "{house}";
  const std::string token = translate ? translate(manglikHouseToken(house)) : manglikHouseToken(house);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = verdictTemplate.find(kPlaceholder, from)) != std::string_view::npos;) {
    out.append(verdictTemplate.substr(from, at - from)).append(token);
    // The search resumes in the template, so a "{house}" inside the token is not expanded again.
    from = at + kPlaceholder.size();
  }
  out.append(verdictTemplate.substr(from));
  return out;
}

}  // namespace tarvano::utils
