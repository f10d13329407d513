/*
 * Pins down how a generated report becomes JSON text, is read back, is kept in a box and has its
 * timing factors grouped. Two builders supply the data: a minimal report, and a full one derived
 * from it that sets the optional parts too. The serialisation tests compare exact text, then feed
 * altered copies of the full JSON to the reader, which answers with a report, with nothing, or
 * with ReportFormatError. The store tests put the same reports through an in-memory box and
 * capture log lines in a vector, because the store reports trouble there and not by throwing. The
 * last test needs no report and works on bare paragraphs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "features/reports/generated_report_store.h"
#include "features/reports/report_records.h"
#include "storage/memory_box.h"

namespace tarvano::reports {
namespace {

// Leaves birth, summary, timeline, variants, disclaimer and versions at their defaults, so tests
// that use it also fix what those defaults look like. Its store key is "k1|career", since the id
// "r1" plays no part in the key.
GeneratedReport minimalReport() {
  GeneratedReport r;
  r.id = "r1";
  r.type = ReportType::career;
  r.kundaliId = "k1";
  r.generatedAt = DateTime::utc(2026, 3, 2, 10);
  r.sections = {ReportSection{"overview", {ReportParagraph{"report_overview_career_strong"}}}};
  return r;
}

// Starts from the minimal report, so id "r1", kundaliId "k1" and the "overview" section carry
// over. The changed type moves its store key to "k1|love_marriage". Several tests index into this
// data, such as sections[1] and timeline[0], so reordering it breaks them.
GeneratedReport fullReport() {
  GeneratedReport r = minimalReport();
  r.type = ReportType::loveMarriage;
  // The count is 2026-03-02 10:00:00 UTC plus 123456 microseconds, the minimal report's instant
  // with a fraction added. Being a local time, its text carries no fixed hour that a test could
  // spell out, so the expectations look at the fraction or compare with toIso8601String.
  r.generatedAt = DateTime::fromMicrosecondsSinceEpoch(1'772'445'600'123'456);  // local, with microseconds
  r.birth = BirthSnapshot{"Asha", "05/01/1990", "10:00 AM", "New Delhi, India", "Aquarius", "Cancer", "Sagittarius",
                          "Pushya", "Pada 2"};
  r.summary = {ReportMetric{"report_axis_relationship_potential", PredictionStrength::strong,
                            PredictionConfidence::moderate}};
  // Becomes sections[1], after the inherited "overview". It fills paragraphs, metrics and
  // rankings, whereas "overview" has paragraphs alone, so one report shows a section both with and
  // without the optional lists.
  r.sections.push_back(ReportSection{
      "love_marriage_route",
      {ReportParagraph{"report_rule_x_v2", {{"lord", "Venus"}, {"house", "7th"}}, "x"}},
      {ReportMetric{"report_axis_marriage_stability", PredictionStrength::veryWeak, PredictionConfidence::veryStrong}},
      {ReportRanking{"career_field_law", PredictionStrength::veryStrong}}});
  // The entry's challenging list is deliberately left unset here; the JSON test expects it to
  // appear as an empty array all the same.
  ReportTimelineEntry w;
  w.start = DateTime::utc(2026, 3, 2);
  w.end = DateTime::utc(2026, 9, 1, 12, 30);
  w.domain = ReportDomain::marriage;
  w.category = "marriage";
  w.strength = PredictionStrength::strong;
  w.confidence = PredictionConfidence::strong;
  w.supporting = {ReportParagraph{"report_activation_dasha_lord", {{"planet", "Venus"}, {"level", "maha"}}}};
  w.interpretation = ReportParagraph{"report_timing_marriage_strong", {{"planet", "Venus"}}};
  r.timeline = {w};
  // The reader does not match these entries against the paragraphs: "y" has no paragraph, and
  // dropping the whole map still gives a report.
  r.variants = {{"x", 2}, {"y", 1}};
  r.disclaimer = "report_health_disclaimer";
  r.omittedWindows = 3;
  return r;
}

TEST(GeneratedReport, CompactTextOfAMinimalReport) {
  // The comparison is on exact text, so key order and the absence of spaces count. Empty birth
  // fields, the empty summary, timeline and variants are written out, while a section's empty
  // metrics and rankings, and a paragraph's missing args and rule, are left out. The versions come
  // from the defaults, so raising one means changing this text and the "one version missing" case
  // below.
  EXPECT_EQ(minimalReport().toJsonText(),
            R"({"id":"r1","type":"career","kundaliId":"k1","generatedAt":"2026-03-02T10:00:00.000Z",)"
            R"("versions":{"engine":"1.0","rules":"1.0","templates":"1.1"},)"
            R"("birth":{"name":"","dob":"","tob":"","place":"","ascendant":"","moon":"","sun":"","nakshatra":"","pada":""},)"
            R"("summary":[],"sections":[{"id":"overview","paragraphs":[{"key":"report_overview_career_strong"}]}],)"
            R"("timeline":[],"variants":{}})");
}

TEST(GeneratedReport, OptionalKeysAreWrittenOnlyWhenSet) {
  const Json json = fullReport().toJson();
  EXPECT_EQ(json["disclaimer"], "report_health_disclaimer");
  EXPECT_EQ(json["omittedWindows"], 3);
  EXPECT_EQ(json["type"], "love_marriage");
  // The expected text is computed and not spelled out, because the hour of a local time depends on
  // the machine's time zone.
  EXPECT_EQ(json["generatedAt"], fullReport().generatedAt.toIso8601String());
  // A local time ends straight after its fraction with no "Z", and keeps all six digits when the
  // microseconds are not zero. UTC times, as in the window start below, end in ".000Z".
  EXPECT_TRUE(json["generatedAt"].get<std::string>().ends_with(".123456"));
  const Json& section = json["sections"][1];
  // The args keep the order they were given in, "lord" before "house"; sorting them by name would
  // change the stored text and fail here.
  EXPECT_EQ(section["paragraphs"][0].dump(), R"({"key":"report_rule_x_v2","args":{"lord":"Venus","house":"7th"},"rule":"x"})");
  EXPECT_EQ(section["rankings"][0].dump(), R"({"label":"career_field_law","strength":"veryStrong"})");
  EXPECT_EQ(json["timeline"][0]["start"], "2026-03-02T00:00:00.000Z");
  EXPECT_EQ(json["timeline"][0]["domain"], "marriage");
  // An empty challenging list is still written, unlike a section's empty metrics or rankings.
  EXPECT_EQ(json["timeline"][0]["challenging"], Json::array());
  const Json minimal = minimalReport().toJson();
  // No disclaimer and a count of zero omitted windows are expressed by leaving the key out, which
  // the reader turns back into the same values.
  EXPECT_FALSE(minimal.contains("disclaimer"));
  EXPECT_FALSE(minimal.contains("omittedWindows"));
  EXPECT_FALSE(minimal["sections"][0].contains("metrics"));
  EXPECT_FALSE(minimal["sections"][0].contains("rankings"));
}

TEST(GeneratedReport, ReadsBackEqual) {
  for (const auto& report : {minimalReport(), fullReport()}) {
    // Goes through text and not just the Json value, so the microseconds, the local or UTC form
    // and the order of lists must survive printing and parsing for the equality to hold.
    const auto back = GeneratedReport::fromJson(Json::parse(report.toJsonText()));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, report);
  }
  const auto minimal = GeneratedReport::fromJson(minimalReport().toJson());
  EXPECT_FALSE(minimal->disclaimer);
  EXPECT_EQ(minimal->omittedWindows, 0);
}

// How the reader takes each deviation from a well-formed document.
TEST(GeneratedReport, ReaderIsTolerantOfMissingKeysAndStrictAboutWrongKinds) {
  // report means a usable result, perhaps with defaults filled in; none means an empty optional,
  // given when the type is missing or not a known id; unreadable means ReportFormatError.
  enum class Outcome { report, none, unreadable };
  struct Case {
    std::string name;
    std::function<void(Json&)> edit;
    Outcome outcome;
    // Left empty for the none and unreadable cases, which have no report to look at; the loop
    // tests it before calling.
    std::function<void(const GeneratedReport&)> check = {};
  };
  // Picks the full report's second section, the one with paragraphs, metrics and rankings. The
  // edits that use this helper or the next capture it by reference, so both must be declared
  // before the table and outlive it.
  const auto section = [](Json& j) -> Json& { return j["sections"][1]; };
  const auto window = [](Json& j) -> Json& { return j["timeline"][0]; };
  // A missing key mostly yields a default, and a value of the wrong kind throws. Dates differ by
  // place: an unparsable generatedAt falls back to the epoch, but a window's start or end must be
  // present and parse. Numbers with a fraction are cut towards zero, so 2.9 becomes 2 and -1.5
  // becomes -1, and a negative omittedWindows becomes 0.
  const std::vector<Case> cases = {
      {"no type", [](Json& j) { j.erase("type"); }, Outcome::none},
      {"value name as type", [](Json& j) { j["type"] = "loveMarriage"; }, Outcome::none},
      {"empty type", [](Json& j) { j["type"] = ""; }, Outcome::none},
      {"numeric type", [](Json& j) { j["type"] = 3; }, Outcome::unreadable},
      {"no id or kundaliId", [](Json& j) { j.erase("id"); j.erase("kundaliId"); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.id, ""); EXPECT_EQ(r.kundaliId, ""); }},
      {"no generatedAt", [](Json& j) { j.erase("generatedAt"); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.generatedAt.microsecondsSinceEpoch(), 0); }},
      {"unparsable generatedAt", [](Json& j) { j["generatedAt"] = "yesterday"; }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.generatedAt.microsecondsSinceEpoch(), 0); }},
      {"numeric generatedAt", [](Json& j) { j["generatedAt"] = 5; }, Outcome::unreadable},
      {"no versions", [](Json& j) { j.erase("versions"); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.versions, (ReportVersions{"0", "0", "0"})); }},
      {"one version missing", [](Json& j) { j["versions"].erase("rules"); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.versions, (ReportVersions{"1.0", "0", "1.1"})); }},
      {"no birth", [](Json& j) { j.erase("birth"); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.birth, BirthSnapshot{}); }},
      {"no lists", [](Json& j) { j.erase("summary"); j.erase("sections"); j.erase("timeline"); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_TRUE(r.summary.empty() && r.sections.empty() && r.timeline.empty()); }},
      {"summary not a list", [](Json& j) { j["summary"] = Json::object(); }, Outcome::unreadable},
      {"section that is not an object", [](Json& j) { j["sections"].push_back("x"); }, Outcome::unreadable},
      {"section without lists", [&](Json& j) { section(j).erase("paragraphs"); section(j).erase("metrics"); },
       Outcome::report, [](const GeneratedReport& r) { EXPECT_TRUE(r.sections[1].paragraphs.empty() && r.sections[1].metrics.empty()); }},
      {"variants truncated", [](Json& j) { j["variants"] = {{"x", 2.9}, {"y", -1.5}}; }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.variants, (std::map<std::string, int>{{"x", 2}, {"y", -1}})); }},
      {"variant as text", [](Json& j) { j["variants"]["x"] = "2"; }, Outcome::unreadable},
      {"no variants", [](Json& j) { j.erase("variants"); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_TRUE(r.variants.empty()); }},
      {"omittedWindows truncated", [](Json& j) { j["omittedWindows"] = 2.7; }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.omittedWindows, 2); }},
      {"negative omittedWindows", [](Json& j) { j["omittedWindows"] = -2; }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.omittedWindows, 0); }},
      {"numeric disclaimer", [](Json& j) { j["disclaimer"] = 1; }, Outcome::unreadable},
      {"metric defaults", [](Json& j) { j["summary"][0] = Json::object(); }, Outcome::report,
       [](const GeneratedReport& r) {
         // An absent strength reads as moderate and an absent confidence as low. A text that names
         // no known value, such as "high", is not given these defaults but throws, as the next two
         // cases show.
         EXPECT_EQ(r.summary[0], (ReportMetric{"", PredictionStrength::moderate, PredictionConfidence::low}));
       }},
      {"unknown strength", [](Json& j) { j["summary"][0]["strength"] = "high"; }, Outcome::unreadable},
      {"unknown confidence", [&](Json& j) { window(j)["confidence"] = "certain"; }, Outcome::unreadable},
      {"numeric label", [](Json& j) { j["summary"][0]["label"] = 7; }, Outcome::unreadable},
      {"paragraph args turned to text", [&](Json& j) { section(j)["paragraphs"][0]["args"] = {{"n", 3}, {"b", true}}; },
       Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.sections[1].paragraphs[0].args, (ReportArgs{{"n", "3"}, {"b", "true"}})); }},
      {"paragraph without key or rule", [&](Json& j) { section(j)["paragraphs"][0] = Json::object(); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_EQ(r.sections[1].paragraphs[0], ReportParagraph{}); }},
      {"window without interpretation", [&](Json& j) { window(j).erase("interpretation"); window(j).erase("category"); },
       Outcome::report,
       [](const GeneratedReport& r) {
         EXPECT_EQ(r.timeline[0].interpretation, ReportParagraph{});
         EXPECT_EQ(r.timeline[0].category, "");
       }},
      {"window without start", [&](Json& j) { window(j).erase("start"); }, Outcome::unreadable},
      {"window with a numeric end", [&](Json& j) { window(j)["end"] = 0; }, Outcome::unreadable},
      {"window with an unparsable end", [&](Json& j) { window(j)["end"] = "soon"; }, Outcome::unreadable},
      {"window with an unknown domain", [&](Json& j) { window(j)["domain"] = "loveMarriage"; }, Outcome::unreadable},
      {"window without domain", [&](Json& j) { window(j).erase("domain"); }, Outcome::unreadable},
      {"window without supporting", [&](Json& j) { window(j).erase("supporting"); }, Outcome::report,
       [](const GeneratedReport& r) { EXPECT_TRUE(r.timeline[0].supporting.empty()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each case, so one edit cannot leak into the next.
    Json json = fullReport().toJson();
    c.edit(json);
    switch (c.outcome) {
      case Outcome::unreadable:
        EXPECT_THROW(GeneratedReport::fromJson(json), ReportFormatError);
        break;
      case Outcome::none:
        EXPECT_FALSE(GeneratedReport::fromJson(json));
        break;
      case Outcome::report: {
        const auto report = GeneratedReport::fromJson(json);
        ASSERT_TRUE(report);
        if (c.check) c.check(*report);
        break;
      }
    }
  }
  // A document that is not an object throws; it is not treated like an object with no type, which
  // gives an empty optional.
  EXPECT_THROW(GeneratedReport::fromJson(Json::array()), ReportFormatError);
}

TEST(GeneratedReportStore, KeysSavesAndFinds) {
  // The key joins the chart id and the type's id with "|", so a chart holds one report per type
  // and a later save replaces the earlier one. An empty chart id is accepted and gives "|career".
  EXPECT_EQ(GeneratedReportStore::keyFor("abc", ReportType::career), "abc|career");
  EXPECT_EQ(GeneratedReportStore::keyFor("", ReportType::career), "|career");
  EXPECT_EQ(GeneratedReportStore::keyFor("k", ReportType::nextTwelveMonths), "k|next_12_months");
  auto box = storage::makeMemoryBox(kGeneratedReportsBoxName, storage::BoxKind::text());
  std::vector<std::string> log;
  // The callback writes to log by reference, so log is declared first and outlives the store.
  GeneratedReportStore store(box, [&](const std::string& line) { log.push_back(line); });
  EXPECT_FALSE(store.find("k1", ReportType::loveMarriage));
  store.save(fullReport());
  // The box row is the compact JSON text itself, with nothing wrapped around it.
  EXPECT_EQ(box->get(storage::BoxKey("k1|love_marriage")).as<std::string>(), fullReport().toJsonText());
  const auto found = store.find("k1", ReportType::loveMarriage);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, fullReport());
  EXPECT_FALSE(store.find("k1", ReportType::career));
  EXPECT_TRUE(log.empty());
}

TEST(GeneratedReportStore, UnreadableRowsAreDroppedAndLogged) {
  auto box = storage::makeMemoryBox(kGeneratedReportsBoxName);
  std::vector<std::string> log;
  GeneratedReportStore store(box, [&](const std::string& line) { log.push_back(line); });
  Json json = fullReport().toJson();
  json["summary"][0]["strength"] = "high";
  // These rows are put straight into the box, since save would write only well-formed text. They
  // are, in turn, an unknown strength, broken JSON, JSON that is not an object, and a value that
  // is not text.
  box->put(storage::BoxKey("k1|love_marriage"), storage::Value(json.dump()));
  box->put(storage::BoxKey("k1|career"), storage::Value("{not json"));
  box->put(storage::BoxKey("k1|job"), storage::Value("[1,2]"));
  box->put(storage::BoxKey("k1|health"), storage::Value(std::int64_t{4}));
  for (auto type : {ReportType::loveMarriage, ReportType::career, ReportType::job, ReportType::health}) {
    EXPECT_FALSE(store.find("k1", type)) << id(type);
  }
  // Four lookups come back empty but two lines are logged, so some unusable rows count as absent
  // without a message.
  ASSERT_EQ(log.size(), 2u);
  for (const auto& line : log) EXPECT_TRUE(line.starts_with("GeneratedReportStore: dropping unreadable row — ")) << line;
  // The row stays until a save of the same chart and kind replaces it.
  EXPECT_TRUE(box->containsKey(storage::BoxKey("k1|love_marriage")));
  store.save(fullReport());
  EXPECT_TRUE(store.find("k1", ReportType::loveMarriage));
}

TEST(GeneratedReportStore, AFailedSaveIsLoggedAndKeepsTheOldRow) {
  auto box = storage::makeMemoryBox(kGeneratedReportsBoxName);
  std::vector<std::string> log;
  GeneratedReportStore store(box, [&](const std::string& line) { log.push_back(line); });
  store.save(minimalReport());
  GeneratedReport bad = minimalReport();
  bad.birth.name = "\xff\xfe";  // not UTF-8: no JSON text
  // The bad report shares the key "k1|career" with the good one. Turning it into text fails, and
  // save must log that and return with the earlier row untouched.
  store.save(bad);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("GeneratedReportStore.save failed")) << log[0];
  EXPECT_EQ(store.find("k1", ReportType::career), minimalReport());
  box->close();
  // With the box closed, save still does not throw but adds a second line, and find gives an empty
  // optional. The log is counted before find runs, so this test says nothing on whether find logs
  // too.
  store.save(minimalReport());
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FALSE(store.find("k1", ReportType::career));
}

// Groups stand in the order their planet first appears, so Saturn leads although its paragraphs
// are scattered through the input.
TEST(GroupReportFactors, OneGroupPerPlanetWithRolesInOrder) {
  const ReportParagraph sMaha{"report_activation_dasha_lord", {{"planet", "Saturn"}, {"level", "maha"}, {"house", "10th"}}};
  const ReportParagraph sAntar{"report_activation_dasha_lord", {{"planet", "Saturn"}, {"level", "antar"}, {"house", "10th"}}};
  const ReportParagraph jTransit{"report_activation_transit_house", {{"planet", "Jupiter"}, {"house", "10th"}}};
  const ReportParagraph sPratyantar{"report_activation_dasha_karaka", {{"planet", "Saturn"}, {"level", "pratyantar"}}};
  const ReportParagraph sTransit{"report_activation_transit_house", {{"planet", "Saturn"}, {"house", "4th"}}};
  const ReportParagraph bare{"report_other"};
  // The maha paragraph comes after the antar and pratyantar ones, so the expected role order
  // cannot come from the input order.
  const auto groups = groupReportFactors({sPratyantar, sAntar, jTransit, sMaha, sTransit, bare});
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].planet, "Saturn");
  EXPECT_EQ(groups[0].roles, (std::vector<ReportFactorRole>{ReportFactorRole::maha, ReportFactorRole::antar,
                                                            ReportFactorRole::pratyantar, ReportFactorRole::transit}));
  // sMaha differs from sAntar in its level alone, so it adds the maha role but no second
  // paragraph; the earlier sAntar stands for both. The rest keep their input order, not the order
  // of the roles.
  EXPECT_EQ(groups[0].paragraphs, (std::vector<ReportParagraph>{sPratyantar, sAntar, sTransit}));
  EXPECT_EQ(groups[1].planet, "Jupiter");
  EXPECT_EQ(groups[1].roles, std::vector<ReportFactorRole>{ReportFactorRole::transit});
  // A paragraph with no planet argument is kept, in a group with an empty planet name and no
  // roles.
  EXPECT_EQ(groups[2].planet, "");
  EXPECT_TRUE(groups[2].roles.empty());
  EXPECT_EQ(groups[2].paragraphs, std::vector<ReportParagraph>{bare});
}

}  // namespace
}  // namespace tarvano::reports
