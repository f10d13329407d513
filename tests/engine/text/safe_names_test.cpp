/*
 * Checks that text is stripped of control and direction characters, and that file names lose
 * separators and outer dots and blanks, falling back to "file" when nothing is left.
 */
#include "text/safe_names.h"

#include <gtest/gtest.h>

namespace tarvano::text {
namespace {

TEST(SafeNames, StripsControlsAndBidiButKeepsScripts) {
  EXPECT_EQ(stripControlAndBidi("Ra\u202Em\u2066a\x01\x7F\n"), "Rama");
  EXPECT_EQ(stripControlAndBidi("राम \u200Fকৃষ্ণ"), "राम কৃষ্ণ");
}

TEST(SafeNames, FileNamesStayInTheirFolderAndWithinTheLimit) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"/etc/passwd", "_etc_passwd"},
      {"..\\..\\x", "_.._x"},
      {"../up", "_up"},
      {"  .hidden. ", "hidden"},
      {"\u202Efdp.exe", "fdp.exe"},
      {"", "file"},
      {"\x01\x02", "file"},
  };
  for (const Case& c : cases) EXPECT_EQ(safeFileName(c.in), c.out) << c.in;

  const std::string longName(10000, 'a');
  // Without a second argument the limit is 255 bytes.
  EXPECT_EQ(safeFileName(longName).size(), 255u);
  // A cut never splits a code point: 100 three-byte letters, cut at 10 bytes.
  std::string devanagari;
  for (int i = 0; i < 100; ++i) devanagari += "क";
  // Three letters take nine bytes; a fourth would need twelve, so the tenth byte stays unused.
  EXPECT_EQ(safeFileName(devanagari, 10), "ककक");
}

}  // namespace
}  // namespace tarvano::text
