/*
 * Fills the same DashaSectionContent for two dasha systems, Yogini and Char, so that one layout
 * can show both. Each builder first asks its dasha class for a calculation from the chart and
 * returns nothing if there is none. It then writes the headings, a line for the periods running at
 * now, and one card per mahadasha with its antardashas as rows. Running marks on cards and rows
 * come from contains(now), so one now value governs the whole section. The translate function is
 * called untested and must be set.
 */
#include "features/kundali_details/dashas/yogini_char_rows.h"

#include <cstdio>

#include "features/dashas/char_dasha.h"
#include "features/dashas/yogini_dasha.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

namespace {

// Three titles for the three texts of a card row: name, start and end. Both builders share them.
std::vector<std::string> subPeriodTitles(const utils::TranslateFn& translate) {
  return {translate("dasha_antar_heading"), translate("dashaStartLabel"), translate("dashaEndLabel")};
}

// The label is shown as stored, without translation, unlike the names of signs below.
std::string yoginiName(dashas::Yogini yogini) { return std::string(dashas::yoginiInfo(yogini).label); }

std::string signName(const dashas::CharSign& sign, const utils::TranslateFn& translate) {
  return translate(sign.name());
}

}  // namespace

// Day first, from the instant's own calendar fields: 4 March 2001 gives "04/03/2001". The
// Vimshottari texts use year-first dates instead.
std::string formatDashaDay(const DateTime& instant) {
  const LocalFields f = instant.fields();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", f.day, f.month, f.year);
  return buffer;
}

std::string formatDashaDayRange(const DateTime& start, const DateTime& end) {
  return formatDashaDay(start) + " \u2013 " + formatDashaDay(end);
}

// Only 1 takes the singular suffix; 0 takes the plural like the larger numbers.
std::string dashaYearsText(int years, const utils::TranslateFn& translate) {
  return std::to_string(years) + " " + translate(years == 1 ? "dasha_year_suffix" : "dasha_years_suffix");
}

std::optional<DashaSectionContent> yoginiSectionContent(const models::KundaliModel& chart, const DateTime& now,
                                                        const utils::TranslateFn& translate) {
  const std::optional<dashas::YoginiDasha> dasha = dashas::YoginiDasha::forKundali(chart);
  if (!dasha) return std::nullopt;
  // From here on everything is read from turn and not from dasha, so the running line and the
  // cards describe the same turn. Mixing the two could pair a running line with cards of other
  // dates.
  const dashas::YoginiDasha turn = dasha->turnContaining(now);

  DashaSectionContent content;
  content.title = translate("yogini_dasha");
  content.intro = translate("yogini_dasha_intro");
  content.tableTitles = subPeriodTitles(translate);
  // Without a mahadasha at now the running line keeps its default value.
  if (const auto maha = turn.mahadashaAt(now)) {
    std::string line = translate("yogini_running") + ": " + yoginiName(maha->yogini);
    if (const auto antar = turn.antardashaAt(now)) line += " / " + yoginiName(antar->yogini);
    // The dates are those of the mahadasha, even when the antardasha's name was added before them.
    line += "  (" + formatDashaDayRange(maha->start, maha->end) + ")";
    content.runningLine = line;
  }
  for (const dashas::YoginiPeriod& period : turn.mahadashas()) {
    const dashas::YoginiInfo& info = dashas::yoginiInfo(period.yogini);
    DashaCardContent card;
    card.title = std::string(info.label) + "  " + dashaYearsText(info.years, translate);
    // The graha is translated although the yogini's own label is not.
    card.subtitle = translate("yogini_presiding_graha") + ": " + translate(std::string(info.graha));
    card.range = formatDashaDayRange(period.start, period.end);
    card.running = period.contains(now);
    // The sub-periods are asked of the same turn that gave the period.
    for (const dashas::YoginiPeriod& sub : turn.antardashas(period)) {
      card.rows.push_back({yoginiName(sub.yogini), formatDashaDay(sub.start), formatDashaDay(sub.end),
                           sub.contains(now)});
    }
    content.cards.push_back(std::move(card));
  }
  return content;
}

std::optional<DashaSectionContent> charSectionContent(const models::KundaliModel& chart, const DateTime& now,
                                                      const utils::TranslateFn& translate) {
  const std::optional<dashas::CharDasha> dasha = dashas::CharDasha::forKundali(chart);
  // Without a dasha there is no section at all, rather than one with headings and no cards.
  if (!dasha) return std::nullopt;

  DashaSectionContent content;
  content.title = translate("char_dasha");
  content.intro = translate("char_dasha_intro");
  content.tableTitles = subPeriodTitles(translate);
  // The same scheme as in yoginiSectionContent, but read straight from dasha, with no step to
  // another turn, and with translated sign names.
  if (const auto maha = dasha->mahadashaAt(now)) {
    std::string line = translate("char_running") + ": " + signName(maha->sign, translate);
    if (const auto antar = dasha->antardashaAt(now)) line += " / " + signName(antar->sign, translate);
    line += "  (" + formatDashaDayRange(maha->start, maha->end) + ")";
    content.runningLine = line;
  }
  // Set whether or not a period is running, since the cycle length does not depend on now.
  content.extraLine = translate("char_cycle_length") + ": " + dashaYearsText(dasha->cycleYears(), translate);
  for (const dashas::CharPeriod& period : dasha->periods()) {
    DashaCardContent card;
    card.title = signName(period.sign, translate) + "  " + dashaYearsText(period.years, translate);
    // The lords are keyed by sign number. A sign without an entry, or with an empty name, leaves
    // the subtitle unset, so no label appears with nothing after it.
    const auto lord = dasha->lords().find(period.sign.number);
    if (lord != dasha->lords().end() && !lord->second.empty()) card.subtitle = translate("char_measured_to") + ": " + translate(lord->second);
    card.range = formatDashaDayRange(period.start, period.end);
    // A card and one of its rows can both be marked, as each is tested against its own span.
    card.running = period.contains(now);
    for (const dashas::CharPeriod& sub : dasha->antardashas(period)) {
      card.rows.push_back({signName(sub.sign, translate), formatDashaDay(sub.start), formatDashaDay(sub.end),
                           sub.contains(now)});
    }
    content.cards.push_back(std::move(card));
  }
  return content;
}

}  // namespace tarvano::kundali_details
