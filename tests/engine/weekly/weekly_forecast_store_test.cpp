// The stored weekly forecast: its JSON form, what reads back as no forecast,
// and the box of forecasts keyed by chart and week, pruned to two weeks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "features/weekly/weekly_forecast.h"
#include "features/weekly/weekly_forecast_store.h"
#include "storage/box.h"
#include "storage/memory_box.h"

using namespace tarvano;
using namespace tarvano::weekly;
using reports::PredictionConfidence;
using reports::ReportDomain;
using reports::ReportParagraph;

namespace {

// The day chooses only the week; generatedAt stays fixed, so samples for different weeks share it.
WeeklyForecast sampleForecast(const std::string& chartId = "abc", DateTime day = DateTime(2026, 3, 4, 15)) {
  WeeklyForecast f;
  f.chartId = chartId;
  f.week = WeekWindow::containing(day);
  f.generatedAt = DateTime(2026, 3, 4, 9, 30);
  // The rows score 30, 45, 60 and 75, so rows that changed places would not compare equal.
  int score = 30;
  for (ReportDomain domain : kWeeklyDomains) {
    WeeklyCategory c;
    c.domain = domain;
    c.score = score;
    score += 15;
    c.confidence = PredictionConfidence::moderate;
    // One paragraph without arguments and one with them, so that both written forms pass through
    // the JSON.
    c.paragraphs = {ReportParagraph{"weekly_read_" + std::string(reports::valueName(domain)) + "_weak_1"},
                    ReportParagraph{"weekly_driver_love_supportive", {{"planet", "Venus"}, {"house", "7th"}}}};
    f.categories.push_back(c);
  }
  // One unevidenced row and one row without paragraphs bring both special cases into the round
  // trip.
  f.categories[2].unevidenced = true;
  f.categories[3].paragraphs.clear();
  f.overallKey = "weekly_overall_strong";
  return f;
}

}  // namespace

TEST(WeeklyForecast, JsonRoundTripInStoredKeyOrder) {
  const WeeklyForecast f = sampleForecast();
  const Json json = f.toJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"kundali", "week", "start", "at", "overall", "rows"}));
  EXPECT_EQ(json["week"], "2026-W10");
  // The start is the Monday at midnight, although the sample's day is Wednesday 4 March at 15:00.
  EXPECT_EQ(json["start"], "2026-03-02T00:00:00.000");
  // Comparing the dumped text also fixes the order of the keys inside a row, and shows that a
  // paragraph without arguments writes no "args".
  EXPECT_EQ(json["rows"][0].dump(),
            R"({"domain":"love","score":30,"confidence":"moderate","unevidenced":false,"paras":[{"key":"weekly_read_love_weak_1"},)"
            R"({"key":"weekly_driver_love_supportive","args":{"planet":"Venus","house":"7th"}}]})");
  // A category without paragraphs writes no "paras".
  EXPECT_FALSE(json["rows"][3].contains("paras"));
  EXPECT_FALSE(f.categories[3].hasInterpretation());
  EXPECT_EQ(f.categories[1].titleKey(), "weekly_title_career");

  // The way back goes through text, as in the box, so writing and parsing are covered along with
  // the fields.
  const auto back = WeeklyForecast::fromJson(Json::parse(f.toJsonText()));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, f);
}

TEST(WeeklyForecast, DefaultsOfMissingFields) {
  Json json = sampleForecast().toJson();
  json.erase("kundali");
  json.erase("overall");
  // The week is worked out again from "start", which is why isoKey() still answers 2026-W10 below.
  json.erase("week");  // written for reference only
  json["rows"][0].erase("confidence");
  json["rows"][0].erase("unevidenced");
  // An unknown confidence word is treated like a missing one: it reads as low and does not cost
  // the forecast.
  json["rows"][1]["confidence"] = "certain";
  // Entries that are not objects are dropped one by one, and the good one between them survives.
  // Rows are stricter: one that is not an object rejects the whole document.
  json["rows"][1]["paras"] = Json::array({"not an object", Json{{"key", "kept"}}, 7});
  const auto f = WeeklyForecast::fromJson(json);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->chartId, "");
  EXPECT_EQ(f->overallKey, "weekly_overall_moderate");
  EXPECT_EQ(f->week.isoKey(), "2026-W10");
  EXPECT_EQ(f->categories[0].confidence, PredictionConfidence::low);
  EXPECT_FALSE(f->categories[0].unevidenced);
  EXPECT_EQ(f->categories[1].confidence, PredictionConfidence::low);
  EXPECT_EQ(f->categories[1].paragraphs, (std::vector<ReportParagraph>{ReportParagraph{"kept"}}));
}

TEST(WeeklyForecast, DocumentsThatReadAsNoForecast) {
  const Json good = sampleForecast().toJson();
  struct Case {
    const char* what;
    Json json;
  };
  std::vector<Case> cases;
  // Every case starts from a fresh copy of the good document and changes one thing, so a rejection
  // can only come from that change. The parameter is auto because each lambda has a type of its
  // own.
  auto with = [&](const char* what, auto change) {
    Json j = good;
    change(j);
    cases.push_back({what, j});
  };
  with("no start", [](Json& j) { j.erase("start"); });
  with("unreadable start", [](Json& j) { j["start"] = "next monday"; });
  with("start not a text", [](Json& j) { j["start"] = 20260302; });
  with("no at", [](Json& j) { j.erase("at"); });
  with("no rows", [](Json& j) { j.erase("rows"); });
  with("three rows", [](Json& j) { j["rows"].erase(3); });
  with("five rows", [](Json& j) { j["rows"].push_back(j["rows"][0]); });
  // All four domains are still there; the position alone is wrong, and that is enough to reject.
  with("rows in another order", [](Json& j) { std::swap(j["rows"][0], j["rows"][1]); });
  with("a row not an object", [](Json& j) { j["rows"][2] = "health"; });
  with("an unknown domain", [](Json& j) { j["rows"][0]["domain"] = "romance"; });
  with("a domain of no weekly row", [](Json& j) { j["rows"][3]["domain"] = "wealth"; });
  // A fraction is not rounded or cut to an integer, and the text "55" in the next case is not
  // converted.
  with("a score that is not an integer", [](Json& j) { j["rows"][1]["score"] = 55.5; });
  with("a score as text", [](Json& j) { j["rows"][1]["score"] = "55"; });
  with("no score", [](Json& j) { j["rows"][1].erase("score"); });
  for (const Case& c : cases) EXPECT_FALSE(WeeklyForecast::fromJson(c.json).has_value()) << c.what;
  EXPECT_FALSE(WeeklyForecast::fromJson(Json::array()).has_value());
}

TEST(WeeklyForecastStore, KeysByChartAndIsoWeek) {
  EXPECT_EQ(WeeklyForecastStore::keyFor("abc", WeekWindow::containing(DateTime(2026, 3, 2))), "abc|2026-W10");
  // An empty chart id still gets its bar. The week number is padded to two digits: 30 January 2026
  // lies in week 5, written W05.
  EXPECT_EQ(WeeklyForecastStore::keyFor("", WeekWindow::containing(DateTime(2026, 1, 30))), "|2026-W05");
}

TEST(WeeklyForecastStore, SavesAndFindsByChartAndWeek) {
  // The test keeps its own hold on the box to look at raw keys and to plant rows that the store
  // itself would not write.
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(kWeeklyForecastBoxName);
  const WeeklyForecastStore store(box);
  const WeeklyForecast f = sampleForecast();
  store.save(f);
  EXPECT_TRUE(box->containsKey(storage::BoxKey("abc|2026-W10")));
  EXPECT_EQ(store.find("abc", f.week), f);
  // 9 March is the Monday after, so it already belongs to W11.
  EXPECT_FALSE(store.find("abc", WeekWindow::containing(DateTime(2026, 3, 9))).has_value());
  EXPECT_FALSE(store.find("other", f.week).has_value());

  // Damaged or foreign rows read as absent, and the next save replaces them.
  for (const storage::Value& bad : {storage::Value(std::string("{not json")), storage::Value(std::string("[1,2]")),
                                    storage::Value(std::int64_t{42}), storage::Value(std::string(R"({"rows":[]})"))}) {
    // The rows planted here are text that does not parse, JSON that is not an object, a value that
    // is not text, and an object lacking its required fields.
    box->put(storage::BoxKey("abc|2026-W10"), bad);
    EXPECT_FALSE(store.find("abc", f.week).has_value());
  }
  store.save(f);
  EXPECT_EQ(store.find("abc", f.week), f);
}

TEST(WeeklyForecastStore, PruneKeepsTheWeekAndTheOneBefore) {
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(kWeeklyForecastBoxName);
  const WeeklyForecastStore store(box);
  // With W10 current, W10 and W09 stay for any chart. abc's W08 goes, and so does xyz's 2025-W10,
  // since the year counts as well as the number. A chart id holding a bar itself does not hide its
  // week, and "no-bar" names no week and is left alone.
  for (const char* key : {"abc|2026-W10", "abc|2026-W09", "abc|2026-W08", "xyz|2026-W09", "xyz|2025-W10", "a|b|2026-W10",
                          "no-bar"}) {
    // "{}" would not read as a forecast, yet rows of the kept weeks survive with it: pruning goes
    // by the key, not the content.
    box->put(storage::BoxKey(key), storage::Value(std::string("{}")));
  }
  // An integer key cannot name a chart and week, so pruning passes over it.
  box->put(storage::BoxKey(std::uint32_t{7}), storage::Value(std::string("{}")));
  EXPECT_EQ(store.prune(WeekWindow::containing(DateTime(2026, 3, 5))), 2u);
  std::vector<std::string> left;
  for (const storage::BoxKey& key : box->keys()) left.push_back(key.isText() ? key.text() : "#int");
  std::sort(left.begin(), left.end());
  // In byte order the bar comes after the letters, so "abc|..." sorts before "a|b|...".
  EXPECT_EQ(left, (std::vector<std::string>{"#int", "abc|2026-W09", "abc|2026-W10", "a|b|2026-W10", "no-bar",
                                            "xyz|2026-W09"}));
  // Across a year's end the week before is the old year's last week.
  box->put(storage::BoxKey("abc|2025-W52"), storage::Value(std::string("{}")));
  box->put(storage::BoxKey("abc|2025-W51"), storage::Value(std::string("{}")));
  // 29 December 2025 is the Monday of 2026-W01. Taking one from the week number would give a W00
  // that does not exist, so the week before has to be found by date.
  store.prune(WeekWindow::containing(DateTime(2025, 12, 29)));  // 2026-W01
  EXPECT_TRUE(box->containsKey(storage::BoxKey("abc|2025-W52")));
  EXPECT_FALSE(box->containsKey(storage::BoxKey("abc|2025-W51")));
}

TEST(WeeklyForecastStore, FailuresAreLoggedNotThrown) {
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(kWeeklyForecastBoxName);
  std::vector<std::string> log;
  const WeeklyForecastStore store(box, [&](const std::string& line) { log.push_back(line); });
  // Closed only after the store was built, so the failures arise inside save, prune and find.
  box->close();
  EXPECT_NO_THROW(store.save(sampleForecast()));
  // A failed prune reports 0 removed, the same answer as when there was nothing to remove; only
  // the log tells them apart.
  EXPECT_EQ(store.prune(WeekWindow::containing(DateTime(2026, 3, 5))), 0u);
  EXPECT_FALSE(store.find("abc", WeekWindow::containing(DateTime(2026, 3, 5))).has_value());
  // One line per failed call, in the order of the calls.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].starts_with("WeeklyForecastStore.save failed")) << log[0];
  EXPECT_TRUE(log[1].starts_with("WeeklyForecastStore.prune failed")) << log[1];
}
