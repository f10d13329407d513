#include "providers/ai/ai_settings_providers.h"

#include <QDir>
#include <QStandardPaths>

#include <iostream>

#include "core/network/backend_client.h"
#include "extensions/app_assets.h"
#include "extensions/app_folders.h"
#include "features/home/home_data.h"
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
  const QString folder = AppFolders::data();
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

ai_chat::Json todaysPlanetsJson(const models::PlanetsList& planets) {
  ai_chat::Json list = ai_chat::Json::array();
  for (const models::PlanetsPtr& p : planets) {
    if (!p) continue;
    ai_chat::Json m = ai_chat::Json::object();
    m["name"] = p->name.value_or("");
    m["sign"] = p->zodiacSign.value_or("");
    m["sign_number"] = p->zodiacNumber.value_or(0);
    m["nakshatra"] = p->nakshatra.value_or("");
    m["is_retrograde"] = p->isRetrograde.value_or(false);
    list.push_back(std::move(m));
  }
  return list;
}

const providers::Provider<GocharSource> gocharPlanetsSourceProvider("gocharPlanetsSourceProvider", [](Ref& ref) {
  providers::ProviderContainer* container = &ref.container();
  return GocharSource([container]() -> std::optional<ai_chat::Json> {
    // The home family's sky of today; none when its chart failed.
    const models::PlanetsList& today = container->read(home::gocharPlanetsProvider);
    if (today.empty()) return std::nullopt;
    return todaysPlanetsJson(today);
  });
});

const providers::Provider<ChatOpener> chatOpenerProvider("chatOpenerProvider", [](Ref&) { return ChatOpener(); });

const providers::Provider<ChatReportPdfSaver> chatReportPdfSaverProvider("chatReportPdfSaverProvider",
                                                                         [](Ref&) { return ChatReportPdfSaver(); });

const providers::Provider<ChatReportPdfPrinter> chatReportPdfPrinterProvider("chatReportPdfPrinterProvider",
                                                                             [](Ref&) { return ChatReportPdfPrinter(); });

}  // namespace tarvano::ai
