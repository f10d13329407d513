/*
 * Checks the catalogue that maps observance names to their deity, poojas, mantra and stotra.
 * Parsing is tested at three levels: one entry from JSON, a whole catalogue, and the repository
 * that reads the asset, where a wrongly typed field fails the load. The repository keeps its
 * catalogue after a success and tries again after a failure. The last test joins both sides: the
 * names the day engine can produce must equal the keys of the real asset.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ephemeris/fake_ephemeris.h"
#include "features/muhurta/auspicious_day_engine.h"
#include "features/muhurta/auspicious_pooja.h"
#include "features/muhurta/muhurta_scanner.h"
#include "localization/asset_reader.h"
#include "sandbox.h"

namespace tarvano::muhurta {
namespace {

using nlohmann::json;

// Counts the reads of an asset held in memory.
class CountingAssets final : public localization::AssetReader {
 public:
  std::string readText(const std::string& path) const override {
    // Counted before the inner read, so an attempt that fails counts as well; the retry test
    // relies on this. The method is const, hence the mutable counter.
    ++reads;
    return inner.readText(path);
  }
  localization::MemoryAssetReader inner;
  mutable int reads = 0;
};

TEST(AuspiciousPoojaInfoFromJson, DefaultsForAbsentAndNullMembers) {
  // An empty object is valid and equals a default-constructed entry; absent members are not
  // errors.
  const AuspiciousPoojaInfo empty = AuspiciousPoojaInfo::fromJson(json::object());
  EXPECT_EQ(empty, AuspiciousPoojaInfo{});
  EXPECT_FALSE(empty.hasMantra());

  // An explicit null counts as absent for each member, including the list and the nested mantra.
  const AuspiciousPoojaInfo nulls = AuspiciousPoojaInfo::fromJson(
      json::parse(R"({"deity": null, "description": null, "poojas": null, "mantra": null, "stotra": null})"));
  EXPECT_EQ(nulls, AuspiciousPoojaInfo{});

  const AuspiciousPoojaInfo full = AuspiciousPoojaInfo::fromJson(json::parse(R"({
      "deity": "Lord Shiva", "description": "Night of Shiva", "poojas": ["Abhishek", "Bilva"],
      "mantra": {"text": "ॐ नमः शिवाय", "transliteration": "Om Namah Shivaya"}, "stotra": "Rudrashtakam"})"));
  EXPECT_EQ(full.deity, "Lord Shiva");
  EXPECT_EQ(full.poojas, (std::vector<std::string>{"Abhishek", "Bilva"}));
  ASSERT_TRUE(full.hasMantra());
  // The JSON gives neither a count nor a meaning: the count falls back to 108 and the meaning to
  // an empty text.
  EXPECT_EQ(full.mantra->recommendedCount, 108);
  EXPECT_EQ(full.mantra->meaning, "");
  EXPECT_EQ(full.stotra, "Rudrashtakam");

  // A mantra without text is no mantra to show.
  const auto blank = AuspiciousPoojaInfo::fromJson(json::parse(R"({"mantra": {"recommendedCount": 11}})"));
  // The mantra object exists and keeps its count of 11, but hasMantra also asks for a text.
  ASSERT_TRUE(blank.mantra);
  EXPECT_EQ(blank.mantra->recommendedCount, 11);
  EXPECT_FALSE(blank.hasMantra());
  EXPECT_EQ(AuspiciousMantra::fromJson(json::parse(R"({"text": "x", "recommendedCount": null})")).recommendedCount, 108);
}

TEST(AuspiciousPoojaCatalogParse, SkipsNotesAndNonObjectsKeepsOrder) {
  // Of the seven members three remain. The object under "_notes" has a numeric deity that would be
  // an error in an entry, so names with a leading underscore must be skipped before their content
  // is read. The order is that of the text; sorted by name, Amavasya would come first.
  const AuspiciousPoojaCatalog catalog = AuspiciousPoojaCatalog::parse(R"({
      "_version": 3, "_notes": {"deity": 5}, "Purnima": "just text", "Somavati Amavasya": {"deity": "Shiva"},
      "Amavasya": {}, "Ekadashi": [1, 2], "Diwali — Lakshmi Pujan": {"deity": "Lakshmi"}})");
  ASSERT_EQ(catalog.size(), 3u);
  EXPECT_EQ(catalog.entries()[0].first, "Somavati Amavasya");
  EXPECT_EQ(catalog.entries()[1].first, "Amavasya");
  EXPECT_EQ(catalog.entries()[2].first, "Diwali — Lakshmi Pujan");
  EXPECT_EQ(catalog.find("Diwali — Lakshmi Pujan")->deity, "Lakshmi");
  // A skipped member is not found at all, and the lookup distinguishes upper and lower case.
  EXPECT_EQ(catalog.find("Purnima"), nullptr);
  EXPECT_EQ(catalog.find("diwali — lakshmi pujan"), nullptr);
}

TEST(AuspiciousPoojaRepositoryLoad, AMalformedCatalogueFailsTheWholeLoad) {
  struct Case {
    const char* text;
    const char* message;  // a part of what() that says what is wrong
  };
  // A single bad field is enough: the sound Amavasya entry does not save the load when Purnima is
  // wrong. The count is judged by its JSON type and not its value, so 108.0 is refused although it
  // is a whole number.
  const Case cases[] = {
      {"", "is not valid JSON"},
      {R"({"Purnima": {"deity": "x"},)", "is not valid JSON"},
      {R"([{"Purnima": {}}])", "the top level must be an object"},
      {R"("Purnima")", "the top level must be an object"},
      {R"({"Amavasya": {}, "Purnima": {"deity": 5}})", R"(entry "Purnima": "deity" must be a string)"},
      {R"({"Purnima": {"description": {"text": "x"}}})", R"("description" must be a string)"},
      {R"({"Purnima": {"poojas": "Satyanarayan puja"}})", R"("poojas" must be an array of strings)"},
      {R"({"Purnima": {"poojas": ["Satyanarayan puja", 2]}})", R"("poojas" must be an array of strings)"},
      {R"({"Purnima": {"mantra": "Om"}})", R"("mantra" must be an object)"},
      {R"({"Purnima": {"mantra": {"text": 7}}})", R"(entry "Purnima" mantra: "text" must be a string)"},
      {R"({"Purnima": {"mantra": {"recommendedCount": 108.5}}})", R"("recommendedCount" must be an integer)"},
      {R"({"Purnima": {"mantra": {"recommendedCount": 108.0}}})", R"("recommendedCount" must be an integer)"},
      {R"({"Purnima": {"mantra": {"recommendedCount": "108"}}})", R"("recommendedCount" must be an integer)"},
      {R"({"Purnima": {"stotra": true}})", R"("stotra" must be a string)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CountingAssets assets;
    assets.inner.put("data/auspicious_pooja.json", c.text);
    AuspiciousPoojaRepository repository(assets);
    try {
      repository.loadAll();
      // Reached only if loadAll did not throw, which is the failure being looked for.
      ADD_FAILURE() << "loaded";
    } catch (const AuspiciousPoojaError& e) {
      // The message has to name the asset as well as the fault, so that a reader knows which file
      // to correct.
      EXPECT_NE(std::string(e.what()).find("auspicious_pooja.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(repository.isLoaded());
  }
}

TEST(AuspiciousPoojaRepositoryLoad, ReadOnceAfterSuccessAgainAfterFailure) {
  CountingAssets assets;
  AuspiciousPoojaRepository repository(assets);
  EXPECT_THROW(repository.loadAll(), AuspiciousPoojaError);  // no asset at all
  EXPECT_EQ(assets.reads, 1);

  assets.inner.put("data/auspicious_pooja.json", R"({"Purnima": {"deity": "Satyanarayan"}})");
  // The failed attempt left nothing behind that blocks this one: the asset is read a second time.
  const AuspiciousPoojaCatalog& first = repository.loadAll();
  EXPECT_EQ(assets.reads, 2);
  assets.inner.put("data/auspicious_pooja.json", R"({"Purnima": {"deity": "changed"}})");
  const AuspiciousPoojaCatalog& second = repository.loadAll();
  // The same object is returned, and neither the read count nor the content follows the changed
  // asset, so references handed out earlier still agree with later ones.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(assets.reads, 2);
  EXPECT_EQ(second.find("Purnima")->deity, "Satyanarayan");
}

// Every name the day engine can give, with an unprepared calendar for the
// tithi days and combinations, and the tables for the rest.
std::set<std::string> namesTheEngineCanGive() {
  ephemeris::FakeEphemeris fake;
  const panchang::MuhurtaPanchangEngine engine(fake);
  panchang::AmavasyaCache cache;
  const LunarCalendar calendar("Asia/Kolkata", referenceLatitude, referenceLongitude, engine, &cache);
  std::set<std::string> names;
  // Thirty tithis, seven weekdays and two nakshatras cover the tithi days and combinations. The
  // set drops the repeats, and the date is fixed at 23 April so that the one fixed-date name is
  // included.
  for (int t = 1; t <= 30; ++t) {
    for (int w = 1; w <= 7; ++w) {
      for (const char* nakshatra : {"Pushya", "Rohini"}) {
        PanchangSnapshot s;
        s.tithiNumber = t;
        s.nakshatra = nakshatra;
        for (const AuspiciousDay& d :
             AuspiciousDayEngine::daysFor(calendar, LunarConvention::amanta, DateTime(2026, 4, 23), s, w))
          names.insert(d.name);
      }
    }
  }
  // Lunar festivals and intercalary notices need a prepared calendar, so their names are taken
  // from the rule and month tables. The "Adhik " prefix has to match the engine's own spelling.
  for (const LunarFestivalRule& r : lunarFestivalRules()) names.insert(std::string(r.name));
  for (std::string_view month : panchang::lunarMonthNames) names.insert("Adhik " + std::string(month));
  return names;
}

TEST(AuspiciousPoojaAsset, CoversEveryDayTheEngineNames) {
  const localization::FolderAssetReader assets(tarvano::test::assetsDir());
  AuspiciousPoojaRepository repository(assets);
  const AuspiciousPoojaCatalog& catalog = repository.loadAll();

  std::set<std::string> inCatalog;
  for (const auto& [name, info] : catalog.entries()) {
    SCOPED_TRACE(name);
    inCatalog.insert(name);
    EXPECT_FALSE(info.deity.empty());
    EXPECT_FALSE(info.description.empty());
    EXPECT_FALSE(info.poojas.empty());
    EXPECT_TRUE(info.hasMantra());
    EXPECT_FALSE(info.stotra.empty());
  }
  const std::set<std::string> expected = namesTheEngineCanGive();
  // The count is checked apart from the sets, because two rules sharing a name would collapse into
  // one element and go unnoticed.
  EXPECT_EQ(expected.size(), 66u);  // 8 tithi days, 8 combinations, 37 festivals, 23 April, 12 adhik months
  // Equality works both ways: a day without an entry fails, and so does an entry whose name no day
  // carries.
  EXPECT_EQ(inCatalog, expected);
}

}  // namespace
}  // namespace tarvano::muhurta
