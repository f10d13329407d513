// Today's planets as the chat's prompt receives them: the home family's sky
// mapped field by field, and no list at all when that sky is missing.

#include <gtest/gtest.h>

#include "core/state/provider_container.h"
#include "features/home/home_data.h"
#include "models/planets.h"
#include "providers/ai/ai_settings_providers.h"

namespace tarvano::ai {
namespace {

// The result keeps the order of the input list, so json[0] is Mars, json[1] the Ascendant and
// json[2] Venus. Both maps compared whole would also fail on an extra or renamed key.
TEST(TodaysPlanets, EachBodyBecomesOneMapWithDefaultsForMissingFields) {
  models::PlanetsFields mars;
  mars.name = "Mars";
  mars.zodiacSign = "Leo";
  mars.zodiacNumber = 5;
  mars.nakshatra = "Magha";
  mars.isRetrograde = true;
  models::PlanetsFields ascendant;
  ascendant.name = "Ascendant";
  ascendant.zodiacSign = "Aries";
  // Copied after mars is filled in, so Venus differs only in name and motion. Her motion is set to
  // false, while the Ascendant's is left unset; both must come out as false.
  models::PlanetsFields direct = mars;
  direct.name = "Venus";
  direct.isRetrograde = false;
  const models::PlanetsList planets = models::Planets::createAll({mars, ascendant, direct});
  const ai_chat::Json json = todaysPlanetsJson(planets);
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(json[0], ai_chat::Json::parse(
                         R"({"name":"Mars","sign":"Leo","sign_number":5,"nakshatra":"Magha","is_retrograde":true})"));
  // No sign number, nakshatra or motion: 0, "" and false.
  EXPECT_EQ(json[1], ai_chat::Json::parse(
                         R"({"name":"Ascendant","sign":"Aries","sign_number":0,"nakshatra":"","is_retrograde":false})"));
  EXPECT_EQ(json[2]["is_retrograde"], false);
}

// One pass has a sky of one body, the other an empty list. The empty list must give no value at
// all, not an empty JSON array.
TEST(TodaysPlanets, TheSourceReadsTheHomeSkyAndHasNoneWithoutIt) {
  for (const bool withSky : {true, false}) {
    providers::ProviderContainer container;
    models::PlanetsFields sun;
    sun.name = "Sun";
    sun.zodiacSign = "Sagittarius";
    const models::PlanetsList sky = withSky ? models::Planets::createAll({sun}) : models::PlanetsList{};
    // The override goes in before the first read, and the lambda holds its own copy of the list.
    container.overrideWith(home::gocharPlanetsProvider, providers::Provider<models::PlanetsList>(
                                                            "g", [sky](providers::Ref&) { return sky; }));
    // The provider yields a function, hence the second pair of parentheses.
    const std::optional<ai_chat::Json> today = container.read(gocharPlanetsSourceProvider)();
    ASSERT_EQ(today.has_value(), withSky);
    if (withSky) {
      ASSERT_EQ(today->size(), 1u);
      EXPECT_EQ((*today)[0]["sign"], "Sagittarius");
    }
  }
}

}  // namespace
}  // namespace tarvano::ai
