/*
 * Builds a place value together with the folded key that searches use, and renders it as one line
 * of text for display or logs.
 */
#include "models/city_data.h"

#include <utility>

#include "text/number_text.h"
#include "text/search_folding.h"

namespace tarvano::models {

// The key is folded from the member name, not from the parameter, which has been moved from by
// then. This relies on name being declared before searchKey in the struct, since members are
// initialised in declaration order.
CityData::CityData(std::string name_, double latitude_, std::int64_t geonameid_, double longitude_,
                   std::string timezone_, std::string countryCode_, std::string state_, std::int64_t population_)
    : name(std::move(name_)),
      latitude(latitude_),
      geonameid(geonameid_),
      longitude(longitude_),
      timezone(std::move(timezone_)),
      countryCode(std::move(countryCode_)),
      state(std::move(state_)),
      population(population_),
      searchKey(text::foldForSearch(name)) {}

// Empty texts are not skipped: a place without a state prints "state: , population: 0".
std::string CityData::toString() const {
  std::string out = "CityData(name: ";
  out += name;
  out += ", latitude: ";
  out += text::numberToText(latitude);
  out += ", geonameid: ";
  out += text::intToText(geonameid);
  out += ", longitude: ";
  out += text::numberToText(longitude);
  out += ", timezone: ";
  out += timezone;
  out += ", countryCode: ";
  out += countryCode;
  out += ", state: ";
  out += state;
  out += ", population: ";
  out += text::intToText(population);
  out += ")";
  return out;
}

}  // namespace tarvano::models
