/*
 * Pins down how the query of a birth link becomes checked parameters, a canonical key and a chart
 * record. The tests start from one good query, change a key or two and pass it to checkFunnelLink,
 * which reports the offending key, or to tryParse, which gives just the parameters or nothing. The
 * parser trims, collapses and cuts texts but refuses bad dates, times and coordinates. The zone
 * name is only measured there; it is looked up later, when funnelKundaliDetail turns the local
 * birth time into UTC fields. The key tests fix a digest that must come out the same from raw
 * values and from a stored detail.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/funnel/funnel_link.h"

namespace tarvano::funnel {
namespace {

using Query = std::map<std::string, std::string>;

// This query must itself parse, since the failure cases are this one with a single key changed;
// otherwise they could fail for the wrong reason.
Query valid() {
  return {{"n", "Asha Rao"}, {"d", "1990-05-14"}, {"t", "11:00"}, {"lat", "19.07609"},
          {"lon", "72.87766"}, {"tz", "Asia/Kolkata"}, {"city", "Mumbai"}, {"country", "India"}};
}

// Replaces the key, or adds it if absent. An empty value still leaves the key present, which is a
// different input from without(key).
Query with(const std::string& key, const std::string& value) {
  Query q = valid();
  q[key] = value;
  return q;
}

Query without(const std::string& key) {
  Query q = valid();
  q.erase(key);
  return q;
}

TEST(FunnelLink, AValidLinkKeepsEveryField) {
  Query q = valid();
  // The lead is optional and gets trimmed. The unknown key on the next line must neither spoil the
  // link nor show up in the result.
  q["lead"] = "  campaign-7 ";
  q["utm_source"] = "ignored";
  const auto p = FunnelLinkParams::tryParse(q);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "Asha Rao");
  EXPECT_EQ(std::tie(p->year, p->month, p->day, p->hour, p->minute), std::make_tuple(1990, 5, 14, 11, 0));
  EXPECT_FALSE(p->timeAssumed);
  EXPECT_DOUBLE_EQ(p->latitude, 19.07609);
  EXPECT_DOUBLE_EQ(p->longitude, 72.87766);
  EXPECT_EQ(p->timezone, "Asia/Kolkata");
  EXPECT_EQ(p->city, "Mumbai");
  EXPECT_EQ(p->country, "India");
  EXPECT_EQ(p->lead, std::optional<std::string>("campaign-7"));
  EXPECT_EQ(p->displayDob(), "14/05/1990");
  EXPECT_EQ(p->displayTob(), "11:00");
}

// Each bad value makes the whole link invalid and names its key.
TEST(FunnelLink, ABadFieldMakesTheLinkInvalidAndIsNamed) {
  // One more than the 80 characters accepted in BoundaryValuesAreAccepted, so the two tests
  // together fix the limit from both sides.
  const std::string name81(81, 'a');
  // The dates cover calendar and form: 2023 is no leap year, April has 30 days, the month needs
  // two digits, and the digits must be ASCII. 1899-12-31 and 2101-01-01 lie one day outside the
  // accepted range of 1900 to 2100. For times, the minute needs two digits and a 12-hour suffix is
  // refused.
  struct Case {
    Query query;
    const char* key;
  } cases[] = {
      {without("n"), "n"},
      {with("n", "   "), "n"},
      {with("n", name81), "n"},
      {without("d"), "d"},
      {with("d", "2023-02-29"), "d"},
      {with("d", "2024-2-29"), "d"},
      {with("d", "1899-12-31"), "d"},
      {with("d", "2101-01-01"), "d"},
      {with("d", "2024-04-31"), "d"},
      {with("d", "2024-13-01"), "d"},
      {with("d", "1990/05/14"), "d"},
      {with("d", "١٩٩٠-05-14"), "d"},
      {with("t", "07:5"), "t"},
      {with("t", "24:00"), "t"},
      {with("t", "7:30pm"), "t"},
      {with("t", "12:60"), "t"},
      {with("t", "123:00"), "t"},
      {without("lat"), "lat"},
      {with("lat", "90.0001"), "lat"},
      {with("lat", "NaN"), "lat"},
      {with("lat", "Infinity"), "lat"},
      {with("lat", "19,07"), "lat"},
      {with("lon", "-180.5"), "lon"},
      {with("lon", ""), "lon"},
      {without("tz"), "tz"},
      {with("tz", "  "), "tz"},
      {with("tz", std::string(65, 'Z')), "tz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Both entry points run on the same query, so they cannot drift apart: what the checker
    // refuses, tryParse must refuse as well.
    const FunnelLinkCheck check = checkFunnelLink(c.query);
    EXPECT_FALSE(check.params);
    EXPECT_EQ(check.invalidKey, c.key);
    EXPECT_FALSE(FunnelLinkParams::tryParse(c.query));
  }
}

TEST(FunnelLink, BoundaryValuesAreAccepted) {
  const std::string name80(80, 'a');
  // The outermost accepted values. " -90 " shows that numbers are trimmed, and "1.8e2" that
  // exponents are read, giving exactly 180. The hour may have one digit although the minute may
  // not. Sixty-four Zs pass because the parser limits only the length of a zone and does not ask
  // whether it exists.
  const Query cases[] = {with("n", name80),          with("d", "2024-02-29"),     with("d", "2100-12-31"),
                         with("d", "1900-01-01"),    with("lat", "90"),           with("lat", " -90 "),
                         with("lon", "-180"),        with("lon", "1.8e2"),        with("t", "0:00"),
                         with("t", "23:59"),         with("tz", std::string(64, 'Z'))};
  for (const Query& q : cases) {
    const FunnelLinkCheck check = checkFunnelLink(q);
    EXPECT_TRUE(check.params) << check.invalidKey;
  }
}

TEST(FunnelLink, TextsAreCleaned) {
  Query q = valid();
  // Runs of spaces, tabs and newlines inside a name shrink to one space, and the ends are trimmed.
  q["n"] = "  Asha \t  Devi\n Rao  ";
  // An empty city turns into the word "Unknown", while a blank country on the next line turns into
  // an empty string. Code that shows the place has to treat the two differently.
  q["city"] = "";
  q["country"] = "  ";
  // An overlong lead is cut to 64 characters, unlike an overlong name, which makes the link
  // invalid.
  q["lead"] = std::string(100, 'L');
  q["t"] = " 7:05 ";
  auto p = FunnelLinkParams::tryParse(q);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "Asha Devi Rao");
  EXPECT_EQ(p->city, "Unknown");
  EXPECT_EQ(p->country, "");
  EXPECT_EQ(p->lead, std::optional<std::string>(std::string(64, 'L')));
  EXPECT_EQ(p->displayTob(), "07:05");

  // The city is cut to 120 characters after its spaces are collapsed: "New " is 4, so 116 of the
  // 130 letters remain. Cutting first would spend 8 characters on the raw "  New   " and leave
  // only 112 letters.
  q["city"] = "  New   " + std::string(130, 'c');
  // A lead of whitespace alone counts as no lead, not as an empty one.
  q["lead"] = " \t ";
  p = FunnelLinkParams::tryParse(q);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->city, "New " + std::string(116, 'c'));
  EXPECT_FALSE(p->lead);
}

// A link without a city shows where the person was born by its
// coordinates, never the word "Unknown".
TEST(FunnelLink, ThePlaceShownIsTheCityOrElseTheCoordinates) {
  EXPECT_EQ(FunnelLinkParams::tryParse(valid())->displayPlace(), "Mumbai");
  // Coordinates are rounded to two decimals and the sign becomes a letter, so -33.8688 reads 33.87
  // S. Zero latitude counts as north, and -180 stays west.
  const struct {
    const char* lat;
    const char* lon;
    const char* shown;
  } cases[] = {
      {"19.07609", "72.87766", "19.08\u00B0 N, 72.88\u00B0 E"},
      {"-33.8688", "-70.6693", "33.87\u00B0 S, 70.67\u00B0 W"},
      {"0", "-180", "0.00\u00B0 N, 180.00\u00B0 W"},
  };
  for (const auto& c : cases) {
    Query q = without("city");
    q["lat"] = c.lat;
    q["lon"] = c.lon;
    const auto p = FunnelLinkParams::tryParse(q);
    ASSERT_TRUE(p) << c.lat;
    EXPECT_EQ(p->city, "Unknown");
    EXPECT_EQ(p->displayPlace(), c.shown) << c.lat;
  }
  // The birth data of a chart: an empty city too; none without coordinates.
  EXPECT_EQ(placeOrCoordinates("", 10.5, 20.25), "10.50\u00B0 N, 20.25\u00B0 E");
  // Both coordinates are needed for the fallback. With one missing, the text is returned as it
  // came, even when it is "Unknown".
  EXPECT_EQ(placeOrCoordinates("Unknown", std::nullopt, 20.25), "Unknown");
  EXPECT_EQ(placeOrCoordinates("Pune", 10.5, 20.25), "Pune");
}

// Nothing in a link's texts may reorder or hide what is shown around them:
// controls and bidi marks go; a name of nothing else is no name.
TEST(FunnelLink, ControlAndBidiCharactersAreRemovedFromTheTexts) {
  // Only the invisible characters themselves go. In the row with the terminal escape, the ESC byte
  // is dropped but the printable "[31m" after it stays, which is why the kept name is "Asha[31m".
  // The row made of marks alone leaves nothing, so it fails like a missing name.
  struct Case {
    const char* key;
    std::string raw;
    std::string kept;  // empty: the link is invalid
  } cases[] = {
      {"n", "Asha\u202E oaR", "Asha oaR"},
      {"n", "\u2066Asha\u2069 R\u200Fao", "Asha Rao"},
      {"n", "As\x07ha\x1b[31m", "Asha[31m"},
      {"n", "\u202E\u200E\x01", ""},
      {"city", "Mum\u202Ebai", "Mumbai"},
      {"country", "In\u061Cdia\x7f", "India"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    const FunnelLinkCheck check = checkFunnelLink(with(c.key, c.raw));
    if (c.kept.empty()) {
      EXPECT_FALSE(check.params);
      EXPECT_EQ(check.invalidKey, c.key);
      continue;
    }
    ASSERT_TRUE(check.params);
    // The reference points into check, which lives until the end of this iteration.
    const std::string& shown = std::string(c.key) == "n"      ? check.params->name
                               : std::string(c.key) == "city" ? check.params->city
                                                              : check.params->country;
    EXPECT_EQ(shown, c.kept);
  }
}

// A key given twice cannot be read one way by the checker and another by
// whoever shows the link: the link is refused, naming the key.
TEST(FunnelLink, ARepeatedKeyIsRefused) {
  using Items = std::vector<std::pair<std::string, std::string>>;
  // A list of pairs is used because a map could not hold the same key twice. The time is left out,
  // which is allowed, and the city is added in the loop.
  const Items base = {{"n", "Asha"}, {"d", "1990-05-14"}, {"lat", "19"}, {"lon", "72"}, {"tz", "Asia/Kolkata"}};
  EXPECT_TRUE(checkFunnelLink(base).params);
  for (const auto& [key, value] :
       Items{{"n", "Ravi"}, {"d", "1990-05-14"}, {"tz", "UTC"}, {"city", "Pune"}, {"utm", "x"}}) {
    SCOPED_TRACE(key);
    Items items = base;
    items.emplace_back("city", "Mumbai");
    // The base holds no "city" or "utm", so these get an extra copy to be sure of a repeat. For
    // "utm" the list ends with two equal entries: an unknown key, harmless when given once, is
    // refused when repeated, even with the same value.
    if (key == "city" || key == "utm") items.emplace_back(key, value);
    items.emplace_back(key, value);
    const FunnelLinkCheck check = checkFunnelLink(items);
    EXPECT_FALSE(check.params);
    // This flag tells a repeated key from a bad value, as invalidKey is set in both cases.
    EXPECT_TRUE(check.repeated);
    EXPECT_EQ(check.invalidKey, key);
  }
}

TEST(FunnelLink, AMissingTimeIsAssumedAtSixInTheMorning) {
  // An absent, an empty and a blank time mean the same: 06:00, with timeAssumed set so that
  // callers can tell it from a time that was given. A malformed time is still refused.
  for (const Query& q : {without("t"), with("t", ""), with("t", "   ")}) {
    const auto p = FunnelLinkParams::tryParse(q);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->timeAssumed);
    EXPECT_EQ(p->displayTob(), "06:00");
  }
  auto p = FunnelLinkParams::tryParse(with("d", "1990-03-05"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->displayDob(), "05/03/1990");
}

TEST(CanonicalKundaliKey, IsTheDigestOfTheNormalisedText) {
  // The 42 seconds must not affect the key, since the digested text stops at the minute.
  const DateTime birth = DateTime::utc(1990, 5, 14, 5, 30, 42);
  // sha256 of "v1|sample name|1990-05-14T05:30Z|19.0761,72.8777" (sha256sum).
  const std::string expected = "b4cfd6914503570af128ac01b41efdb29d3f0828e4ac50c5299de69d111429ee";
  // Case, outer spaces and the kind or number of inner spaces do not count, so these four
  // spellings share one key.
  for (const char* name : {"  Sample   Name ", "Sample Name", "SAMPLE NAME", "sample\tname"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(canonicalKundaliKey(birth, name, 19.07609, 72.87766), expected);
  }
  // The same instant written in another zone is the same birth minute.
  EXPECT_EQ(canonicalKundaliKey(DateTime::parse("1990-05-14T11:00:00+05:30"), "Sample Name", 19.07609, 72.87766),
            expected);
  // Coordinates enter the text with four decimals: 19.07609 becomes 19.0761, so 19.0762 is the
  // nearest value that must give another key. The next line does the same with one minute.
  EXPECT_NE(canonicalKundaliKey(birth, "Sample Name", 19.0762, 72.87766), expected);
  EXPECT_NE(canonicalKundaliKey(DateTime::utc(1990, 5, 14, 5, 31), "Sample Name", 19.07609, 72.87766), expected);
}

TEST(CanonicalKundaliKey, ADetailNeedsANameCoordinatesAndTheUtcFields) {
  // These fields hold the birth in UTC, 05:30 for 11:00 in India, and must lead to the same digest
  // as the direct call in the test above.
  models::KundaliDetailModelFields f;
  f.name = " Sample Name ";
  f.latitude = 19.07609;
  f.longitude = 72.87766;
  f.year = 1990;
  f.month = 5;
  f.day = 14;
  f.hour = 5;
  f.minute = 30;
  EXPECT_EQ(canonicalKeyForDetail(*models::KundaliDetailModel::create(f)),
            std::optional<std::string>("b4cfd6914503570af128ac01b41efdb29d3f0828e4ac50c5299de69d111429ee"));

  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*spoil)(models::KundaliDetailModelFields&);
  } cases[] = {
      {"no name", [](models::KundaliDetailModelFields& g) { g.name.reset(); }},
      {"placeholder name", [](models::KundaliDetailModelFields& g) { g.name = " --- "; }},
      {"blank name", [](models::KundaliDetailModelFields& g) { g.name = "  "; }},
      {"no latitude", [](models::KundaliDetailModelFields& g) { g.latitude.reset(); }},
      {"no minute", [](models::KundaliDetailModelFields& g) { g.minute.reset(); }},
      {"no year", [](models::KundaliDetailModelFields& g) { g.year.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that exactly one field is spoilt at a time.
    models::KundaliDetailModelFields g = f;
    c.spoil(g);
    EXPECT_FALSE(canonicalKeyForDetail(*models::KundaliDetailModel::create(g)));
  }
}

}  // namespace
}  // namespace tarvano::funnel

namespace tarvano::funnel {
namespace {

// The result is dereferenced unchecked, so the arguments must form a valid link. A made-up zone is
// fine here because parsing does not look it up. City and country are left out, so their defaults
// reach the detail.
FunnelLinkParams linkAt(const char* date, const char* time, const char* zone, const char* lat = "19.07609") {
  std::map<std::string, std::string> q{{"n", "Asha"}, {"d", date}, {"t", time}, {"lat", lat}, {"lon", "72.87766"},
                                       {"tz", zone}};
  return *FunnelLinkParams::tryParse(q);
}

TEST(FunnelKundaliDetail, TheLocalBirthBecomesUtcFieldsAndTheShownTextsStayLocal) {
  // 00:30 in Kolkata (UTC+05:30) is 19:00 UTC of the day before.
  const auto d = funnelKundaliDetail(linkAt("1990-05-14", "0:30", "Asia/Kolkata"));
  EXPECT_EQ(d->dob, std::optional<std::string>("14/05/1990"));
  EXPECT_EQ(d->tob, std::optional<std::string>("00:30"));
  EXPECT_EQ(std::tie(*d->year, *d->month, *d->day, *d->hour, *d->minute),
            std::make_tuple(std::int64_t(1990), std::int64_t(5), std::int64_t(13), std::int64_t(19), std::int64_t(0)));
  // The decimal hour is the UTC hour plus minutes over 60, here 19 + 0/60, and not the local 0.5.
  EXPECT_DOUBLE_EQ(*d->time, 19.0);
  // The empty country of the link is stored as "---", while the city keeps the parser's "Unknown".
  EXPECT_EQ(d->country, std::optional<std::string>("---"));
  EXPECT_EQ(d->city, std::optional<std::string>("Unknown"));
  EXPECT_EQ(d->timezone, std::optional<std::string>("Asia/Kolkata"));
  EXPECT_EQ(d->isNorthHemisphere, std::optional<bool>(true));

  // A New York summer birth: UTC-4; the minute survives in the decimal hour.
  const auto ny = funnelKundaliDetail(linkAt("2000-07-01", "22:45", "America/New_York", "0"));
  // 22:45 plus four hours is 02:45 on 2 July, and 2 + 45/60 gives the 2.75 below.
  EXPECT_EQ(std::tie(*ny->day, *ny->hour, *ny->minute), std::make_tuple(std::int64_t(2), std::int64_t(2), std::int64_t(45)));
  EXPECT_DOUBLE_EQ(*ny->time, 2.75);
  // The equator does not count as northern here: the latitude has to be above zero.
  EXPECT_EQ(ny->isNorthHemisphere, std::optional<bool>(false));
}

TEST(FunnelKundaliDetail, AnUnknownZoneIsAFormatError) {
  // Caught by hand because the message is checked too. Without the FAIL line, a call that throws
  // nothing would pass.
  try {
    funnelKundaliDetail(linkAt("1990-05-14", "10:00", "Mars/Olympus_Mons"));
    FAIL() << "no error";
  } catch (const FormatException& e) {
    EXPECT_EQ(e.message(), "Unknown timezone");
  }
}

}  // namespace
}  // namespace tarvano::funnel
