#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "features/ai_chat/report_section_parser.h"
#include "localization/pdf_languages.h"
#include "models/kundali_model.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::ai {

class KundaliChatService;
class StreamHandle;

enum class DetailedReportStatus { idle, streaming, complete, error };

struct DetailedReportState {
  DetailedReportStatus status = DetailedReportStatus::idle;
  std::string content;
  ai_chat::ParsedReport parsed;
  std::optional<std::string> error;
};

// The detailed report of one chart for the details page: the latest
// complete saved one, or a new one streamed, parsed as it grows and saved
// when it ends with its closing line. A started generation goes on after
// the page closes.
class APP_EXPORT DetailedReportNotifier : public providers::Notifier<DetailedReportState> {
 public:
  explicit DetailedReportNotifier(ai_chat::KundaliData kundali);
  ~DetailedReportNotifier() override;

  DetailedReportState build() override;
  void start(bool force = false);
  void regenerate();

  localization::PDFLanguages language = localization::PDFLanguages::english;
  const ai_chat::KundaliData& kundali() const { return kundali_; }

 private:
  KundaliChatService& service();
  ai_chat::KundaliData kundali_;
  std::string key_;
  std::unique_ptr<KundaliChatService> service_;
  std::shared_ptr<StreamHandle> running_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

using DetailedReportProvider = providers::NotifierProvider<DetailedReportNotifier>;
extern APP_EXPORT const providers::ProviderFamily<DetailedReportProvider, ai_chat::KundaliData> detailedReportProvider;

// The details page's start: with AI on and a chart that has a birth date,
// the chart's report starts (or its saved one shows) once the page opens.
APP_EXPORT void autoStartDetailedReport(providers::ProviderContainer& container, const models::KundaliModelPtr& chart);

// Builds the details page's "Detailed Report" section; empty until the AI
// screens are registered.
using DetailedReportBlockBuilder =
    std::function<QWidget*(providers::ProviderContainer&, const models::KundaliModelPtr&, QWidget* parent)>;
extern APP_EXPORT const providers::Provider<DetailedReportBlockBuilder> detailedReportBlockProvider;

}  // namespace tarvano::ai
