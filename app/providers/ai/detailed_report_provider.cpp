#include "providers/ai/detailed_report_provider.h"

#include <QTimer>

#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_sections.h"
#include "localization/pdf_language_names.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "services/ai/ai_errors.h"
#include "services/ai/kundali_chat_service.h"
#include "time/clock.h"

namespace tarvano::ai {

namespace {

bool isComplete(const std::string& text) { return text.find(ai_chat::kEndOfReport) != std::string::npos; }

std::string today(const DateTime& now) {
  const auto f = now.toLocal().fields();
  const auto pad = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return std::to_string(f.year) + "-" + pad(f.month) + "-" + pad(f.day);
}

}  // namespace

DetailedReportNotifier::DetailedReportNotifier(ai_chat::KundaliData kundali)
    : kundali_(std::move(kundali)), key_(ai_chat::kundaliKeyFor(kundali_.name, kundali_.birthDatetime)) {}

DetailedReportNotifier::~DetailedReportNotifier() {
  *alive_ = false;
  if (running_) running_->cancel();
  if (service_) service_->dispose();
}

DetailedReportState DetailedReportNotifier::build() {
  // A rebuild (the account signed out) ends what the earlier one ran.
  *alive_ = false;
  alive_ = std::make_shared<bool>(true);
  if (running_) {
    running_->cancel();
    running_.reset();
  }
  if (service_) {
    service_->dispose();
    service_.reset();
  }
  return {};
}

KundaliChatService& DetailedReportNotifier::service() {
  if (!service_) {
    service_ = std::make_unique<KundaliChatService>(ref().read(aiTokenProvider), kundali_,
                                                    ref().read(aiServiceConfigProvider));
  }
  return *service_;
}

void DetailedReportNotifier::start(bool force) {
  if (!force) {
    if (state().status == DetailedReportStatus::streaming || state().status == DetailedReportStatus::complete) return;
    models::SavedChatReportModelPtr saved;
    try {
      saved = ai_chat::findLatestDetailedReport(*ref().read(savedChatReportsBoxProvider), key_);
    } catch (...) {
    }
    if (saved && isComplete(saved->content)) {
      setState({DetailedReportStatus::complete, saved->content, ai_chat::parseReport(saved->content), std::nullopt});
      return;
    }
  }
  setState({DetailedReportStatus::streaming, "", {}, std::nullopt});
  auto buffer = std::make_shared<std::string>();
  auto failed = std::make_shared<bool>(false);
  std::weak_ptr<bool> alive = alive_;
  StreamListener l;
  l.onPiece = [this, alive, buffer](const std::string& piece) {
    if (alive.expired()) return;
    *buffer += piece;
    setState({DetailedReportStatus::streaming, *buffer, ai_chat::parseReport(*buffer), std::nullopt});
  };
  const auto end = [this, alive, buffer, failed] {
    if (alive.expired()) return;
    running_.reset();
    if (!*failed) {
      DetailedReportState s = state();
      s.status = DetailedReportStatus::complete;
      s.error.reset();
      setState(std::move(s));
    }
    ref().container().notifier(accounts::authProvider).syncUser();
    if (isComplete(*buffer)) {
      const auto& clock = ref().read(aiServiceConfigProvider).clock;
      const SystemClock system;
      const Clock& c = clock ? *clock : static_cast<const Clock&>(system);
      ai_chat::upsertDetailedReport(*ref().read(savedChatReportsBoxProvider), *buffer, key_, kundali_.name,
                                    "Detailed Report (" + today(c.now()) + ")", c);
    }
  };
  l.onDone = end;
  l.onError = [this, alive, failed, end](std::exception_ptr error) {
    if (alive.expired()) return;
    const auto& log = ref().read(aiServiceConfigProvider).devLog;
    if (log) log("DetailedReport error: " + describeFailure(error));
    *failed = true;
    DetailedReportState s = state();
    s.status = DetailedReportStatus::error;
    s.error = AiError::from(error).message().toStdString();
    setState(std::move(s));
    end();
  };
  running_ = service().generateReportStream(std::string(localization::displayName(language)), 0, std::move(l));
}

void DetailedReportNotifier::regenerate() {
  if (running_) {
    running_->cancel();
    running_.reset();
  }
  setState({});
  start(true);
}

const providers::ProviderFamily<DetailedReportProvider, ai_chat::KundaliData> detailedReportProvider(
    "detailedReportProvider", [](const ai_chat::KundaliData& kundali) {
      return DetailedReportProvider("detailedReportProvider",
                                    [kundali] { return std::make_unique<DetailedReportNotifier>(kundali); });
    });

void autoStartDetailedReport(providers::ProviderContainer& container, const models::KundaliModelPtr& chart) {
  if (!container.read(aiEnabledProvider)) return;
  if (!chart || !chart->data || !chart->data->dob) return;
  const ai_chat::KundaliData kundali = ai_chat::mapToKundaliData(*chart, SystemClock());
  DetailedReportNotifier& report = container.notifier(detailedReportProvider(kundali));
  report.language = container.read(aiReportLanguageProvider);
  report.start();
}

const providers::Provider<DetailedReportBlockBuilder> detailedReportBlockProvider(
    "detailedReportBlockProvider", [](providers::Ref&) { return DetailedReportBlockBuilder(); });

}  // namespace tarvano::ai
