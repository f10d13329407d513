/*
 * Formats Vimshottari periods into the texts of the running chain, the mahadasha headers and the
 * period rows. Periods arrive ready-made; a row's children are fetched from the timeline one level
 * at a time through dashaRowChildren. The level stored in a period steers both the form of its
 * boundary texts and whether its row can open. The translate function is called without a test
 * here, so callers must pass one that is set.
 */
#include "features/kundali_details/dashas/vimshottari_rows.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "utils/constants.h"

namespace tarvano::kundali_details {

namespace {

// Pads but does not cut: 7 gives "07" and 123 stays "123".
std::string twoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Padding keeps years at four places, so 987 gives "0987".
std::string fourDigits(int value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%04d", value);
  return buffer;
}

}  // namespace

std::string formatDashaBoundary(const DateTime& instant, dashas::DashaLevel level, bool multiline) {
  const LocalFields f = instant.fields();
  std::string text = fourDigits(f.year) + "-" + twoDigits(f.month) + "-" + twoDigits(f.day);
  // The finest level alone gets hours and minutes, and multiline changes nothing at the other
  // levels.
  if (level == dashas::DashaLevel::sookshma) {
    text += multiline ? "\n" : " ";
    text += twoDigits(f.hour) + ":" + twoDigits(f.minute);
  }
  return text;
}

std::string formatDashaLength(const Duration& length, const utils::TranslateFn& translate) {
  const std::int64_t days = length.inDays();
  // 23 hours shows as hours, while 36 hours is one whole day and shows 1 with the "days" text; the
  // remaining 12 hours are dropped.
  if (days < 1) return std::to_string(length.inHours()) + " " + translate("hours");
  return std::to_string(days) + " " + translate("days");
}

// The two sequence tables are parallel: the position of the lord in one is the index of its years
// in the other. The name has to be the untranslated one, as the match is exact.
int vimshottariYearsOf(std::string_view lord) {
  const auto& lords = utils::planetsInDashaSequence;
  const auto it = std::find(lords.begin(), lords.end(), lord);
  if (it == lords.end()) return 0;
  return utils::yearsOfDashaInSequence[static_cast<std::size_t>(it - lords.begin())];
}

std::vector<std::string> runningChainLines(const dashas::DashaChain& chain, const utils::TranslateFn& translate) {
  static constexpr std::array<const char*, 4> kLabels = {"current_dasha", "current_antar_dasha",
                                                         "current_pratyantar_dasha", "current_sookshma_dasha"};
  // Runs parallel to kLabels, so both must keep the same order. The pointers refer to members of
  // chain and are used only within this call.
  const std::array<const dashas::DashaPeriod*, 4> periods = {&chain.maha, &chain.antar, &chain.pratyantar,
                                                             &chain.sookshma};
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const dashas::DashaPeriod& p = *periods[i];
    lines.push_back(translate(kLabels[i]) + ": " + translate(p.lord) + " (" +
                    formatDashaBoundary(p.start, p.level) + " - " + formatDashaBoundary(p.end, p.level) + ")");
  }
  return lines;
}

MahadashaHeader mahadashaHeader(const dashas::DashaPeriod& mahadasha, const utils::TranslateFn& translate) {
  // The years are looked up with the stored lord, and only the shown name is translated. The level
  // is fixed to maha, so the boundaries are plain dates whatever level the period carries.
  return {translate(mahadasha.lord) + " " + std::to_string(vimshottariYearsOf(mahadasha.lord)) + " " +
              translate("years"),
          formatDashaBoundary(mahadasha.start, dashas::DashaLevel::maha),
          formatDashaBoundary(mahadasha.end, dashas::DashaLevel::maha)};
}

std::vector<std::string> dashaColumnTitles(bool compact, const utils::TranslateFn& translate) {
  std::vector<std::string> titles = {translate("planet"), translate("dashaStartLabel"), translate("dashaEndLabel")};
  // Matches dashaRowText, which leaves length empty for compact rows.
  if (!compact) titles.push_back(translate("dashaDurationLabel"));
  return titles;
}

DashaRowText dashaRowText(const dashas::DashaPeriod& period, const DateTime& now, bool compact,
                          const utils::TranslateFn& translate) {
  DashaRowText row;
  row.lord = translate(period.lord);
  // Asks for the line break at every level; formatDashaBoundary applies it only to sookshma
  // periods.
  row.start = formatDashaBoundary(period.start, period.level, true);
  row.end = formatDashaBoundary(period.end, period.level, true);
  if (!compact) row.length = formatDashaLength(period.length(), translate);
  row.running = period.contains(now);
  row.hasChildren = period.level != dashas::DashaLevel::sookshma;
  // A row that contains now opens by itself, so the running path is unfolded level by level down
  // to the sookshma rows, which cannot open.
  row.startsExpanded = row.hasChildren && row.running;
  return row;
}

std::vector<dashas::DashaPeriod> dashaRowChildren(const dashas::DashaTimeline& timeline,
                                                  const dashas::DashaPeriod& period) {
  // Stays null for a maha or sookshma period, which then gives an empty list. Otherwise the
  // periods are copied, so the caller's list is separate from the timeline's.
  dashas::DashaPeriods children;
  if (period.level == dashas::DashaLevel::antar) children = timeline.pratyantardashasOf(period);
  if (period.level == dashas::DashaLevel::pratyantar) children = timeline.sookshmadashasOf(period);
  return children ? *children : std::vector<dashas::DashaPeriod>{};
}

}  // namespace tarvano::kundali_details
