/*
 * Keeps the AI settings, usage counters, reports and chat histories in storage boxes that the
 * caller passes in, and builds the labels and titles shown with them. A report is stored under a
 * hash of its id by putReport, and each lookup of reports scans the whole box through allReports
 * and then filters by chart key or id prefix. A chat is one JSON text per chart: saveChatHistory
 * writes it, and loadChatHistory reads it back through parseChatHistory, moving text that can't be
 * read to another key. Chart keys join name and birth time with a bar, and the history search
 * takes the birth part out of them again.
 */
#include "features/ai_chat/ai_store.h"

#include <algorithm>
#include <array>

#include <cstdio>
#include <exception>
#include <optional>
#include <thread>

#include "text/ids.h"
#include "text/unicode.h"
#include "time/clock.h"

namespace tarvano::ai_chat {

namespace {

// Indexed by the value of PDFLanguages, so the order here must follow that enum. The codes are
// also what is stored in the settings, so changing one makes a saved choice fall back to English.
constexpr std::array<std::string_view, localization::kPDFLanguageCount> kCodes = {
    "en", "hi", "mr", "gu", "kn", "bn", "ta", "te", "de", "nl", "es", "fr"};

// A missing key or a value of another type counts as zero, so a new box needs no setting up.
std::int64_t counter(const storage::Box& box, const char* key) {
  const storage::Value v = box.get(key);
  return v.is<std::int64_t>() ? v.as<std::int64_t>() : 0;
}

// Reads, adds and writes back as separate steps, so two writers of one counter must not overlap.
void bump(storage::Box& box, const char* key, std::int64_t by) { box.put(key, counter(box, key) + by); }

// Values that hold no report are skipped, whether record gives nothing or throws, so one odd entry
// doesn't hide the others. The order is that of the box; callers that need an order sort
// afterwards.
ReportList allReports(const storage::Box& box) {
  ReportList out;
  for (const storage::Value& v : box.values()) {
    try {
      if (auto r = v.record<models::SavedChatReportModel>()) out.push_back(std::move(r));
    } catch (...) {
      // Not a report: nothing of ours.
    }
  }
  return out;
}

// The sort is stable, so reports of the same instant keep their order in the box.
void newestFirst(ReportList& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->createdAt.isAfter(b->createdAt); });
}

}  // namespace

// Off unless a true boolean is stored.
bool readAiEnabled(const storage::Box& settings) {
  const storage::Value v = settings.get("aiEnabled");
  return v.is<bool>() && v.as<bool>();
}

void writeAiEnabled(storage::Box& settings, bool enabled) { settings.put("aiEnabled", enabled); }

std::string_view languageCode(localization::PDFLanguages language) { return kCodes[std::size_t(language)]; }

// The stored code counts only when the manual flag is true; a missing flag, a missing code or an
// unknown code gives English.
localization::PDFLanguages readReportLanguage(const storage::Box& settings) {
  const storage::Value manual = settings.get("aiReportLanguageManual");
  if (!manual.is<bool>() || !manual.as<bool>()) return localization::PDFLanguages::english;
  const storage::Value code = settings.get("aiReportLanguage");
  if (!code.is<std::string>()) return localization::PDFLanguages::english;
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    // The position in kCodes is the enum value, the reverse of languageCode: "mr" stands at index
    // 2 and gives the language whose value is 2.
    if (kCodes[i] == code.as<std::string>()) return static_cast<localization::PDFLanguages>(i);
  }
  return localization::PDFLanguages::english;
}

// Writes both keys, since readReportLanguage ignores the code without the flag.
void writeReportLanguage(storage::Box& settings, localization::PDFLanguages language) {
  settings.put("aiReportLanguage", std::string(languageCode(language)));
  settings.put("aiReportLanguageManual", true);
}

AiUsage readAiUsage(const storage::Box& box) {
  AiUsage u;
  u.chatQueries = counter(box, "chatQueries");
  u.inputCharsApprox = counter(box, "inputCharsApprox");
  u.outputCharsApprox = counter(box, "outputCharsApprox");
  u.reportRuns = counter(box, "reportRuns");
  u.reportSections = counter(box, "reportSections");
  const storage::Value last = box.get("lastUsedMs");
  // Without a stored time the field keeps the default that AiUsage gives it.
  if (last.is<std::int64_t>()) u.lastUsedMs = last.as<std::int64_t>();
  return u;
}

void recordChatQuery(storage::Box& box, std::int64_t inputChars, std::int64_t outputChars, std::int64_t nowMs) {
  bump(box, "chatQueries", 1);
  bump(box, "inputCharsApprox", inputChars);
  bump(box, "outputCharsApprox", outputChars);
  box.put("lastUsedMs", nowMs);
}

// Character counts of reports go under keys of their own, apart from those of chat, while
// lastUsedMs is shared by both.
void recordReportRun(storage::Box& box, std::int64_t inputChars, std::int64_t outputChars, std::int64_t sections,
                     std::int64_t nowMs) {
  bump(box, "reportRuns", 1);
  bump(box, "reportSections", sections);
  bump(box, "reportInputCharsApprox", inputChars);
  bump(box, "reportOutputCharsApprox", outputChars);
  box.put("lastUsedMs", nowMs);
}

// Empties the whole box, not just the known counters, so nothing that must outlive a reset may be
// kept in it.
void resetAiUsage(storage::Box& box) { box.clear(); }

// "Asha" and "1990-05-12" give "Asha|1990-05-12". Reports and chats are found by this exact text,
// so a change to the name or the spelling of the time makes a different key.
std::string kundaliKeyFor(std::string_view name, std::string_view birthDatetime) {
  return std::string(name) + "|" + std::string(birthDatetime);
}

std::string detailedReportIdFor(std::string_view kundaliKey) { return "detailed_" + std::string(kundaliKey); }

// Nine is the length of "detailed_"; a shorter id simply compares unequal.
bool isDetailedReportId(std::string_view id) { return id.substr(0, 9) == "detailed_"; }

// Cuts at the last bar because a name may hold one itself: "A|B|1990-05-12" gives "1990-05-12".
// The birth time must therefore contain no bar. A key without a bar gives an empty string.
std::string birthDatetimeFromKey(std::string_view key) {
  const std::size_t bar = key.rfind('|');
  return bar == std::string_view::npos ? std::string() : std::string(key.substr(bar + 1));
}

// The hash makes the key 66 characters, two of prefix and 64 of hex, however long the name inside
// the id is.
std::string reportBoxKey(std::string_view id) { return "r_" + text::sha256Hex(id); }
std::string chatHistoryBoxKey(std::string_view kundaliKey) { return "c_" + text::sha256Hex(kundaliKey); }

// Despite replacing nothing by default, each run adds a report with its own timestamped id, then
// removes the chart's incomplete detailed reports and its oldest complete ones. Reports of other
// charts and those without the "detailed_" prefix are left alone.
models::SavedChatReportModelPtr upsertDetailedReport(storage::Box& box, const std::string& content,
                                                     const std::string& kundaliKey, const std::string& name,
                                                     const std::string& title, const Clock& clock) {
  // Gathered before the new report is put, so that this list holds only what was there earlier.
  ReportList older;
  for (auto& r : allReports(box)) {
    if (r->kundaliKey == kundaliKey && isDetailedReportId(r->id)) older.push_back(std::move(r));
  }
  // The clock is read once so that the id and createdAt carry the same instant.
  const DateTime now = clock.now();
  models::SavedChatReportModelFields fields;
  fields.id = detailedReportIdFor(kundaliKey) + "_" + std::to_string(now.millisecondsSinceEpoch());
  fields.kundaliKey = kundaliKey;
  fields.name = name;
  fields.title = title;
  fields.content = content;
  fields.createdAt = now;
  fields.isComplete = true;
  fields.reserved = 0;
  const auto report = models::SavedChatReportModel::create(std::move(fields));
  putReport(box, report);
  // Pruned only once the new one is safe.
  ReportList complete;
  for (auto& r : older) {
    // A second run within the same millisecond has the same id and has already overwritten the
    // older record; deleting by that id would remove the new report.
    if (r->id == report->id) continue;
    if (!r->isComplete) {
      deleteReport(box, r->id);
    } else {
      complete.push_back(std::move(r));
    }
  }
  newestFirst(complete);
  // Nine older reports stay, ten with the new one. With twelve older ones, indexes 9, 10 and 11,
  // the three oldest, are deleted.
  for (std::size_t i = 9; i < complete.size(); ++i) deleteReport(box, complete[i]->id);
  return report;
}

// Incomplete reports are passed over. The comparison is strict, so of two reports with the same
// time the first in the box wins. Null when the chart has none.
models::SavedChatReportModelPtr findLatestDetailedReport(const storage::Box& box, std::string_view kundaliKey) {
  models::SavedChatReportModelPtr kept;
  for (auto& r : allReports(box)) {
    if (r->kundaliKey != kundaliKey || !isDetailedReportId(r->id) || !r->isComplete) continue;
    if (!kept || r->createdAt.isAfter(kept->createdAt)) kept = std::move(r);
  }
  return kept;
}

// Filters by chart only, so hand-saved and incomplete reports are included along with the detailed
// ones.
ReportList reportsOfChart(const storage::Box& box, std::string_view kundaliKey) {
  ReportList out;
  for (auto& r : allReports(box)) {
    if (r->kundaliKey == kundaliKey) out.push_back(std::move(r));
  }
  newestFirst(out);
  return out;
}

// Covers all charts but only ids with the "detailed_" prefix, so reports from handSavedReport
// don't appear here.
ReportList detailedReportHistory(const storage::Box& box) {
  ReportList out;
  for (auto& r : allReports(box)) {
    if (isDetailedReportId(r->id)) out.push_back(std::move(r));
  }
  newestFirst(out);
  return out;
}

// The key comes from the id alone, so putting a report whose id is already stored replaces it.
void putReport(storage::Box& box, const models::SavedChatReportModelPtr& report) {
  box.put(reportBoxKey(report->id), storage::Value(report));
}

// Removes both possible keys in one call, because the caller can't tell which of them holds the
// record.
void deleteReport(storage::Box& box, std::string_view id) {
  std::vector<storage::BoxKey> keys{storage::BoxKey(reportBoxKey(id))};
  // Records of earlier versions lie under their id itself.
  if (id.size() <= 255) keys.emplace_back(std::string(id));
  box.deleteAll(keys);
}

// An empty result stands for no chat as well as for a value that isn't text.
std::string storedChatHistory(const storage::Box& box, std::string_view kundaliKey) {
  const storage::Value stored = box.get(chatHistoryBoxKey(kundaliKey));
  return stored.is<std::string>() ? stored.as<std::string>() : std::string();
}

namespace {

// Just enough of a reader of JSON to find where a stored chat's messages
// stand in its text, so that long lists are read in parts at once; any
// text of another shape is read whole, which says what is wrong with it.
class ValueSpans {
 public:
  // Keeps only a view, so the text must outlive this object.
  explicit ValueSpans(std::string_view text) : text_(text) {}

  // The span of each message of the list, in order; none when the text is
  // not a list, or an object with one "messages" list, of plain shape.
  std::optional<std::vector<std::pair<std::size_t, std::size_t>>> messages() {
    std::size_t i = space(0);
    std::optional<std::vector<std::pair<std::size_t, std::size_t>>> found;
    if (at(i) == '[') {
      found = elements(i);
      // Anything but blanks after the list means the shape isn't plain, and the whole-text reader
      // must judge it.
      if (!found || space(i) != text_.size()) return std::nullopt;
      return found;
    }
    if (at(i) != '{') return std::nullopt;
    i = space(i + 1);
    while (at(i) == '"') {
      const std::size_t keyEnd = string(i);
      if (keyEnd == npos) return std::nullopt;
      // Compared with its quotes and without decoding escapes; a key spelled with escapes isn't
      // recognised and leads to the full reader.
      const bool isMessages = text_.substr(i, keyEnd - i) == "\"messages\"";
      i = space(keyEnd);
      if (at(i) != ':') return std::nullopt;
      i = space(i + 1);
      if (isMessages) {
        // A second "messages" key, or one that holds no list, is left to the full reader instead
        // of choosing here.
        if (found || at(i) != '[') return std::nullopt;
        found = elements(i);
        if (!found) return std::nullopt;
      } else if ((i = value(i)) == npos) {
        return std::nullopt;
      }
      i = space(i);
      if (at(i) == ',') {
        i = space(i + 1);
        continue;
      }
      if (at(i) != '}' || space(i + 1) != text_.size()) return std::nullopt;
      return found;
    }
    return std::nullopt;
  }

 private:
  static constexpr std::size_t npos = std::string_view::npos;

  // Past the end it gives a null character, which matches none of the characters tested for, so
  // callers need no bounds check.
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  std::size_t space(std::size_t i) const {
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\n' || text_[i] == '\r' || text_[i] == '\t')) ++i;
    return i;
  }
  // From an opening quote to past its closing one.
  std::size_t string(std::size_t i) const {
    for (++i; i < text_.size(); ++i) {
      // Steps over the escaped character, so the quote in \" doesn't end the string.
      if (text_[i] == '\\') {
        ++i;
      } else if (text_[i] == '"') {
        return i + 1;
      }
    }
    return npos;
  }
  // From a value's first character to past its last: brackets are matched
  // and strings skipped; what is inside is read by the real reader later.
  std::size_t value(std::size_t i) const {
    if (at(i) == '"') return string(i);
    if (at(i) != '{' && at(i) != '[') {
      while (i < text_.size() && text_[i] != ',' && text_[i] != '}' && text_[i] != ']' && text_[i] != ' ' &&
             text_[i] != '\n' && text_[i] != '\r' && text_[i] != '\t') {
        ++i;
      }
      return i;
    }
    // Both kinds of bracket share one count, which is enough to find the end of well-formed JSON:
    // in [{"a":1}] it goes 1, 2, 1, 0.
    int depth = 0;
    for (; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"') {
        if ((i = string(i)) == npos) return npos;
        // string() returns the place after the closing quote and the loop adds one more, so
        // without this step the next character, perhaps a closing bracket, would be missed.
        --i;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return i + 1;
      }
    }
    return npos;
  }
  // The elements of the list opening at i; i moves past its end.
  std::optional<std::vector<std::pair<std::size_t, std::size_t>>> elements(std::size_t& i) const {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    i = space(i + 1);
    if (at(i) == ']') {
      ++i;
      return spans;
    }
    while (true) {
      const std::size_t end = value(i);
      // An end equal to the start means an empty element, as after the last comma in [1,], and the
      // list is given up.
      if (end == npos || end == i) return std::nullopt;
      spans.emplace_back(i, end);
      i = space(end);
      if (at(i) == ']') {
        ++i;
        return spans;
      }
      if (at(i) != ',') return std::nullopt;
      i = space(i + 1);
    }
  }

  std::string_view text_;
};

// Below this many messages a list is read in one go.
constexpr std::size_t kMessagesInOnePart = 1000;

}  // namespace

// Throws when the text is not JSON or has no list of messages; loadChatHistory relies on that to
// tell a damaged chat from an empty one.
std::vector<ChatMessage> parseChatHistory(const std::string& text, const DateTime& readTime) {
  // Splitting starts at 2000 messages, so that even two parts have at least 1000 each. Shorter
  // lists, and text ValueSpans gives up on, take the path below.
  if (const auto spans = ValueSpans(text).messages(); spans && spans->size() >= 2 * kMessagesInOnePart) {
    // A long list is read in parts on threads of their own, each message
    // as a short list's would read it.
    const std::size_t parts = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                      std::min<std::size_t>(4, spans->size() / kMessagesInOnePart));
    // Sized beforehand so that each part writes to its own elements, which needs no lock and keeps
    // the order of the text.
    std::vector<ChatMessage> messages(spans->size());
    std::vector<std::exception_ptr> failures(parts);
    const auto readPart = [&](std::size_t part) {
      try {
        // Multiplying before dividing makes neighbouring parts meet without gap or overlap: 5000
        // messages in three parts give 0 to 1666, 1666 to 3333 and 3333 to 5000, each end
        // excluded.
        for (std::size_t k = part * spans->size() / parts; k < (part + 1) * spans->size() / parts; ++k) {
          const auto [from, to] = (*spans)[k];
          messages[k] = ChatMessage::fromJsonText(std::string_view(text).substr(from, to - from), readTime);
        }
      } catch (...) {
        // An exception that leaves a thread's function ends the program, so it is kept here and
        // thrown again on the calling thread.
        failures[part] = std::current_exception();
      }
    };
    std::vector<std::thread> threads;
    for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(readPart, part);
    // The calling thread reads the first part itself, so one thread fewer than there are parts is
    // started.
    readPart(0);
    for (std::thread& t : threads) t.join();
    // Looked at only after all threads are joined. Each part stops at its first failure, so going
    // through the parts in order reports the earliest bad message.
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
    return messages;
  }
  const Json json = Json::parse(text);
  const Json* list = &json;
  if (json.is_object()) {
    const auto it = json.find("messages");
    if (it == json.end()) throw std::invalid_argument("the stored chat has no messages");
    list = &*it;
  }
  if (!list->is_array()) throw std::invalid_argument("the stored chat is not a list");
  std::vector<ChatMessage> messages;
  messages.reserve(list->size());
  for (const Json& item : *list) messages.push_back(ChatMessage::fromJson(item, readTime));
  return messages;
}

// Moves the text to a key ending in ".damaged." and the read time in milliseconds, where a later
// save of the chat won't overwrite it. A failure of the box is logged and not passed on.
void setDamagedChatHistoryAside(storage::Box& box, std::string_view kundaliKey, const std::string& text,
                                const DateTime& readTime, const std::string& why, const DevLog& log) {
  if (log) log("loadChatHistory failed: " + why);
  const std::string key = chatHistoryBoxKey(kundaliKey);
  try {
    // The copy comes before the deletion: if put throws, the original stays under its key.
    box.put(key + ".damaged." + std::to_string(readTime.millisecondsSinceEpoch()), text);
    box.deleteKey(key);
  } catch (const std::exception& e) {
    if (log) log(std::string("loadChatHistory could not set the stored chat aside: ") + e.what());
  }
}

// Takes a writable box because reading can move a damaged chat aside. The caller then gets an
// empty list, the same as for a chart without a chat.
std::vector<ChatMessage> loadChatHistory(storage::Box& box, std::string_view kundaliKey, const DateTime& readTime,
                                         const DevLog& log) {
  const std::string text = storedChatHistory(box, kundaliKey);
  if (text.empty()) return {};
  try {
    return parseChatHistory(text, readTime);
  } catch (const std::exception& e) {
    setDamagedChatHistoryAside(box, kundaliKey, text, readTime, e.what(), log);
    return {};
  }
}

void saveChatHistory(storage::Box& box, std::string_view kundaliKey, const std::vector<ChatMessage>& messages) {
  const std::string key = chatHistoryBoxKey(kundaliKey);
  // An empty chat is stored as no entry at all, which storedChatHistory reads back as empty text.
  if (messages.empty()) {
    box.deleteKey(key);
    return;
  }
  Json list = Json::array();
  for (const ChatMessage& m : messages) list.push_back(m.toJson());
  Json value = Json::object();
  // The box key is a hash, so the chart's own key is written into the value to show whose chat it
  // is; parseChatHistory doesn't read it.
  value["kundaliKey"] = std::string(kundaliKey);
  value["messages"] = std::move(list);
  box.put(key, value.dump());
}

}  // namespace tarvano::ai_chat

namespace tarvano::ai_chat {

namespace {

std::string digitsOf(std::string_view s) {
  std::string d;
  for (const char c : s) {
    if (c >= '0' && c <= '9') d += c;
  }
  return d;
}

std::string pad2(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

namespace {

// A query as the history search reads it: lowered, and its digits.
struct HistoryQuery {
  std::string lowered;
  std::string digits;
};

HistoryQuery readQuery(std::string_view query) {
  HistoryQuery q{text::toLowerUnicode(text::trimUnicode(query)), {}};
  q.digits = digitsOf(q.lowered);
  return q;
}

// Either the name contains the query or the birth digits contain the query's digits, so "1990-05"
// becomes "199005" and finds a birth time starting 1990-05-12. A query of blanks is trimmed to
// nothing, which is found in every name.
bool queryMatches(const HistoryQuery& q, std::string_view loweredName, std::string_view birthDigits) {
  if (loweredName.find(q.lowered) != std::string_view::npos) return true;
  // An empty string is found in any text, so without the first test a query with no digits would
  // match every report.
  return !q.digits.empty() && birthDigits.find(q.digits) != std::string_view::npos;
}

}  // namespace

// Lowers the name and the query anew on each call; HistorySearch applies the same test to a list
// and keeps the lowered names between queries.
bool historyMatches(const models::SavedChatReportModel& report, std::string_view query) {
  if (query.empty()) return true;
  return queryMatches(readQuery(query), text::toLowerUnicode(report.name),
                      digitsOf(birthDatetimeFromKey(report.kundaliKey)));
}

HistorySearch::HistorySearch(ReportList reports) : reports_(std::move(reports)) {}

ReportList HistorySearch::matches(std::string_view query) const {
  if (query.empty()) return reports_;
  // The lowered names and birth digits are built at the first query that isn't empty and reused by
  // later ones. This fills members inside a const method without a lock, so one object must not be
  // searched from two threads at once.
  if (names_.size() != reports_.size()) {
    names_.clear();
    digits_.clear();
    for (const models::SavedChatReportModelPtr& r : reports_) {
      names_.push_back(text::toLowerUnicode(r->name));
      digits_.push_back(digitsOf(birthDatetimeFromKey(r->kundaliKey)));
    }
  }
  const HistoryQuery q = readQuery(query);
  ReportList out;
  for (std::size_t i = 0; i < reports_.size(); ++i) {
    if (queryMatches(q, names_[i], digits_[i])) out.push_back(reports_[i]);
  }
  return out;
}

// Reads year-month-day first, then day/month/year: "1990-05-12T06:30" and "12/05/1990" both give
// "12 May 1990". Whatever follows the date is dropped. Text that fits neither form, or has a month
// or day out of range, comes back unchanged.
std::string birthDateLabel(std::string_view text) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.empty()) return {};
  int y = 0, m = 0, d = 0;
  const std::string s(text);
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3 || std::sscanf(s.c_str(), "%2d/%2d/%4d", &d, &m, &y) == 3) {
    if (m >= 1 && m <= 12 && d >= 1 && d <= 31) return std::to_string(d) + " " + kMonths[m - 1] + " " + std::to_string(y);
  }
  return s;
}

// Shown in local time, for instance "2024-03-07 09:05".
std::string savedTimeLabel(const DateTime& time) {
  const auto f = time.toLocal().fields();
  return std::to_string(f.year) + "-" + pad2(f.month) + "-" + pad2(f.day) + " " + pad2(f.hour) + ":" + pad2(f.minute);
}

// Works byte by byte, so a letter outside ASCII turns into several underscores, which are merged
// into one: "José R" with 5 gives "report_Jos_R_5".
std::string reportFileName(std::string_view name, std::int64_t ms) {
  std::string safe;
  for (const char c : name) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    const char out = keep ? c : '_';
    if (out == '_' && !safe.empty() && safe.back() == '_') continue;
    safe += out;
  }
  return "report_" + safe + "_" + std::to_string(ms);
}

}  // namespace tarvano::ai_chat

#include "features/ai_chat/report_section_parser.h"
#include "text/utf16.h"

namespace tarvano::ai_chat {

// Takes the first line of real text as the title, passing over blank lines, drawn rules and the
// heading lines with birth details, and adds the local date. If no such line exists the title
// stays "Detailed Report".
std::string reportTitleFor(std::string_view content, const DateTime& time) {
  const std::string plain = stripReportMarkers(content);
  std::string title = "Detailed Report";
  std::size_t start = 0;
  while (start <= plain.size()) {
    std::size_t end = plain.find('\n', start);
    if (end == std::string::npos) end = plain.size();
    const std::string line = text::trimUnicode(std::string_view(plain).substr(start, end - start));
    // At the last line this goes one past the size, which ends the loop; it must come before the
    // continues below, or a skipped line would be read forever.
    start = end + 1;
    if (line.empty() || line.find("\u2501") != std::string::npos) continue;
    if (line.rfind("Name:", 0) == 0 || line.rfind("Birth:", 0) == 0 || line.rfind("Place:", 0) == 0 ||
        line.rfind("Lagna:", 0) == 0 || text::toUpperUnicode(line).rfind("VEDIC ASTROLOGY", 0) == 0) {
      continue;
    }
    // The limit is 60 UTF-16 units, not bytes, and doesn't count the ellipsis or the date added
    // afterwards.
    title = text::utf16Length(line) > 60 ? text::utf16Substring(line, 0, 60) + "…" : line;
    break;
  }
  const auto f = time.toLocal().fields();
  return title + " (" + std::to_string(f.year) + "-" + pad2(f.month) + "-" + pad2(f.day) + ")";
}

// Only builds the report; the caller stores it with putReport. Its id starts with "report_", so
// upsertDetailedReport never prunes it and findLatestDetailedReport doesn't return it.
models::SavedChatReportModelPtr handSavedReport(const std::string& content, const std::string& kundaliKey,
                                                const std::string& name, const DateTime& time) {
  models::SavedChatReportModelFields f;
  f.id = "report_" + std::to_string(time.millisecondsSinceEpoch());
  f.kundaliKey = kundaliKey;
  f.name = name;
  f.title = reportTitleFor(content, time);
  f.content = content;
  f.createdAt = time;
  f.isComplete = true;
  f.reserved = 0;
  return models::SavedChatReportModel::create(std::move(f));
}

}  // namespace tarvano::ai_chat
