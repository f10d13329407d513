/*
 * Checks random identifiers by their form and digests, checksums and hex text against fixed
 * values. Overloads for text and for raw bytes must agree on the same input.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "text/ids.h"

using namespace tarvano::text;

TEST(Ids, UuidV4FormatVersionAndVariant) {
  // The fixed 4 is the version digit; 8, 9, a or b are the digits whose top two bits are 10, the
  // variant.
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string id = uuidV4();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  // The set drops repeats, so 64 entries mean 64 different ids.
  EXPECT_EQ(seen.size(), 64u);
}

TEST(Ids, Sha256KnownVectors) {
  // FIPS 180-2 examples and the empty message.
  struct Case {
    // A std::string keeps its length, which the case of a single NUL byte needs.
    std::string bytes;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1, '\0'), "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha256Hex(c.bytes), c.hex);
    EXPECT_EQ(sha256Hex(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end())), c.hex);
  }
}

TEST(Ids, Crc32CheckValuesAndChaining) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  EXPECT_EQ(crc32(""), 0u);

  const std::string a = "12345", b = "6789";
  // The checksum of the first part seeds the second, giving the value of the joined text.
  EXPECT_EQ(crc32(b, crc32(a)), 0xCBF43926u);
  EXPECT_EQ(crc32(std::string_view(), 0x1234u), 0x1234u);  // nothing more leaves the seed

  const std::uint8_t raw[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // The array has no terminator, so the length must be passed.
  EXPECT_EQ(crc32(raw, sizeof raw), 0xCBF43926u);
}

TEST(Ids, HexEncode) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xAB, 0xFF};
  EXPECT_EQ(hexEncode(bytes), "000fabff");
  // 0x80 is negative where char is signed and must still give two digits.
  EXPECT_EQ(hexEncode(std::string_view("\x01\x80", 2)), "0180");
  EXPECT_EQ(hexEncode(std::string_view()), "");
}
