/*
 * Collects timed lines during start-up and renders them as one text. Marks, errors and the stall
 * watch all measure time through elapsedMs, whose first call sets the zero point. The stall watch
 * must be started before its ticks count, and it finds a blocked thread by how late a tick
 * arrives. Lines are formatted when they are marked, so traceText only joins them and adds the
 * stall and error summaries.
 */
#include "observability/startup_trace_recorder.h"

#include <algorithm>
#include <cstdio>

#include "text/unicode.h"
#include "text/utf16.h"
#include "text/utf8_codec.h"
#include "time/clock.h"

namespace tarvano::observability {
namespace {

const std::string kRule(60, '-');
constexpr const char* kUiThread = "UI thread";

// The whitespace of a regular expression's \s.
bool isWhitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Pads but never cuts: 42 at width 6 gets four blanks, and a longer number pushes the text to the
// right.
std::string rightAligned(std::int64_t value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*lld", width, static_cast<long long>(value));
  return buf;
}

}  // namespace

StartupTraceRecorder::StartupTraceRecorder(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

DateTime StartupTraceRecorder::now() const { return clock_->now(); }

std::int64_t StartupTraceRecorder::elapsedMs() {
  const DateTime now = clock_->now();
  // The same reading serves as start and as now, so the first call returns exactly 0.
  if (!start_) start_ = now;
  return now.difference(*start_).inMilliseconds();
}

std::string StartupTraceRecorder::markLine(std::int64_t ms, std::string_view text) {
  return rightAligned(ms, 6) + " ms  " + std::string(text);
}

void StartupTraceRecorder::mark(std::string_view text) {
  std::string line = markLine(elapsedMs(), text);
  if (developerLog_) developerLog_(line);
  marks_.push_back(std::move(line));
}

// Runs in the destructor of the marker in time(), possibly while an exception unwinds. An error
// leaving it would end the program, so a failed mark is dropped.
void StartupTraceRecorder::markTook(const std::string& label, std::int64_t started) noexcept {
  try {
    const std::int64_t ms = elapsedMs() - started;
    mark(label + " took " + std::to_string(ms) + "ms");
  } catch (...) {
  }
}

std::string StartupTraceRecorder::shortenError(std::string_view errorText) {
  std::string collapsed;
  collapsed.reserve(errorText.size());
  bool inRun = false;
  std::size_t pos = 0;
  while (pos < errorText.size()) {
    const std::size_t start = pos;
    const char32_t cp = text::decodeUtf8(errorText, pos);
    if (isWhitespace(cp)) {
      if (!inRun) collapsed += ' ';
      inRun = true;
    } else {
      inRun = false;
      // Copies the original bytes, not the decoded character, so malformed input passes through
      // unchanged.
      collapsed.append(errorText.substr(start, pos - start));
    }
  }
  std::string trimmed = text::trimUnicode(collapsed);
  // Measured after collapsing and trimming, so blanks do not use up the limit. The ellipsis comes
  // on top: 200 units become 160 plus one.
  if (text::utf16Length(trimmed) > maxErrorUnits) trimmed = text::utf16Clamp(trimmed, maxErrorUnits) + "\u2026";
  return trimmed;
}

void StartupTraceRecorder::markError(std::string_view errorText) {
  std::string text = shortenError(errorText);
  // Compares shortened texts, so errors that differ only past the cut share one count.
  const auto found = std::find_if(errors_.begin(), errors_.end(), [&](const auto& e) { return e.first == text; });
  if (found != errors_.end()) {
    ++found->second;
    return;
  }
  // Once 40 different texts are held, a new one is neither counted nor marked, while known ones go
  // on counting above.
  if (errors_.size() >= maxErrorTexts) return;
  errors_.emplace_back(text, 1);
  mark("ERROR " + text);
}

bool StartupTraceRecorder::startStallWatch() {
  if (expectedTickMs_) return false;
  expectedTickMs_ = elapsedMs() + tickMs_;
  return true;
}

void StartupTraceRecorder::stallTick() {
  if (!expectedTickMs_) return;
  const std::int64_t now = elapsedMs();
  const std::int64_t lateness = now - *expectedTickMs_;
  // Counts from now, not from the missed time, so one block is reported once. With a 250 ms tick
  // expected at 1250, a tick at 2100 is 850 ms late, and the next is expected at 2350.
  expectedTickMs_ = now + tickMs_;
  if (lateness >= reportMs_) {
    worstStallMs_ = std::max(worstStallMs_, lateness);
    mark("STALL: " + std::string(kUiThread) + " blocked for " + std::to_string(lateness) + "ms");
  }
}

std::string StartupTraceRecorder::traceText(const DateTime& localNow, std::string_view osName,
                                            std::string_view osVersion) const {
  std::string out;
  const auto line = [&out](std::string_view text) {
    out.append(text);
    out += '\n';
  };
  line("Veltrana startup trace \u2014 " + localNow.toLocal().toIso8601String());
  line(std::string(osName) + " " + std::string(osVersion));
  line(kRule);
  for (const auto& m : marks_) line(m);
  line(kRule);
  // Only a lateness that reached the report limit is stored, so 0 means that none did.
  if (worstStallMs_ > 0) {
    line(std::string(kUiThread) + ": worst stall " + std::to_string(worstStallMs_) + "ms");
  } else {
    line(std::string(kUiThread) + ": no stall over " + std::to_string(reportMs_) + "ms observed");
  }
  std::vector<std::pair<std::string, int>> repeated;
  std::copy_if(errors_.begin(), errors_.end(), std::back_inserter(repeated), [](const auto& e) { return e.second > 1; });
  if (!repeated.empty()) {
    // Highest count first; the stable sort leaves equal counts in the order they were first seen.
    std::stable_sort(repeated.begin(), repeated.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    line("");
    line(kRule);
    line("repeated errors");
    for (const auto& [text, count] : repeated) line(rightAligned(count, 6) + " x  " + text);
  }
  return out;
}

}  // namespace tarvano::observability
