#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reads the model's streaming events as the server-sent events standard
// defines them, as the body's bytes arrive in chunks split anywhere (inside
// a UTF-8 character, inside a field name, between the CR and LF of a line
// end): lines end at LF, CRLF or CR; a field's value loses one space after
// the colon; the data lines of an event are joined with LF and the event is
// read at the blank line that ends it; comments and unknown fields are
// skipped; one byte-order mark at the very start is skipped. Each event's
// data is one JSON object, except that an event named "error" is the
// server's error whatever its data holds.
namespace tarvano::ai_chat {

class SseError : public std::runtime_error {
 public:
  enum class Kind { malformedUtf8, lineTooLong, unreadableEvent, errorEvent, endedEarly };
  SseError(Kind kind, const std::string& message, std::vector<std::string> piecesBefore = {})
      : std::runtime_error(message), kind_(kind), piecesBefore_(std::move(piecesBefore)) {}
  Kind kind() const { return kind_; }
  // The text pieces the failing chunk completed before its fault: they are
  // the answer's as much as those of earlier chunks.
  const std::vector<std::string>& piecesBefore() const { return piecesBefore_; }

 private:
  Kind kind_;
  std::vector<std::string> piecesBefore_;
};

class SseReader {
 public:
  // No line of the body, and no event's joined data, may be longer than
  // this many bytes.
  static constexpr std::size_t kDefaultMaxLine = 1 << 20;

  explicit SseReader(std::size_t maxLineBytes = kDefaultMaxLine) : maxLine_(maxLineBytes) {}

  // The answer's text pieces that this chunk completes, in order. Throws
  // SseError for bytes that are not UTF-8, a line or event over the limit,
  // event data that is not a JSON object, and an in-band error event (its
  // message, cleaned of controls, bidi marks and markup characters); the
  // error carries the pieces of the events that ended before the fault. Events
  // without data, empty payloads, "[DONE]" and events of other types are
  // skipped; after "message_stop" nothing more is read, in this chunk or
  // any later one.
  std::vector<std::string> feed(std::string_view bytes);
  // The body has ended: throws SseError (endedEarly) unless "message_stop"
  // came. An event without its closing blank line is not read.
  void finish() const;

  bool sawStop() const { return stopped_; }
  // Bytes held of a line or an event whose end has not come.
  std::size_t bufferedBytes() const { return pending_.size() + data_.size() + eventName_.size(); }

 private:
  // How many of the bytes, from the start, are UTF-8 so far.
  std::size_t validPrefix(std::string_view bytes);
  void read(std::string_view bytes, std::vector<std::string>& pieces);
  void handleLine(std::string_view line, std::vector<std::string>& pieces);
  void dispatch(std::vector<std::string>& pieces);

  std::size_t maxLine_;
  std::string pending_;  // the start of a line whose end has not come
  std::string data_;     // the event's data lines so far, each ended by LF
  std::string eventName_;  // the event's "event" field
  bool stopped_ = false;
  bool firstLine_ = true;  // where a byte-order mark may stand
  bool skipLf_ = false;    // the last chunk ended on a CR: an LF next is its pair
  // The UTF-8 check's state between chunks.
  int continuation_ = 0;
  std::uint8_t lowBound_ = 0x80, highBound_ = 0xBF;
};

}  // namespace tarvano::ai_chat
