/*
 * Checks the prompt texts, request bodies and report markers of the chat, all built from one
 * hand-written chart, one set of transits and one fixed time. Long prompts are compared whole with
 * stored golden files, while shorter blocks are searched for the lines that must or must not
 * appear. The fixtures hold entries that should be left out, such as a sixth period and bodies
 * outside the nine grahas. A change to a fixture therefore alters the golden texts too, and these
 * have to be written anew.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "features/ai_chat/ai_prompts.h"
#include "features/ai_chat/report_sections.h"
#include "features/transits/transit_timeline.h"
#include "sandbox.h"

namespace tarvano::ai_chat {
namespace {

// A small summary written out by hand, so every line of the prompts is
// known.
KundaliData fixture() {
  KundaliData k;
  k.name = "Asha";
  k.birthDatetime = "05/01/1990 10:00 AM";
  k.birthPlace = "New Delhi";
  k.lagna = "Aquarius";
  k.moonSign = "Scorpio";
  k.sunSign = "Sagittarius";
  // Signs count from Aries as 1. The house of each planet below follows from this number: the Sun
  // in sign 9 is in house 11 when sign 11 is house 1.
  k.lagnaSignNumber = 11;
  k.moonSignNumber = 8;
  k.planets = Json::parse(R"([
    {"name":"Ascendant","sign":"Aquarius","house":1,"nakshatra":"Shatabhisha","pada":"Pada 2","is_retrograde":false,
     "is_exalted":false,"is_debilitated":false,"is_combust":false,"nakshatra_lord":"Rahu","position":"12:30:00"},
    {"name":"Sun","sign":"Sagittarius","house":11,"nakshatra":"Purva Ashadha","pada":"Pada 1","is_retrograde":false,
     "is_exalted":false,"is_debilitated":false,"is_combust":false,"nakshatra_lord":"Venus","position":"20:46:00"},
    {"name":"Moon","sign":"Scorpio","house":10,"nakshatra":"Anuradha","pada":"Pada 3","is_retrograde":false,
     "is_exalted":false,"is_debilitated":true,"is_combust":false,"nakshatra_lord":"Saturn","position":"10:11:12"},
    {"name":"Mercury","sign":"Sagittarius","house":11,"nakshatra":"Mula","pada":"Pada 4","is_retrograde":true,
     "is_exalted":false,"is_debilitated":false,"is_combust":true,"nakshatra_lord":"Ketu","position":"11:00:00"},
    {"name":"Jupiter","sign":"Gemini","house":5,"nakshatra":"Punarvasu","pada":"Pada 1","is_retrograde":true,
     "is_exalted":false,"is_debilitated":false,"is_combust":false,"nakshatra_lord":"Jupiter","position":"10:00:00"}
  ])");
  for (int n = 1; n <= 12; ++n) {
    // Walks the signs from the lagna, sign 11, and wraps after 12: house 1 gives 10 % 12 + 1 = 11,
    // house 2 gives 12 and house 3 gives 1. The 2 is taken off because both house and sign count
    // from one.
    const int s = (11 + n - 2) % 12 + 1;
    k.houses.push_back(Json{{"num", n}, {"sign", signNameOf(s)}, {"sign_number", s}, {"lord_id", signLordOf(s)},
                            {"planets", Json::array()}});
  }
  // The sequence has six periods, one more than the summary prints, so a test can see the Sun's
  // period left out.
  k.dashas = Json::parse(R"({
    "mahadasha":{"planet":"Jupiter","start":"2016-02-10","end":"2032-02-10"},
    "antardasha":{"planet":"Mercury","start":"2025-01-01","end":"2027-04-08"},
    "antardashaSequence":[
      {"planet":"Jupiter","start":"2016-02-10","end":"2018-03-30"},
      {"planet":"Saturn","start":"2018-03-30","end":"2020-10-11"},
      {"planet":"Mercury","start":"2020-10-11","end":"2023-01-16"},
      {"planet":"Ketu","start":"2023-01-16","end":"2023-12-23"},
      {"planet":"Venus","start":"2023-12-23","end":"2026-08-23"},
      {"planet":"Sun","start":"2026-08-23","end":"2027-06-11"}],
    "upcomingMahadashas":[{"planet":"Saturn","start":"2032-02-10","end":"2051-02-10"}],
    "nextMahadashaAntardashas":[]
  })");
  return k;
}

// Saturn's row uses the keys zodiacSign and isRetrograde where the others have sign and
// is_retrograde, and its nakshatra is empty, so both spellings and the missing part are covered.
// The Ascendant and Uranus are there to be filtered out.
const Json kGochar = Json::parse(R"([
  {"name":"Ascendant","sign":"Leo","sign_number":5,"nakshatra":"Magha","is_retrograde":false},
  {"name":"Sun","sign":"Aquarius","sign_number":11,"nakshatra":"Shatabhisha","is_retrograde":false},
  {"name":"Saturn","zodiacSign":"Pisces","sign_number":12,"nakshatra":"","isRetrograde":true},
  {"name":"Uranus","sign":"Taurus","sign_number":2,"nakshatra":"Krittika","is_retrograde":false}
])");

transits::TransitTimeline timeline() {
  using transits::TransitBody;
  transits::TransitTimeline t;
  // Has to be set before the start signs below, which dereference it.
  t.start = DateTime::utc(2026, 3, 2);
  t.end = DateTime::utc(2031, 3, 2);
  // The last two numbers are the houses counted from the lagna, sign 11, and from the Moon, sign
  // 8. Jupiter in sign 3 is thus in house 5 and house 8. They are typed in by hand, so a change of
  // lagna or Moon in fixture() means working them out again.
  t.startSigns[TransitBody::jupiter] = {TransitBody::jupiter, 3, "Gemini", *t.start, false, 5, 8};
  t.startSigns[TransitBody::saturn] = {TransitBody::saturn, 12, "Pisces", *t.start, false, 2, 5};
  t.ingresses.push_back({TransitBody::jupiter, 4, "Cancer", DateTime::utc(2026, 6, 2, 3), false, 6, 9});
  t.ingresses.push_back({TransitBody::saturn, 12, "Pisces", DateTime::utc(2027, 10, 20), true, 2, 5});
  t.sadheSati.push_back({DateTime::utc(2029, 1, 1), DateTime::utc(2031, 3, 2), "Sadhe Sati (rising)"});
  // Houses 7 and 10 both belong to the four used when no house is named, 5, 7, 10 and 11.
  t.doubleTransitFromLagna.push_back(
      {7, {{DateTime::utc(2026, 6, 2), DateTime::utc(2027, 6, 1), "Jupiter in Cancer, Saturn in Pisces"}}});
  t.doubleTransitFromLagna.push_back(
      {10, {{DateTime::utc(2028, 1, 5), DateTime::utc(2028, 9, 9), "Jupiter in Leo, Saturn in Aries"}}});
  return t;
}

// 20:00 UTC: the IST date is already the next day.
const DateTime kNow = DateTime::utc(2026, 3, 2, 20, 0);

// Points into the source tree, so an update run rewrites the stored texts themselves.
std::string goldenPath(const std::string& name) { return test::sourceDir() + "/tests/fixtures/ai_chat/" + name; }

// Compares with the stored text; TARVANO_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const std::string& name, const std::string& actual) {
  // Any value switches this on, even 0, since it is only tested for being set. Nothing is compared
  // in such a run, so the tests need a second run without the variable to check anything.
  if (std::getenv("TARVANO_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath(name), std::ios::binary) << actual;
    return;
  }
  // Binary mode on reading and writing keeps line ends as they are, so the comparison is exact to
  // the byte.
  std::ifstream in(goldenPath(name), std::ios::binary);
  // A failed ASSERT leaves this helper only; the calling test goes on with its next golden file.
  ASSERT_TRUE(in) << "missing golden file " << name;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << name;
}

TEST(AiPrompts, AnswerPromptsMatchTheirGoldenTexts) {
  const KundaliData k = fixture();
  const transits::TransitTimeline t = timeline();
  // The timeline is passed by address, so t has to outlive the inputs.
  const PromptInputs timed{k, kGochar, &t, kNow};
  expectGolden("answer_timing.txt", answerSystemPrompt(timed, "1. [career] Saturn in the tenth gives late rise.",
                                                       "When will I get a promotion?", "hindi"));
  const Json none = Json::array();
  // The opposite of the timed inputs: no transits, a null timeline and no passages, to show the
  // prompt without its optional parts.
  const PromptInputs plain{k, none, nullptr, kNow};
  expectGolden("answer_plain.txt", answerSystemPrompt(plain, "", "Tell me about my children", "english"));
  expectGolden("remedies.txt", remediesSystemPrompt(timed, "How is my career?", "Your career rises.", "english"));
}

TEST(AiPrompts, ReportSectionPromptsMatchTheirGoldenTexts) {
  const KundaliData k = fixture();
  const transits::TransitTimeline t = timeline();
  const Json none = Json::array();
  const PromptInputs in{k, none, &t, kNow};
  expectGolden("report_shared.txt", reportSharedSystemBlock(in, "English"));
  // The index counts from zero but the file name from one: index 5 is section 6.
  expectGolden("report_section_6.txt", reportSectionSystemBlock(in, 5, "1. [wealth] Jupiter in the second."));
  // Sections without houses take the windows of 5, 7, 10 and 11.
  expectGolden("report_section_4.txt", reportSectionSystemBlock(in, 3, ""));
  // Without a timeline the shared block ends with the chart block.
  const PromptInputs bare{k, none, nullptr, kNow};
  const std::string shared = reportSharedSystemBlock(bare, "English");
  const std::string chart = chartSummaryBlock(k, ChartBlockForm::report);
  // Takes the last chart.size() + 1 characters, the chart block and its line break, so anything
  // added after the chart fails here.
  EXPECT_EQ(shared.substr(shared.size() - chart.size() - 1), chart + "\n");
  // The heading with its two line breaks is 23 characters long. Finding it at the very start shows
  // that no transit text comes before it.
  EXPECT_EQ(reportSectionSystemBlock(bare, 3, "").substr(0, 23), "\nRULES FROM THE BOOKS:\n");
}

TEST(AiPrompts, BlocksFollowTheirRules) {
  KundaliData k = fixture();
  const Json none = Json::array();
  // The antardasha sequence shows five of its periods.
  const std::string dashas = dashaSummary(k.dashas);
  // Venus is the fifth period and the last one shown; the Sun is the sixth.
  EXPECT_NE(dashas.find("  Venus: 2023-12-23 to 2026-08-23"), std::string::npos);
  EXPECT_EQ(dashas.find("  Sun: 2026-08-23"), std::string::npos);
  // With no periods at all there is one line, while periods with an unknown planet give both lines
  // and no dates.
  EXPECT_EQ(dashaSummary(Json::object()), "Mahadasha: Unknown");
  EXPECT_EQ(dashaSummary(Json::parse(R"({"mahadasha":{"planet":"Unknown"},"antardasha":{"planet":"Unknown"}})")),
            "Mahadasha: Unknown\nAntardasha: Unknown");
  // A lagna or Moon of 0 gives gochar lines without houses; bodies other
  // than the nine grahas never show.
  k.moonSignNumber = 0;
  // Only the Moon's number was cleared and the lagna is still 11, so one missing number is enough
  // to drop both houses.
  const std::string gochar = gocharSection({k, kGochar, nullptr, kNow});
  EXPECT_NE(gochar.find("  Sun: Aquarius | Nakshatra Shatabhisha\n"), std::string::npos);
  // With an empty nakshatra the line has no nakshatra part at all, not a bare label.
  EXPECT_NE(gochar.find("  Saturn: Pisces (Retrograde)\n"), std::string::npos);
  EXPECT_EQ(gochar.find("Uranus"), std::string::npos);
  EXPECT_EQ(gochar.find("Ascendant"), std::string::npos);
  // When no graha is left the whole section is empty, its heading included.
  EXPECT_EQ(gocharSection({k, Json::parse(R"([{"name":"Pluto","sign":"Aries"}])"), nullptr, kNow}), "");
  // No timeline: no forward transits, two paragraphs.
  const std::string plain = answerSystemPrompt({k, none, nullptr, kNow}, "", "Tell me about my children", "english");
  EXPECT_EQ(plain.find("FORWARD TRANSITS"), std::string::npos);
  EXPECT_NE(plain.find("EXACTLY 2 short paragraphs"), std::string::npos);
  // Empty passages leave the heading in place with a blank line below it.
  EXPECT_NE(plain.find("\nRULES FROM THE BOOKS:\n\n\nHOUSE MAPPING"), std::string::npos);
  // The IST day turns at 18:30 UTC.
  EXPECT_NE(todaySection(DateTime::utc(2026, 3, 2, 18, 29)).find("Monday, March 2, 2026 (IST)"), std::string::npos);
  // IST is UTC plus 5:30, so 18:29 is 23:59 on Monday and 18:30 is midnight on Tuesday.
  EXPECT_NE(todaySection(DateTime::utc(2026, 3, 2, 18, 30)).find("Tuesday, March 3, 2026 (IST)"), std::string::npos);
}

TEST(AiPrompts, Classifiers) {
  struct Case {
    const char* question;
    std::vector<int> houses;
  };
  // Keywords match anywhere in the text, also inside longer words, so a new short keyword can
  // change the houses of unrelated questions. The houses come out in ascending order without
  // repeats, and a question without a match gets 5, 7, 10 and 11.
  const Case cases[] = {
      {"How are the stars?", {5, 7, 10, 11}},
      {"career", {4, 6, 10}},  // "car" inside "career"
      {"Again?", {2, 11}},     // "gain"
      {"the showcase", {6}},   // "case" inside a longer word
      {"When will I marry my partner?", {5, 7}},
      {"Will I settle abroad for my job?", {6, 9, 10, 12}},
  };
  for (const Case& c : cases) EXPECT_EQ(timingHousesFor(c.question), c.houses) << c.question;

  EXPECT_TRUE(isReportRequest("Tell me about myself — generate detailed report"));
  EXPECT_TRUE(isReportRequest("GIVE ME A FULL ANALYSIS"));
  EXPECT_FALSE(isReportRequest("How is my career?"));
  // Here "kab" stands between blanks within a sentence; the bare word below does not count as a
  // timing question.
  EXPECT_TRUE(isTimingQuestion("Shaadi kab hogi? kab "));
  EXPECT_TRUE(isTimingQuestion("Will I go abroad?"));
  EXPECT_FALSE(isTimingQuestion("kab"));
  EXPECT_FALSE(isTimingQuestion("How is my health?"));
  // The question's wording sets how many passages are asked for: work gets 14 and children 8.
  EXPECT_EQ(passageCountFor("what does my work life look like"), 14);
  EXPECT_EQ(passageCountFor("what about my children"), 8);
}

TEST(AiPrompts, MessagesAndBodies) {
  std::vector<ChatMessage> history;
  // Eight turns, m0 to m7, the even ones from the user.
  for (int i = 0; i < 8; ++i) history.emplace_back("m" + std::to_string(i), i % 2 ? "assistant" : "user", DateTime());
  const Json first = answerMessages({}, "Q", nullptr);
  EXPECT_EQ(first.dump(), R"([{"role":"user","content":"Q"}])");
  const std::string partial = "Half an ans";
  const Json later = answerMessages(history, "Q", &partial);
  // The last six turns, m2 to m7, take places 0 to 5, the question 6, the partial answer 7 and the
  // request to continue 8. Starting at m2 also keeps a user turn first.
  ASSERT_EQ(later.size(), 9u);
  EXPECT_EQ(later[0]["content"], "m2");
  EXPECT_EQ(later[7]["content"], partial);
  EXPECT_EQ(later[8]["content"], kContinueRequest);
  EXPECT_EQ(requestBody(400, "S", first).dump(),
            R"({"max_tokens":400,"stream":true,"system":"S","messages":[{"role":"user","content":"Q"}]})");
  // The first block alone carries the cache mark, so text that differs from section to section
  // belongs in the second, where it leaves the marked part unchanged.
  EXPECT_EQ(reportSystem("A", "B").dump(),
            R"([{"type":"text","text":"A","cache_control":{"type":"ephemeral"}},{"type":"text","text":"B"}])");
  EXPECT_EQ(reportMessages(0)[0]["content"],
            "Write the PERSONALITY & ASCENDANT ANALYSIS section of my detailed kundali report.");
}

TEST(ReportSections, MarkersAndFixedLines) {
  ASSERT_EQ(reportSections().size(), 13u);
  // The houses are printed in the order they are stored, 10 before 6, not sorted. A hex escape
  // takes in every hex digit that follows it, so text starting with A to F right after \x01 would
  // need the literal split.
  EXPECT_EQ(sectionStartMarker("CAREER & PROFESSION", reportSections()[4].houses),
            "<<<\x01SECTION_START\x01|CAREER & PROFESSION|10,6>>>\n");
  for (const int empty : {3, 9, 10, 12}) {
    const std::string m = sectionStartMarker(reportSections()[std::size_t(empty)].title, {});
    // The bar stays even without houses, so the marker keeps the same number of fields.
    EXPECT_EQ(m.substr(m.size() - 5), "|>>>\n");
  }
  EXPECT_EQ(sectionEndPiece(), "\n<<<\x01SECTION_END\x01>>>\n");
  // size() counts bytes: 32 times 3 is 96.
  EXPECT_EQ(ruleLine().size(), 32u * 3);
  const auto closing = reportClosingPieces();
  ASSERT_EQ(closing.size(), 3u);
  EXPECT_EQ(closing[1], "END OF REPORT\n");
  // The number shown is the index plus one, and 13 agrees with the section count checked above, so
  // adding a section changes both.
  EXPECT_NE(reportSectionSystemBlock({fixture(), Json::array(), nullptr, kNow}, 5, "")
                .find("SECTION TO WRITE — section 6 of 13: WEALTH & FINANCIAL PROSPECTS\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tarvano::ai_chat
