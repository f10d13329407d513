/*
 * Turns box entries into checksummed binary frames and reads them back, even from a damaged file.
 * A frame is a 4-byte length that counts the whole frame, the key, an optional value and a CRC-32
 * of all that precedes it, with numbers stored lowest byte first. encodeFrame drives the encoder;
 * parseFrames checks each frame before the decoder sees it, and searches for the next sound frame
 * where the check fails. The encoder and the decoder mirror each other byte for byte, so a change
 * to one needs the same change in the other. Records go through the adapters of the registry,
 * which write and read through the same encoder and decoder.
 */
#include "storage/frame_codec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "storage/codec_internal.h"
#include "storage/storage_error.h"
#include "storage/type_registry.h"
#include "text/ids.h"
#include "text/utf8_codec.h"

namespace tarvano::storage {

namespace {

constexpr std::uint8_t kIntegerKey = 0;
constexpr std::uint8_t kTextKey = 1;
// The length field and the checksum take 4 bytes each; a smaller length would make the length - 8
// in parseFrames wrap around.
constexpr std::uint32_t kMinFrameLength = 8;

// Largest magnitude of a stored date-time, in milliseconds (100,000,000 days).
constexpr double kMaxDateMilliseconds = 8.64e15;

// The decoder reports bad input as the replacement character, which a text may also hold
// legitimately. Only the three bytes EF BF BD are that character itself; any other bytes that
// decode to it are malformed.
bool isValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    if (text::decodeUtf8(text, pos) == text::kReplacementCharacter &&
        text.substr(start, pos - start) != "\xEF\xBF\xBD") {
      return false;
    }
  }
  return true;
}

// Accepts an optional sign and at least one digit: "-12" passes, while "" and "-" do not.
bool isBigIntText(std::string_view text) {
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Takes each byte as the code point of the same number, so the byte E9 becomes the two bytes C3
// A9. The ASCII names the encoder allows come through unchanged.
std::string latin1ToUtf8(const std::uint8_t* data, std::size_t size) {
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < size; ++i) text::appendUtf8(out, data[i]);
  return out;
}

// Drops the fraction (-2.7 gives -2) and clamps values beyond the int64 range, since casting those
// is undefined in C++. NaN and the infinities have no nearest integer and throw.
std::int64_t truncateToInteger(double d) {
  if (!std::isfinite(d)) throw StorageError("Cannot read an integer stored as " + std::to_string(d) + ".");
  // 2^63 is the first double above the int64 range.
  if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  // -2^63 is itself a valid int64, so it passes this strict comparison and is cast.
  if (d < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

// Counts one level of nesting for as long as it lives.
class NestingGuard {
 public:
  NestingGuard(int& depth, const char* what) : depth_(depth) {
    if (++depth_ > detail::kMaxValueNesting) {
      // The destructor does not run when the constructor throws, so the level is given back here.
      --depth_;
      throw StorageError(std::string("Cannot ") + what + " a value nested deeper than " +
                         std::to_string(detail::kMaxValueNesting) + " levels.");
    }
  }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

namespace detail {

// ---- writing ----

void ValueEncoder::u8(std::uint8_t b) { out_.push_back(b); }

// Shifting byte by byte fixes the order whatever the machine's own: 0x01020304 is written as 04 03
// 02 01.
void ValueEncoder::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ValueEncoder::f64(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Counts are stored in 32 bits; a larger one is refused rather than cut to its low bits.
void ValueEncoder::count(std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) throw StorageError("Cannot write more than 4294967295 items.");
  u32(static_cast<std::uint32_t>(n));
}

void ValueEncoder::raw(const std::uint8_t* data, std::size_t size) { out_.insert(out_.end(), data, data + size); }

// The stored count is in bytes, not characters, which is what the reader needs to find the end of
// the text.
void ValueEncoder::utf8(const std::string& s) {
  if (!isValidUtf8(s)) throw StorageError("Cannot write a text that is not valid UTF-8.");
  count(s.size());
  raw(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Writes a kind byte, then four bytes for an integer or one length byte and the text. The single
// length byte is why a text key is limited to 255 bytes. Both text checks run before the first
// byte is written.
void ValueEncoder::key(const BoxKey& key) {
  if (key.isInteger()) {
    u8(kIntegerKey);
    u32(key.integer());
    return;
  }
  const std::string& text = key.text();
  if (text.size() > kMaxTextKeyBytes) {
    throw StorageError("A text key holds at most 255 bytes of UTF-8; this one has " + std::to_string(text.size()) +
                       ".");
  }
  if (!isValidUtf8(text)) throw StorageError("Cannot write a text key that is not valid UTF-8.");
  u8(kTextKey);
  u8(static_cast<std::uint8_t>(text.size()));
  raw(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Writes a type byte and then the contents, calling itself for the items of lists and maps. The
// type byte tells the reader how to take what follows, so each case here needs its counterpart in
// ValueDecoder::value.
void ValueEncoder::value(const Value& v) {
  // A value the reader would refuse is not written either.
  const NestingGuard nesting(depth_, "write");
  using K = Value::Kind;
  const auto type = [this](TypeByte t) { u8(static_cast<std::uint8_t>(t)); };
  switch (v.kind()) {
    case K::null:
      type(TypeByte::null);
      return;
    case K::integer:
      type(TypeByte::integer);
      // Integers are stored as doubles, which are exact for magnitudes up to 2^53.
      f64(static_cast<double>(v.as<std::int64_t>()));
      return;
    case K::real:
      type(TypeByte::real);
      f64(v.as<double>());
      return;
    case K::boolean:
      type(TypeByte::boolean);
      u8(v.as<bool>() ? 1 : 0);
      return;
    case K::text:
      type(TypeByte::text);
      utf8(v.as<std::string>());
      return;
    case K::bytes: {
      const Bytes& b = v.as<Bytes>();
      type(TypeByte::bytes);
      count(b.size());
      raw(b.data(), b.size());
      return;
    }
    case K::integerList: {
      const auto& list = v.as<std::vector<std::int64_t>>();
      type(TypeByte::integerList);
      count(list.size());
      for (std::int64_t i : list) f64(static_cast<double>(i));
      return;
    }
    case K::realList: {
      const auto& list = v.as<std::vector<double>>();
      type(TypeByte::realList);
      count(list.size());
      for (double d : list) f64(d);
      return;
    }
    case K::booleanList: {
      const auto& list = v.as<std::vector<bool>>();
      type(TypeByte::booleanList);
      count(list.size());
      for (bool b : list) u8(b ? 1 : 0);
      return;
    }
    case K::textList: {
      const auto& list = v.as<std::vector<std::string>>();
      type(TypeByte::textList);
      count(list.size());
      for (const std::string& s : list) utf8(s);
      return;
    }
    case K::list: {
      const auto& list = v.as<ValueList>();
      type(TypeByte::list);
      count(list.size());
      for (const Value& item : list) value(item);
      return;
    }
    case K::map: {
      const auto& map = v.as<ValueMap>();
      type(TypeByte::map);
      count(map.size());
      // Key and value alternate in the map's own order, and the reader rebuilds the pairs in that
      // order.
      for (const auto& [k, item] : map) {
        value(k);
        value(item);
      }
      return;
    }
    // The count of the keys comes first, then the box name with its one-byte length, then the
    // keys. The reader has to step over the name before it can judge the count.
    case K::storedObjects: {
      const auto& objects = v.as<StoredObjectList>();
      if (objects.boxName.size() > 255) throw StorageError("A box name holds at most 255 characters.");
      for (char c : objects.boxName) {
        // With ASCII alone, one character is one byte, and the reader's byte-by-byte conversion
        // gives the same name back.
        if (static_cast<unsigned char>(c) > 0x7F) throw StorageError("Box names must be ASCII.");
      }
      type(TypeByte::storedObjects);
      count(objects.keys.size());
      u8(static_cast<std::uint8_t>(objects.boxName.size()));
      raw(reinterpret_cast<const std::uint8_t*>(objects.boxName.data()), objects.boxName.size());
      for (const BoxKey& k : objects.keys) key(k);
      return;
    }
    // The UTC flag is stored with each date-time written here; the reader also accepts
    // localDateTime, which has no flag and which this switch does not write.
    case K::dateTime: {
      const DateTime& t = v.as<DateTime>();
      type(TypeByte::dateTime);
      f64(static_cast<double>(t.millisecondsSinceEpoch()));
      u8(t.isUtc() ? 1 : 0);
      return;
    }
    case K::bigInt: {
      const std::string& digits = v.as<BigInt>().decimal;
      if (!isBigIntText(digits) || digits.size() > 255) {
        // At most 64 digits are quoted, so a huge number does not fill the message.
        throw StorageError("Cannot write the large integer \"" + digits.substr(0, 64) + "\".");
      }
      type(TypeByte::bigInt);
      u8(static_cast<std::uint8_t>(digits.size()));
      raw(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size());
      return;
    }
    case K::record: {
      const Record& record = *v.as<RecordPtr>();
      const TypeAdapter* adapter = registry_.adapterFor(record);
      if (!adapter) {
        throw StorageError("Cannot write, unknown type: " + record.typeName() +
                           ". Did you forget to register an adapter?");
      }
      // Offset and type id share one byte, so their sum must stay within 255 for the reader to
      // find the same adapter.
      u8(static_cast<std::uint8_t>(TypeRegistry::kRecordTypeOffset + adapter->typeId()));
      // The writer works on this encoder, so the adapter's output lands in the same buffer, right
      // after the type byte.
      RecordWriter writer(*this);
      adapter->write(writer, record);
      return;
    }
  }
}

// ---- reading ----

void ValueDecoder::need(std::size_t n) const {
  // Compared by subtraction because pos_ + n could wrap around for a huge n; pos_ never passes
  // size_, so the difference cannot wrap.
  if (size_ - pos_ < n) throw StorageError("Not enough bytes available.");
}

std::uint8_t ValueDecoder::u8() {
  need(1);
  return data_[pos_++];
}

std::uint32_t ValueDecoder::u32() {
  need(4);
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return v;
}

double ValueDecoder::f64() {
  need(8);
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 8;
  return std::bit_cast<double>(bits);
}

// minItemBytes is the smallest size one item can have. A count of 1000 with 8-byte items needs
// 8000 bytes still unread; 0 leaves the check to the caller.
std::uint32_t ValueDecoder::count(std::size_t minItemBytes) {
  const std::uint32_t n = u32();
  // A count the remaining bytes cannot hold is a short read; checking first
  // keeps a damaged count from reserving gigabytes.
  if (minItemBytes > 0 && static_cast<std::uint64_t>(n) * minItemBytes > size_ - pos_) {
    throw StorageError("Not enough bytes available.");
  }
  return n;
}

// The length check comes before the string is built, so a damaged length cannot cause a huge
// allocation.
std::string ValueDecoder::utf8(std::size_t n) {
  need(n);
  std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  if (!isValidUtf8(s)) throw StorageError("Malformed UTF-8 in a stored text.");
  return s;
}

BoxKey ValueDecoder::key() {
  const std::uint8_t kind = u8();
  if (kind == kIntegerKey) return BoxKey(u32());
  if (kind == kTextKey) return BoxKey(utf8(u8()));
  // A kind byte other than the two known ones gives no way to tell where the key ends, so decoding
  // cannot go on.
  throw StorageError("Unsupported key type. Frame might be corrupted.");
}

DateTime ValueDecoder::dateTime(bool isUtc) {
  const double ms = f64();
  // Written as a negated <= so that NaN, for which every such comparison is false, is refused too.
  // The limit also keeps the cast to int64 in range.
  if (!(std::fabs(ms) <= kMaxDateMilliseconds)) throw StorageError("Stored date-time is out of range.");
  return DateTime::fromMillisecondsSinceEpoch(static_cast<std::int64_t>(ms), isUtc);
}

// Reads one type byte and then exactly the bytes its encoder counterpart wrote, leaving pos_ at
// whatever follows. Items in lists and maps have no length of their own, so reading a byte too
// many or too few would garble all the later ones.
Value ValueDecoder::value() {
  const NestingGuard nesting(depth_, "read");
  const std::uint8_t type = u8();
  switch (type) {
    case static_cast<std::uint8_t>(TypeByte::null):
      return Value();
    case static_cast<std::uint8_t>(TypeByte::integer):
      return Value(truncateToInteger(f64()));
    case static_cast<std::uint8_t>(TypeByte::real):
      return Value(f64());
    case static_cast<std::uint8_t>(TypeByte::boolean):
      return Value(u8() != 0);
    case static_cast<std::uint8_t>(TypeByte::text):
      return Value(utf8(u32()));
    case static_cast<std::uint8_t>(TypeByte::bytes): {
      const std::uint32_t n = count(1);
      Bytes b(data_ + pos_, data_ + pos_ + n);
      pos_ += n;
      return Value(std::move(b));
    }
    case static_cast<std::uint8_t>(TypeByte::integerList): {
      const std::uint32_t n = count(8);
      std::vector<std::int64_t> list;
      list.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) list.push_back(truncateToInteger(f64()));
      return Value(std::move(list));
    }
    case static_cast<std::uint8_t>(TypeByte::realList): {
      const std::uint32_t n = count(8);
      std::vector<double> list;
      list.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) list.push_back(f64());
      return Value(std::move(list));
    }
    case static_cast<std::uint8_t>(TypeByte::booleanList): {
      const std::uint32_t n = count(1);
      std::vector<bool> list;
      list.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) list.push_back(u8() != 0);
      return Value(std::move(list));
    }
    case static_cast<std::uint8_t>(TypeByte::textList): {
      // Even an empty text takes the four bytes of its length.
      const std::uint32_t n = count(4);
      std::vector<std::string> list;
      list.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) list.push_back(utf8(u32()));
      return Value(std::move(list));
    }
    case static_cast<std::uint8_t>(TypeByte::list): {
      // The shortest item is a null, a lone type byte.
      const std::uint32_t n = count(1);
      ValueList list;
      list.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) list.push_back(value());
      return Value(std::move(list));
    }
    case static_cast<std::uint8_t>(TypeByte::map): {
      // A pair is at least two type bytes, one for the key and one for the value.
      const std::uint32_t n = count(2);
      ValueMap map;
      map.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) {
        // Read in a statement of its own, because C++ does not fix the order in which the
        // arguments of one call are evaluated, and the key comes first in the data.
        Value k = value();
        map.emplace_back(std::move(k), value());
      }
      return Value(std::move(map));
    }
    case static_cast<std::uint8_t>(TypeByte::storedObjects): {
      // The name still lies between the count and the keys, so the count is checked only after it.
      // The 2 used there is the shortest key: a kind byte and the zero length of an empty text.
      const std::uint32_t n = count(0);
      const std::uint8_t nameLength = u8();
      need(nameLength);
      StoredObjectList objects;
      objects.boxName = latin1ToUtf8(data_ + pos_, nameLength);
      pos_ += nameLength;
      if (static_cast<std::uint64_t>(n) * 2 > size_ - pos_) throw StorageError("Not enough bytes available.");
      objects.keys.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) objects.keys.push_back(key());
      return Value(std::move(objects));
    }
    case static_cast<std::uint8_t>(TypeByte::localDateTime):
      return Value(dateTime(false));
    case static_cast<std::uint8_t>(TypeByte::bigInt): {
      const std::uint8_t n = u8();
      need(n);
      std::string digits(reinterpret_cast<const char*>(data_ + pos_), n);
      pos_ += n;
      if (!isBigIntText(digits)) throw StorageError("Cannot read the large integer \"" + digits + "\".");
      return Value(BigInt{std::move(digits)});
    }
    case static_cast<std::uint8_t>(TypeByte::dateTime): {
      const DateTime t = dateTime(false);
      // The flag follows the milliseconds, so the time is built as local first and converted once
      // the flag is known.
      return Value(u8() != 0 ? t.toUtc() : t);
    }
    default:
      break;
  }
  // A type byte below the offset that matched no case has no adapter to look up and ends in the
  // same error as an unregistered type.
  const TypeAdapter* adapter =
      type >= TypeRegistry::kRecordTypeOffset ? registry_.adapterForTypeId(type - TypeRegistry::kRecordTypeOffset)
                                              : nullptr;
  if (!adapter) {
    throw UnknownTypeError("Cannot read, unknown typeId: " + std::to_string(type) +
                               ". Did you forget to register an adapter?",
                           type);
  }
  RecordReader reader(*this);
  // The adapter must consume exactly what its write produced, since nothing in the data marks the
  // end of a record.
  RecordPtr record = adapter->read(reader);
  if (!record) throw StorageError("The adapter of typeId " + std::to_string(adapter->typeId()) + " built no record.");
  return Value(std::move(record));
}

}  // namespace detail

// Appends one frame to out, which may already hold others, and returns its length. A null value
// pointer writes a frame with the key alone, while a pointer to a null Value still writes a type
// byte. For an integer key without a value the frame takes 4 + 5 + 4 = 13 bytes.
std::uint32_t encodeFrame(Bytes& out, const BoxKey& key, const Value* value, const TypeRegistry& registry) {
  const std::size_t start = out.size();
  try {
    detail::ValueEncoder encoder(out, registry);
    encoder.u32(0);  // length, filled in below
    encoder.key(key);
    if (value) encoder.value(*value);
    // The 4 stands for the checksum, which is not written yet but belongs to the length.
    const std::size_t length = out.size() - start + 4;
    if (length > std::numeric_limits<std::uint32_t>::max()) throw StorageError("The entry is too large for one frame.");
    // The length has to be in place before the checksum is taken, because the checksum covers it.
    for (int i = 0; i < 4; ++i) out[start + i] = static_cast<std::uint8_t>(length >> (8 * i));
    encoder.u32(text::crc32(out.data() + start, out.size() - start));
    return static_cast<std::uint32_t>(length);
  } catch (...) {
    // Cuts off the half-written frame, so the frames already in out stay as they were.
    out.resize(start);
    throw;
  }
}

namespace {

// A frame of the smallest key (a text key of no bytes) and no value.
constexpr std::uint32_t kMinResyncFrameLength = 10;
// The bytes a damaged file may have checksummed while looking for the next
// sound frame; past it the rest of the file counts as damaged, so crafted
// garbage cannot hold the opening for minutes.
constexpr std::uint64_t kResyncChecksumBudget = 256ull << 20;

std::uint32_t readU32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}

// The length of the frame at offset when it is whole and its checksum holds.
std::optional<std::uint32_t> soundFrameAt(const std::uint8_t* data, std::size_t size, std::size_t offset,
                                          std::uint32_t minLength) {
  // The offset must not be beyond size, or this difference would wrap.
  const std::size_t remaining = size - offset;
  if (remaining < 4) return std::nullopt;
  const std::uint32_t length = readU32(data + offset);
  // Besides ruling out lengths that cannot be right, the lower bound keeps length - 4 below from
  // wrapping.
  if (length < minLength || length > remaining) return std::nullopt;
  if (text::crc32(data + offset, length - 4) != readU32(data + offset + length - 4)) return std::nullopt;
  return length;
}

// The next offset after `from` where a sound frame starts; size when none
// does (or the budget ran out). The damaged frame's own length is tried
// first: a flipped bit in its key or value leaves it right.
std::size_t nextSoundFrame(const std::uint8_t* data, std::size_t size, std::size_t from, std::uint64_t& budget) {
  // Tests the cheap conditions first and pays for a checksum only when the length and the key kind
  // could belong to a frame. The minimum here is 10 bytes: length, kind byte, text length and
  // checksum.
  const auto candidate = [&](std::size_t offset) {
    if (size - offset < kMinResyncFrameLength) return false;
    const std::uint32_t length = readU32(data + offset);
    if (length < kMinResyncFrameLength || length > size - offset) return false;
    if (data[offset + 4] > 1) return false;  // no key kind
    if (budget < length) {
      // Emptying the budget also ends the search loop below, which runs only while some is left.
      budget = 0;
      return false;
    }
    budget -= length;
    return soundFrameAt(data, size, offset, kMinResyncFrameLength).has_value();
  };
  // A damaged frame at offset 100 that claims 40 bytes leads straight to a try at 140. When no
  // sound frame starts there, the claim is taken as worthless and the search goes on from 101.
  if (size - from >= 4) {
    const std::uint32_t claimed = readU32(data + from);
    if (claimed >= kMinFrameLength && claimed < size - from && candidate(from + claimed)) return from + claimed;
  }
  // Frames are not aligned, so each byte is a possible start.
  for (std::size_t offset = from + 1; offset < size && budget > 0; ++offset) {
    // Zero runs (a zeroed block, a preallocated tail) are passed quickly.
    if (data[offset] == 0 && offset + 4 <= size && readU32(data + offset) == 0) continue;
    if (candidate(offset)) return offset;
  }
  return size;
}

// The bit (counted from the frame's first byte, lowest bit first) whose
// flip explains the checksum mismatch of a frame, when a single one does.
// CRC-32 is linear: flipping bit i changes the checksum by the polynomial
// shifted through the bits after i.
std::optional<std::uint64_t> flippedBit(const std::uint8_t* frame, std::uint32_t length) {
  constexpr std::uint32_t kPolynomial = 0xEDB88320u;
  // The difference between the computed and the stored checksum depends only on which bits
  // changed, not on the contents of the frame.
  const std::uint32_t syndrome = text::crc32(frame, length - 4) ^ readU32(frame + length - 4);
  if (syndrome == 0) return std::nullopt;
  const std::uint64_t bits = std::uint64_t{length - 4} * 8;
  // A single differing bit is read as a flip in the stored checksum itself, whose bits are counted
  // on after those of the data.
  if (std::has_single_bit(syndrome)) return bits + static_cast<std::uint64_t>(std::countr_zero(syndrome));
  // The loop walks from the last data bit back to the first, each step carrying the effect through
  // one more bit. In a 13-byte frame there are 72 data bits; a difference equal to the polynomial
  // matches at j = 0 and gives bit 71, the top bit of byte 8.
  std::uint32_t effect = kPolynomial;  // of the last bit before the checksum
  for (std::uint64_t j = 0; j < bits; ++j) {
    if (effect == syndrome) return bits - 1 - j;
    effect = (effect >> 1) ^ ((effect & 1u) ? kPolynomial : 0u);
  }
  return std::nullopt;
}

// The key the damaged stretch's first frame carried, when it can be told: a
// zeroed block has none; a single flipped bit inside the key is undone
// first, so the record it hit is the one that is lost.
std::optional<BoxKey> keyOfDamaged(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry) {
  if (size < 4 || readU32(data) == 0) return std::nullopt;
  // A frame's key lies in its first 4 + 2 + 255 bytes.
  Bytes head(data, data + std::min<std::size_t>(size, 4 + 2 + kMaxTextKeyBytes));
  // Only when the stretch is exactly as long as its first field claims can it be one whole frame
  // with its length intact; otherwise there is no telling where its checksum lies.
  if (readU32(data) == size && size >= kMinFrameLength && size <= std::numeric_limits<std::uint32_t>::max()) {
    // A flip beyond the copied head cannot have touched the key, so nothing needs undoing.
    if (const auto bit = flippedBit(data, static_cast<std::uint32_t>(size)); bit && *bit / 8 < head.size()) {
      head[*bit / 8] ^= static_cast<std::uint8_t>(1u << (*bit % 8));
    }
  }
  try {
    // No checksum vouches for these bytes, so the key may still fail to decode: an unknown kind, a
    // text cut short or bad UTF-8 then gives no key.
    detail::ValueDecoder decoder(head.data() + 4, head.size() - 4, registry);
    return decoder.key();
  } catch (const StorageError&) {
    return std::nullopt;
  }
}

}  // namespace

// Walks the data from start to end and calls onFrame in file order, so that a later frame for a
// key arrives after the earlier ones. Damage does not throw; it is gathered in the returned scan.
// Each round moves offset forward, by a sound frame's length or to the place where the search
// ended, so the loop ends.
FrameScan parseFrames(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry,
                      const std::function<void(DecodedFrame&&)>& onFrame) {
  FrameScan scan;
  // Shared by all damaged stretches of this call, so many small ones cannot each spend the full
  // amount.
  std::uint64_t budget = kResyncChecksumBudget;
  std::size_t offset = 0;
  while (offset < size) {
    const std::optional<std::uint32_t> sound = soundFrameAt(data, size, offset, kMinFrameLength);
    if (!sound) {
      const std::size_t next = nextSoundFrame(data, size, offset, budget);
      // With no later sound frame the search returns size, so the stretch runs to the end of the
      // data and counts as a torn tail.
      DamagedStretch stretch{offset, next - offset, std::nullopt, next == size};
      if (!stretch.atEnd) stretch.key = keyOfDamaged(data + offset, next - offset, registry);
      // A torn tail is a write that never completed: the older value stays.
      if (stretch.key) onFrame(DecodedFrame{*stretch.key, std::nullopt, offset, 0, std::nullopt, true});
      scan.damaged.push_back(std::move(stretch));
      offset = next;
      continue;
    }
    const std::uint32_t length = *sound;
    // Shows the decoder only the key and the value, without the length before them and the
    // checksum after them; a 13-byte frame leaves 5 bytes. Values that overrun therefore throw
    // instead of reading into the next frame.
    detail::ValueDecoder decoder(data + offset + 4, length - 8, registry);
    DecodedFrame frame{BoxKey(0u), std::nullopt, offset, length, std::nullopt, false};
    try {
      frame.key = decoder.key();
    } catch (const StorageError& e) {
      // Without a key there is no entry to report, so the frame is noted here and onFrame is not
      // called for it.
      scan.unreadable.push_back({offset, length, std::nullopt, e.what()});
      offset += length;
      continue;
    }
    // A frame that ends after its key carries no value, and frame.value stays empty.
    if (!decoder.atEnd()) {
      try {
        frame.value = decoder.value();
      } catch (const UnknownTypeError& e) {
        // A missing adapter is not counted as damage: the frame is passed on with the type byte
        // noted and is not listed as unreadable.
        frame.unknownTypeByte = e.typeByte();
      } catch (const StorageError& e) {
        scan.unreadable.push_back({offset, length, frame.key, e.what()});
        // The key is known though the value is not, so onFrame still learns which entry was hit.
        frame.lost = true;
      }
    }
    onFrame(std::move(frame));
    offset += length;
  }
  return scan;
}

// Writes the bare value, with no length, key or checksum around it.
Bytes encodeValue(const Value& value, const TypeRegistry& registry) {
  Bytes out;
  detail::ValueEncoder encoder(out, registry);
  encoder.value(value);
  return out;
}

// The counterpart of encodeValue; it throws when the bytes end too early or hold a type without an
// adapter.
Value decodeValue(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry) {
  detail::ValueDecoder decoder(data, size, registry);
  return decoder.value();
}

}  // namespace tarvano::storage
