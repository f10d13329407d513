#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "features/dashas/dasha_timeline.h"
#include "time/date_time.h"
#include "time/duration.h"
#include "utils/translate_fn.h"

// What the Vimshottari section shows of the timeline: boundary texts, the
// running chain, the header of one mahadasha table and the line of one
// period row. The periods themselves always come from the DashaTimeline.
namespace tarvano::kundali_details {

// "yyyy-MM-dd" from the instant's own calendar fields (no zone conversion);
// at sookshma level the time follows, "HH:mm", after a space or, with
// multiline, a line break.
std::string formatDashaBoundary(const DateTime& instant, dashas::DashaLevel level, bool multiline = false);

// Whole days of the duration with the "days" text; below one day the whole
// hours with the "hours" text. No singular form.
std::string formatDashaLength(const Duration& length, const utils::TranslateFn& translate);

// The years of a mahadasha lord in the Vimshottari sequence; 0 for a lord
// outside it.
int vimshottariYearsOf(std::string_view lord);

// The four lines of the running chain, maha first:
// "<label>: <lord> (<start> - <end>)", only the sookshma line with times.
std::vector<std::string> runningChainLines(const dashas::DashaChain& chain, const utils::TranslateFn& translate);

// The header band of one mahadasha table.
struct MahadashaHeader {
  std::string title;  // "Saturn 19 years"
  std::string start;  // "2001-03-04"
  std::string end;
};
MahadashaHeader mahadashaHeader(const dashas::DashaPeriod& mahadasha, const utils::TranslateFn& translate);

// The column titles of a table: planet, start, end and, unless compact,
// duration.
std::vector<std::string> dashaColumnTitles(bool compact, const utils::TranslateFn& translate);

// One period row below maha level.
struct DashaRowText {
  std::string lord;
  std::string start;   // multiline at sookshma level
  std::string end;
  std::string length;  // "", when compact
  bool running = false;
  bool hasChildren = false;  // every level but sookshma opens
  bool startsExpanded = false;
};
DashaRowText dashaRowText(const dashas::DashaPeriod& period, const DateTime& now, bool compact,
                          const utils::TranslateFn& translate);

// The sub-periods a row opens to: pratyantardashas of an antardasha,
// sookshmadashas of a pratyantardasha, nothing for other levels. Read from
// the timeline's cache.
std::vector<dashas::DashaPeriod> dashaRowChildren(const dashas::DashaTimeline& timeline,
                                                  const dashas::DashaPeriod& period);

}  // namespace tarvano::kundali_details
