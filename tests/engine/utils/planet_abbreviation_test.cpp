/*
 * Checks how planetAbbreviation turns a planet's name into a short chart label through a
 * translation lookup. The key "planet_abbr_" plus the trimmed name is tried first, and if that
 * gives nothing usable the translated name is cut to two characters and upper-cased.
 */
#include <gtest/gtest.h>

#include <map>

#include "utils/planet_abbreviation.h"

namespace tarvano::utils {
namespace {

// A key absent from the map comes back unchanged, so an empty map means "no translation". The
// lambda owns the moved map, so it can outlive this call.
TranslateFn tableOf(std::map<std::string, std::string> entries) {
  return [entries = std::move(entries)](const std::string& key) {
    const auto it = entries.find(key);
    return it == entries.end() ? key : it->second;
  };
}

TEST(PlanetAbbreviation, LabelFromTheAbbreviationKeyOrTheName) {
  const TranslateFn identity = tableOf({});
  EXPECT_EQ(planetAbbreviation("Jupiter", identity), "JU");
  EXPECT_EQ(planetAbbreviation("  Mars ", identity), "MA");
  EXPECT_EQ(planetAbbreviation("", identity), "");
  EXPECT_EQ(planetAbbreviation(" \t ", identity), "");
  EXPECT_EQ(planetAbbreviation("S", identity), "S");

  const TranslateFn hindi = tableOf({{"planet_abbr_Sun", " \u0938\u0942 "},
                                     {"planet_abbr_Moon", "  "},
                                     {"Moon", "\u092E\u0902\u0917\u0932"},
                                     {"Jupiter", "\u092C\u0943\u0939\u0938\u094D\u092A\u0924\u093F"},
                                     {"Mars", " mangal "},
                                     {"Venus", ""}});
  EXPECT_EQ(planetAbbreviation("Sun", hindi), "\u0938\u0942");  // the abbreviation, trimmed
  // A blank abbreviation falls back to the name: two clusters keep their marks.
  EXPECT_EQ(planetAbbreviation("Moon", hindi), "\u092E\u0902\u0917");
  // Three code points remain because the vowel sign joins the first letter: the cut counts
  // clusters, not code points.
  EXPECT_EQ(planetAbbreviation("Jupiter", hindi), "\u092C\u0943\u0939");
  EXPECT_EQ(planetAbbreviation(" Mars", hindi), "MA");
  // A name translated to an empty text stays empty and does not fall back to "VE".
  EXPECT_EQ(planetAbbreviation("Venus", hindi), "");
  // Case mapping is Unicode-aware.
  EXPECT_EQ(planetAbbreviation("Uranus", tableOf({{"Uranus", "\u00DFaturn"}})), "SSA");
}

}  // namespace
}  // namespace tarvano::utils
