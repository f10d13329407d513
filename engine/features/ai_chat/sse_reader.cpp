#include "features/ai_chat/sse_reader.h"

#include <nlohmann/json.hpp>

#include "text/safe_names.h"
#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::ai_chat {

namespace {

[[noreturn]] void fail(SseError::Kind kind, const std::string& message) { throw SseError(kind, message); }

// A server's own words go to logs and may be shown: no controls or bidi
// marks that rearrange what is around them, no characters that a rich-text
// or markdown view would read as markup, and no more than a sentence's
// length.
std::string plainServerText(std::string_view text) {
  std::string out;
  for (const char ch : text::stripControlAndBidi(text)) {
    if (ch != '<' && ch != '>' && ch != '&' && ch != '*' && ch != '`' && ch != '[' && ch != ']') out.push_back(ch);
  }
  return text::utf16Clamp(text::trimUnicode(out), 300);
}

// What an error event's data says in words: its error's message, an error
// given as text, or a message of its own.
std::string errorWords(const nlohmann::json& event) {
  const auto error = event.find("error");
  if (error != event.end()) {
    if (error->is_string()) return error->get<std::string>();
    if (error->is_object()) {
      const auto message = error->find("message");
      if (message != error->end() && message->is_string()) return message->get<std::string>();
    }
  }
  const auto message = event.find("message");
  if (message != event.end() && message->is_string()) return message->get<std::string>();
  return {};
}

[[noreturn]] void failWithServerWords(std::string_view words) {
  std::string message = "The AI service reported an error";
  const std::string said = plainServerText(words);
  if (!said.empty()) message += ": " + said;
  fail(SseError::Kind::errorEvent, message);
}

}  // namespace

std::size_t SseReader::validPrefix(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto b = static_cast<std::uint8_t>(bytes[at]);
    if (continuation_ > 0) {
      if (b < lowBound_ || b > highBound_) return at;
      lowBound_ = 0x80;
      highBound_ = 0xBF;
      --continuation_;
      continue;
    }
    if (b < 0x80) continue;
    if (b >= 0xC2 && b <= 0xDF) {
      continuation_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      continuation_ = 2;
      if (b == 0xE0) lowBound_ = 0xA0;
      if (b == 0xED) highBound_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      continuation_ = 3;
      if (b == 0xF0) lowBound_ = 0x90;
      if (b == 0xF4) highBound_ = 0x8F;
    } else {
      return at;
    }
  }
  return bytes.size();
}

std::vector<std::string> SseReader::feed(std::string_view bytes) {
  std::vector<std::string> pieces;
  // A finished answer takes nothing more, whatever the connection still
  // brings.
  if (stopped_) return pieces;
  // The events that end before a fault are read, so their text is not lost
  // with the rest of the chunk.
  const std::size_t valid = validPrefix(bytes);
  try {
    read(bytes.substr(0, valid), pieces);
  } catch (const SseError& e) {
    throw SseError(e.kind(), e.what(), std::move(pieces));
  }
  if (valid < bytes.size() && !stopped_) {
    throw SseError(SseError::Kind::malformedUtf8, "The answer is not valid UTF-8 text", std::move(pieces));
  }
  return pieces;
}

void SseReader::read(std::string_view bytes, std::vector<std::string>& pieces) {
  std::size_t start = 0;
  if (skipLf_ && !bytes.empty()) {
    if (bytes.front() == '\n') start = 1;
    skipLf_ = false;
  }
  // The stop ends the reading of the chunk too: what follows it is not
  // looked at, so it cannot be too long either.
  while (!stopped_) {
    const std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) break;
    const std::string_view part = bytes.substr(start, end - start);
    start = end + 1;
    if (bytes[end] == '\r') {
      if (start == bytes.size()) {
        skipLf_ = true;
      } else if (bytes[start] == '\n') {
        ++start;
      }
    }
    if (pending_.size() + part.size() > maxLine_) fail(SseError::Kind::lineTooLong, "An event line of the answer is too long");
    if (pending_.empty()) {
      handleLine(part, pieces);
    } else {
      pending_.append(part);
      const std::string line = std::move(pending_);
      pending_.clear();
      handleLine(line, pieces);
    }
  }
  if (stopped_) {
    pending_.clear();
    return;
  }
  const std::string_view rest = bytes.substr(start);
  if (pending_.size() + rest.size() > maxLine_) fail(SseError::Kind::lineTooLong, "An event line of the answer is too long");
  pending_.append(rest);
}

void SseReader::handleLine(std::string_view line, std::vector<std::string>& pieces) {
  if (firstLine_) {
    firstLine_ = false;
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  }
  if (line.empty()) {
    dispatch(pieces);
    return;
  }
  if (line.front() == ':') return;  // a comment
  const std::size_t colon = line.find(':');
  const std::string_view field = line.substr(0, colon);
  std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
  if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  // The event's name matters only for an error, which a server may send
  // without a "type"; "id" and "retry" say nothing the JSON does not; other
  // fields are not the standard's and are skipped as it asks.
  if (field == "event") {
    eventName_.assign(value);
    return;
  }
  if (field != "data") return;
  if (data_.size() + value.size() + 1 > maxLine_) fail(SseError::Kind::lineTooLong, "An event of the answer is too long");
  data_.append(value);
  data_.push_back('\n');
}

void SseReader::dispatch(std::vector<std::string>& pieces) {
  const bool namedError = eventName_ == "error";
  eventName_.clear();
  if (data_.empty()) return;
  data_.pop_back();  // the last line's LF
  const std::string payload = text::trimUnicode(data_);
  data_.clear();
  if (payload.empty() || payload == "[DONE]") return;
  const nlohmann::json event = nlohmann::json::parse(payload, nullptr, false);
  if (!event.is_object()) {
    // An error's words are kept in whatever form they came.
    if (namedError) failWithServerWords(payload);
    // An event that cannot be read would lose text silently.
    fail(SseError::Kind::unreadableEvent, "An event of the answer could not be read");
  }
  const auto type = event.find("type");
  const bool typed = type != event.end() && type->is_string();
  if (namedError || (typed && type->get_ref<const std::string&>() == "error")) failWithServerWords(errorWords(event));
  if (!typed) return;
  const std::string& kind = type->get_ref<const std::string&>();
  if (kind == "content_block_delta") {
    const auto delta = event.find("delta");
    if (delta == event.end() || !delta->is_object()) return;
    const auto textIt = delta->find("text");
    if (textIt == delta->end() || !textIt->is_string()) return;
    const std::string& piece = textIt->get_ref<const std::string&>();
    if (!piece.empty()) pieces.push_back(piece);
  } else if (kind == "message_stop") {
    stopped_ = true;
  }
}

void SseReader::finish() const {
  if (!stopped_) fail(SseError::Kind::endedEarly, "The answer ended before it was complete");
}

}  // namespace tarvano::ai_chat
