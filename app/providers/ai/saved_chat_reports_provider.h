#pragma once

#include <string>

#include "app_export.h"
#include "features/ai_chat/ai_store.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::ai {

// Every saved report of one chart (by hand and detailed), newest first.
class APP_EXPORT SavedChatReportsNotifier : public providers::Notifier<ai_chat::ReportList> {
 public:
  explicit SavedChatReportsNotifier(std::string kundaliKey) : key_(std::move(kundaliKey)) {}
  ai_chat::ReportList build() override;
  // Stores (a record of the same id is replaced), then reads the list
  // again. Throws what the store throws; the list stays as it was.
  void addReport(const models::SavedChatReportModelPtr& report);
  // A failure is logged and the list stays as it was.
  void deleteReport(const std::string& id);
  void reload();

 private:
  std::string key_;
};
using SavedChatReportsProvider = providers::NotifierProvider<SavedChatReportsNotifier>;
extern APP_EXPORT const providers::ProviderFamily<SavedChatReportsProvider, std::string> savedChatReportsProvider;

// Every detailed report of every chart, complete or not, newest first.
class APP_EXPORT DetailedReportHistoryNotifier : public providers::Notifier<ai_chat::ReportList> {
 public:
  ai_chat::ReportList build() override;
  void reload();
  void deleteReport(const std::string& id);
};
extern APP_EXPORT const providers::NotifierProvider<DetailedReportHistoryNotifier> detailedReportHistoryProvider;

}  // namespace tarvano::ai
