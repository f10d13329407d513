#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/ai_chat/kundali_chat_mapper.h"
#include "localization/pdf_languages.h"
#include "models/saved_chat_report_model.h"
#include "storage/box.h"

namespace tarvano {
class Clock;
}

// What the AI features keep on the device: the AI switch and report
// language ("ai_settings"), the usage counters ("ai_usage"), the saved
// reports ("saved_chat_reports") and the chat histories ("chat_history").
namespace tarvano::ai_chat {

// --- settings
bool readAiEnabled(const storage::Box& settings);
void writeAiEnabled(storage::Box& settings, bool enabled);
// English until a language was chosen by hand.
localization::PDFLanguages readReportLanguage(const storage::Box& settings);
void writeReportLanguage(storage::Box& settings, localization::PDFLanguages language);
std::string_view languageCode(localization::PDFLanguages language);

// --- usage
struct AiUsage {
  std::int64_t chatQueries = 0;
  std::int64_t inputCharsApprox = 0;
  std::int64_t outputCharsApprox = 0;
  std::int64_t reportRuns = 0;
  std::int64_t reportSections = 0;
  std::optional<std::int64_t> lastUsedMs;

  std::int64_t inputTokensApprox() const { return (inputCharsApprox + 2) / 4; }
  std::int64_t outputTokensApprox() const { return (outputCharsApprox + 2) / 4; }
  double inputCostInr() const { return double(inputTokensApprox()) / 1000000.0 * 5 * 84 * 4; }
  double outputCostInr() const { return double(outputTokensApprox()) / 1000000.0 * 25 * 84 * 4; }
  double reportsCostInr() const { return double(reportRuns) * kReportCostInr; }
  double totalCostInr() const { return inputCostInr() + outputCostInr() + reportsCostInr(); }

  static constexpr double kReportCostInr = 100;
  // 2,400 input and 400 output tokens.
  static constexpr double kChatReplyCostInr = 7.392;
};
AiUsage readAiUsage(const storage::Box& usage);
void recordChatQuery(storage::Box& usage, std::int64_t inputChars, std::int64_t outputChars, std::int64_t nowMs);
void recordReportRun(storage::Box& usage, std::int64_t inputChars, std::int64_t outputChars, std::int64_t sections,
                     std::int64_t nowMs);
void resetAiUsage(storage::Box& usage);

// --- saved reports
// name + "|" + birth date-time, nothing escaped.
std::string kundaliKeyFor(std::string_view name, std::string_view birthDatetime);
std::string detailedReportIdFor(std::string_view kundaliKey);
bool isDetailedReportId(std::string_view id);
// The text after the last "|"; empty without one.
std::string birthDatetimeFromKey(std::string_view kundaliKey);
// Ids hold names of any length; a box key may not pass 255 bytes, so a
// record lives under a fixed-length digest of its id and keeps the id.
std::string reportBoxKey(std::string_view id);
std::string chatHistoryBoxKey(std::string_view kundaliKey);

using ReportList = std::vector<models::SavedChatReportModelPtr>;
// Stores a finished detailed report (written first), then drops the chart's
// incomplete ones and all but the newest 9 older complete ones, so a failed
// write loses nothing.
models::SavedChatReportModelPtr upsertDetailedReport(storage::Box& box, const std::string& content,
                                                     const std::string& kundaliKey, const std::string& name,
                                                     const std::string& title, const Clock& clock);
models::SavedChatReportModelPtr findLatestDetailedReport(const storage::Box& box, std::string_view kundaliKey);
// Newest first.
ReportList reportsOfChart(const storage::Box& box, std::string_view kundaliKey);
ReportList detailedReportHistory(const storage::Box& box);
void putReport(storage::Box& box, const models::SavedChatReportModelPtr& report);
void deleteReport(storage::Box& box, std::string_view id);

// --- chat histories
using DevLog = std::function<void(const std::string& line)>;
// The stored messages, oldest first; none when absent. A stored text that
// cannot be read is logged ("loadChatHistory failed: ..."), moved aside
// under its own key so no later save overwrites it, and gives none.
std::vector<ChatMessage> loadChatHistory(storage::Box& box, std::string_view kundaliKey, const DateTime& readTime,
                                         const DevLog& log);
// loadChatHistory in its three steps, so that the reading of a long chat can
// run on another thread than the box's: the stored text (empty when none),
// the messages of it (throws std::exception when it cannot be read; touches
// no box), and a text that could not be read logged and moved aside.
std::string storedChatHistory(const storage::Box& box, std::string_view kundaliKey);
std::vector<ChatMessage> parseChatHistory(const std::string& text, const DateTime& readTime);
void setDamagedChatHistoryAside(storage::Box& box, std::string_view kundaliKey, const std::string& text,
                                const DateTime& readTime, const std::string& why, const DevLog& log);
// An empty list removes the entry.
void saveChatHistory(storage::Box& box, std::string_view kundaliKey, const std::vector<ChatMessage>& messages);

}  // namespace tarvano::ai_chat

namespace tarvano::ai_chat {

// The history search: by name (case-insensitive), else by the digits of
// the birth date-time in the kundali key; an empty query matches all.
bool historyMatches(const models::SavedChatReportModel& report, std::string_view query);
// The same search over a whole list, as a search field asks it once a
// keystroke: the query is read once, and each report's name is lowered and
// its birth digits taken once for the list (on its first search).
class HistorySearch {
 public:
  explicit HistorySearch(ReportList reports = {});
  const ReportList& reports() const { return reports_; }
  // The reports that match, in the list's order.
  ReportList matches(std::string_view query) const;

 private:
  ReportList reports_;
  mutable std::vector<std::string> names_;
  mutable std::vector<std::string> digits_;
};
// "5 Jan 1990" for a text that reads as a date (year-month-day, or the
// day/month/year the birth form writes), the text itself otherwise.
std::string birthDateLabel(std::string_view birthDatetime);
// "2026-03-02 10:05" of a local date-time.
std::string savedTimeLabel(const DateTime& time);
// A suggested PDF name: "report_", the name with everything but A-Z, a-z,
// 0-9, "_" and "-" turned into one "_" per run, "_" and the milliseconds.
std::string reportFileName(std::string_view name, std::int64_t ms);

}  // namespace tarvano::ai_chat

namespace tarvano::ai_chat {

// The title of a report saved by hand at `time`: its first line that is
// not a header line (cut to 60 characters and "…"), or "Detailed Report",
// then the date in parentheses.
std::string reportTitleFor(std::string_view content, const DateTime& time);
// A report saved by hand: "report_" and the milliseconds as its id.
models::SavedChatReportModelPtr handSavedReport(const std::string& content, const std::string& kundaliKey,
                                                const std::string& name, const DateTime& time);

}  // namespace tarvano::ai_chat
