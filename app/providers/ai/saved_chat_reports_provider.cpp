#include "providers/ai/saved_chat_reports_provider.h"

#include "providers/ai/ai_settings_providers.h"
#include "core/state/provider_container.h"

namespace tarvano::ai {

namespace {

void logLine(providers::Ref& ref, const std::string& line) {
  const auto& log = ref.read(aiServiceConfigProvider).devLog;
  if (log) log(line);
}

}  // namespace

ai_chat::ReportList SavedChatReportsNotifier::build() {
  return ai_chat::reportsOfChart(*ref().read(savedChatReportsBoxProvider), key_);
}

void SavedChatReportsNotifier::reload() { setState(build()); }

void SavedChatReportsNotifier::addReport(const models::SavedChatReportModelPtr& report) {
  ai_chat::putReport(*ref().read(savedChatReportsBoxProvider), report);
  reload();
}

void SavedChatReportsNotifier::deleteReport(const std::string& id) {
  try {
    ai_chat::deleteReport(*ref().read(savedChatReportsBoxProvider), id);
    reload();
  } catch (const std::exception& e) {
    logLine(ref(), std::string("Error deleting chat report: ") + e.what());
  }
}

const providers::ProviderFamily<SavedChatReportsProvider, std::string> savedChatReportsProvider(
    "savedChatReportsProvider",
    [](const std::string& key) {
      return SavedChatReportsProvider("savedChatReportsProvider",
                                      [key] { return std::make_unique<SavedChatReportsNotifier>(key); });
    });

ai_chat::ReportList DetailedReportHistoryNotifier::build() {
  return ai_chat::detailedReportHistory(*ref().read(savedChatReportsBoxProvider));
}

void DetailedReportHistoryNotifier::reload() { setState(build()); }

void DetailedReportHistoryNotifier::deleteReport(const std::string& id) {
  try {
    ai_chat::deleteReport(*ref().read(savedChatReportsBoxProvider), id);
    reload();
  } catch (const std::exception& e) {
    logLine(ref(), std::string("Error deleting detailed report: ") + e.what());
  }
}

const providers::NotifierProvider<DetailedReportHistoryNotifier> detailedReportHistoryProvider(
    "detailedReportHistoryProvider");

}  // namespace tarvano::ai
