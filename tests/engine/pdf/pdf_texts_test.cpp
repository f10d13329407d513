/*
 * Fixes the exact text pieces that the PDF pages ask for: their wording, font size, limits, colour
 * and order, and the cache key made from them. Each test feeds small hand-made rows, planets or
 * births to a builder, with fakeTr as the translation, and compares the result with whole pieces
 * or literal keys. Most expectations go by list position, so inserting or moving a piece in a
 * builder shifts the indexes and counts asserted here. The tests share no state and can run in any
 * order. The last one covers asset names, where an unknown name ends in an exception.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "features/pdf/cover_page_texts.h"
#include "features/pdf/pdf_asset_index.h"
#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/pdf_tables.h"
#include "features/pdf/shared_page_texts.h"
#include "features/pdf/text_piece.h"
#include "models/planets.h"

namespace tarvano::pdf {
namespace {

// A translation table standing in for the language files: known keys get a
// marked text, unknown ones come back as they are.
utils::TranslateFn fakeTr(std::map<std::string, std::string> entries = {}) {
  // The map is captured by copy, so the returned function stays valid after the temporary map a
  // test passes in is gone.
  return [entries](const std::string& key) {
    const auto it = entries.find(key);
    return it == entries.end() ? key : it->second;
  };
}

// A key is the fields joined by bars: text, font size, three flags starting with bold, the colour
// as an unsigned decimal, width, height, the alignment's number and the pixel ratio. Whole numbers
// print with one decimal (110 becomes 110.0), while 10.25 keeps both of its own. A bar inside the
// text is not escaped, as "a|b" shows. Changing this format breaks each literal key below.
TEST(TextPieceTest, CacheKeyWritesEveryFieldInOrder) {
  EXPECT_EQ(TextPiece::content("Sun", 110).cacheKey(), "Sun|8.0|false|false|false|3707764736|110.0|24.0|0|3.0");
  const struct {
    TextPiece piece;
    std::string key;
  } cases[] = {
      {TextPiece::contentSemiBold("a|b", 72.5, 30), "a|b|8.0|true|false|false|3707764736|72.5|30.0|0|3.0"},
      {TextPiece::heading("H", 220, 24), "H|12.0|false|false|false|4284684837|220.0|24.0|0|3.0"},
      {TextPiece::headingBold("T", 500, 40).copyWith({.color = kPdfWhite}),
       "T|12.0|true|false|false|4294967295|500.0|40.0|0|3.0"},
      {TextPiece::caption("c", 80), "c|6.0|false|false|false|3707764736|80.0|20.0|0|3.0"},
      {TextPiece::content("x", 430, 120).copyWith({.fontSize = 11, .textAlign = PdfTextAlign::center}),
       "x|11.0|false|false|false|3707764736|430.0|120.0|2|3.0"},
      {TextPiece::content("e", 1).copyWith({.textAlign = PdfTextAlign::end}),
       "e|8.0|false|false|false|3707764736|1.0|24.0|5|3.0"},
      {TextPiece::content("h", 0.5).copyWith({.fontSize = 10.25, .color = kPdfBlack}),
       "h|10.25|false|false|false|4278190080|0.5|24.0|0|3.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.piece.cacheKey(), c.key);
}

// The copy takes over what the caller does not name, apart from the spare flag and the pixel
// ratio, which return to their defaults.
TEST(TextPieceTest, CopyWithKeepsTextLimitsAndUnderlineAndClearsTheSpareFlag) {
  TextPiece piece = TextPiece::content("Ma", 40, 20);
  piece.underline = true;
  piece.spareFlag = true;
  // Set away from the default on purpose: the copy must come back with 3.0, which shows that this
  // value is not carried over.
  piece.pixelRatio = 2;
  const TextPiece copy = piece.copyWith({.bold = true});
  EXPECT_TRUE(copy.bold);
  EXPECT_TRUE(copy.underline);
  EXPECT_EQ(copy.text, "Ma");
  EXPECT_EQ(copy.maxWidth, 40);
  EXPECT_EQ(copy.maxHeight, 20);
  EXPECT_FALSE(copy.spareFlag);
  EXPECT_EQ(copy.pixelRatio, 3.0);
  // Only maxHeight differs: two different texts to the cache.
  EXPECT_NE(TextPiece::content("Sun", 110, 24).cacheKey(), TextPiece::content("Sun", 110, 30).cacheKey());
}

// The limit is tested from both sides: the bytes C9 8F decode to 0x09 * 64 + 0x0F = 0x24F, still
// drawable, and C9 90 to 0x250, not drawable. One letter beyond the limit is enough to reject a
// whole label, even after a Latin one.
TEST(PdfChartLabelsTest, OnlyLabelsOutsideTheLatinFontBecomeImages) {
  EXPECT_TRUE(pdfFontCanDraw(""));
  EXPECT_TRUE(pdfFontCanDraw("Su"));
  EXPECT_TRUE(pdfFontCanDraw("\xC9\x8F"));  // U+024F, the last of Latin Extended-B
  EXPECT_FALSE(pdfFontCanDraw("\xC9\x90"));  // U+0250, IPA extensions
  EXPECT_FALSE(pdfFontCanDraw("S\xE0\xA4\xB8"));  // a Devanagari letter after a Latin one

  // An empty label gives no piece even with both flags set, and neither does a label the font can
  // draw itself.
  EXPECT_FALSE(pdfChartLabelPiece("", true, true));
  EXPECT_FALSE(pdfChartLabelPiece("Ma", false, false));
  const auto plain = pdfChartLabelPiece("\xE0\xA4\xB8\xE0\xA5\x82", false, false);  // सू
  ASSERT_TRUE(plain);
  // With both flags off the label is 8 points, not bold and black; with both on, below, it is 6
  // points, bold and in another colour. The 40 by 20 box stays the same.
  EXPECT_EQ(plain->cacheKey(), "\xE0\xA4\xB8\xE0\xA5\x82|8.0|false|false|false|4278190080|40.0|20.0|0|3.0");
  const auto marked = pdfChartLabelPiece("\xE0\xAE\x9A\xE0\xAF\x82", true, true);  // Tamil
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->cacheKey(), "\xE0\xAE\x9A\xE0\xAF\x82|6.0|true|false|true|4294198070|40.0|20.0|0|3.0");
}

TEST(PdfChartLabelsTest, EveryVariantOfANonLatinLabelIsListedOnce) {
  models::PlanetsFields sun;
  sun.name = "Sun";
  models::PlanetsFields moon;
  moon.name = "Moon";
  // The null entry stands for a gap in the list: it must be skipped without a crash and without a
  // piece.
  const models::PlanetsList planets{models::Planets::create(sun), models::Planets::create(moon), nullptr};
  // Latin labels: nothing to capture.
  EXPECT_TRUE(kundaliChartLabelPieces(fakeTr({{"planet_abbr_Sun", "Su"}}), planets).empty());
  // Only the Sun has a label outside the Latin font, so the four pieces are its two sizes times
  // highlighted or plain. "Mo" for the Moon adds nothing.
  const auto pieces =
      kundaliChartLabelPieces(fakeTr({{"planet_abbr_Sun", "\xE0\xA4\xB8\xE0\xA5\x82"}, {"planet_abbr_Moon", "Mo"}}),
                             planets);
  ASSERT_EQ(pieces.size(), 4u);
  // Four distinct keys prove that no variant is listed twice; the size check alone would miss a
  // duplicate.
  std::set<std::string> keys;
  for (const auto& s : pieces) keys.insert(s.cacheKey());
  EXPECT_EQ(keys.size(), 4u);
  // The order is compact before normal, highlighted before plain.
  EXPECT_EQ(pieces[0].fontSize, 6);
  EXPECT_TRUE(pieces[0].bold);
  EXPECT_EQ(pieces[3].fontSize, 8);
  EXPECT_FALSE(pieces[3].underline);
  // This label becomes a piece even when it is Latin, unlike the chart labels above.
  EXPECT_EQ(manglikMarsLabelPiece(fakeTr({{"mars", "M"}})), TextPiece::caption("M", 60));
}

TEST(HybridTableTest, PiecesAreHeadersThenCellsRowByRowTwentyPointsWider) {
  struct Row {
    std::string a, b;
  };
  HybridTable<Row> t;
  t.columns = {{"Name", [](const Row& r) { return r.a; }, 72}, {"Sign", [](const Row& r) { return r.b; }, 50}};
  // A table without rows still yields its headers. The widths are the column widths plus 20: 72
  // gives 92 and 50 gives 70.
  EXPECT_EQ(t.pieces(), (TextPieces{TextPiece::contentSemiBold("Name", 92), TextPiece::contentSemiBold("Sign", 70)}));
  t.rows = {{"Sun", "Leo"}, {"Moon", "---"}};
  const auto pieces = t.pieces();
  // Two headers plus two rows of two cells. A cell sits at 2 + 2 * row + column, so index 5 is the
  // second row's "Sign" cell.
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[2], TextPiece::content("Sun", 92));
  EXPECT_EQ(pieces[5], TextPiece::content("---", 70));
  EXPECT_EQ(hybridNotePiece("n"), TextPiece::content("n", 520, 60));
}

TEST(PlanetTableTest, RowsTranslateAndFillMissingValuesWithDashes) {
  models::PlanetsFields mars;
  mars.name = "Mars";
  mars.isRetrograde = true;
  mars.zodiacSign = "Aries";
  mars.zodiacNumber = 1;
  mars.position = "12:30:00";
  mars.nakshatra = "Ashwini";
  mars.pada = "Pada 4";
  mars.nakshtraLord = "Ketu";
  // No field is set, so this planet shows what each column prints when its value is missing.
  models::PlanetsFields bare;
  models::PlanetsFields odd;
  odd.name = "Ketu";
  odd.zodiacNumber = 13;
  odd.pada = " 3 ";
  // The dash gets a translation of its own so that the test can tell a literal "---" from one that
  // went through tr.
  const auto tr = fakeTr({{"Mars", "MARS"}, {"---", "-x-"}, {"Venus", "VENUS"}});
  const PlanetTable table = readPlanetTable(
      tr, {models::Planets::create(mars), models::Planets::create(bare), models::Planets::create(odd)});
  EXPECT_EQ(table.headers,
            (std::vector<std::string>{"name", "zodiacSigns", "zodiacLords", "positions", "nakshatra", "pada",
                                      "nakshatraLord"}));
  // The sign lord is derived from the number, not read from the planet: sign 1 belongs to Mars,
  // which is then translated to MARS. The retrograde mark is added after the translated name, and
  // "Pada 4" is cut down to its number.
  EXPECT_EQ(table.rows[0], (std::vector<std::string>{"MARS (R)", "Aries", "MARS", "12:30:00", "Ashwini", "4", "Ketu"}));
  // No sign number: the lord is an untranslated dash; others are tr("---").
  EXPECT_EQ(table.rows[1], (std::vector<std::string>{"---", "-x-", "---", "-x-", "-x-", "---", "-x-"}));
  // Sign number 13 has no lord: tr("---"); a pada without the word is trimmed.
  EXPECT_EQ(table.rows[2][2], "-x-");
  EXPECT_EQ(table.rows[2][5], "3");
  // Each of the twelve signs needs a real lord, since the dash is the answer for numbers without
  // one.
  for (int sign = 1; sign <= 12; ++sign) EXPECT_NE(signLordName(sign), "---");
  EXPECT_EQ(signLordName(2), "Venus");
  EXPECT_EQ(signLordName(12), "Jupiter");

  const auto pieces = planetDetailsPieces(tr, {models::Planets::create(mars)}, "kpPlanets");
  // Seven headers, seven cells for the one planet and three more pieces, the last being the page
  // title.
  ASSERT_EQ(pieces.size(), 7u + 7u + 3u);
  EXPECT_EQ(pieces[0], TextPiece::contentSemiBold("name", 110).copyWith({.color = kPdfWhite}));
  EXPECT_EQ(pieces.back(), pageTitlePiece(tr, "kpPlanets"));
  // With no planets and no title key, the seven headers and two further pieces remain.
  EXPECT_EQ(planetDetailsPieces(tr, {}).size(), 9u);
}

TEST(DashaTableTest, OnlyThePeriodHoldingNowIsCurrentAndDurationsUseDaysOrHours) {
  using dashas::DashaLevel;
  using dashas::DashaPeriod;
  const DashaPeriod parent{"Venus", DashaLevel::pratyantar, DateTime::utc(2026, 1, 1), DateTime::utc(2026, 1, 3)};
  // The two periods meet at 05:00 on 1 January, so that moment can test which one owns a shared
  // boundary. The first lasts 5 hours, the second 36.
  const std::vector<DashaPeriod> subs = {
      {"Venus", DashaLevel::sookshma, DateTime::utc(2026, 1, 1), DateTime::utc(2026, 1, 1, 5)},
      {"Sun", DashaLevel::sookshma, DateTime::utc(2026, 1, 1, 5), DateTime::utc(2026, 1, 2, 17)},
  };
  const auto tr = fakeTr({{"hours", "h"}, {"days", "d"}});
  const auto during = dashaTableData(subs, DateTime::utc(2026, 1, 1, 5), parent, tr, "Venus PD");
  EXPECT_FALSE(during.rows[0].current);  // the boundary belongs to the later period
  EXPECT_TRUE(during.rows[1].current);
  EXPECT_EQ(during.rows[0].cells[3], "5 h");
  // Durations of a day or more are printed in whole days with the rest dropped: 36 / 24 = 1.5
  // becomes 1.
  EXPECT_EQ(during.rows[1].cells[3], "1 d");  // 36 hours
  EXPECT_EQ(during.headers, (std::vector<std::string>{"planet", "dashaStartLabel", "dashaEndLabel", "dashaDurationLabel"}));
  // One moment lies before the parent period and the other is exactly its end; neither may mark a
  // row as current.
  for (const DateTime& outside : {DateTime::utc(2025, 12, 31), DateTime::utc(2026, 1, 3)}) {
    const auto data = dashaTableData(subs, outside, parent, tr, "t");
    EXPECT_FALSE(data.rows[0].current || data.rows[1].current);
  }
  const auto pieces = dashaTablePieces(during);
  // Three leading pieces, four headers and two rows of four cells. The first row's cells therefore
  // start at index 7 and the second's at 11.
  ASSERT_EQ(pieces.size(), 3u + 4u + 8u);
  EXPECT_EQ(pieces[0], TextPiece::contentSemiBold("Venus PD", 240).copyWith({.color = kPdfWhite}));
  EXPECT_EQ(pieces[3], TextPiece::caption("planet", 80).copyWith({.bold = true, .color = kPdfBrand}));
  EXPECT_EQ(pieces[7], TextPiece::caption("Venus", 80));
  // The current row is set bold and in the brand colour, so its pieces differ from those of the
  // same text in a plain row.
  EXPECT_EQ(pieces[11], TextPiece::caption("Sun", 80).copyWith({.bold = true, .color = kPdfBrand}));
}

TEST(SharedPageTextsTest, ThankYouAndCommentPiecesInPageOrder) {
  // Only the title is translated here; the other pieces carry their keys as text, which shows the
  // key each was built from.
  const auto tr = fakeTr({{"thank_you_title", "Thanks"}});
  const auto pieces = thankYouPieces(tr);
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[0].cacheKey(), "Thanks|12.0|true|false|false|4294967295|500.0|40.0|0|3.0");
  EXPECT_EQ(pieces[1].cacheKey(), "thank_you_body|11.0|false|false|false|3707764736|430.0|120.0|2|3.0");
  EXPECT_EQ(pieces[3].cacheKey(), "thank_you_disclaimer_title|10.0|true|false|false|4284684837|460.0|30.0|0|3.0");
  EXPECT_EQ(pieces[4].cacheKey(), "thank_you_disclaimer_body|8.0|false|false|false|3707764736|460.0|160.0|0|3.0");

  // The comment is kept exactly as typed, blanks and line breaks included.
  const auto comment = astrologerCommentPieces("  line one\nline two ", tr);
  ASSERT_EQ(comment.size(), 2u);
  EXPECT_EQ(comment[0].text, "  line one\nline two ");
  EXPECT_EQ(comment[0].maxWidth, 540);
  EXPECT_EQ(comment[0].maxHeight, 600);
  EXPECT_EQ(comment[1], pageTitlePiece(tr, "astrologersComment"));
}

TEST(SharedPageTextsTest, PromotionPageListsThirtyThreePiecesAndFillsTheAddress) {
  const auto tr = fakeTr({{"app_promo_cta_url", "Get it at {url} or {url}"}});
  const AppPromoLinks links{"https://example.org/app", "example.org"};
  const auto pieces = appPromoPieces(tr, links);
  ASSERT_EQ(pieces.size(), 33u);
  EXPECT_EQ(pieces[4], TextPiece::contentSemiBold("https://example.org/app", 330).copyWith({.color = kPdfBrand}));
  EXPECT_EQ(pieces[6].text, "app_promo_feature_kundali_title");
  EXPECT_EQ(pieces[29].text, "app_promo_feature_saravo_body");
  // Both placeholders in the sentence are filled, not just the first.
  EXPECT_EQ(pieces[31].text, "Get it at https://example.org/app or https://example.org/app");
  EXPECT_EQ(pieces[32], TextPiece::content("example.org", 200).copyWith({.fontSize = 8}));
  EXPECT_EQ(fillUrl("no placeholder", "u"), "no placeholder");
  // An address that itself holds the placeholder is not expanded again.
  EXPECT_EQ(fillUrl("{url}", "x{url}"), "x{url}");
}

TEST(CoverTextsTest, PairRowsCarryTheSecondPersonAndMissingDataFails) {
  models::KundaliDetailModelFields a;
  a.name = "\xE0\xA4\x86\xE0\xA4\xB6\xE0\xA4\xBE";  // आशा
  a.dob = "05/01/1990";
  a.tob = "10:00 AM";
  a.city = "New Delhi";
  a.country = "India";
  a.timezone = "Asia/Kolkata";
  a.year = 1990;
  a.month = 1;
  a.day = 5;
  // The hour and minute are in UTC: 04:30 plus India's 5:30 is the 10:00 AM given as the local
  // time above.
  a.hour = 4;
  a.minute = 30;
  // The second person starts as a copy, so the zone, the month and the other fields not set below
  // are the same as the first one's.
  models::KundaliDetailModelFields b = a;
  b.name = "\xE0\xAE\x95\xE0\xAE\xAE\xE0\xAE\xB2\xE0\xAE\xBE";  // Tamil
  // 23:30 UTC on Sunday 4 January 1998 is already Monday in India.
  b.year = 1998;
  b.day = 4;
  b.hour = 23;
  b.minute = 30;
  const auto first = models::KundaliDetailModel::create(a);
  const auto second = models::KundaliDetailModel::create(b);
  CoverProfile profile;
  // An empty office name must not leave a blank line: the profile prints just the name and the
  // phone.
  profile.officeName = "";
  profile.name = "Guru";
  profile.phone = "123";
  const CoverData pair = readCoverData(fakeTr(), first.get(), second.get(), profile);
  EXPECT_EQ(pair.title, "match_making_kundali");
  ASSERT_EQ(pair.rows.size(), 6u);
  EXPECT_EQ(pair.rows[0].value, *a.name);
  EXPECT_EQ(pair.rows[0].second, b.name);
  EXPECT_EQ(pair.rows[2].value, "Friday");
  EXPECT_EQ(pair.rows[2].second, "Monday");
  EXPECT_EQ(coverProfileLines(pair.profile), (std::vector<std::string>{"Guru", "123"}));
  const auto pieces = coverPagePieces(pair);
  // One title, six rows of label, first value and second value, and the two profile lines.
  ASSERT_EQ(pieces.size(), 1u + 6u * 3u + 2u);
  EXPECT_EQ(pieces[0].cacheKey(), "match_making_kundali|28.0|true|false|false|4284684837|400.0|60.0|2|3.0");
  EXPECT_EQ(pieces[1].cacheKey(), "name|12.0|true|false|false|3707764736|160.0|28.0|0|3.0");
  EXPECT_EQ(pieces[2].maxWidth, 180);

  const CoverData single = readCoverData(fakeTr(), first.get(), nullptr, {});
  EXPECT_EQ(single.title, "kundali");
  // Without a second person each row has two pieces, and the empty profile adds no lines.
  EXPECT_EQ(coverPagePieces(single).size(), 1u + 6u * 2u);
  // The zone is optional: without it the weekday is a dash, not a failure.
  models::KundaliDetailModelFields noZone = a;
  noZone.timezone.reset();
  const auto zoneless = models::KundaliDetailModel::create(noZone);
  EXPECT_EQ(readCoverData(fakeTr({{"---", "-x-"}}), zoneless.get(), nullptr, {}).rows[2].value, "-x-");
  // A city, unlike the zone, is required: its absence is reported as an error, as is a missing
  // first person.
  models::KundaliDetailModelFields noCity = a;
  noCity.city.reset();
  const auto broken = models::KundaliDetailModel::create(noCity);
  EXPECT_THROW(readCoverData(fakeTr(), broken.get(), nullptr, {}), CoverDataError);
  EXPECT_THROW(readCoverData(fakeTr(), nullptr, nullptr, {}), CoverDataError);
}

TEST(PdfAssetIndexTest, KeysAndNamedPositions) {
  // The key is the last path part up to its first dot. The dot in the folder "v1.2" does not
  // count, and "x.tar.gz" loses both endings.
  EXPECT_EQ(pdfAssetKey("assets/images/kundali_one.png"), "kundali_one");
  EXPECT_EQ(pdfAssetKey("assets/v1.2/x.tar.gz"), "x");
  EXPECT_EQ(pdfAssetKey("plain"), "plain");
  // The signs' positions form a fixed run, from Aries at 3 to Pisces at 3 + 11 = 14, so an asset
  // inserted before them would shift the numbers.
  EXPECT_EQ(getPDFAssetIndex("Aries"), 3);
  EXPECT_EQ(getPDFAssetIndex("Pisces"), 14);
  EXPECT_EQ(getPDFSvgIndex("Ascendant"), 15);
  EXPECT_EQ(getPDFSvgIndex("Moon Warning Gibbous"), 27);
  EXPECT_EQ(getPDFSvgIndex("Venus"), 49);
  // Names must match exactly, including upper and lower case.
  for (const char* bad : {"aries", "Moon warning gibbous", "", "Earth"}) {
    EXPECT_THROW(getPDFSvgIndex(bad), std::invalid_argument) << bad;
  }
  try {
    getPDFAssetIndex("Ophiuchus");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid asset name: Ophiuchus");
  }
}

}  // namespace
}  // namespace tarvano::pdf
