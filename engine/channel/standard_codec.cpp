/*
 * Turns EncodableValue trees into tagged little-endian bytes and back, and frames method calls and
 * their replies on top of that. Writer appends to a caller's buffer while Reader moves a position
 * through a byte list; both recurse through value() for lists and maps. Padding is counted from
 * the start of the whole message, so the two sides must pass through the same fields in the same
 * order, envelope tag included. The decoding functions check that no bytes are left over and
 * report malformed input as CodecError.
 */
#include "channel/standard_codec.h"

#include <bit>
#include <cstring>
#include <limits>

namespace tarvano::channel {

// Accepts both widths because the encoder narrows: a small number sent as int64 arrives as int32.
std::optional<std::int64_t> EncodableValue::asInteger() const {
  if (auto p = std::get_if<std::int32_t>(&value_)) return *p;
  if (auto p = std::get_if<std::int64_t>(&value_)) return *p;
  return std::nullopt;
}

namespace {

// raw() copies numbers as they lie in memory, so on a big-endian host the bytes would come out
// reversed.
static_assert(std::endian::native == std::endian::little, "the channel codec writes little-endian data");

// These numbers are the wire format and must match the peer's. Writer and Reader both use them; a
// tag not listed, such as 5, is rejected on decoding.
enum Type : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

class Writer {
 public:
  explicit Writer(Bytes& out) : out_(out) {}

  void byte(std::uint8_t b) { out_.push_back(b); }
  template <typename T>
  void raw(const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out_.insert(out_.end(), p, p + sizeof(T));
  }
  // Pads with zeros up to a multiple of the offset in the whole buffer. A double in a success
  // envelope has tags at offsets 0 and 1, then six zeros, and its data starts at 8.
  void align(std::size_t alignment) {
    while (out_.size() % alignment != 0) out_.push_back(0);
  }
  // Sizes below 254 take one byte, up to 0xFFFF three, else five.
  void size(std::size_t n) {
    // 254 and 255 are markers for the wider forms, so they can't stand for themselves as one-byte
    // sizes. 300 is written as 254, 0x2C, 0x01.
    if (n < 254) {
      byte(static_cast<std::uint8_t>(n));
    } else if (n <= 0xFFFF) {
      byte(254);
      raw(static_cast<std::uint16_t>(n));
    } else {
      // Must come before the cast, which would drop the high bits and write a count that disagrees
      // with the data.
      if (n > std::numeric_limits<std::uint32_t>::max()) throw CodecError("value too large for the channel codec");
      byte(255);
      raw(static_cast<std::uint32_t>(n));
    }
  }
  template <typename T>
  void typedList(std::uint8_t type, const std::vector<T>& list, std::size_t alignment) {
    byte(type);
    size(list.size());
    // The padding follows the count because the count itself takes one, three or five bytes and so
    // shifts the data.
    if (alignment > 1) align(alignment);
    for (const T& v : list) raw(v);
  }

  void value(const EncodableValue& v) {
    // The type held by the variant selects the write() overload, and with it the tag. List and map
    // elements come back through here.
    std::visit([this](const auto& x) { write(x); }, v.variant());
  }

 private:
  void write(std::monostate) { byte(kNull); }
  void write(bool b) { byte(b ? kTrue : kFalse); }
  void write(std::int32_t i) {
    byte(kInt32);
    raw(i);
  }
  void write(std::int64_t i) {
    // The narrowing changes the type, so an int64 of 5 decodes as an int32 and does not compare
    // equal to the original.
    if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max()) {
      write(static_cast<std::int32_t>(i));
      return;
    }
    byte(kInt64);
    raw(i);
  }
  void write(double d) {
    byte(kFloat64);
    align(8);
    raw(d);
  }
  void write(const std::string& s) {
    byte(kString);
    size(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void write(const std::vector<std::uint8_t>& l) { typedList(kUint8List, l, 1); }
  void write(const std::vector<std::int32_t>& l) { typedList(kInt32List, l, 4); }
  void write(const std::vector<std::int64_t>& l) { typedList(kInt64List, l, 8); }
  void write(const std::vector<double>& l) { typedList(kFloat64List, l, 8); }
  void write(const std::vector<float>& l) { typedList(kFloat32List, l, 4); }
  void write(const EncodableList& l) {
    byte(kList);
    size(l.size());
    for (const auto& e : l) value(e);
  }
  void write(const EncodableMap& m) {
    byte(kMap);
    size(m.size());
    for (const auto& [k, v] : m) {
      value(k);
      value(v);
    }
  }

  Bytes& out_;
};

class Reader {
 public:
  explicit Reader(const Bytes& in) : in_(in) {}

  bool atEnd() const { return pos_ >= in_.size(); }

  std::uint8_t byte() {
    need(1);
    return in_[pos_++];
  }
  template <typename T>
  T raw() {
    need(sizeof(T));
    T v;
    // Copied rather than read through a cast pointer, since the position need not be aligned for
    // T.
    std::memcpy(&v, in_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  void align(std::size_t alignment) {
    // Mirrors Writer::align; the skipped bytes are not examined.
    const std::size_t rem = pos_ % alignment;
    if (rem != 0) {
      need(alignment - rem);
      pos_ += alignment - rem;
    }
  }
  std::size_t size() {
    const std::uint8_t b = byte();
    if (b < 254) return b;
    if (b == 254) return raw<std::uint16_t>();
    return raw<std::uint32_t>();
  }
  template <typename T>
  std::vector<T> typedList(std::size_t alignment) {
    const std::size_t n = size();
    if (alignment > 1) align(alignment);
    // Dividing avoids an overflow in n * sizeof(T), and checking first keeps a false count from
    // causing a huge allocation. With 20 bytes left, at most 2 doubles pass.
    if (n > (in_.size() - pos_) / sizeof(T)) throw CodecError("channel message truncated");
    std::vector<T> out(n);
    if (n) std::memcpy(out.data(), in_.data() + pos_, n * sizeof(T));
    pos_ += n * sizeof(T);
    return out;
  }

  EncodableValue value(int depth = 0) {
    // Bounds the recursion, so that deeply nested input ends in an error instead of exhausting the
    // stack. The outermost value has depth 0.
    if (depth > 512) throw CodecError("channel message nested too deeply");
    const std::uint8_t type = byte();
    switch (type) {
      case kNull: return {};
      case kTrue: return true;
      case kFalse: return false;
      case kInt32: return raw<std::int32_t>();
      case kInt64: return raw<std::int64_t>();
      case kFloat64: align(8); return raw<double>();
      case kString: {
        const std::size_t n = size();
        need(n);
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
      }
      case kUint8List: return typedList<std::uint8_t>(1);
      case kInt32List: return typedList<std::int32_t>(4);
      case kInt64List: return typedList<std::int64_t>(8);
      case kFloat64List: return typedList<double>(8);
      case kFloat32List: return typedList<float>(4);
      case kList: {
        const std::size_t n = size();
        // Every element takes at least one byte.
        need(n);
        EncodableList l;
        l.reserve(n);
        for (std::size_t i = 0; i < n; ++i) l.push_back(value(depth + 1));
        return l;
      }
      case kMap: {
        const std::size_t n = size();
        // A loose bound, as an entry takes at least two bytes. It limits the reserve below; the
        // reads themselves catch an input that ends early.
        need(n);
        EncodableMap m;
        m.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
          // Two statements fix the order: the key comes first on the wire, and function arguments
          // have no set order of evaluation.
          EncodableValue k = value(depth + 1);
          EncodableValue v = value(depth + 1);
          m.emplace_back(std::move(k), std::move(v));
        }
        return m;
      }
      default: throw CodecError("unknown channel value type " + std::to_string(type));
    }
  }

 private:
  void need(std::size_t n) const {
    // Compares with the bytes left instead of adding n to pos_, which could wrap around. This
    // relies on pos_ never passing the end, so each advance must be checked first.
    if (n > in_.size() - pos_) throw CodecError("channel message truncated");
  }

  const Bytes& in_;
  std::size_t pos_ = 0;
};

void expectEnd(const Reader& r) {
  if (!r.atEnd()) throw CodecError("trailing bytes after channel message");
}

}  // namespace

namespace StandardCodec {

Bytes encodeMessage(const EncodableValue& value) {
  Bytes out;
  Writer(out).value(value);
  return out;
}

EncodableValue decodeMessage(const Bytes& bytes) {
  Reader r(bytes);
  EncodableValue v = r.value();
  expectEnd(r);
  return v;
}

Bytes encodeMethodCall(const MethodCall& call) {
  Bytes out;
  Writer w(out);
  // Name and arguments follow each other with no wrapper. They share one Writer so that padding in
  // the arguments counts the bytes of the name.
  w.value(EncodableValue(call.method));
  w.value(call.arguments);
  return out;
}

MethodCall decodeMethodCall(const Bytes& bytes) {
  Reader r(bytes);
  EncodableValue name = r.value();
  if (!name.is<std::string>()) throw CodecError("method call without a method name");
  MethodCall call{name.get<std::string>(), r.value()};
  expectEnd(r);
  return call;
}

Bytes encodeSuccessEnvelope(const EncodableValue& value) {
  Bytes out;
  Writer w(out);
  w.byte(0);
  w.value(value);
  return out;
}

Bytes encodeErrorEnvelope(const std::string& code, const std::optional<std::string>& message,
                          const EncodableValue& details) {
  Bytes out;
  Writer w(out);
  w.byte(1);
  w.value(EncodableValue(code));
  // A missing message is written as null, which keeps it distinct from an empty one.
  w.value(message ? EncodableValue(*message) : EncodableValue());
  w.value(details);
  return out;
}

MethodResult decodeEnvelope(const Bytes& bytes) {
  if (bytes.empty()) return MethodResult::notImplemented();
  Reader r(bytes);
  const std::uint8_t tag = r.byte();
  if (tag == 0) {
    MethodResult result = MethodResult::success(r.value());
    expectEnd(r);
    return result;
  }
  if (tag != 1) throw CodecError("invalid envelope");
  EncodableValue code = r.value();
  EncodableValue message = r.value();
  EncodableValue details = r.value();
  // A stack trace may follow the details; it is not kept.
  if (!r.atEnd()) {
    // A value's length is known only by decoding it, so the trace is read to let the end check
    // below succeed.
    EncodableValue stack = r.value();
    (void)stack;
  }
  expectEnd(r);
  if (!code.is<std::string>() || !(message.isNull() || message.is<std::string>()))
    throw CodecError("invalid error envelope");
  return MethodResult::error(code.get<std::string>(),
                             message.isNull() ? std::nullopt : std::optional<std::string>(message.get<std::string>()),
                             std::move(details));
}

Bytes encodeResult(const MethodResult& result) {
  switch (result.kind) {
    case MethodResult::Kind::success: return encodeSuccessEnvelope(result.value);
    case MethodResult::Kind::error: return encodeErrorEnvelope(result.errorCode, result.errorMessage, result.errorDetails);
    case MethodResult::Kind::notImplemented: break;
  }
  // Not implemented is sent as no bytes at all, which decodeEnvelope turns back into the same
  // kind.
  return {};
}

}  // namespace StandardCodec

}  // namespace tarvano::channel
