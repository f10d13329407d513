#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/report_records.h"

// The career fields the planets governing the tenth house point to, ranked
// for the last section of the career report.
namespace tarvano::reports {

// Declaration order is the tie-break order of the ranking.
enum class CareerField {
  technology,
  engineering,
  management,
  businessEnterprise,
  financeBanking,
  governmentAdministration,
  law,
  medical,
  educationTeaching,
  consultingResearch,
  designMedia,
  marketingSales,
  realEstateConstruction,
  travelForeignTrade,
  spiritualityAstrology,
};
inline constexpr int kCareerFieldCount = 15;

std::string_view valueName(CareerField field);
// "CareerField." + value name.
std::string toString(CareerField field);
// "career_field_" + value name.
std::string labelKey(CareerField field);

// The fields a graha signifies, in table order; empty for any other name.
const std::vector<CareerField>& fieldsOf(std::string_view graha);

// Votes of the tenth lord, the grahas in and aspecting the tenth, the D10
// lagna and tenth lords and D10 tenth-house grahas (when the context has a
// D10 view) and the amatyakaraka (when the chara karakas can be formed).
// Fields named by at least two different sources are kept, highest total
// first (ties in declaration order), at most five, each rated against the
// first. Never throws.
std::vector<ReportRanking> rankCareerFields(const AstrologyAnalysisContext& context);

}  // namespace tarvano::reports
