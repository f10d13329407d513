// The stored form of the chart records: exact bytes, and what reading
// accepts and refuses.

#include <gtest/gtest.h>

#include "models/custom_place.h"
#include "models/match_making_kundali_hive_model.h"
#include "models/personal_kundali_hive_model.h"
#include "models/saved_chat_report_model.h"
#include "models/user_kundali.h"
#include "models_test_support.h"
#include "time/clock.h"

using namespace models_test;

namespace {

// The list is taken by value, so the caller's pairs stay as they were and one sample can feed many
// cases. A value changes wherever the number matches; a number that is not in the list adds
// nothing, and the pairs come back unchanged.
StoredPairs replaced(StoredPairs pairs, std::uint8_t number, const Bytes& value) {
  for (auto& pair : pairs) {
    if (pair.first == number) pair.second = value;
  }
  return pairs;
}

// Leaves the pair out altogether, number and value, as in a record that never had the field.
// Replacing the value by kAbsent instead keeps the pair.
StoredPairs without(StoredPairs pairs, std::uint8_t number) {
  std::erase_if(pairs, [number](const auto& pair) { return pair.first == number; });
  return pairs;
}

const Bytes kAbsent = {0};

// Makes a place whose other three fields are valid, so a failure to read it can come from the
// latitude alone. Type 15 appears in the bytes as 0x2F, which is 32 + 15.
Bytes customPlaceBytes(const Bytes& latitude) {
  return storedRecord(
      15, {{0, encode(Value("A"))}, {1, latitude}, {2, encode(Value(73.75))}, {3, encode(Value("Asia/Kolkata"))}});
}

}  // namespace

TEST(StoredForm, EmptyPlanetsWritesAllTwentyFieldsAsAbsent) {
  // The first byte is 32 plus the type number, here 32 + 2 = 0x22, and the second counts the
  // pairs, 0x14 = 20. With two bytes for each absent field that makes 2 + 20 * 2 = 42.
  Bytes expected = {0x22, 0x14};
  for (std::uint8_t number = 1; number <= 20; ++number) append(expected, {number, 0x00});
  const Bytes bytes = encode(Value(Planets::create()));
  EXPECT_EQ(bytes.size(), 42u);
  EXPECT_EQ(hexOf(bytes), hexOf(expected));

  const auto read = decodeAs<Planets>(bytes);
  EXPECT_EQ(read->toJson(), Planets::create()->toJson());
}

TEST(StoredForm, CustomPlaceIsFortySevenBytes) {
  const Bytes bytes = encode(Value(CustomPlace::create("A", 18.5, 73.75, "Asia/Kolkata")));
  // After type and count, each pair is its number, a tag and the value. Tag 4 is a text: a
  // four-byte length, lowest byte first, then the characters. Tag 2 is a real: the eight bytes of
  // a double, lowest first, so 18.5 ends in 32 40. The sum is 2 + 7 + 10 + 10 + 18 = 47.
  EXPECT_EQ(hexOf(bytes),
            "2F 04 00 04 01 00 00 00 41 01 02 00 00 00 00 00 80 32 40 02 02 00 00 00 00 00 70 52 40 "
            "03 04 0C 00 00 00 41 73 69 61 2F 4B 6F 6C 6B 61 74 61");
  EXPECT_EQ(bytes.size(), 47u);

  const auto place = decodeAs<CustomPlace>(bytes);
  EXPECT_EQ(place->name, "A");
  EXPECT_EQ(place->latitude, 18.5);
  EXPECT_EQ(place->longitude, 73.75);
  EXPECT_EQ(place->timeZone, "Asia/Kolkata");
}

TEST(StoredForm, WholeRealsStayRealsAndIntegersAreStoredAsReals) {
  const auto details = KundaliDetailModel::create({.latitude = 18.0, .time = 5.0, .year = 1990});
  // Field 6 and 9 take tag 2 although whole; the year is tag 1 with the
  // double 1990.0.
  EXPECT_EQ(hexOf(encode(Value(details))),
            "21 0F 01 00 02 00 03 00 04 00 05 00 06 02 00 00 00 00 00 00 32 40 07 00 08 00 "
            "09 02 00 00 00 00 00 00 14 40 0A 00 0B 00 0C 01 00 00 00 00 00 18 9F 40 0D 00 0E 00 0F 00");

  // Year and latitude both come as eight-byte doubles, so the tag decides the type read back: tag
  // 1 gives the integer 1990, tag 2 the real 18.0.
  const auto read = decodeAs<KundaliDetailModel>(encode(Value(details)));
  EXPECT_EQ(read->year, std::optional<std::int64_t>(1990));
  EXPECT_EQ(read->latitude, std::optional<double>(18.0));
  EXPECT_EQ(read->time, std::optional<double>(5.0));
  EXPECT_FALSE(read->name.has_value());
  EXPECT_FALSE(read->isNorthHemisphere.has_value());
}

TEST(StoredForm, ReadingTakesTheLastPairAndIgnoresUnknownNumbers) {
  // The fields of this record run from 1 to 15, so 0 and 99 match none; their values are well
  // formed and are passed over. Number 1 comes twice, and Second replaces First.
  const Bytes bytes = storedRecord(1, {
                                          {0, encode(Value("field zero is not a field"))},
                                          {1, encode(Value("First"))},
                                          {99, encode(Value(12))},
                                          {1, encode(Value("Second"))},
                                          {12, encode(Value(1990))},
                                      });
  const auto read = decodeAs<KundaliDetailModel>(bytes);
  EXPECT_EQ(read->name, std::optional<std::string>("Second"));
  EXPECT_EQ(read->year, std::optional<std::int64_t>(1990));
  EXPECT_EQ(read->toJson().dump(),
            R"({"name":"Second","dob":null,"tob":null,"country":null,"city":null,"latitude":null,)"
            R"("longitude":null,"timezone":null,"time":null,"day":null,"month":null,"year":1990,)"
            R"("hour":null,"minute":null,"isNorthHemisphere":null})");
}

TEST(StoredForm, RecordsOfEarlierVersionsReadWithTheMissingFieldsAbsent) {
  // Four pairs, numbers 0 to 3, make a shorter record. Field 1 is stored as absent, while fields 4
  // to 16 have no pair at all; the joint check below covers the last five, 12 to 16.
  const Bytes panchang =
      storedRecord(3, {{0, encode(Value(7))}, {1, kAbsent}, {2, encode(Value("Shiva"))}, {3, encode(Value("Garaja"))}});
  const auto read = decodeAs<Panchang>(panchang);
  EXPECT_EQ(read->tithi, std::optional<std::int64_t>(7));
  EXPECT_EQ(read->yoga, std::optional<std::string>("Shiva"));
  EXPECT_EQ(read->karan, std::optional<std::string>("Garaja"));
  EXPECT_FALSE(read->tithiName || read->tithiPercentage || read->moonPhaseAngle || read->moonPhase || read->moonPaksha);
  // Written again, it has all seventeen fields.
  EXPECT_EQ(encode(Value(read))[1], 17);
}

TEST(StoredForm, AnAbsentFlagIsNotFalse) {
  const auto absent = Planets::create({.name = "Ascendant"});
  const auto direct = Planets::create({.name = "Sun", .isRetrograde = false});
  const StoredPairs absentPairs = storedPairs(Value(absent));
  const StoredPairs directPairs = storedPairs(Value(direct));
  // Planets numbers its fields from 1 and the pairs lie in order, so index 7 is field 8,
  // isRetrograde. A boolean is tag 3 and one byte, so false takes two bytes where absent takes
  // one.
  EXPECT_EQ(hexOf(absentPairs[7].second), "00");
  EXPECT_EQ(hexOf(directPairs[7].second), "03 00");
  EXPECT_FALSE(decodeAs<Planets>(encode(Value(absent)))->isRetrograde.has_value());
  EXPECT_EQ(decodeAs<Planets>(encode(Value(direct)))->isRetrograde, std::optional<bool>(false));
}

TEST(StoredForm, EmptyChartWritesSixtyFiveFields) {
  const FixedClock clock(DateTime(2026, 3, 2, 10));
  const auto chart = KundaliModel::empty(clock);
  Bytes expected = {0x24, 65};
  for (std::uint8_t n = 0; n <= 64; ++n) {
    expected.push_back(n);
    if (n == 5 || n == 8 || n == 63 || n == 64) {
      expected.push_back(0);  // absent
    } else if (n == 9) {
      append(expected, encode(Value(clock.now())));
    } else if (n == 10) {
      append(expected, {4, 0, 0, 0, 0});  // ""
    } else {
      // Integer lists take tag 6 and the other lists tag 10, even when empty, so the kind of list
      // is kept without elements. From 12 to 42 the two alternate: 12 is an integer list, 13 a
      // general one. The four zero bytes are the length.
      const bool signs = n == 6 || n == 7 || (n >= 12 && n <= 42 && n % 2 == 0) || n == 43 || n == 61;
      append(expected, {static_cast<std::uint8_t>(signs ? 6 : 10), 0, 0, 0, 0});
    }
  }
  EXPECT_EQ(hexOf(encode(Value(chart))), hexOf(expected));
}

TEST(StoredForm, FullChartTakesTheTagOfEachFieldKindAndReadsBackWhole) {
  const auto chart = sampleChart();
  const Value value(chart);
  const StoredPairs pairs = storedPairs(value);
  ASSERT_EQ(pairs.size(), 65u);
  for (std::uint8_t n = 0; n <= 64; ++n) {
    ASSERT_EQ(pairs[n].first, n);
    std::uint8_t tag = 10;
    if (n == 6 || n == 7 || (n >= 12 && n <= 42 && n % 2 == 0) || n == 43 || n == 61) tag = 6;
    // Record fields show 32 plus the type number: 33 is KundaliDetailModel, type 1, and 35 is
    // Panchang, type 3. Field 9 is the date, 10 the id text, and the two cusp fields are lists of
    // reals, tag 7.
    if (n == 5) tag = 33;
    if (n == 8) tag = 35;
    if (n == 9) tag = 18;
    if (n == 10) tag = 4;
    if (n == 63 || n == 64) tag = 7;
    EXPECT_EQ(pairs[n].second[0], tag) << "field " << int(n);
  }
  // House lists hold general lists of Planets records.
  EXPECT_EQ(hexOf(Bytes(pairs[2].second.begin(), pairs[2].second.begin() + 6)), "0A 0C 00 00 00 0A");

  const Bytes bytes = encode(value);
  const auto read = decodeAs<KundaliModel>(bytes);
  // Writing the read chart again and comparing bytes covers the fields at once; the checks after
  // it look at single parts, so a failure there shows where.
  EXPECT_EQ(hexOf(encode(Value(read))), hexOf(bytes)) << "every field survives";
  EXPECT_EQ(read->ascendantPlanets->size(), 13u);
  EXPECT_EQ((*read->ascendantPlanets)[1]->toJson(), (*chart->ascendantPlanets)[1]->toJson());
  EXPECT_EQ(read->data->toJson(), chart->data->toJson());
  EXPECT_EQ(read->panchang->toJson(), chart->panchang->toJson());
  EXPECT_EQ(read->createdAt, chart->createdAt);
  EXPECT_EQ(*read->kpCuspStarts, *chart->kpCuspStarts);
  EXPECT_TRUE(read->hasStoredCusps());
}

TEST(StoredForm, ChartWithoutCuspFieldsReadsWithThemAbsent) {
  const StoredPairs pairs = storedPairs(Value(sampleChart()));
  const auto read = decodeAs<KundaliModel>(storedRecord(4, without(without(pairs, 64), 63)));
  EXPECT_FALSE(read->bhavaMadhyas);
  EXPECT_FALSE(read->kpCuspStarts);
  EXPECT_FALSE(read->hasStoredCusps());
  // With no stored cusps they are worked out in steps of 30 degrees and wrapped at 360: 355.5 + 30
  // - 360 = 25.5 for index 1.
  EXPECT_EQ(read->kpCuspDegrees()[1], 25.5) << "equal cusps from the ascendant at 355.5";
}

// Lists of any length are taken as stored, and a list of any kind that is
// empty is an empty list; lists of integers may come as general lists.
TEST(StoredForm, ChartListsAreTakenAsStored) {
  StoredPairs pairs = storedPairs(Value(sampleChart()));
  // An empty list of texts in a field for Planets records: with no element to contradict the kind,
  // it reads as an empty list.
  pairs = replaced(pairs, 0, encode(Value(std::vector<std::string>{})));
  pairs = replaced(pairs, 6, encode(Value(storage::ValueList{Value(3), Value(4)})));
  // A single value in place of a full set. The list itself reads back with that one value, while
  // bhavaMadhyaDegrees gives twelve values, 30 degrees apart.
  pairs = replaced(pairs, 63, encode(Value(storage::ValueList{Value(1.5)})));
  const auto read = decodeAs<KundaliModel>(storedRecord(4, pairs));
  EXPECT_TRUE(read->ascendantPlanets->empty());
  EXPECT_EQ(*read->ascendantHouseNumbers, (HouseSigns{3, 4}));
  EXPECT_EQ(*read->bhavaMadhyas, (Degrees{1.5}));
  EXPECT_EQ(read->bhavaMadhyaDegrees(), (Degrees{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}));
}

TEST(StoredForm, MalformedRecordsFailWithTheFieldNamed) {
  // Each value is built once and shared by the cases; replaced and without work on copies, so each
  // chart case differs from the sample in one field.
  const StoredPairs chart = storedPairs(Value(sampleChart()));
  // The last pair of this record is field 20 as absent, 14 00 in hex. Cutting the final byte
  // therefore leaves the number 20 without a value, which is how the last case ends inside a pair.
  const Bytes planetsList = encode(Value(storage::ValueList{Value(Planets::create())}));
  const Bytes details = encode(Value(sampleDetails()));
  const Bytes time = encode(Value(DateTime(2026, 3, 2, 10)));
  // Messages are compared whole. A required field fails the same way whether its pair is left out
  // or stored as absent. In nested lists the path runs from the inside out, as in element 0 of
  // element 0 of field 3, and a fault inside a nested chart names KundaliModel, not the
  // UserKundali around it. An integer is refused where a real is expected, and the reverse.
  const struct {
    const char* what;
    Bytes bytes;
    std::string error;
  } cases[] = {
      {"integer in a real field", customPlaceBytes(encode(Value(18))),
       "Cannot read CustomPlace: field 1 (latitude) holds an integer, expected a real number."},
      {"missing required field",
       storedRecord(15, {{0, encode(Value("A"))}, {1, encode(Value(1.0))}, {2, encode(Value(2.0))}}),
       "Cannot read CustomPlace: required field 3 (timeZone) is missing."},
      {"optional field of another kind", storedRecord(1, {{6, encode(Value(18))}}),
       "Cannot read KundaliDetailModel: field 6 (latitude) holds an integer, expected a real number."},
      {"real in an integer field", storedRecord(1, {{12, encode(Value(1990.0))}}),
       "Cannot read KundaliDetailModel: field 12 (year) holds a real number, expected an integer."},
      {"text expected", storedRecord(2, {{2, encode(Value(true))}}),
       "Cannot read Planets: field 2 (name) holds a boolean, expected a text."},
      {"integer expected", storedRecord(3, {{14, encode(Value("53"))}}),
       "Cannot read Panchang: field 14 (moonPhaseAngle) holds a text, expected an integer."},
      {"record of another kind",
       storedRecord(12, {{0, time}, {1, encode(Value(samplePanchang()))}, {2, encode(Value("id"))}}),
       "Cannot read PersonalKundaliHiveModel: field 1 (kundaliDetailModel) holds a Panchang record, expected a "
       "KundaliDetailModel record."},
      {"required field stored as absent", storedRecord(12, {{0, time}, {1, details}, {2, kAbsent}}),
       "Cannot read PersonalKundaliHiveModel: required field 2 (id) is missing."},
      {"optional record of another kind",
       storedRecord(13, {{0, time}, {1, details}, {2, encode(Value("x"))}, {3, encode(Value(""))}}),
       "Cannot read MatchMakingKundaliHiveModel: field 2 (femaleKundaliDetails) holds a text, expected a "
       "KundaliDetailModel record."},
      {"flag expected",
       storedRecord(16, {{0, encode(Value("r"))},
                         {1, encode(Value("k"))},
                         {2, encode(Value("n"))},
                         {3, encode(Value("t"))},
                         {4, encode(Value("c"))},
                         {5, time},
                         {6, encode(Value(1))}}),
       "Cannot read SavedChatReportModel: field 6 (isComplete) holds an integer, expected a boolean."},
      {"chart without its last required field", storedRecord(4, without(chart, 62)),
       "Cannot read KundaliModel: required field 62 (sunHouses) is missing."},
      {"body list holding another record",
       storedRecord(4, replaced(chart, 0, encode(Value(storage::ValueList{Value(samplePanchang())})))),
       "Cannot read KundaliModel: element 0 of field 0 (ascendantPlanets) holds a Panchang record, expected a "
       "Planets record."},
      {"house list that is not a list",
       storedRecord(4,
                    replaced(chart, 1,
                             encode(Value(storage::ValueList{Value(storage::ValueList{}), Value(Planets::create())})))),
       "Cannot read KundaliModel: element 1 of field 1 (bhavChalitHouses) holds a Planets record, expected a "
       "list of Planets records."},
      {"house list holding another value",
       storedRecord(4, replaced(chart, 3, encode(Value(storage::ValueList{Value(storage::ValueList{Value(2)})})))),
       "Cannot read KundaliModel: element 0 of element 0 of field 3 (chandraHouses) holds an integer, expected a "
       "Planets record."},
      {"house signs of another kind",
       storedRecord(4, replaced(chart, 6, encode(Value(std::vector<std::string>{"Aries"})))),
       "Cannot read KundaliModel: field 6 (ascendantHouseNumbers) holds a list of texts, expected a list of "
       "integers."},
      {"integer cusps", storedRecord(4, replaced(chart, 64, encode(Value(std::vector<std::int64_t>{1, 2})))),
       "Cannot read KundaliModel: field 64 (kpCuspStarts) holds a list of integers, expected a list of real "
       "numbers."},
      {"body list that is a text", storedRecord(4, replaced(chart, 44, encode(Value("none")))),
       "Cannot read KundaliModel: field 44 (d2Planets) holds a text, expected a list of Planets records."},
      {"user chart with a malformed nested chart",
       storedRecord(17, {{0, time}, {1, details}, {2, storedRecord(4, without(chart, 0))}}),
       "Cannot read KundaliModel: required field 0 (ascendantPlanets) is missing."},
      {"user chart without its chart", storedRecord(17, {{0, time}, {1, details}}),
       "Cannot read UserKundali: required field 2 (kundaliModel) is missing."},
      {"bytes ending before the count", Bytes{0x22}, "Not enough bytes available."},
      {"bytes ending inside a pair", Bytes(planetsList.begin(), planetsList.end() - 1), "Not enough bytes available."},
  };
  for (const auto& c : cases) EXPECT_EQ(readError(c.bytes), c.error) << c.what;
}

TEST(StoredForm, MatchMakingPairWithoutSecondChart) {
  const auto pair = MatchMakingKundaliHiveModel::create({
      .createdAt = DateTime(2026, 3, 2, 10),
      .maleKundaliDetails = sampleDetails(),
      .id = "",
  });
  const Value value(pair);
  const StoredPairs pairs = storedPairs(value);
  ASSERT_EQ(pairs.size(), 4u);
  // Index 2 is the second chart, not given above and written as one zero byte. The id is empty but
  // present: tag 4 and a length of 0, which is not the same as absent.
  EXPECT_EQ(hexOf(pairs[2].second), "00");
  EXPECT_EQ(hexOf(pairs[3].second), "04 00 00 00 00");
  const auto read = decodeAs<MatchMakingKundaliHiveModel>(encode(value));
  EXPECT_EQ(read->femaleKundaliDetails, nullptr);
  EXPECT_EQ(read->maleKundaliDetails->toJson(), pair->maleKundaliDetails->toJson());
  EXPECT_EQ(read->createdAt, pair->createdAt);
}

TEST(StoredForm, SavedReportsOfEarlierVersionsReadAsComplete) {
  const DateTime saved(2026, 3, 2, 10, 5);
  const auto report = SavedChatReportModel::create({
      .id = "report_1772445900000",
      .kundaliKey = "Asha|1990-01-05T05:00:00.000Z",
      .name = "Asha",
      .title = "Career",
      .content = "Text",
      .createdAt = saved,
  });
  const StoredPairs pairs = storedPairs(Value(report));
  ASSERT_EQ(pairs.size(), 8u);
  // isComplete was not given and is written as true; the same value must come from a record with
  // no pair 6.
  EXPECT_EQ(hexOf(pairs[6].second), "03 01");
  EXPECT_EQ(hexOf(pairs[7].second), "01 00 00 00 00 00 00 00 00") << "reserved is the integer 0";

  // Fields 6 and 7 are dropped, which leaves the six pairs 0 to 5. Reading then fills in true and
  // 0 instead of failing on the missing pairs.
  const auto sixFields = decodeAs<SavedChatReportModel>(storedRecord(16, without(without(pairs, 7), 6)));
  EXPECT_EQ(sixFields->id, "report_1772445900000");
  EXPECT_EQ(sixFields->kundaliKey, "Asha|1990-01-05T05:00:00.000Z");
  EXPECT_EQ(sixFields->content, "Text");
  EXPECT_EQ(sixFields->createdAt, saved);
  EXPECT_TRUE(sixFields->isComplete);
  EXPECT_EQ(sixFields->reserved, 0);

  // Tag 3 with 0 is a stored false, which must win over the default of true.
  const auto interrupted = decodeAs<SavedChatReportModel>(storedRecord(16, replaced(pairs, 6, {3, 0})));
  EXPECT_FALSE(interrupted->isComplete);
}

TEST(StoredForm, UserChartNestsTheWholeChart) {
  const auto user = UserKundali::create({
      .createdAt = DateTime(2026, 3, 2, 10),
      .kundaliDetailModel = sampleDetails(),
      .kundaliModel = sampleChart(),
  });
  // 0x31 is 32 + 17, then come the count 3 and the first field number 0. Nested records follow
  // their number directly with no length in front, so reading one must stop exactly after its own
  // pairs for the next number to be found.
  Bytes expected = {0x31, 3, 0};
  append(expected, encode(Value(user->createdAt)));
  expected.push_back(1);
  append(expected, encode(Value(user->kundaliDetailModel)));
  expected.push_back(2);
  append(expected, encode(Value(user->kundaliModel)));
  const Bytes bytes = encode(Value(user));
  EXPECT_EQ(bytes, expected);
  const StoredPairs pairs = storedPairs(Value(user));
  EXPECT_EQ(hexOf(Bytes(pairs[2].second.begin(), pairs[2].second.begin() + 2)), "24 41") << "65 chart fields";

  const auto read = decodeAs<UserKundali>(bytes);
  EXPECT_EQ(encode(Value(read)), bytes);
}
