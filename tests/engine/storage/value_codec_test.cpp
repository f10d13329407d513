/*
 * Pins the stored byte format in both directions, so that data already on disk stays readable.
 * Values go through encodeValue and decodeValue; encodeFrame wraps a key and an optional value in
 * a length and a checksum; parseFrames walks a buffer, hands frames to a callback and returns the
 * damaged and unreadable places. The TypeRegistry supplies the adapter for record kinds, and with
 * an empty one records cannot be decoded. Most tests are tables of cases, with errors compared by
 * their full text, so rewording a message breaks them.
 */
#include <gtest/gtest.h>

#include <set>

#include "storage/frame_codec.h"
#include "storage/type_registry.h"
#include "text/ids.h"
#include "storage_test_support.h"

using namespace storage_test;
using tarvano::DateTime;

namespace {

// Registers the adapter under its default id 15, so places start with type byte 32 + 15 = 47, the
// 2f in the bytes below.
TypeRegistry placeRegistry() {
  TypeRegistry registry;
  registry.registerAdapter(std::make_shared<TestPlaceAdapter>());
  return registry;
}

// Turns the outcome into a text that a table can compare, success included. Only StorageError is
// caught; another exception type leaves the function and fails the test.
std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const StorageError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

// Frames pinned byte for byte; checksums from Python's zlib.crc32.
TEST(FrameCodec, PinnedFrames) {
  const TypeRegistry registry;
  struct Case {
    BoxKey key;
    std::optional<Value> value;
    Bytes bytes;
  };
  // The leading length is little-endian and counts the whole frame, itself and the checksum
  // included. The first case has 4 length bytes, 1 key type, 1 key length, 9 key bytes, 1 value
  // type, 4 text length, 4 text bytes and 4 checksum bytes: 28, or 1c. An integer key takes 4
  // bytes after its type byte 00.
  const Case cases[] = {
      {"themeMode", Value("dark"),
       hex("1c 00 00 00 01 09 74 68 65 6d 65 4d 6f 64 65 04 04 00 00 00 64 61 72 6b b0 79 dc ea")},
      {"themeMode", std::nullopt, hex("13 00 00 00 01 09 74 68 65 6d 65 4d 6f 64 65 7e 9b 9c 3b")},
      // The integer 5 is stored as the double 5.0.
      {7, Value(5), hex("16 00 00 00 00 07 00 00 00 01 00 00 00 00 00 00 14 40 0e ab be 75")},
      {7, std::nullopt, hex("0d 00 00 00 00 07 00 00 00 40 cb 91 8a")},
  };
  for (const Case& c : cases) {
    Bytes out;
    // A null value pointer writes a frame that ends after its key, and reading it back gives an
    // empty optional, which is different from a stored null value.
    const std::uint32_t length = encodeFrame(out, c.key, c.value ? &*c.value : nullptr, registry);
    EXPECT_EQ(out, c.bytes) << c.key.describe();
    EXPECT_EQ(length, c.bytes.size());

    std::vector<DecodedFrame> frames;
    const FrameScan scan = parseFrames(out.data(), out.size(), registry, [&](DecodedFrame&& f) { frames.push_back(f); });
    EXPECT_TRUE(scan.damaged.empty());
    EXPECT_TRUE(scan.unreadable.empty());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].key, c.key);
    EXPECT_EQ(frames[0].value, c.value);
    EXPECT_EQ(frames[0].length, c.bytes.size());
  }
}

TEST(FrameCodec, TextKeysHoldAtMost255Bytes) {
  const TypeRegistry registry;
  const Value v("x");
  // A byte already in the buffer, because encodeFrame appends: the check further down is about
  // leaving earlier content alone, not about an empty result.
  Bytes out = hex("aa");
  // A text key's length is stored in one byte, so 255 is the longest that fits.
  EXPECT_NO_THROW(encodeFrame(out, std::string(255, 'k'), &v, registry));
  const std::size_t before = out.size();
  // 128 two-byte characters: 128 UTF-16 units but 256 bytes.
  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "\u00e9";
  EXPECT_THROW(encodeFrame(out, wide, &v, registry), StorageError);
  EXPECT_EQ(out.size(), before) << "nothing is appended for a key that cannot be written";
}

// A bad frame starts a damaged stretch that ends where the next sound frame
// starts; its key, when still readable and sound frames follow, is handed on
// as lost. A stretch at the end (a torn write) hands nothing on.
TEST(FrameCodec, DamagedStretchesEndAtTheNextSoundFrame) {
  const TypeRegistry registry;
  Bytes file;
  const Value a("first"), b("second");
  encodeFrame(file, "a", &a, registry);
  // The first frame takes 4 + 3 + 1 + 4 + 5 + 4 = 21 bytes, so the second starts at offset 21;
  // with one more text byte it takes 22, and the file ends at 43.
  const std::size_t secondAt = file.size();
  encodeFrame(file, "b", &b, registry);
  const std::size_t end = file.size();

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> stretches;  // offset, length
    std::vector<BoxKey> sound;
    std::optional<BoxKey> lost;
  };
  // Setting the second length byte to 1 adds 256: the second frame then claims 278 bytes and the
  // first 277, in a file of 43. Offsets 9 and 10 within a frame fall in the length field of the
  // text value, yet the key at offset 6 stays readable, so "a" is still handed on as lost. The
  // zeroed block has no readable key and loses nothing.
  const Case cases[] = {
      {"intact", [](Bytes&) {}, {}, {"a", "b"}, {}},
      {"three stray bytes", [](Bytes& f) { f.insert(f.end(), {1, 2, 3}); }, {{end, 3}}, {"a", "b"}, {}},
      {"second frame cut short", [](Bytes& f) { f.pop_back(); }, {{secondAt, end - 1 - secondAt}}, {"a"}, {}},
      {"flipped bit in the second value", [&](Bytes& f) { f[secondAt + 9] ^= 0x10; }, {{secondAt, end - secondAt}},
       {"a"}, {}},
      {"length below 8", [&](Bytes& f) { f[secondAt] = 7; }, {{secondAt, end - secondAt}}, {"a"}, {}},
      {"length beyond the file", [&](Bytes& f) { f[secondAt + 1] = 1; }, {{secondAt, end - secondAt}}, {"a"}, {}},
      {"flipped bit in the first checksum", [&](Bytes& f) { f[secondAt - 1] ^= 0x01; }, {{0, secondAt}}, {"b"}, "a"},
      {"flipped bit in the first value", [&](Bytes& f) { f[10] ^= 0x01; }, {{0, secondAt}}, {"b"}, "a"},
      {"first length beyond the file", [&](Bytes& f) { f[1] = 1; }, {{0, secondAt}}, {"b"}, "a"},
      {"a zeroed block between the frames", [&](Bytes& f) { f.insert(f.begin() + secondAt, 4096, 0); },
       {{secondAt, 4096}}, {"a", "b"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Damage goes to a copy, so the cases do not add up.
    Bytes damaged = file;
    c.damage(damaged);
    std::vector<BoxKey> sound;
    std::optional<BoxKey> lost;
    const FrameScan scan = parseFrames(damaged.data(), damaged.size(), registry, [&](DecodedFrame&& f) {
      // Lost keys arrive through the same callback as sound frames, told apart by this flag alone;
      // a caller that ignores it would take a lost key for a stored one.
      if (f.lost) {
        lost = f.key;
      } else {
        sound.push_back(f.key);
      }
    });
    std::vector<std::pair<std::uint64_t, std::uint64_t>> stretches;
    // Compared as plain pairs of offset and length, which lets one check cover the number,
    // position and extent of the stretches.
    for (const DamagedStretch& d : scan.damaged) stretches.emplace_back(d.offset, d.length);
    EXPECT_EQ(stretches, c.stretches);
    EXPECT_EQ(sound, c.sound);
    EXPECT_EQ(lost, c.lost);
  }
}

// A frame whose checksum holds but whose content is not a valid frame is
// listed with its error; a readable key is handed on as lost.
TEST(FrameCodec, ChecksummedButUndecodableFramesAreListed) {
  const TypeRegistry registry;
  // Fills only the lowest length byte, so it suits frames below 256 bytes: a body of 5 gives 4 + 5
  // + 4 = 13. The case with 8000 nested lists takes about 40,000 bytes and uses checksummedFrame,
  // which writes all four.
  const auto framed = [](const Bytes& body) {
    Bytes frame = hex("00 00 00 00") + body;
    frame[0] = static_cast<std::uint8_t>(frame.size() + 4);
    const std::uint32_t crc = tarvano::text::crc32(frame.data(), frame.size());
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return frame;
  };
  struct Case {
    Bytes frame;
    const char* error;
    std::optional<BoxKey> key;
  };
  // In order: key type 02 is unknown; the two key bytes ff fe are not UTF-8; the text claims 9
  // bytes where 1 follows; the lists nest too deep. The first two fail within the key and so have
  // none to report, the last two fail after "k" was read.
  const Case cases[] = {
      {framed(hex("02 01 00 00 00")), "Unsupported key type. Frame might be corrupted.", {}},
      {framed(hex("01 02 ff fe 04 00 00 00 00")), "Malformed UTF-8 in a stored text.", {}},
      {framed(hex("01 01 6b 04 09 00 00 00 61")), "Not enough bytes available.", "k"},
      {checksummedFrame(hex("01 01 6b") + nestedLists(8000)), "Cannot read a value nested deeper than 512 levels.",
       "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<DecodedFrame> frames;
    const FrameScan scan =
        parseFrames(c.frame.data(), c.frame.size(), registry, [&](DecodedFrame&& f) { frames.push_back(f); });
    ASSERT_EQ(scan.unreadable.size(), 1u);
    EXPECT_EQ(scan.unreadable[0].error, c.error);
    EXPECT_EQ(scan.unreadable[0].length, c.frame.size());
    EXPECT_EQ(scan.unreadable[0].key, c.key);
    // The length and checksum hold, so the frame's extent is known and it is listed as unreadable,
    // not as a damaged stretch.
    EXPECT_TRUE(scan.damaged.empty());
    // The callback runs only when there is a key to report; without one, the entry in unreadable
    // is the sole trace of the frame.
    ASSERT_EQ(frames.size(), c.key ? 1u : 0u);
    if (c.key) EXPECT_TRUE(frames[0].lost);
  }
}

// A record kind no adapter is registered for (one a newer version wrote,
// also inside a list) is intact data: the frame is handed on as skipped and
// the frames after it are read.
TEST(FrameCodec, FramesOfUnregisteredKindsAreHandedOnAsSkipped) {
  const TypeRegistry registry;
  const Value after("after");
  // The first value is a bare type byte 0x32 = 50, followed by one byte of content. The second is
  // a list of one element whose type byte is 0x2f = 47. With no adapter their contents cannot be
  // decoded, but the frame length tells where the next frame starts.
  Bytes file = checksummedFrame(hex("01 01 61 32 00")) + checksummedFrame(hex("01 01 62 0a 01 00 00 00 2f 00"));
  encodeFrame(file, "c", &after, registry);
  std::vector<DecodedFrame> frames;
  const FrameScan scan =
      parseFrames(file.data(), file.size(), registry, [&](DecodedFrame&& f) { frames.push_back(std::move(f)); });
  EXPECT_TRUE(scan.damaged.empty() && scan.unreadable.empty());
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].key, BoxKey("a"));
  EXPECT_EQ(frames[0].unknownTypeByte, 50);
  EXPECT_FALSE(frames[0].value.has_value());
  // The byte reported is that of the record inside the list, not the list's own 0a. It is the raw
  // type byte, so the adapter id would be 47 - 32 = 15.
  EXPECT_EQ(frames[1].unknownTypeByte, 47);
  EXPECT_EQ(frames[2].value, after);
  EXPECT_EQ(frames[2].unknownTypeByte, std::nullopt);
}

// Nesting is bounded on both sides: what may be written can be read back,
// and a crafted value thousands deep fails cleanly instead of overflowing
// the stack.
TEST(ValueCodec, NestingStopsAt512Levels) {
  const TypeRegistry registry;
  // Builds from the inside out, so depth 0 is a plain null and each round adds one list around it.
  const auto nestedValue = [](int depth) {
    Value v;
    for (int i = 0; i < depth; ++i) v = Value(ValueList{v});
    return v;
  };
  struct Case {
    int depth;  // lists around the innermost null
    bool fits;
  };
  // The innermost null counts as a level: 511 lists around it make 512 and pass, 512 lists make
  // 513 and fail. The two large depths check that reading stops at the limit instead of descending
  // through the input.
  for (const Case c : {Case{511, true}, Case{512, false}, Case{8000, false}, Case{100000, false}}) {
    SCOPED_TRACE(c.depth);
    const Bytes bytes = nestedLists(c.depth);
    if (c.fits) {
      EXPECT_EQ(encodeValue(decodeValue(bytes, registry), registry), bytes);
    } else {
      EXPECT_EQ(errorOf([&] { decodeValue(bytes, registry); }), "Cannot read a value nested deeper than 512 levels.");
    }
  }
  // Maps count as levels too.
  Bytes maps;
  // Each round is a map with one entry: type byte, a count of 1, a null key 00, and the next map
  // as its value. 600 of them are past the limit.
  for (int i = 0; i < 600; ++i) maps.insert(maps.end(), {0x0b, 0x01, 0x00, 0x00, 0x00, 0x00});
  maps.push_back(0x00);
  EXPECT_EQ(errorOf([&] { decodeValue(maps, registry); }), "Cannot read a value nested deeper than 512 levels.");
  EXPECT_EQ(errorOf([&] { encodeValue(nestedValue(600), registry); }),
            "Cannot write a value nested deeper than 512 levels.");
  // The same boundary as for reading; if writing allowed more, a box could store a value that it
  // cannot load again.
  EXPECT_EQ(errorOf([&] { encodeValue(nestedValue(511), registry); }), "(no error)");
}

TEST(ValueCodec, EveryTypeByteRoundTrips) {
  const TypeRegistry registry = placeRegistry();
  struct Case {
    Value value;
    Bytes bytes;
  };
  // Numbers are little-endian, and integers are written as doubles: 5 becomes 40 14 followed by
  // zeros, stored in reverse. Counts and text lengths take four bytes, but the large integer's
  // length takes one, 15 for its 21 characters. The object list holds a count, the box name behind
  // a one-byte length, then keys in the same form as in frames. A date-time is its milliseconds as
  // a double plus a zone byte, 00 for local time.
  const Case cases[] = {
      {Value(), hex("00")},
      {Value(5), hex("01 00 00 00 00 00 00 14 40")},
      {Value(-2), hex("01 00 00 00 00 00 00 00 c0")},
      {Value(2.5), hex("02 00 00 00 00 00 00 04 40")},
      {Value(true), hex("03 01")},
      {Value(false), hex("03 00")},
      {Value("dark"), hex("04 04 00 00 00 64 61 72 6b")},
      {Value(Bytes{1, 2, 255}), hex("05 03 00 00 00 01 02 ff")},
      {Value(std::vector<std::int64_t>{1, -2}),
       hex("06 02 00 00 00 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0")},
      {Value(std::vector<double>{0.5}), hex("07 01 00 00 00 00 00 00 00 00 00 e0 3f")},
      {Value(std::vector<bool>{true, false}), hex("08 02 00 00 00 01 00")},
      {Value(std::vector<std::string>{"a", ""}), hex("09 02 00 00 00 01 00 00 00 61 00 00 00 00")},
      {Value(ValueList{Value(), Value("x")}), hex("0a 02 00 00 00 00 04 01 00 00 00 78")},
      {Value(ValueMap{{Value("k"), Value(true)}, {Value(1), Value()}}),
       hex("0b 02 00 00 00 04 01 00 00 00 6b 03 01 01 00 00 00 00 00 00 f0 3f 00")},
      {Value(StoredObjectList{"custom_places", {0, "a"}}),
       hex("0c 02 00 00 00 0d") + ascii("custom_places") + hex("00 00 00 00 00 01 01 61")},
      {Value(BigInt{"-12345678901234567890"}), hex("11 15") + ascii("-12345678901234567890")},
      {Value(DateTime::fromMillisecondsSinceEpoch(1000, true)), hex("12 00 00 00 00 00 40 8f 40 01")},
      {Value(DateTime::fromMillisecondsSinceEpoch(-1000, false)), hex("12 00 00 00 00 00 40 8f c0 00")},
      {Value(ValueList{Value(ValueMap{{Value("n"), Value(ValueList{Value(1.5)})}})}),
       hex("0a 01 00 00 00 0b 01 00 00 00 04 01 00 00 00 6e 0a 01 00 00 00 02 00 00 00 00 00 00 f8 3f")},
  };
  for (const Case& c : cases) {
    const Bytes bytes = encodeValue(c.value, registry);
    EXPECT_EQ(bytes, c.bytes) << Value::kindName(c.value.kind());
    // Decodes the bytes just written, so a value must survive the trip as well as match the pinned
    // layout.
    EXPECT_EQ(decodeValue(bytes, registry), c.value) << Value::kindName(c.value.kind());
  }
}

TEST(ValueCodec, RecordsUseTheirAdapterAfterTypeByte32PlusId) {
  const TypeRegistry registry = placeRegistry();
  // After the type byte comes the number of fields, then for each its number and an ordinary
  // encoded value with its own type byte. 18.5 is 40 32 80 and 73.75 is 40 52 70 in the high bytes
  // of their doubles, stored in reverse.
  const Bytes expected = hex("2f 04") + hex("00 04 01 00 00 00 41") + hex("01 02 00 00 00 00 00 80 32 40") +
                         hex("02 02 00 00 00 00 00 70 52 40") + hex("03 04 0c 00 00 00") + ascii("Asia/Kolkata");
  EXPECT_EQ(encodeValue(Value(makePlace("A")), registry), expected);
  // Guards the hand-written bytes: 2 for the header, 7 for the name, 10 for each coordinate and 18
  // for the zone.
  ASSERT_EQ(expected.size(), 47u);

  const auto place = decodeValue(expected, registry).record<TestPlace>();
  EXPECT_EQ(place->name, "A");
  EXPECT_EQ(place->latitude, 18.5);
  EXPECT_EQ(place->longitude, 73.75);
  EXPECT_EQ(place->timeZone, "Asia/Kolkata");

  // Records nest in lists and maps like any value.
  const Value nested(ValueList{Value(makePlace("B")), Value()});
  const Value back = decodeValue(encodeValue(nested, registry), registry);
  EXPECT_EQ(back.as<ValueList>()[0].record<TestPlace>()->name, "B");
}

TEST(ValueCodec, RecordFieldsSkipUnknownNumbersAndLaterPairsWin) {
  const TypeRegistry registry = placeRegistry();
  // Six pairs: field 9 is unknown, field 0 appears twice.
  const Bytes bytes = hex("2f 06") + hex("00 04 01 00 00 00 41") + hex("09 03 01") +
                      hex("01 02 00 00 00 00 00 80 32 40") + hex("02 02 00 00 00 00 00 70 52 40") +
                      hex("03 04 01 00 00 00 5a") + hex("00 04 01 00 00 00 42");
  // The adapter never asks for field 9, but its value 03 01 still has to be decoded, since nothing
  // else tells where the next pair starts. Field 0 is first "A" and then "B", and the last one is
  // kept.
  const auto place = decodeValue(bytes, registry).record<TestPlace>();
  EXPECT_EQ(place->name, "B");
  EXPECT_EQ(place->timeZone, "Z");
}

TEST(ValueCodec, ReadOnlyAndLenientForms) {
  const TypeRegistry registry;
  // Type 16: a date-time without zone flag reads as local time.
  const Value local = decodeValue(hex("10 00 00 00 00 00 40 8f 40"), registry);
  EXPECT_EQ(local.as<DateTime>(), DateTime::fromMillisecondsSinceEpoch(1000, false));
  // Integers are truncated doubles: 5.7 and -5.7.
  EXPECT_EQ(decodeValue(hex("01 cd cc cc cc cc cc 16 40"), registry), Value(5));
  EXPECT_EQ(decodeValue(hex("01 cd cc cc cc cc cc 16 c0"), registry), Value(-5));
  // Any non-zero byte is true.
  EXPECT_EQ(decodeValue(hex("03 07"), registry), Value(true));
  EXPECT_EQ(decodeValue(hex("08 01 00 00 00 02"), registry), Value(std::vector<bool>{true}));
  // Integers beyond 2^53 lose precision on the way through a double.
  const std::int64_t big = (std::int64_t{1} << 53) + 1;
  // 2^53 + 1 lies halfway between two doubles and rounds to the even one, 2^53, which is big - 1.
  EXPECT_EQ(decodeValue(encodeValue(Value(big), registry), registry), Value(big - 1));
}

TEST(ValueCodec, ReadErrors) {
  const TypeRegistry registry = placeRegistry();
  struct Case {
    Bytes bytes;
    const char* error;
  };
  // The unknown-type message gives the raw type byte, so 32 in hex shows as 50 and not as adapter
  // id 18. A list count of ff ff ff ff with one byte behind it must end in the ordinary
  // short-input error. A record with only field 0 fails on field 1, the next one the adapter
  // requires. An integer is not widened where a real number is expected, even though both are
  // stored as doubles.
  const Case cases[] = {
      {hex("0d"), "Cannot read, unknown typeId: 13. Did you forget to register an adapter?"},
      {hex("32"), "Cannot read, unknown typeId: 50. Did you forget to register an adapter?"},
      {hex("04 05 00 00 00 61"), "Not enough bytes available."},
      {hex("0a ff ff ff ff 00"), "Not enough bytes available."},
      {hex("02 00 00"), "Not enough bytes available."},
      {hex("04 01 00 00 00 ff"), "Malformed UTF-8 in a stored text."},
      {hex("11 02 31 61"), "Cannot read the large integer \"1a\"."},
      {hex("01 00 00 00 00 00 00 f8 7f"), "Cannot read an integer stored as nan."},
      {hex("2f 01 00 04 01 00 00 00 41"), "Required field 1 is missing from the stored record."},
      {hex("2f 04 00 04 01 00 00 00 41 01 01 00 00 00 00 00 00 f0 3f 02 00 03 00"),
       "Field 1 of the stored record holds an integer, expected a real number."},
      {hex("2f 02 00 04 01 00 00 00 41"), "Not enough bytes available."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { decodeValue(c.bytes, registry); }), c.error) << testing::PrintToString(c.bytes);
  }
}

// Bad content is refused at encoding time, so it never becomes bytes that the reader would then
// reject.
TEST(ValueCodec, WriteErrors) {
  const TypeRegistry registry = placeRegistry();
  auto note = std::make_shared<UnregisteredNote>();
  struct Case {
    Value value;
    const char* error;
  };
  // The unregistered record is refused inside a list as well as on its own. The byte e9 begins a
  // UTF-8 sequence that never continues. A BigInt can be built around "12a", so its digits are
  // checked only here. The last box name is valid UTF-8 and still refused, because names have the
  // narrower limit of ASCII.
  const Case cases[] = {
      {Value(note), "Cannot write, unknown type: UnregisteredNote. Did you forget to register an adapter?"},
      {Value(ValueList{Value(note)}),
       "Cannot write, unknown type: UnregisteredNote. Did you forget to register an adapter?"},
      {Value("caf\xe9"), "Cannot write a text that is not valid UTF-8."},
      {Value(BigInt{"12a"}), "Cannot write the large integer \"12a\"."},
      {Value(StoredObjectList{"b\xc3\xa4r", {}}), "Box names must be ASCII."},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf([&] { encodeValue(c.value, registry); }), c.error);
}

// Adds no data to its base; only its dynamic type differs, which is what the choice of adapter
// depends on.
struct SpecialPlace : TestPlace {};

class SpecialPlaceAdapter : public RecordAdapter<SpecialPlace> {
 public:
  int typeId() const override { return 40; }
  RecordPtr read(RecordReader& reader) const override {
    // The fields are read and dropped so that the reader ends up behind this record, where a
    // following value would start.
    reader.readFields();
    return std::make_shared<SpecialPlace>();
  }

 protected:
  void writeRecord(RecordWriter& writer, const SpecialPlace&) const override { writer.writeFields({}); }
};

TEST(TypeRegistry, RegistrationRulesAndAdapterChoice) {
  TypeRegistry registry;
  // Ids run from 0 to 223 because the type byte is 32 plus the id: 223 gives 255, the largest
  // byte, and 224 would no longer fit.
  EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<TestPlaceAdapter>(224)); }),
            "TypeId 224 not allowed.");
  EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<TestPlaceAdapter>(-1)); }),
            "TypeId -1 not allowed.");
  registry.registerAdapter(std::make_shared<TestPlaceAdapter>(15));
  EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<TestPlaceAdapter>(15)); }),
            "There is already a TypeAdapter for typeId 15.");
  EXPECT_NO_THROW(registry.registerAdapter(std::make_shared<TestPlaceAdapter>(0)));
  EXPECT_NO_THROW(registry.registerAdapter(std::make_shared<TestPlaceAdapter>(223)));

  // A subclass with no adapter of its own goes to the first registered kind
  // it belongs to; an exact adapter, even registered later, wins.
  const SpecialPlace special;
  // Three adapters for TestPlace are registered by now, in the order 15, 0, 223, and the first one
  // is chosen.
  EXPECT_EQ(registry.adapterFor(special)->typeId(), 15);
  registry.registerAdapter(std::make_shared<SpecialPlaceAdapter>());
  EXPECT_EQ(registry.adapterFor(special)->typeId(), 40);
  // The adapter for the subclass does not take over its base type.
  EXPECT_EQ(registry.adapterFor(TestPlace())->typeId(), 15);
  // No match is reported as a null pointer here, not as an exception, so callers have to check for
  // it.
  EXPECT_EQ(registry.adapterFor(UnregisteredNote()), nullptr);
}

TEST(BoxKey, IntegersFirstThenTextsByUtf16Units) {
  // In UTF-16 the emoji (D83D DE00) sorts before U+FF5E; in UTF-8 bytes it
  // would sort after it.
  const std::set<BoxKey> keys = {"\uffff", "\uff5e", "\ue000", "\U0010FFFF", "\U0001F600", "\U00010000",
                                 "\ud7ff", "~", "ab", "abc", "a", "A", "", 4294967295u, 5, 0};
  // Code points above U+FFFF are stored as surrogates from D800 to DFFF, so they fall between
  // U+D7FF and U+E000, and even U+10FFFF comes before U+E000. The empty text is the smallest text
  // but still follows the largest integer.
  const std::vector<BoxKey> expected = {0,          5,           4294967295u,  "",       "A",      "a",
                                        "ab",       "abc",       "~",          "\ud7ff", "\U00010000", "\U0001F600",
                                        "\U0010FFFF", "\ue000", "\uff5e", "\uffff"};
  EXPECT_EQ(std::vector<BoxKey>(keys.begin(), keys.end()), expected);
  // Integer keys take four unsigned bytes in a frame, so the range is 0 to 4294967295, and the
  // values just outside either end are refused when the key is built.
  EXPECT_THROW(BoxKey(-1), StorageError);
  EXPECT_THROW(BoxKey(std::int64_t{4294967296}), StorageError);
}
