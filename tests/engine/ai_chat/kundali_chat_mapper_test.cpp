#include <gtest/gtest.h>

#include "computed_chart.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/clock.h"

namespace tarvano::ai_chat {
namespace {

const FixedClock kNow{DateTime::utc(2026, 3, 2, 9, 41, 37)};

models::KundaliModelPtr delhiChart() {
  static const models::KundaliModelPtr chart = [] {
    models::KundaliDetailModelFields birth = test::delhiBirth();
    birth.dob = "05/01/1990";
    birth.tob = "10:00 AM";
    birth.city = "New Delhi";
    return test::computeChart(birth);
  }();
  return chart;
}

models::KundaliModelPtr variant(const std::function<void(models::KundaliModelFields&)>& change) {
  models::KundaliModelFields f = *delhiChart();
  change(f);
  return models::KundaliModel::create(std::move(f));
}

TEST(KundaliChatMapper, SummarisesAComputedChart) {
  const KundaliData d = mapToKundaliData(*delhiChart(), kNow);
  EXPECT_EQ(d.name, "Asha");
  EXPECT_EQ(d.birthDatetime, "05/01/1990 10:00 AM");
  EXPECT_EQ(d.birthPlace, "New Delhi");
  ASSERT_EQ(d.houses.size(), 12u);
  ASSERT_EQ(d.houseSignNumbers.size(), 12u);
  EXPECT_EQ(d.lagnaSignNumber, d.houseSignNumbers[0]);
  EXPECT_EQ(d.lagna, signNameOf(d.lagnaSignNumber));
  EXPECT_EQ(d.houses[0]["lord_id"], signLordOf(d.lagnaSignNumber));
  EXPECT_EQ(d.planets.front()["name"], "Ascendant");
  // The full dasha map, the running periods holding the present moment.
  ASSERT_TRUE(d.dashas.contains("antardashaSequence"));
  EXPECT_EQ(d.dashas["antardashaSequence"].size(), 9u);
  EXPECT_LE(d.dashas["upcomingMahadashas"].size(), 3u);
  const std::string start = d.dashas["mahadasha"]["start"], end = d.dashas["mahadasha"]["end"];
  EXPECT_LE(start, "2026-03-02");
  EXPECT_GT(end, "2026-03-02");
  // The JSON form: ten keys in order, the four keyless fields left out.
  std::vector<std::string> keys;
  const Json json = d.toJson();
  for (const auto& [k, v] : json.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "birth_datetime", "birth_place", "lagna", "moon_sign", "sun_sign",
                                            "planets", "houses", "dashas", "yogas"}));
}

TEST(KundaliChatMapper, GapsTakeTheirDefaults) {
  const KundaliData noBirth = mapToKundaliData(*variant([](auto& f) { f.data = nullptr; }), kNow);
  EXPECT_EQ(noBirth.name, "Unknown");
  EXPECT_EQ(noBirth.birthDatetime, "Unknown");
  EXPECT_EQ(noBirth.birthPlace, "Unknown");
  EXPECT_EQ(noBirth.dashas, placeholderDashas());

  // A date of birth without a time: the UTC date, and still the dashas.
  const KundaliData noTime = mapToKundaliData(*variant([](auto& f) {
    models::KundaliDetailModelFields b = *f.data;
    b.tob.reset();
    f.data = models::KundaliDetailModel::create(b);
  }),
                                              kNow);
  EXPECT_EQ(noTime.birthDatetime, "1990-01-05");
  EXPECT_TRUE(noTime.dashas.contains("antardashaSequence"));

  // No Moon entry: Unknown and 0, the dashas still from the third entry.
  const KundaliData noMoon = mapToKundaliData(*variant([](auto& f) {
    models::PlanetsList list;
    for (const auto& p : *f.ascendantPlanets) {
      if (p->name && *p->name == "Moon") {
        models::PlanetsFields renamed = *p;
        renamed.name = "Chandra";
        list.push_back(models::Planets::create(renamed));
      } else {
        list.push_back(p);
      }
    }
    f.ascendantPlanets = std::make_shared<const models::PlanetsList>(list);
  }),
                                              kNow);
  EXPECT_EQ(noMoon.moonSign, "Unknown");
  EXPECT_EQ(noMoon.moonSignNumber, 0);
  EXPECT_TRUE(noMoon.dashas.contains("antardashaSequence"));

  // A house without a sign.
  const KundaliData noSign = mapToKundaliData(*variant([](auto& f) {
    models::HouseSigns signs = *f.ascendantHouseNumbers;
    signs[3] = 0;
    f.ascendantHouseNumbers = std::make_shared<const models::HouseSigns>(signs);
  }),
                                              kNow);
  EXPECT_EQ(noSign.houses[3]["sign"], "---");
  EXPECT_EQ(noSign.houses[3]["lord_id"], "---");
  EXPECT_EQ(noSign.houseSignNumbers[3], 0);
}

TEST(KundaliChatMapper, DashaEdgesOfTheSequence) {
  // Birth in the future: no period holds now, the first counts as running.
  const KundaliData future = mapToKundaliData(*delhiChart(), FixedClock(DateTime::utc(1900, 1, 1)));
  EXPECT_EQ(future.dashas["upcomingMahadashas"].size(), 3u);
  // Long after the last period: index 0 again (none holds now).
  const KundaliData late = mapToKundaliData(*delhiChart(), FixedClock(DateTime::utc(2200, 1, 1)));
  EXPECT_EQ(late.dashas["mahadasha"], future.dashas["mahadasha"]);
}

TEST(KundaliChatMapper, IdentityIsNameAndBirthDatetime) {
  const KundaliData a = mapToKundaliData(*delhiChart(), kNow);
  const KundaliData b = mapToKundaliData(*delhiChart(), FixedClock(DateTime::utc(2030, 1, 1)));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  KundaliData other = a;
  other.lagna = "Leo";
  EXPECT_EQ(a, other);
  other.name = "Ravi";
  EXPECT_FALSE(a == other);
}

TEST(ChatMessageJson, RoundTripsAndDefaults) {
  DateTime::setDeviceZone("Asia/Kolkata");
  const DateTime stamp(2026, 3, 2, 10, 0, 0, 5, 7);
  ChatMessage m("Hello", "user", stamp);
  m.isPaused = true;
  m.resumeFromSection = 3;
  const Json j = m.toJson();
  EXPECT_EQ(j.dump(),
            R"({"role":"user","content":"Hello","timestamp":"2026-03-02T10:00:00.005007","isReport":false,)"
            R"("isRemedies":false,"isError":false,"isPaused":true,"resumeFromSection":3})");
  const ChatMessage back = ChatMessage::fromJson(j, DateTime());
  EXPECT_EQ(back.timestamp, stamp);
  EXPECT_TRUE(back.isPaused);
  EXPECT_EQ(back.resumeFromSection, 3);

  const DateTime readTime(2026, 1, 1);
  const ChatMessage empty = ChatMessage::fromJson(Json::object(), readTime);
  EXPECT_EQ(empty.role, "assistant");
  EXPECT_EQ(empty.content, "");
  EXPECT_EQ(empty.timestamp, readTime);
  EXPECT_FALSE(empty.isReport || empty.isRemedies || empty.isError || empty.isPaused);
  EXPECT_EQ(ChatMessage::fromJson(Json{{"timestamp", "not a date"}}, readTime).timestamp, readTime);
  EXPECT_EQ(m.toApiFormat().dump(), R"({"role":"user","content":"Hello"})");
  DateTime::setDeviceZone("UTC");
}

TEST(ChatMessageJson, WrongTypesFailTheRead) {
  for (const char* bad : {R"({"role": 3})", R"({"isReport": "yes"})", R"({"resumeFromSection": "2"})", "[1]"}) {
    EXPECT_THROW(ChatMessage::fromJson(Json::parse(bad), DateTime()), std::invalid_argument) << bad;
  }
}

// A message read from its text is the message of its JSON value, whatever
// the text holds: the store's own shape, escapes, other keys, nulls, other
// spacing; and a text the JSON reader refuses, or a value of a wrong kind,
// fails the same way.
TEST(ChatMessageJson, ReadFromItsTextAsFromItsValue) {
  const DateTime readTime(2026, 1, 1);
  const char* const texts[] = {
      R"({"role":"user","content":"Hello","timestamp":"2026-03-02T10:00:00.005007","isReport":false,)"
      R"("isRemedies":true,"isError":false,"isPaused":true,"resumeFromSection":3})",
      R"({})",
      R"( { "content" : "a \"q\" \\ \/ \b\f\n\r\t end" , "role" : null } )",
      "{\"content\":\"नमस्ते ✦ 𝄞\",\"isError\":null,\"resumeFromSection\":null,\"timestamp\":null}",
      R"({"content":"\u0041\u00e9\ud834\udd1e","role":"assistant"})",
      R"({"content":"x","extra":{"nested":[1,2,"]}"]},"isReport":true})",
      R"({"content":"first","content":"second"})",
      R"({"resumeFromSection":-12,"timestamp":"not a date"})",
      R"({"resumeFromSection":0})",
      R"({"resumeFromSection":12345678901})",
      "{\"content\":\"\xEF\xBF\xBD replacement\"}",
  };
  for (const char* text : texts) {
    const ChatMessage read = ChatMessage::fromJsonText(text, readTime);
    const ChatMessage parsed = ChatMessage::fromJson(Json::parse(text), readTime);
    EXPECT_EQ(read.role, parsed.role) << text;
    EXPECT_EQ(read.content, parsed.content) << text;
    EXPECT_EQ(read.timestamp, parsed.timestamp) << text;
    EXPECT_EQ(read.isReport, parsed.isReport) << text;
    EXPECT_EQ(read.isRemedies, parsed.isRemedies) << text;
    EXPECT_EQ(read.isError, parsed.isError) << text;
    EXPECT_EQ(read.isPaused, parsed.isPaused) << text;
    EXPECT_EQ(read.resumeFromSection, parsed.resumeFromSection) << text;
  }
  // Not JSON: a raw line break or ill-formed UTF-8 in a text, an open
  // object, a number with a leading zero, text after the object.
  for (const char* bad : {"{\"content\":\"a\nb\"}", "{\"content\":\"\xC3\x28\"}", "{\"content\":\"\xED\xA0\x80\"}",
                          R"({"content":"a")", R"({"resumeFromSection":01})", R"({"role":"user"} x)", R"({"a":"\x"})"}) {
    EXPECT_THROW(ChatMessage::fromJsonText(bad, readTime), Json::parse_error) << bad;
  }
  for (const char* wrong : {R"({"role": 3})", R"({"isReport": "yes"})", R"({"resumeFromSection": 2.5})", "[1]"}) {
    EXPECT_THROW(ChatMessage::fromJsonText(wrong, readTime), std::invalid_argument) << wrong;
  }
}

}  // namespace
}  // namespace tarvano::ai_chat
