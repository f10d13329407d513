#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reads the model's streaming events (server-sent events, one JSON event
// per "data: " line) as the body's bytes arrive, in chunks split anywhere:
// inside a UTF-8 character, inside "data: ", several events in one chunk.
namespace tarvano::ai_chat {

class SseError : public std::runtime_error {
 public:
  enum class Kind { malformedUtf8, lineTooLong, unreadableEvent, errorEvent, endedEarly };
  SseError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class SseReader {
 public:
  // No line of the body may be longer than this many bytes.
  static constexpr std::size_t kDefaultMaxLine = 1 << 20;

  explicit SseReader(std::size_t maxLineBytes = kDefaultMaxLine) : maxLine_(maxLineBytes) {}

  // The answer's text pieces that this chunk completes, in order. Throws
  // SseError for bytes that are not UTF-8, a line over the limit, a data
  // line that is not a JSON object, and an in-band error event (its
  // message, cleaned of controls, bidi marks and markup characters). Lines
  // that are not "data: " lines, empty payloads, "[DONE]" and events of
  // other types are skipped; after "message_stop" nothing more is read, in
  // this chunk or any later one.
  std::vector<std::string> feed(std::string_view bytes);
  // The body has ended: throws SseError (endedEarly) unless "message_stop"
  // came. A line without its line feed is not read.
  void finish() const;

  bool sawStop() const { return stopped_; }

 private:
  void validate(std::string_view bytes);
  void handleLine(std::string_view line, std::vector<std::string>& pieces, bool& stopHere);

  std::size_t maxLine_;
  std::string pending_;
  bool stopped_ = false;
  // The UTF-8 check's state between chunks.
  int continuation_ = 0;
  std::uint8_t lowBound_ = 0x80, highBound_ = 0xBF;
};

}  // namespace tarvano::ai_chat
