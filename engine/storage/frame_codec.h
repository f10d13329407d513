#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/box_key.h"
#include "storage/value.h"

// The box file: a plain sequence of frames, no header, no trailer.
//
//   length   u32 LE   the whole frame, this field and the checksum included
//   key      0, u32 LE            integer key
//            1, u8 n, n bytes     text key (UTF-8)
//   value    type byte + data     absent in a deletion frame
//   checksum u32 LE   CRC-32 (zlib) over length, key and value
namespace tarvano::storage {

class TypeRegistry;

inline constexpr std::size_t kMaxTextKeyBytes = 255;
// Type bytes of the value encoding.
enum class TypeByte : std::uint8_t {
  null = 0,
  integer = 1,
  real = 2,
  boolean = 3,
  text = 4,
  bytes = 5,
  integerList = 6,
  realList = 7,
  booleanList = 8,
  textList = 9,
  list = 10,
  map = 11,
  storedObjects = 12,
  localDateTime = 16,  // read only: written date-times carry their zone flag (18)
  bigInt = 17,
  dateTime = 18,
};

// Appends the frame of an entry (value given) or of a deletion (value null
// pointer) and returns its length. Throws StorageError, appending nothing,
// when the key or the value cannot be written: a text key above 255 bytes,
// malformed UTF-8, an unregistered record kind, a box name that is not ASCII.
std::uint32_t encodeFrame(Bytes& out, const BoxKey& key, const Value* value, const TypeRegistry& registry);

struct DecodedFrame {
  BoxKey key;
  std::optional<Value> value;  // none: a deletion frame, or a value that was skipped
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  // Set when the value holds a type byte no adapter is registered for (say,
  // a kind a newer version wrote). Such a frame is intact: the box keeps it
  // on disk and leaves it out of memory.
  std::optional<int> unknownTypeByte;
  // The key's latest record is lost: its frame is damaged (a failed
  // checksum with sound frames after it) or intact but undecodable. The
  // key's older value must not come back as current.
  bool lost = false;
};

// A stretch of the data whose bytes hold no sound frame: a torn write, a
// flipped bit, a zeroed block.
struct DamagedStretch {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  // The key the stretch's first frame seems to carry, when it can be read.
  std::optional<BoxKey> key;
  // Nothing sound follows: a torn tail.
  bool atEnd = false;
};

// A frame whose checksum holds but whose key or value cannot be decoded
// (a crafted file, a value nested too deep, a record its kind cannot build).
struct UnreadableFrame {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  std::optional<BoxKey> key;  // none when the key itself is unreadable
  std::string error;
};

struct FrameScan {
  std::vector<DamagedStretch> damaged;
  std::vector<UnreadableFrame> unreadable;
};

// Parses the frames of data[0, size) in order and hands each to onFrame. A
// bad frame (too short, impossible length, checksum mismatch) starts a
// damaged stretch; parsing goes on at the next offset where a frame's
// checksum holds, so one flipped bit costs one record. The damaged
// stretch's key, when it can be read and sound frames follow, is handed on
// as a lost frame. Intact frames that cannot be decoded are handed on as
// lost (when their key can be read) and listed; an unregistered type byte
// is handed on as a skipped frame. Never throws for the content of data.
FrameScan parseFrames(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry,
                      const std::function<void(DecodedFrame&&)>& onFrame);

// One value in the value encoding (type byte first).
Bytes encodeValue(const Value& value, const TypeRegistry& registry);
// Reads one value from the start of the bytes; throws StorageError.
Value decodeValue(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry);
inline Value decodeValue(const Bytes& bytes, const TypeRegistry& registry) {
  return decodeValue(bytes.data(), bytes.size(), registry);
}

}  // namespace tarvano::storage
