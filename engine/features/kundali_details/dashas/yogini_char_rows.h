#pragma once

#include <optional>
#include <string>
#include <vector>

#include "time/date_time.h"
#include "utils/translate_fn.h"

namespace tarvano::models {
class KundaliModel;
}

// What the Yogini and Char dasha sections show: a title, an introduction,
// the running line, an optional extra line and one card per main period
// with the table of its sub-periods. The periods come from YoginiDasha and
// CharDasha; this only labels them.
namespace tarvano::kundali_details {

// "dd/MM/yyyy" from the instant's own calendar fields.
std::string formatDashaDay(const DateTime& instant);
// The two dates joined by " – ".
std::string formatDashaDayRange(const DateTime& start, const DateTime& end);
// "1 <dasha_year_suffix>", "5 <dasha_years_suffix>".
std::string dashaYearsText(int years, const utils::TranslateFn& translate);

struct DashaSubPeriodRow {
  std::string name;
  std::string start;
  std::string end;
  bool running = false;
};

struct DashaCardContent {
  std::string title;
  std::optional<std::string> subtitle;
  std::string range;
  std::vector<DashaSubPeriodRow> rows;
  bool running = false;
};

struct DashaSectionContent {
  std::string title;
  std::string intro;
  std::optional<std::string> runningLine;
  std::optional<std::string> extraLine;
  std::vector<std::string> tableTitles;  // sub-period, start, end
  std::vector<DashaCardContent> cards;
};

// None when the chart has no yogini dasha (no birth date or no Moon
// longitude): the section then shows "dashas_unavailable". The cards are
// the eight periods of the 36-year turn holding `now`.
std::optional<DashaSectionContent> yoginiSectionContent(const models::KundaliModel& chart, const DateTime& now,
                                                        const utils::TranslateFn& translate);
// None when the chart has no char dasha (no birth date, planets or lagna
// sign). One cycle from birth: past its end nothing runs.
std::optional<DashaSectionContent> charSectionContent(const models::KundaliModel& chart, const DateTime& now,
                                                      const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
