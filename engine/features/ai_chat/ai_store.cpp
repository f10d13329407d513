#include "features/ai_chat/ai_store.h"

#include <algorithm>
#include <array>

#include "text/ids.h"
#include "time/clock.h"

namespace tarvano::ai_chat {

namespace {

constexpr std::array<std::string_view, localization::kPDFLanguageCount> kCodes = {
    "en", "hi", "mr", "gu", "kn", "bn", "ta", "te", "de", "nl", "es", "fr"};

std::int64_t counter(const storage::Box& box, const char* key) {
  const storage::Value v = box.get(key);
  return v.is<std::int64_t>() ? v.as<std::int64_t>() : 0;
}

void bump(storage::Box& box, const char* key, std::int64_t by) { box.put(key, counter(box, key) + by); }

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

void newestFirst(ReportList& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->createdAt.isAfter(b->createdAt); });
}

}  // namespace

bool readAiEnabled(const storage::Box& settings) {
  const storage::Value v = settings.get("aiEnabled");
  return v.is<bool>() && v.as<bool>();
}

void writeAiEnabled(storage::Box& settings, bool enabled) { settings.put("aiEnabled", enabled); }

std::string_view languageCode(localization::PDFLanguages language) { return kCodes[std::size_t(language)]; }

localization::PDFLanguages readReportLanguage(const storage::Box& settings) {
  const storage::Value manual = settings.get("aiReportLanguageManual");
  if (!manual.is<bool>() || !manual.as<bool>()) return localization::PDFLanguages::english;
  const storage::Value code = settings.get("aiReportLanguage");
  if (!code.is<std::string>()) return localization::PDFLanguages::english;
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (kCodes[i] == code.as<std::string>()) return static_cast<localization::PDFLanguages>(i);
  }
  return localization::PDFLanguages::english;
}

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
  if (last.is<std::int64_t>()) u.lastUsedMs = last.as<std::int64_t>();
  return u;
}

void recordChatQuery(storage::Box& box, std::int64_t inputChars, std::int64_t outputChars, std::int64_t nowMs) {
  bump(box, "chatQueries", 1);
  bump(box, "inputCharsApprox", inputChars);
  bump(box, "outputCharsApprox", outputChars);
  box.put("lastUsedMs", nowMs);
}

void recordReportRun(storage::Box& box, std::int64_t inputChars, std::int64_t outputChars, std::int64_t sections,
                     std::int64_t nowMs) {
  bump(box, "reportRuns", 1);
  bump(box, "reportSections", sections);
  bump(box, "reportInputCharsApprox", inputChars);
  bump(box, "reportOutputCharsApprox", outputChars);
  box.put("lastUsedMs", nowMs);
}

void resetAiUsage(storage::Box& box) { box.clear(); }

std::string kundaliKeyFor(std::string_view name, std::string_view birthDatetime) {
  return std::string(name) + "|" + std::string(birthDatetime);
}

std::string detailedReportIdFor(std::string_view kundaliKey) { return "detailed_" + std::string(kundaliKey); }

bool isDetailedReportId(std::string_view id) { return id.substr(0, 9) == "detailed_"; }

std::string birthDatetimeFromKey(std::string_view key) {
  const std::size_t bar = key.rfind('|');
  return bar == std::string_view::npos ? std::string() : std::string(key.substr(bar + 1));
}

std::string reportBoxKey(std::string_view id) { return "r_" + text::sha256Hex(id); }
std::string chatHistoryBoxKey(std::string_view kundaliKey) { return "c_" + text::sha256Hex(kundaliKey); }

models::SavedChatReportModelPtr upsertDetailedReport(storage::Box& box, const std::string& content,
                                                     const std::string& kundaliKey, const std::string& name,
                                                     const std::string& title, const Clock& clock) {
  ReportList older;
  for (auto& r : allReports(box)) {
    if (r->kundaliKey == kundaliKey && isDetailedReportId(r->id)) older.push_back(std::move(r));
  }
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
    if (r->id == report->id) continue;
    if (!r->isComplete) {
      deleteReport(box, r->id);
    } else {
      complete.push_back(std::move(r));
    }
  }
  newestFirst(complete);
  for (std::size_t i = 9; i < complete.size(); ++i) deleteReport(box, complete[i]->id);
  return report;
}

models::SavedChatReportModelPtr findLatestDetailedReport(const storage::Box& box, std::string_view kundaliKey) {
  models::SavedChatReportModelPtr kept;
  for (auto& r : allReports(box)) {
    if (r->kundaliKey != kundaliKey || !isDetailedReportId(r->id) || !r->isComplete) continue;
    if (!kept || r->createdAt.isAfter(kept->createdAt)) kept = std::move(r);
  }
  return kept;
}

ReportList reportsOfChart(const storage::Box& box, std::string_view kundaliKey) {
  ReportList out;
  for (auto& r : allReports(box)) {
    if (r->kundaliKey == kundaliKey) out.push_back(std::move(r));
  }
  newestFirst(out);
  return out;
}

ReportList detailedReportHistory(const storage::Box& box) {
  ReportList out;
  for (auto& r : allReports(box)) {
    if (isDetailedReportId(r->id)) out.push_back(std::move(r));
  }
  newestFirst(out);
  return out;
}

void putReport(storage::Box& box, const models::SavedChatReportModelPtr& report) {
  box.put(reportBoxKey(report->id), storage::Value(report));
}

void deleteReport(storage::Box& box, std::string_view id) {
  std::vector<storage::BoxKey> keys{storage::BoxKey(reportBoxKey(id))};
  // Records of earlier versions lie under their id itself.
  if (id.size() <= 255) keys.emplace_back(std::string(id));
  box.deleteAll(keys);
}

std::vector<ChatMessage> loadChatHistory(storage::Box& box, std::string_view kundaliKey, const DateTime& readTime,
                                         const DevLog& log) {
  const std::string key = chatHistoryBoxKey(kundaliKey);
  const storage::Value stored = box.get(key);
  if (!stored.is<std::string>() || stored.as<std::string>().empty()) return {};
  const std::string& text = stored.as<std::string>();
  try {
    const Json json = Json::parse(text);
    const Json* list = &json;
    if (json.is_object()) {
      const auto it = json.find("messages");
      if (it == json.end()) throw std::invalid_argument("the stored chat has no messages");
      list = &*it;
    }
    if (!list->is_array()) throw std::invalid_argument("the stored chat is not a list");
    std::vector<ChatMessage> messages;
    for (const Json& item : *list) messages.push_back(ChatMessage::fromJson(item, readTime));
    return messages;
  } catch (const std::exception& e) {
    if (log) log(std::string("loadChatHistory failed: ") + e.what());
    try {
      box.put(key + ".damaged." + std::to_string(readTime.millisecondsSinceEpoch()), text);
      box.deleteKey(key);
    } catch (const std::exception& e2) {
      if (log) log(std::string("loadChatHistory could not set the stored chat aside: ") + e2.what());
    }
    return {};
  }
}

void saveChatHistory(storage::Box& box, std::string_view kundaliKey, const std::vector<ChatMessage>& messages) {
  const std::string key = chatHistoryBoxKey(kundaliKey);
  if (messages.empty()) {
    box.deleteKey(key);
    return;
  }
  Json list = Json::array();
  for (const ChatMessage& m : messages) list.push_back(m.toJson());
  Json value = Json::object();
  value["kundaliKey"] = std::string(kundaliKey);
  value["messages"] = std::move(list);
  box.put(key, value.dump());
}

}  // namespace tarvano::ai_chat
