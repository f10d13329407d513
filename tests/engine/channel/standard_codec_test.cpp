/*
 * Pins the binary message format byte by byte for values, method calls and reply envelopes, then
 * decodes the same bytes back. Small builders assemble the expected bytes, splicing text between a
 * prefix and a suffix. The byte tables fix the format itself, while the nested round trip only
 * shows that encoding and decoding agree with each other. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "channel/standard_codec.h"

using namespace tarvano::channel;

namespace {

Bytes bytesOf(std::initializer_list<int> list) {
  Bytes out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// The prefix is taken by value and grown in place, so the caller's bytes stay as they were. Calls
// can nest, one result serving as the suffix of another.
Bytes withText(Bytes prefix, const std::string& text, Bytes suffix = {}) {
  prefix.insert(prefix.end(), text.begin(), text.end());
  prefix.insert(prefix.end(), suffix.begin(), suffix.end());
  return prefix;
}

}  // namespace

TEST(StandardCodec, PinnedUpdaterCallAndReply) {
  // Name and arguments are two full values in a row: 7 for a string, 0x0B for its 11 characters,
  // then 0 for null arguments.
  const Bytes call = StandardCodec::encodeMethodCall({"isSupported", {}});
  EXPECT_EQ(call, withText(bytesOf({0x07, 0x0B}), "isSupported", bytesOf({0x00})));
  EXPECT_EQ(StandardCodec::encodeSuccessEnvelope(true), bytesOf({0x00, 0x01}));

  const MethodCall decoded = StandardCodec::decodeMethodCall(call);
  EXPECT_EQ(decoded.method, "isSupported");
  EXPECT_TRUE(decoded.arguments.isNull());
}

TEST(StandardCodec, ScalarEncodings) {
  struct Case {
    EncodableValue value;
    Bytes bytes;
  };
  const Case cases[] = {
      {EncodableValue(), bytesOf({0})},
      {true, bytesOf({1})},
      {false, bytesOf({2})},
      {std::int32_t{-2}, bytesOf({3, 0xFE, 0xFF, 0xFF, 0xFF})},
      // An int64 that fits 32 bits goes out as int32, as the peer writes it.
      {std::int64_t{7}, bytesOf({3, 7, 0, 0, 0})},
      {std::int64_t{1} << 32, bytesOf({4, 0, 0, 0, 0, 1, 0, 0, 0})},
      // The type byte sits at offset 0, the double at the next multiple of 8.
      {1.0, bytesOf({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"", bytesOf({7, 0})},
      {std::vector<std::uint8_t>{1, 2}, bytesOf({8, 2, 1, 2})},
      {std::vector<std::int32_t>{1}, bytesOf({9, 1, 0, 0, 1, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StandardCodec::encodeMessage(c.value), c.bytes);
    // The int64 7 leaves as int32, so it cannot return as the type it started with. 1 << 32 needs
    // type 4 and must come back unchanged.
    EXPECT_EQ(StandardCodec::decodeMessage(c.bytes), c.value.is<std::int64_t>() && *c.value.asInteger() == 7
                                                         ? EncodableValue(std::int32_t{7})
                                                         : c.value);
  }
}

TEST(StandardCodec, SizeFormsAtTheirBoundaries) {
  struct Case {
    std::size_t length;
    Bytes header;
  };
  // A single byte holds sizes up to 253. 254 and 255 announce a little-endian 16-bit or 32-bit
  // size, so length 254 already needs the longer form.
  const Case cases[] = {
      {253, bytesOf({7, 253})},
      {254, bytesOf({7, 254, 254, 0})},
      {0xFFFF, bytesOf({7, 254, 0xFF, 0xFF})},
      {0x10000, bytesOf({7, 255, 0, 0, 1, 0})},
  };
  for (const auto& c : cases) {
    const std::string text(c.length, 'a');
    const Bytes encoded = StandardCodec::encodeMessage(text);
    // This has to be fatal: std::equal below reads as many bytes from encoded as the header has.
    ASSERT_EQ(encoded.size(), c.header.size() + c.length) << c.length;
    EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), encoded.begin())) << c.length;
    EXPECT_EQ(StandardCodec::decodeMessage(encoded).get<std::string>(), text);
  }
}

TEST(StandardCodec, NestedValuesRoundTripWithAlignmentInsideContainers) {
  EncodableMap map;
  // zeta goes in before alpha, so a map that sorted its keys would fail the order checks below.
  map.emplace_back("zeta", EncodableList{1.5, std::int32_t{3}, "x"});
  map.emplace_back("alpha", std::vector<double>{0.25, -2.0});
  map.emplace_back(std::int32_t{9}, EncodableValue());
  const EncodableValue value(EncodableList{"a", map, std::vector<std::int64_t>{1, -1}});

  const Bytes encoded = StandardCodec::encodeMessage(value);
  const EncodableValue decoded = StandardCodec::decodeMessage(encoded);
  EXPECT_EQ(decoded, value);
  // Map order is kept as inserted.
  const auto& m = decoded.get<EncodableList>()[1].get<EncodableMap>();
  EXPECT_EQ(m[0].first.get<std::string>(), "zeta");
  EXPECT_EQ(m[1].first.get<std::string>(), "alpha");
}

TEST(StandardCodec, ErrorEnvelopeAndNotImplemented) {
  const Bytes error = StandardCodec::encodeErrorEnvelope("E", std::string("boom"), std::int32_t{1});
  EXPECT_EQ(error, withText(bytesOf({1, 7, 1}), "E", withText(bytesOf({7, 4}), "boom", bytesOf({3, 1, 0, 0, 0}))));
  const MethodResult result = StandardCodec::decodeEnvelope(error);
  EXPECT_EQ(result.kind, MethodResult::Kind::error);
  EXPECT_EQ(result.errorCode, "E");
  EXPECT_EQ(result.errorMessage, "boom");

  // Zero bytes mean "not implemented" only for an envelope; decodeMessage throws on the same
  // input.
  EXPECT_EQ(StandardCodec::decodeEnvelope({}).kind, MethodResult::Kind::notImplemented);
  EXPECT_TRUE(StandardCodec::encodeResult(MethodResult::notImplemented()).empty());
}

TEST(StandardCodec, MalformedInputIsRejectedNotOverread) {
  const Bytes cases[] = {
      bytesOf({}),
      bytesOf({3, 1, 2}),          // short int32
      bytesOf({7, 5, 'a'}),        // string shorter than its size
      bytesOf({7, 255, 0xFF, 0xFF, 0xFF, 0x7F}),
      bytesOf({12, 3, 0}),         // list missing elements
      bytesOf({6, 0, 0}),          // float without its padding and bytes
      bytesOf({20}),               // unknown type
      bytesOf({0, 0}),             // trailing bytes
  };
  for (const auto& c : cases) EXPECT_THROW(StandardCodec::decodeMessage(c), CodecError);
  // An envelope must start with 0 or 1. The call below fails because its name is an int32,
  // although both values are well formed.
  EXPECT_THROW(StandardCodec::decodeEnvelope(bytesOf({2, 0})), CodecError);
  EXPECT_THROW(StandardCodec::decodeMethodCall(bytesOf({3, 1, 0, 0, 0, 0})), CodecError);
}
