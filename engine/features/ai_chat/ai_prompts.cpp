/*
 * Turns a chart, the current transits and the user's question into the system prompts, message
 * list and request body for an AI chat call. Small helpers render JSON maps as text lines,
 * tolerating missing or mistyped fields; section builders join those lines and return an empty
 * string when they have nothing to show. The two system prompt functions then concatenate the
 * sections in a fixed order. Keyword tests on the lower-cased question choose the houses to report
 * and the number of passages. Nothing here keeps state between calls or sends anything.
 */
#include "features/ai_chat/ai_prompts.h"

#include <algorithm>
#include <array>
#include <set>

#include "features/ai_chat/prompt_texts.h"
#include "features/transits/transit_timeline.h"
#include "text/unicode.h"
#include "time/duration.h"

namespace tarvano::ai_chat {

namespace {

// Plain substring search with no word boundaries. The phrases must be written in lower case, since
// the text they are sought in has already been lowered.
bool containsAny(const std::string& lowered, std::initializer_list<std::string_view> phrases) {
  for (const std::string_view p : phrases) {
    if (lowered.find(p) != std::string::npos) return true;
  }
  return false;
}

std::string lower(std::string_view text) { return text::toLowerUnicode(text); }

// The fallback covers a missing key and a value of another type. An empty string is a valid value
// and comes back empty, not as "Unknown".
std::string textOf(const Json& map, const char* key, const std::string& fallback = "Unknown") {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

// Counts only a JSON true: a missing key, the number 1 or the text "true" all read as false.
bool flagOf(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

std::string numberOf(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number()) return "0";
  return it->is_number_integer() ? std::to_string(it->get<long long>()) : it->dump();
}

std::string join(const std::vector<std::string>& parts, std::string_view glue) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += glue;
    out += parts[i];
  }
  return out;
}

// The marks are independent and keep this order, for example "  Mars: Capricorn | House 10
// (Exalted) (Retrograde)". withCombust is false for the remedies form of the chart, which leaves
// the combust mark out.
std::string planetLine(const Json& p, bool withCombust) {
  std::string line = "  " + textOf(p, "name") + ": " + textOf(p, "sign") + " | House " + numberOf(p, "house");
  if (flagOf(p, "is_exalted")) line += " (Exalted)";
  if (flagOf(p, "is_debilitated")) line += " (Debilitated)";
  if (flagOf(p, "is_retrograde")) line += " (Retrograde)";
  if (withCombust && flagOf(p, "is_combust")) line += " (Combust)";
  return line;
}

std::string houseLine(const Json& h) {
  return "  House " + numberOf(h, "num") + ": " + textOf(h, "sign") + " | Lord: " + textOf(h, "lord_id");
}

std::string planetLines(const KundaliData& k, bool withCombust) {
  std::vector<std::string> lines;
  for (const Json& p : k.planets) lines.push_back(planetLine(p, withCombust));
  return join(lines, "\n");
}

std::string houseLines(const KundaliData& k) {
  std::vector<std::string> lines;
  for (const Json& h : k.houses) lines.push_back(houseLine(h));
  return join(lines, "\n");
}

std::string periodLine(const Json& p) {
  return "  " + textOf(p, "planet") + ": " + textOf(p, "start", "") + " to " + textOf(p, "end", "");
}

// Three outcomes: "Unknown" when the entry is missing or not an object, the planet alone when it
// has no "start", and otherwise the planet with its span in brackets.
std::string headLine(const char* label, const Json& dashas, const char* key) {
  const auto it = dashas.find(key);
  if (it == dashas.end() || !it->is_object()) return std::string(label) + "Unknown";
  const Json& p = *it;
  if (!p.contains("start")) return std::string(label) + textOf(p, "planet");
  return std::string(label) + textOf(p, "planet") + " (" + textOf(p, "start", "") + " to " + textOf(p, "end", "") +
         ")";
}

// Appends to the caller's lines. The heading is added only after the list has proved non-empty, so
// no heading is left without entries beneath it.
void periodBlock(std::vector<std::string>& lines, const Json& dashas, const char* key, const char* heading,
                 std::size_t limit) {
  const auto it = dashas.find(key);
  if (it == dashas.end() || !it->is_array() || it->empty()) return;
  lines.emplace_back(heading);
  std::size_t n = 0;
  for (const Json& p : *it) {
    // The count is compared before it is raised, so a limit of 5 lets through entries 0 to 4.
    // SIZE_MAX serves as no limit.
    if (n++ >= limit) break;
    lines.push_back(periodLine(p));
  }
}

constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};
// Monday comes first because the lookup uses weekday - 1, with weekdays running from 1 for Monday
// to 7 for Sunday.
constexpr std::array<const char*, 7> kWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                      "Friday", "Saturday", "Sunday"};

// "5 Mar 2027" from the instant's UTC date.
std::string shortDate(const DateTime& t) {
  const auto f = t.toUtc().fields();
  return std::to_string(f.day) + " " + std::string(kMonthNames[std::size_t(f.month - 1)]).substr(0, 3) + " " +
         std::to_string(f.year);
}

std::string houseFromText(int house) { return std::to_string(house); }

const std::array<const char*, 9> kGrahas = {"Sun", "Moon", "Mars", "Mercury", "Jupiter",
                                            "Venus", "Saturn", "Rahu", "Ketu"};

// Counts houses inclusively from the natal sign, so a planet in the Lagna's own sign is in house
// 1. With sign 2, Lagna 10 and Moon 4 the result is house 5 from Lagna and house 11 from Moon. An
// empty result means a sign number is missing or not positive, and the caller then omits the
// houses.
std::string housesFor(const KundaliData& k, const Json& signNumber) {
  if (!signNumber.is_number_integer()) return {};
  const long long s = signNumber.get<long long>();
  const int L = k.lagnaSignNumber, M = k.moonSignNumber;
  if (s <= 0 || L <= 0 || M <= 0) return {};
  // Adding 12 and taking the remainder twice keeps the result within 1 to 12 even when the
  // difference is negative, since % in C++ keeps the sign of its left operand.
  return "house " + std::to_string(((s - L + 12) % 12 + 12) % 12 + 1) + " from Lagna, house " +
         std::to_string(((s - M + 12) % 12 + 12) % 12 + 1) + " from Moon";
}

}  // namespace

bool isReportRequest(std::string_view question) {
  return containsAny(lower(question),
                     {"tell me about myself", "tell me about my self", "general report", "generate report",
                      "detailed report", "full report", "complete report", "about myself", "about my kundali",
                      "about my chart", "full analysis", "complete analysis", "detailed analysis",
                      "overall prediction", "life prediction", "full prediction"});
}

// A hit on one phrase is enough. "kab" is listed with a trailing space or question mark so that it
// does not match the start of a longer word.
bool isTimingQuestion(std::string_view question) {
  return containsAny(lower(question),
                     {"when will",  "when am i",       "when can i",   "when do i",       "when is",
                      "what time",  "how long until",  "how soon",     "will i",          "will my",
                      "will there", "am i going to",   "should i",     "is it good to",   "is it a good time",
                      "right time", "good time",       "best time",    "auspicious time", "future",
                      "next year",  "this year",       "coming year",  "coming years",    "timing",
                      "kab ",       "kab?",            "promotion",    "promoted",        "switch job",
                      "change job", "new job",         "get married",  "marriage time",   "get a job"});
}

std::vector<int> timingHousesFor(std::string_view question) {
  struct Group {
    std::initializer_list<std::string_view> words;
    std::initializer_list<int> houses;
  };
  // Each group ties trigger words to house numbers. The words are matched as substrings, which
  // lets stems such as "pregnan" and "financ" cover several endings.
  static const Group kGroups[] = {
      {{"marriage", "married", "marry", "spouse", "wedding", "shaadi"}, {7}},
      {{"love", "relationship", "romance", "partner", "girlfriend", "boyfriend"}, {5, 7}},
      {{"child", "children", "baby", "pregnan", "conceive"}, {5}},
      {{"job", "career", "promotion", "promoted", "work", "profession", "business", "switch", "appraisal", "boss",
        "office"},
       {10, 6}},
      {{"money", "wealth", "income", "salary", "gain", "profit", "rich", "financ"}, {2, 11}},
      {{"house", "property", "land", "home", "flat", "vehicle", "car"}, {4}},
      {{"foreign", "abroad", "visa", "settle", "immigrat"}, {12, 9}},
      {{"health", "illness", "disease", "surgery", "recover"}, {1, 6}},
      {{"education", "study", "exam", "college", "degree", "course"}, {5, 9}},
      {{"loan", "debt", "court", "case", "litigation"}, {6}},
  };
  const std::string q = lower(question);
  // The set merges groups that overlap and sorts the result: a question on love and money collects
  // 5 and 7, then 2 and 11, and returns 2, 5, 7, 11.
  std::set<int> houses;
  for (const Group& g : kGroups) {
    if (containsAny(q, g.words)) houses.insert(g.houses.begin(), g.houses.end());
  }
  // No topic was recognised, so a general selection is used; the result is therefore never empty.
  if (houses.empty()) return {5, 7, 10, 11};
  return {houses.begin(), houses.end()};
}

int passageCountFor(std::string_view question) {
  return containsAny(lower(question), {"career", "marriage", "health", "wealth", "money", "profession", "work"}) ? 14
                                                                                                                 : 8;
}

std::string dashaSummary(const Json& dashas) {
  // Without a "mahadasha" key the whole summary shrinks to this one line, even if the sequences
  // are present. A key holding null passes this test and is shown as "Unknown" by headLine.
  if (!dashas.is_object() || !dashas.contains("mahadasha")) return "Mahadasha: Unknown";
  std::vector<std::string> lines;
  lines.push_back(headLine("Mahadasha: ", dashas, "mahadasha"));
  lines.push_back(headLine("Antardasha: ", dashas, "antardasha"));
  periodBlock(lines, dashas, "antardashaSequence", "Antardasha sequence inside current Mahadasha:", 5);
  periodBlock(lines, dashas, "upcomingMahadashas", "Mahadashas after the current one:", SIZE_MAX);
  periodBlock(lines, dashas, "nextMahadashaAntardashas", "Antardashas inside the NEXT Mahadasha:", 5);
  return join(lines, "\n");
}

std::string chartSummaryBlock(const KundaliData& k, ChartBlockForm form) {
  std::string s = "Name: " + k.name;
  if (form == ChartBlockForm::report) s += "\nBirth: " + k.birthDatetime + " at " + k.birthPlace;
  s += "\nLagna: " + k.lagna + "\nMoon Sign: " + k.moonSign + "\nSun Sign: " + k.sunSign + "\n" +
       dashaSummary(k.dashas);
  // The remedies form ends here, without houses and combust marks. The report and answer forms
  // share the longer ending and differ only in the birth line.
  if (form == ChartBlockForm::remedies) {
    return s + "\nPlanets:\n" + planetLines(k, false) + "\n";
  }
  return s + "\nYogas: None\nPlanets:\n" + planetLines(k, true) + "\nHouses:\n" + houseLines(k) + "\n";
}

std::string todaySection(const DateTime& now) {
  // Converting to UTC first makes the result independent of the zone now was given in. The shifted
  // instant's fields are then read as Indian wall-clock time: 20:00 UTC on 31 December becomes
  // 01:30 on 1 January, so the printed day, weekday and year change with it.
  const DateTime ist = now.toUtc().add(Duration({.hours = 5, .minutes = 30}));
  const auto f = ist.fields();
  const std::string line = std::string(kWeekdayNames[std::size_t(f.weekday - 1)]) + ", " +
                           kMonthNames[std::size_t(f.month - 1)] + " " + std::to_string(f.day) + ", " +
                           std::to_string(f.year) + " (IST)";
  return "\nTODAY (Indian Standard Time):\n  " + line + "\n\n" + texts::kTodayUsage + "\n";
}

std::string gocharSection(const PromptInputs& in) {
  std::vector<std::string> lines;
  if (in.gocharPlanets.is_array()) {
    for (const Json& p : in.gocharPlanets) {
      // Entries that are not objects must be skipped before value() is called below, as it throws
      // on them.
      if (!p.is_object()) continue;
      const std::string name = textOf(p, "name", "");
      // Names are compared exactly, including case, so other bodies in the list are left out of
      // the prompt.
      if (std::find(kGrahas.begin(), kGrahas.end(), name) == kGrahas.end()) continue;
      // "zodiacSign" is consulted only when "sign" is absent; a "sign" that is present but not
      // text gives an empty string.
      const std::string sign = p.contains("sign") ? textOf(p, "sign", "") : textOf(p, "zodiacSign", "");
      std::vector<std::string> parts{"  " + name + ": " + sign};
      const std::string houses = housesFor(in.kundali, p.value("sign_number", Json()));
      if (!houses.empty()) parts.push_back("| " + houses);
      const std::string nakshatra = textOf(p, "nakshatra", "");
      if (!nakshatra.empty()) parts.push_back("| Nakshatra " + nakshatra);
      if (flagOf(p, "is_retrograde") || flagOf(p, "isRetrograde")) parts.emplace_back("(Retrograde)");
      lines.push_back(join(parts, " "));
    }
  }
  // With no planet accepted, the header and usage text go too, so the prompt does not explain data
  // it lacks.
  if (lines.empty()) return {};
  return "\n" + std::string(texts::kGocharHeader) + "\n" + join(lines, "\n") + "\n\n" + texts::kGocharUsage + "\n";
}

// Returns an empty string only when there is no timeline or it is empty. Callers rely on that to
// tell whether the prompt has forward transits at all.
std::string transitTimelineBlock(const PromptInputs& in) {
  const transits::TransitTimeline* t = in.transitTimeline;
  if (!t || t->isEmpty()) return {};
  std::string s = "\n";
  s += "FORWARD TRANSITS (gochar of the slow planets, from today to " + (t->end ? shortDate(*t->end) : "unknown") +
       "). Houses are already counted from the natal Lagna and natal Moon — use them as given:\n";
  // Walking the fixed list of bodies, not the map, sets the order of the lines. A body without a
  // start sign is skipped.
  for (const transits::TransitBody body : transits::kTransitBodies) {
    const auto it = t->startSigns.find(body);
    if (it == t->startSigns.end()) continue;
    const transits::SignIngress& g = it->second;
    s += "  " + std::string(transits::planet(body)) + " is now in " + g.sign + " (house " +
         houseFromText(g.houseFromLagna) + " from Lagna, house " + houseFromText(g.houseFromMoon) + " from Moon)\n";
  }
  if (!t->ingresses.empty()) {
    s += "\n  Upcoming sign changes:\n";
    for (const transits::SignIngress& g : t->ingresses) {
      s += "    " + shortDate(g.time) + ": " + std::string(transits::planet(g.body)) + " enters " + g.sign +
           " (house " + houseFromText(g.houseFromLagna) + " from Lagna, house " + houseFromText(g.houseFromMoon) +
           " from Moon)" + (g.retrograde ? " [retrograde re-entry]" : "") + "\n";
    }
  }
  if (!t->sadheSati.empty()) {
    s += "\n  Saturn over the natal Moon:\n";
    for (const transits::TransitWindow& w : t->sadheSati) {
      s += "    " + shortDate(w.start) + " to " + shortDate(w.end) + ": " + w.label + "\n";
    }
  }
  s += "\n" + std::string(texts::kTimingRules) + "\n";
  return s;
}

std::string doubleTransitBlock(const PromptInputs& in, const std::vector<int>& houses) {
  const transits::TransitTimeline* t = in.transitTimeline;
  if (!t || t->isEmpty()) return {};
  std::vector<std::string> lines;
  // The outer loop follows the requested houses, so the lines come in the caller's order, whatever
  // the order of the timeline.
  for (const int house : houses) {
    for (const transits::HouseWindows& hw : t->doubleTransitFromLagna) {
      if (hw.house != house) continue;
      for (const transits::TransitWindow& w : hw.windows) {
        lines.push_back("    house " + std::to_string(house) + ": " + shortDate(w.start) + " to " + shortDate(w.end) +
                        " (" + w.label + ")");
      }
    }
  }
  if (lines.empty()) return {};
  return "\n  Double transit — spans where BOTH Jupiter and Saturn occupy or aspect the houses that matter here "
         "(counted from the Lagna):\n" +
         join(lines, "\n") + "\n";
}

std::string transitTimelineSection(const PromptInputs& in, const std::vector<int>& houses) {
  const std::string block = transitTimelineBlock(in);
  // The double transit part is worded as a continuation of the timeline block, so it is not added
  // without it.
  if (block.empty()) return {};
  return block + doubleTransitBlock(in, houses);
}

std::string answerSystemPrompt(const PromptInputs& in, std::string_view passages, std::string_view question,
                               std::string_view language) {
  const std::string lang(language);
  // Built ahead of the text because it is used twice: as a section, and further down to choose
  // between the two-paragraph and three-paragraph instructions. The question itself serves only to
  // pick the houses here; answerMessages sends its wording.
  const std::string transit = transitTimelineSection(in, timingHousesFor(question));
  std::string s = "You are a Vedic astrology advisor.\n\nLANGUAGE: respond entirely in " + lang +
                  ". Use the native script\nof " + lang +
                  " for body text. Planet names and Vedic terms\n(Mahadasha, Antardasha, Lagna, etc.) may stay in "
                  "their common\ntransliteration if a native equivalent isn't natural. The user's\nselected output "
                  "language is " +
                  lang + " — every paragraph you\nwrite must be in " + lang +
                  ".\n\nKUNDALI (natal chart — fixed at birth):\n";
  s += chartSummaryBlock(in.kundali, ChartBlockForm::answer) + "\n";
  s += todaySection(in.now) + gocharSection(in) + transit;
  s += "\nRULES FROM THE BOOKS:\n" + std::string(passages);
  s += "\n\n" + std::string(texts::kHouseMapping) + "\n\n" + texts::kPlanetaryAspects + "\n";
  s += "\nApply the matching rule from the books to\nthe relevant planets only.\n";
  s += transit.empty() ? texts::kTwoParagraphs : texts::kThreeParagraphs;
  s += "\nNever show calculations.\nNever mention what the books do not cover.\n";
  return s;
}

// Here the question and the answer already given are quoted inside the system prompt, so the
// remedies can refer to them. The forward transits and book passages of the answer prompt are not
// included.
std::string remediesSystemPrompt(const PromptInputs& in, std::string_view question, std::string_view answer,
                                 std::string_view language) {
  const std::string lang(language);
  std::string s = "You are a Vedic astrology advisor suggesting practical remedies.\n\nLANGUAGE: respond entirely in " +
                  lang + ". Use the native script\nof " + lang +
                  ". Mantra names, planet names, and gemstone names\nmay stay in their common transliteration when a "
                  "native equivalent\nisn't natural.\n\nKUNDALI (natal):\n";
  s += chartSummaryBlock(in.kundali, ChartBlockForm::remedies) + "\n";
  s += todaySection(in.now) + gocharSection(in);
  s += "\nThe user has just been told the following about their question\n\"" + std::string(question) + "\":\n\n" +
       std::string(answer);
  s += "\n\n" + std::string(texts::kRemediesJob) + "\n";
  return s;
}

Json answerMessages(const std::vector<ChatMessage>& history, std::string_view question,
                    const std::string* continuePartial) {
  Json messages = Json::array();
  // Keeps the last six messages: with nine in the history it starts at index 3. The size test
  // comes first because the subtraction is unsigned and would wrap round for a shorter history.
  const std::size_t from = history.size() > 6 ? history.size() - 6 : 0;
  for (std::size_t i = from; i < history.size(); ++i) messages.push_back(history[i].toApiFormat());
  // The question is appended here, so a history that already ends with it would send it twice.
  messages.push_back(Json{{"role", "user"}, {"content", std::string(question)}});
  // To resume an answer that was cut off, the partial text is replayed as the assistant's turn,
  // followed by a user turn asking to go on. Null means a fresh question; a pointer to an empty
  // string still adds both turns.
  if (continuePartial) {
    messages.push_back(Json{{"role", "assistant"}, {"content", *continuePartial}});
    messages.push_back(Json{{"role", "user"}, {"content", kContinueRequest}});
  }
  return messages;
}

// Takes system and messages by value and moves them in, so a caller can hand over large prompts
// without a copy. Streaming is fixed on, so the caller must be ready to read the answer in pieces.
Json requestBody(int maxTokens, Json system, Json messages) {
  Json body = Json::object();
  body["max_tokens"] = maxTokens;
  body["stream"] = true;
  body["system"] = std::move(system);
  body["messages"] = std::move(messages);
  return body;
}

}  // namespace tarvano::ai_chat
