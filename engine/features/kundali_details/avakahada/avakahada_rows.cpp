/*
 * Builds the fixed list of birth attributes from the chart's Sun and Moon rows and its panchang.
 * The Moon's sign, nakshatra and pada are read first because several later rows are derived from
 * them. Small local helpers then word each value, so that a missing body, panchang or field ends
 * as the same placeholder. The phone flag changes how the nakshatra and the rising and setting
 * times are worded, not which rows appear or their order.
 */
#include "features/kundali_details/avakahada/avakahada_rows.h"

#include <optional>

#include "models/kundali_model.h"
#include "utils/ac_helpers.h"
#include "utils/name_translation.h"

namespace tarvano::kundali_details {

namespace {

constexpr const char* kMissing = "---";

// The first match wins, and null rows are passed over. The pointer belongs to the chart's list, so
// it is usable only while the chart is alive.
const models::Planets* firstNamed(const models::KundaliModel& chart, const char* name) {
  if (!chart.ascendantPlanets) return nullptr;
  for (const models::PlanetsPtr& row : *chart.ascendantPlanets) {
    if (row && row->name == name) return row.get();
  }
  return nullptr;
}

// Folds a missing row and a missing field into one empty result, so callers have a single absent
// case to handle.
std::optional<std::string> field(const models::Planets* row, const models::RecordText models::PlanetsFields::*member) {
  if (!row) return std::nullopt;
  return row->*member;
}

}  // namespace

std::vector<AvakahadaRow> avakahadaRows(const models::KundaliModel& chart, const utils::TranslateFn& translate,
                                        std::string_view languageCode, bool phone) {
  using P = models::PlanetsFields;
  const models::Planets* sun = firstNamed(chart, "Sun");
  const models::Planets* moon = firstNamed(chart, "Moon");
  const models::Panchang* panchang = chart.panchang.get();

  const std::optional<std::string> moonSign = field(moon, &P::zodiacSign);
  const std::optional<std::string> nakshatra = field(moon, &P::nakshatra);
  const std::optional<std::string> pada = field(moon, &P::pada);

  // A data word, translated; "---" when absent.
  const auto word = [&](const std::optional<std::string>& value) {
    return value ? translate(*value) : std::string(kMissing);
  };
  // A text shown as stored on the desktop, translated as a whole on the phone.
  const auto plain = [&](const std::optional<std::string>& value) {
    if (!value) return std::string(kMissing);
    return phone ? translate(*value) : *value;
  };
  // The member pointer is applied only after the null check, so one helper serves every panchang
  // row even when the chart has no panchang.
  const auto fromPanchang = [&](std::optional<std::string> models::PanchangFields::*member) {
    return panchang ? word(panchang->*member) : std::string(kMissing);
  };
  // The helpers answer "---" for names they do not know; so does an absent name.
  const auto derived = [&](std::string (*helper)(std::string_view), const std::optional<std::string>& input) {
    // The helper's answer is an English word and still has to be translated; an absent input never
    // reaches the helper.
    return input ? translate(helper(*input)) : std::string(kMissing);
  };

  std::string nakshatraText;
  if (phone) {
    // Both gaps are filled before translation, so a Moon with neither value reads "--- - ---" in
    // the text handed to translatePieces.
    nakshatraText = utils::translatePieces(nakshatra.value_or(kMissing) + " - " + pada.value_or(kMissing), translate);
  } else if (nakshatra) {
    // On the desktop only the name is translated. A missing pada leaves "<name> - ---", but a
    // missing nakshatra drops the pada too and shows a single "---".
    nakshatraText = translate(*nakshatra) + " - " + pada.value_or(kMissing);
  } else {
    nakshatraText = kMissing;
  }

  std::string phaseAngle = kMissing;
  if (panchang && panchang->moonPhaseAngle) phaseAngle = std::to_string(*panchang->moonPhaseAngle);

  // Absent values are passed as absent, not as "---". The views point into the local strings
  // above, which outlive the call. The language code goes to the helper, and its result is shown
  // without a further translation.
  const std::string letters = utils::ACHelpers::getBirthLetters(
      nakshatra ? std::optional<std::string_view>(*nakshatra) : std::nullopt,
      pada ? std::optional<std::string_view>(*pada) : std::nullopt, languageCode);

  // The order of the entries is the order of the rows, and every row is present even when its
  // value is missing.
  return {
      {translate("moonSign"), word(moonSign)},
      {translate("nakshatra"), nakshatraText},
      {translate("nakshatraLord"), word(field(moon, &P::nakshtraLord))},
      {translate("birthLetter"), letters},
      {translate("tithi"), fromPanchang(&models::PanchangFields::tithiName)},
      {translate("yog"), fromPanchang(&models::PanchangFields::yoga)},
      {translate("karan"), fromPanchang(&models::PanchangFields::karan)},
      {translate("naadi"), derived(&utils::ACHelpers::getNadi, nakshatra)},
      {translate("gan"), derived(&utils::ACHelpers::getGanFromNakshtra, nakshatra)},
      {translate("varna"), derived(&utils::ACHelpers::getVarnaFromRashi, moonSign)},
      {translate("paya"), derived(&utils::ACHelpers::getPayaFromRashi, moonSign)},
      {translate("sunRising"), utils::translateDayHalves(plain(field(sun, &P::risingTime)), translate)},
      {translate("sunSetting"), utils::translateDayHalves(plain(field(sun, &P::setingTime)), translate)},
      {translate("moonRising"), utils::translateDayHalves(plain(field(moon, &P::risingTime)), translate)},
      {translate("moonSetting"), utils::translateDayHalves(plain(field(moon, &P::setingTime)), translate)},
      {translate("moonPaksha"), fromPanchang(&models::PanchangFields::moonPaksha)},
      {translate("moonPhase"), fromPanchang(&models::PanchangFields::moonPhase)},
      {translate("moonPhaseAngle"), phaseAngle},
  };
}

}  // namespace tarvano::kundali_details
