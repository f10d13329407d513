#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/yoga/domain/yoga_types.h"

// Aids shared by the yoga rules: the English tokens of reason parameters and
// the house sets.
namespace tarvano::yoga {

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st".
std::string _ordinal(int n);
// Graha names joined by ", ".
std::string _list(const std::vector<std::string>& names);
// "Aries" .. "Pisces"; "---" outside 1..12.
std::string signName(int sign);

bool isKendraHouse(int house);    // 1, 4, 7, 10
bool isTrikonaHouse(int house);   // 1, 5, 9
bool isDusthanaHouse(int house);  // 6, 8, 12

// One occurrence without cancellation.
YogaOccurrence occurrence(std::string key, YogaParams params, std::vector<std::string> grahas,
                          std::optional<YogaCancellation> cancellation = std::nullopt);

// A definition with its detector, shared by the catalogue.
YogaDefinitionPtr defineYoga(std::string id, std::string hindiName, YogaNature nature, YogaGroup group,
                             std::initializer_list<YogaCategory> categories, YogaDetector detect);

}  // namespace tarvano::yoga
