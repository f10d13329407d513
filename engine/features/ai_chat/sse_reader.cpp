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

}  // namespace

void SseReader::validate(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (continuation_ > 0) {
      if (b < lowBound_ || b > highBound_) fail(SseError::Kind::malformedUtf8, "The answer is not valid UTF-8 text");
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
      fail(SseError::Kind::malformedUtf8, "The answer is not valid UTF-8 text");
    }
  }
}

std::vector<std::string> SseReader::feed(std::string_view bytes) {
  std::vector<std::string> pieces;
  // A finished answer takes nothing more, whatever the connection still
  // brings.
  if (stopped_) return pieces;
  validate(bytes);
  std::size_t start = 0;
  if (skipLf_ && !bytes.empty()) {
    if (bytes.front() == '\n') start = 1;
    skipLf_ = false;
  }
  bool stopHere = false;
  while (true) {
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
    if (stopHere) {
      pending_.clear();
      continue;
    }
    if (pending_.empty()) {
      handleLine(part, pieces, stopHere);
    } else {
      pending_.append(part);
      const std::string line = std::move(pending_);
      pending_.clear();
      handleLine(line, pieces, stopHere);
    }
  }
  const std::string_view rest = bytes.substr(start);
  if (pending_.size() + rest.size() > maxLine_) fail(SseError::Kind::lineTooLong, "An event line of the answer is too long");
  pending_.append(rest);
  return pieces;
}

void SseReader::handleLine(std::string_view line, std::vector<std::string>& pieces, bool& stopHere) {
  if (firstLine_) {
    firstLine_ = false;
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  }
  if (line.empty()) {
    dispatch(pieces, stopHere);
    return;
  }
  if (line.front() == ':') return;  // a comment
  const std::size_t colon = line.find(':');
  const std::string_view field = line.substr(0, colon);
  std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
  if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  // "event", "id" and "retry" say nothing the JSON does not; other fields
  // are not the standard's and are skipped as it asks.
  if (field != "data") return;
  if (data_.size() + value.size() + 1 > maxLine_) fail(SseError::Kind::lineTooLong, "An event of the answer is too long");
  data_.append(value);
  data_.push_back('\n');
}

void SseReader::dispatch(std::vector<std::string>& pieces, bool& stopHere) {
  if (data_.empty()) return;
  data_.pop_back();  // the last line's LF
  const std::string payload = text::trimUnicode(data_);
  data_.clear();
  if (payload.empty() || payload == "[DONE]") return;
  const nlohmann::json event = nlohmann::json::parse(payload, nullptr, false);
  // An event that cannot be read would lose text silently.
  if (!event.is_object()) fail(SseError::Kind::unreadableEvent, "An event of the answer could not be read");
  const auto type = event.find("type");
  if (type == event.end() || !type->is_string()) return;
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
    stopHere = true;
  } else if (kind == "error") {
    std::string message = "The AI service reported an error";
    const auto error = event.find("error");
    if (error != event.end() && error->is_object() && error->contains("message") && (*error)["message"].is_string()) {
      const std::string said = plainServerText((*error)["message"].get_ref<const std::string&>());
      if (!said.empty()) message += ": " + said;
    }
    fail(SseError::Kind::errorEvent, message);
  }
}

void SseReader::finish() const {
  if (!stopped_) fail(SseError::Kind::endedEarly, "The answer ended before it was complete");
}

}  // namespace tarvano::ai_chat
