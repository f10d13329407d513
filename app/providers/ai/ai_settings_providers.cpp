#include "providers/ai/ai_settings_providers.h"

#include <QDir>
#include <QStandardPaths>

#include <iostream>

#include "core/network/backend_client.h"
#include "extensions/app_assets.h"
#include "models/saved_chat_report_model.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"
#include "time/clock.h"

namespace tarvano::ai {

using providers::Ref;

const providers::Provider<std::shared_ptr<storage::Box>> aiSettingsBoxProvider(
    "aiSettingsBoxProvider", [](Ref&) { return storage::makeMemoryBox("ai_settings"); });
const providers::Provider<std::shared_ptr<storage::Box>> aiUsageBoxProvider(
    "aiUsageBoxProvider", [](Ref&) { return storage::makeMemoryBox("ai_usage"); });
const providers::Provider<std::shared_ptr<storage::Box>> chatHistoryBoxProvider(
    "chatHistoryBoxProvider", [](Ref&) { return storage::makeMemoryBox("chat_history", storage::BoxKind::text()); });
const providers::Provider<std::shared_ptr<storage::Box>> savedChatReportsBoxProvider(
    "savedChatReportsBoxProvider", [](Ref&) {
      auto registry = std::make_shared<storage::TypeRegistry>();
      registry->registerAdapter(std::make_shared<models::SavedChatReportModelAdapter>());
      return storage::makeMemoryBox("saved_chat_reports", storage::BoxKind::record(16), registry);
    });

bool AiEnabledNotifier::build() { return ai_chat::readAiEnabled(*ref().read(aiSettingsBoxProvider)); }

void AiEnabledNotifier::setEnabled(bool enabled) {
  ai_chat::writeAiEnabled(*ref().read(aiSettingsBoxProvider), enabled);
  setState(enabled);
}

const providers::NotifierProvider<AiEnabledNotifier> aiEnabledProvider("aiEnabledProvider");

localization::PDFLanguages AiReportLanguageNotifier::build() {
  return ai_chat::readReportLanguage(*ref().read(aiSettingsBoxProvider));
}

void AiReportLanguageNotifier::setLanguage(localization::PDFLanguages language) {
  ai_chat::writeReportLanguage(*ref().read(aiSettingsBoxProvider), language);
  setState(language);
}

const providers::NotifierProvider<AiReportLanguageNotifier> aiReportLanguageProvider("aiReportLanguageProvider");

const providers::Provider<std::shared_ptr<QNetworkAccessManager>> aiHttpProvider(
    "aiHttpProvider", [](Ref&) { return std::make_shared<QNetworkAccessManager>(); });

const providers::Provider<AiServiceConfig> aiServiceConfigProvider("aiServiceConfigProvider", [](Ref& ref) {
  AiServiceConfig c;
  if (network::BackendClient* backend = ref.read(accounts::backendClientProvider)) c.backendUrl = backend->settings().url;
  c.http = ref.read(aiHttpProvider).get();
  c.bookIndexAsset = AppAssets::path(QStringLiteral("assets/book_index.db")).toStdString();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  c.bookIndexCopy = QDir(folder).filePath(QStringLiteral("book_index.db")).toStdString();
  c.clock = std::make_shared<SystemClock>();
  c.usageBox = ref.read(aiUsageBoxProvider);
  // The AI chat's diagnostics are plain lines of the developer log.
  c.devLog = [](const std::string& line) { std::cerr << line << std::endl; };
  return c;
});

const providers::Provider<TokenProvider> aiTokenProvider("aiTokenProvider", [](Ref& ref) {
  providers::ProviderContainer* container = &ref.container();
  return TokenProvider([container]() -> std::optional<QString> {
    return container->notifier(accounts::authProvider).getToken();
  });
});

const providers::Provider<GocharSource> gocharPlanetsSourceProvider(
    "gocharPlanetsSourceProvider", [](Ref&) { return GocharSource([] { return std::optional<ai_chat::Json>(); }); });

const providers::Provider<ChatOpener> chatOpenerProvider("chatOpenerProvider", [](Ref&) { return ChatOpener(); });

const providers::Provider<ChatReportPdfSaver> chatReportPdfSaverProvider("chatReportPdfSaverProvider",
                                                                         [](Ref&) { return ChatReportPdfSaver(); });

}  // namespace tarvano::ai
