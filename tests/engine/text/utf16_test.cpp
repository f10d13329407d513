#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "text/utf16.h"

using namespace tarvano::text;

namespace {

const std::string kGrin = "\U0001F600";           // 😀, one surrogate pair
const std::string kFfd = "\uFFFD";                // replacement character
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 👨‍👩‍👧
const std::string kNamaste = "नमस्ते";             // न म स ् त े: six BMP code points

}  // namespace

TEST(Utf16, LengthCountsCodeUnits) {
  struct Case {
    std::string text;
    std::size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {kGrin, 2},
      {"a" + kGrin + "b", 4},
      {kNamaste, 6},
      {"e\u0301", 2},            // e + combining acute
      {"\u00E9", 1},             // precomposed é
      {"\u20AC", 1},             // € (three UTF-8 bytes)
      {kFamily, 8},              // three pairs and two joiners
      {"\U0001F1EE\U0001F1F3", 4},  // flag of India: two regional indicators
      {"\U0010FFFF", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(Utf16, MalformedUtf8CountsOneUnitPerBadSubpart) {
  struct Case {
    std::string bytes;
    std::size_t units;
    std::string decoded;
  };
  const Case cases[] = {
      {"\xFF", 1, kFfd},
      {"a\xC3", 2, "a" + kFfd},                      // truncated two-byte form
      {"\xE2\x82", 1, kFfd},                         // truncated three-byte form is one subpart
      {"\xE2\x82z", 2, kFfd + "z"},                  // the byte that broke it is read again
      {"\xC0\xAF", 2, kFfd + kFfd},                  // overlong '/'
      {"\xED\xA0\x80", 3, kFfd + kFfd + kFfd},       // encoded surrogate U+D800
      {"\xF4\x90\x80\x80", 4, kFfd + kFfd + kFfd + kFfd},  // above U+10FFFF
      {"\x80x", 2, kFfd + "x"},                      // stray continuation byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16Length(c.bytes), c.units) << testing::PrintToString(c.bytes);
    EXPECT_EQ(utf16Clamp(c.bytes, 100), c.decoded) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf16, SubstringRanges) {
  const std::string text = "a" + kGrin + "b";  // units: a=0, pair=1..2, b=3
  struct Case {
    std::size_t start, end;
    std::string expected;
  };
  const Case cases[] = {
      {0, 1, "a"},
      {1, 3, kGrin},
      {0, 4, text},
      {3, 4, "b"},
      {4, 4, ""},
      {2, 2, ""},             // an empty range inside a pair is empty
      {0, 2, "a" + kFfd},     // cut after the high surrogate
      {2, 4, kFfd + "b"},     // cut before the low surrogate
      {2, 3, kFfd},
  };
  for (const Case& c : cases) {
    const std::string got = utf16Substring(text, c.start, c.end);
    EXPECT_EQ(got, c.expected) << c.start << ".." << c.end;
    EXPECT_EQ(utf16Length(got), c.end - c.start) << c.start << ".." << c.end;
  }

  EXPECT_EQ(utf16Substring(text, 1), kGrin + "b");
  EXPECT_EQ(utf16Substring(text, 4), "");
  EXPECT_EQ(utf16Substring(kNamaste, 0, 3), "नमस");
  EXPECT_EQ(utf16Substring(kNamaste, 3), "्ते");
}

TEST(Utf16, SubstringOutOfRangeThrows) {
  const std::string text = "a" + kGrin + "b";
  EXPECT_THROW(utf16Substring(text, 0, 5), std::out_of_range);
  EXPECT_THROW(utf16Substring(text, 3, 2), std::out_of_range);
  EXPECT_THROW(utf16Substring(text, 5), std::out_of_range);
  EXPECT_THROW(utf16Substring("", 1), std::out_of_range);
  // Byte counts must not leak in: four bytes of emoji are only two units.
  EXPECT_THROW(utf16Substring(kGrin, 0, 3), std::out_of_range);
  EXPECT_NO_THROW(utf16Substring(kGrin, 0, 2));
}

TEST(Utf16, ClampNeverSplitsASurrogatePair) {
  const std::string text = "a" + kGrin + "b";
  struct Case {
    std::string text;
    std::size_t max;
    std::string expected;
  };
  const Case cases[] = {
      {text, 0, ""},
      {text, 1, "a"},
      {text, 2, "a"},  // the pair would be cut: it goes whole
      {text, 3, "a" + kGrin},
      {text, 4, text},
      {text, 100, text},
      {kGrin + kGrin, 3, kGrin},
      {kNamaste, 4, "नमस्"},
      {"e\u0301x", 1, "e"},  // a combining mark is a unit of its own
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16Clamp(c.text, c.max), c.expected) << c.text << " max " << c.max;
    EXPECT_LE(utf16Length(utf16Clamp(c.text, c.max)), c.max);
  }
}

TEST(Utf16, ConversionBothWays) {
  EXPECT_EQ(toUtf16(kGrin), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(toUtf16("a\u00E9\u20AC"), u"a\u00E9\u20AC");
  EXPECT_EQ(toUtf16("\xFF"), u"\uFFFD");

  for (const std::string& s : {std::string(), std::string("abc"), kNamaste, kFamily, "x" + kGrin}) {
    EXPECT_EQ(fromUtf16(toUtf16(s)), s);
    EXPECT_EQ(toUtf16(s).size(), utf16Length(s));
  }

  const char16_t loneHigh[] = {u'a', 0xD83D, u'b'};
  EXPECT_EQ(fromUtf16(std::u16string_view(loneHigh, 3)), "a" + kFfd + "b");
  const char16_t loneLow[] = {0xDE00};
  EXPECT_EQ(fromUtf16(std::u16string_view(loneLow, 1)), kFfd);
  const char16_t reversed[] = {0xDE00, 0xD83D};
  EXPECT_EQ(fromUtf16(std::u16string_view(reversed, 2)), kFfd + kFfd);
}

TEST(Utf16, GraphemeClusters) {
  struct Case {
    std::string text;
    std::size_t count;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"e\u0301", 1},
      {kGrin, 1},
      {kFamily, 1},
      {"\U0001F1EE\U0001F1F3\U0001F1EE\U0001F1F3", 2},  // two flags
      {"नि", 1},                                           // consonant + vowel sign
      {"\r\n", 1},
      {"\u1112\u1161\u11AB", 1},  // Hangul syllable from conjoining jamo
      {"\U0001F44D\U0001F3FD", 1},  // thumbs up + skin tone
  };
  for (const Case& c : cases) EXPECT_EQ(graphemeCount(c.text), c.count) << c.text;
}
