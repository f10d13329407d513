/*
 * Builds the filled records that the chart record tests store and compare, and takes an encoded
 * record apart into its numbered fields. The samples build on each other: emptyChartFields
 * supplies a complete set of empty lists, and sampleChart fills them, adds the sample birth
 * details and panchang, and passes the result to create. Times and ids are fixed, so expected
 * values do not change from run to run.
 */
#include "models_test_support.h"

#include "time/clock.h"

namespace models_test {

// Expects a single record, not a list or plain value, since it reads the second byte as the field
// count.
StoredPairs storedPairs(const Value& record) {
  // Walk the record's stored form: count, then (number, value) pairs; each
  // value's length is found by decoding it and encoding it again.
  const Bytes bytes = encode(record);
  StoredPairs pairs;
  // Skips the type byte and the count.
  std::size_t pos = 2;
  for (int i = 0; i < bytes[1]; ++i) {
    const std::uint8_t number = bytes[pos++];
    const Value value = storage::decodeValue(bytes.data() + pos, bytes.size() - pos, registry());
    // Encoding the decoded value must give back as many bytes as were read. Otherwise pos would
    // land inside a value and the next field number would be wrong.
    Bytes valueBytes = encode(value);
    pairs.emplace_back(number, valueBytes);
    pos += valueBytes.size();
  }
  return pairs;
}

// The fields describe one moment: 10:30 AM in India, 5:30 ahead of UTC, is 05:00 UTC, hence time
// 5.0, hour 5 and minute 0. Change them together.
KundaliDetailModelPtr sampleDetails(const std::string& name) {
  return KundaliDetailModel::create({
      .name = name,
      .dob = "05/01/1990",
      .tob = "10:30 AM",
      .country = "India",
      .city = "Pune",
      .latitude = 18.5204,
      .longitude = 73.8567,
      .timezone = "Asia/Kolkata",
      .time = 5.0,
      .day = 5,
      .month = 1,
      .year = 1990,
      .hour = 5,
      .minute = 0,
      .isNorthHemisphere = true,
  });
}

PanchangPtr samplePanchang() {
  return Panchang::create({
      .tithi = 5,
      .yoga = "Siddhi",
      .karan = "Bava",
      .tithiName = "Panchami",
      .tithiPercentage = 42.5,
      .moonPhaseAngle = 53,
      .moonPhase = "Waxing Crescent",
      .moonPaksha = "Shukla Paksha",
  });
}

// Copies the fields out of the finished, immutable chart, so the caller gets its own set to
// modify.
KundaliModelFields emptyChartFields() {
  const FixedClock clock(DateTime(2026, 3, 2, 10));
  return *KundaliModel::empty(clock);
}

KundaliModelPtr sampleChart() {
  static const char* names[] = {"Ascendant", "Sun",    "Moon",    "Mercury", "Venus", "Mars", "Jupiter",
                                "Saturn",    "Uranus", "Neptune", "Pluto",   "Rahu",  "Ketu"};
  auto bodies = std::make_shared<PlanetsList>();
  for (int i = 0; i < 13; ++i) {
    // One subtraction is enough: the Sun's 382.75 becomes 22.75, and the last body's 682.5 becomes
    // 322.5.
    const double longitude = 355.5 + 27.25 * i - (355.5 + 27.25 * i >= 360 ? 360 : 0);
    PlanetsFields f{
        .name = names[i],
        .zodiacSign = "Aries",
        .position = "12:30:15",
        .nakshatra = "Ashwini",
        .pada = "Pada 2",
        .houseNumber = i % 12 + 1,
        .zodiacNumber = (i + 11) % 12 + 1,
        .rawPosition = longitude,
        .nakshtraLord = "Ketu",
        .nakshtraSubLord = "Venus",
    };
    // The ascendant goes without these fields, and later bodies lack some of them, so the sample
    // holds both present and absent values. The three house numbers differ for each body: the Sun
    // has 2, 3 and 4.
    if (i > 0) {
      f.isRetrograde = i >= 11;
      f.adjustedHouseNumber = (i + 1) % 12 + 1;
      f.kpHouseNumber = (i + 2) % 12 + 1;
      if (i < 11) {
        f.adjustedPosition = longitude - 355.5;
        f.percentageTravelledInNakshatra = "37.5";
      }
      if (i <= 2) {
        f.risingTime = "06:12 AM";
        f.setingTime = "--";
      }
    }
    bodies->push_back(Planets::create(std::move(f)));
  }
  // The callback must return 1 to 12, because the number less one indexes the twelve lists. Bodies
  // keep their order within a house and are shared, not copied.
  const auto housesBy = [&](auto house) {
    std::vector<PlanetsList> lists(12);
    for (const auto& p : *bodies) lists[static_cast<std::size_t>(house(*p) - 1)].push_back(p);
    auto out = std::make_shared<HouseLists>();
    for (auto& l : lists) out->push_back(std::make_shared<const PlanetsList>(std::move(l)));
    return HouseListsPtr(out);
  };
  // Counts twelve signs on from the first, wrapping after 12: signsFrom(12) gives 12, 1, 2 and so
  // on to 11.
  const auto signsFrom = [](std::int64_t first) {
    auto signs = std::make_shared<HouseSigns>();
    for (int i = 0; i < 12; ++i) signs->push_back((first - 1 + i) % 12 + 1);
    return HouseSignsPtr(signs);
  };
  const HouseListsPtr houses = housesBy([](const Planets& p) { return *p.houseNumber; });
  // The ascendant has no adjusted house number and falls to house 1.
  const HouseListsPtr chalit = housesBy([](const Planets& p) { return p.adjustedHouseNumber.value_or(1); });
  const HouseSignsPtr signs = signsFrom(12);

  KundaliModelFields f = emptyChartFields();
  f.ascendantPlanets = bodies;
  f.bhavChalitHouses = chalit;
  f.ascedantHouses = houses;
  f.chandraHouses = houses;
  f.navamsaHouses = houses;
  f.data = sampleDetails();
  f.ascendantHouseNumbers = signs;
  f.moonHouseNumbers = signsFrom(3);
  f.panchang = samplePanchang();
  f.createdAt = DateTime(2026, 3, 2, 10, 15, 30, 250);
  f.id = "6f1c2b8e-3d4a-4e5f-9a7b-1c2d3e4f5a6b";
  // A list field left out of these loops would stay empty without any error, since create accepts
  // empty lists.
  for (auto* list : {&f.horaHouses, &f.drekkanaHouses, &f.d4Houses, &f.d5Houses, &f.d6Houses, &f.d7Houses, &f.d8Houses,
                     &f.d10Houses, &f.d11Houses, &f.d12Houses, &f.d16Houses, &f.d20Houses, &f.d24Houses, &f.d30Houses,
                     &f.d40Houses, &f.d60Houses, &f.sunHouses}) {
    *list = houses;
  }
  for (auto* list : {&f.horaHouseNumbers, &f.drekkanaHouseNumbers, &f.d4HouseNumbers, &f.d5HouseNumbers,
                     &f.d6HouseNumbers, &f.d7HouseNumbers, &f.d8HouseNumbers, &f.d10HouseNumbers, &f.d11HouseNumbers,
                     &f.d12HouseNumbers, &f.d16HouseNumbers, &f.d20HouseNumbers, &f.d24HouseNumbers, &f.d30HouseNumbers,
                     &f.d40HouseNumbers, &f.d60HouseNumbers, &f.navamsaHouseNumbers, &f.sunHouseNumbers}) {
    *list = signsFrom(5);
  }
  for (auto* list : {&f.d2Planets, &f.d3Planets, &f.d4Planets, &f.d5Planets, &f.d6Planets, &f.d7Planets, &f.d8Planets,
                     &f.d10Planets, &f.d11Planets, &f.d12Planets, &f.d16Planets, &f.d20Planets, &f.d24Planets,
                     &f.d30Planets, &f.d40Planets, &f.d60Planets, &f.d9Planets}) {
    *list = bodies;
  }
  auto cusps = std::make_shared<Degrees>();
  // Steps of 29.5 from 350.25 (then 19.75, 49.25) differ from equal houses starting at the
  // ascendant's 355.5, so a cusp list lost in storage shows up as different degrees.
  for (int i = 0; i < 12; ++i) cusps->push_back(350.25 + 29.5 * i - (350.25 + 29.5 * i >= 360 ? 360 : 0));
  f.bhavaMadhyas = cusps;
  f.kpCuspStarts = cusps;
  return KundaliModel::create(std::move(f));
}

}  // namespace models_test
