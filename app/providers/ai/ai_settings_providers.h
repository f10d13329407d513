#pragma once

#include <QNetworkAccessManager>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"
#include "features/ai_chat/ai_store.h"
#include "localization/pdf_languages.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "services/ai/kundali_chat_service.h"

class QWidget;

namespace tarvano::storage {
class Box;
}

namespace tarvano::ai {

// In-memory boxes until start-up hands over the opened ones.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> aiSettingsBoxProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> aiUsageBoxProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> chatHistoryBoxProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> savedChatReportsBoxProvider;

// The AI switch: off until the user turns it on.
class APP_EXPORT AiEnabledNotifier : public providers::Notifier<bool> {
 public:
  bool build() override;
  // The state changes once the box has taken the value.
  void setEnabled(bool enabled);
};
extern APP_EXPORT const providers::NotifierProvider<AiEnabledNotifier> aiEnabledProvider;

// The language of AI answers and reports: English until chosen by hand.
class APP_EXPORT AiReportLanguageNotifier : public providers::Notifier<localization::PDFLanguages> {
 public:
  localization::PDFLanguages build() override;
  void setLanguage(localization::PDFLanguages language);
};
extern APP_EXPORT const providers::NotifierProvider<AiReportLanguageNotifier> aiReportLanguageProvider;

// The HTTP client of the AI streams: no whole-request deadline (a long
// report must not be cut), only the streams' own idle time-out.
extern APP_EXPORT const providers::Provider<std::shared_ptr<QNetworkAccessManager>> aiHttpProvider;
// Where and how the AI services reach the backend and the book index; tests
// override it.
extern APP_EXPORT const providers::Provider<AiServiceConfig> aiServiceConfigProvider;
// The signed-in session's access token, asked afresh before each request.
extern APP_EXPORT const providers::Provider<TokenProvider> aiTokenProvider;
// Today's planets for the prompts ("name", "sign", "sign_number",
// "nakshatra", "is_retrograde") from the home family's sky of today; none
// when its chart could not be computed.
using GocharSource = std::function<std::optional<ai_chat::Json>()>;
// The prompt's list of today's planets, one map per body of the list.
APP_EXPORT ai_chat::Json todaysPlanetsJson(const models::PlanetsList& planets);
extern APP_EXPORT const providers::Provider<GocharSource> gocharPlanetsSourceProvider;

// Opens the AI chat about a chart over the page of `context`; empty until
// the chat screens are registered.
using ChatOpener = std::function<void(QWidget* context, const models::KundaliModelPtr& chart)>;
extern APP_EXPORT const providers::Provider<ChatOpener> chatOpenerProvider;

// Builds a report's PDF off the window's thread and saves it where the user
// picks; `done` hears once, on the window's thread, the sentence to show.
// Empty until the PDF pages are registered.
using ChatReportPdfSaver =
    std::function<void(QWidget* parent, const std::string& content, const DateTime& createdAt,
                       const ai_chat::KundaliData& kundali, const std::string& fileName, std::function<void(QString)> done)>;
extern APP_EXPORT const providers::Provider<ChatReportPdfSaver> chatReportPdfSaverProvider;

// Builds a report's PDF and hands it to the print dialog (or, without a
// printer, to the PDF viewer); `done` hears once the sentence to show, empty
// when there is nothing to say (the dialog was cancelled). `site` names the
// screen in the timing records. Empty until the PDF pages are registered.
using ChatReportPdfPrinter =
    std::function<void(QWidget* parent, const std::string& content, const DateTime& createdAt,
                       const ai_chat::KundaliData& kundali, const std::string& site, std::function<void(QString)> done)>;
extern APP_EXPORT const providers::Provider<ChatReportPdfPrinter> chatReportPdfPrinterProvider;

}  // namespace tarvano::ai
