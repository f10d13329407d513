#pragma once

#include <string>
#include <string_view>

namespace tarvano::text {

// A calendar date as its abbreviated month and day in a language's own
// order and script, the CLDR "MMMd" skeleton: "Mar 2" in English, "2. März"
// in German, "2 मार्च" in Hindi. An unknown language reads as English; a
// formatter that cannot be made gives the English form.
std::string monthDayText(int year, int month, int day, std::string_view languageCode);

}  // namespace tarvano::text
