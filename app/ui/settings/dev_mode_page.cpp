#include "ui/settings/dev_mode_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "observability/app_logger.h"
#include "observability/crash_report_config.h"
#include "observability/logged_error.h"
#include "observability/telemetry.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "core/state/provider_container.h"
#include "styles/app_text.h"
#include "ui/settings/settings_widgets.h"

namespace tarvano::settings {

using observability::AppLogger;
using observability::LoggedError;
using observability::Telemetry;

namespace {

constexpr const char* kResetRating = "Reset rating state (counters, asks, outcome)";
constexpr const char* kTestError = "Trigger Sentry test error";
constexpr const char* kTestLog = "Send Sentry test log";

std::string environmentLower() {
  return QString::fromStdString(observability::CrashReportConfig::environmentName()).toLower().toStdString();
}

QLabel* sectionHeader(const QString& text, QWidget* context) {
  auto* label = new QLabel(text);
  QFont font = styles::AppText::footnote(context).font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75));
  label->setPalette(pal);
  return label;
}

}  // namespace

DevModePage::DevModePage(providers::ProviderContainer& container, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DevModePage"));
  auto* bar = new widgets::CommonAppBar(QStringLiteral("Dev mode"), this);
  bar->setCentredTitle(true);
  bar->setOnBack(std::move(onBack));
  QVBoxLayout* column = scrollingColumn(this, bar);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);

  column->addWidget(sectionHeader(QStringLiteral("Rating prompt"), this));
  addButton(column, QString::fromLatin1(kResetRating), QColor(0x6A, 0x1B, 0x9A), [this] { resetRating(); });

  column->addSpacing(16);
  column->addWidget(sectionHeader(QStringLiteral("Sentry"), this));
  addButton(column, QString::fromLatin1(kTestError), QColor(0xC6, 0x28, 0x28), [this] { confirmTestError(); });
  addButton(column, QString::fromLatin1(kTestLog), QColor(0x15, 0x65, 0xC0), [this] { sendTestLog(); });
  column->addStretch(1);
}

QAbstractButton* DevModePage::addButton(QVBoxLayout* column, const QString& label, const QColor& color,
                                        std::function<void()> onTap) {
  auto* button = new widgets::CommonButton(label, std::move(onTap));
  button->setObjectName(label);
  button->setBackgroundColor(color);
  button->setMinimumHeight(48);
  column->addWidget(button);
  return button;
}

QAbstractButton* DevModePage::button(const QString& label) const { return findChild<QAbstractButton*>(label); }

void DevModePage::report(const QString& message) {
  if (isVisible()) widgets::CommonSnackBar::show(this, message);
}

void DevModePage::resetRating() {
  try {
    engagement::resetRatingState(*container_.read(engagement::ratingPromptBoxProvider));
  } catch (...) {
    report(QStringLiteral("Rating reset failed: ") + QString::fromStdString(LoggedError::current().text));
    return;
  }
  report(QStringLiteral("Rating state cleared. The day-1 clock restarts at your next qualifying action."));
}

void DevModePage::confirmTestError() {
  QPointer<DevModePage> self(this);
  auto* overlay = widgets::showCustomDialog(
      this, QStringLiteral("OK"),
      QStringLiteral("This sends a handled test exception to Sentry for verification without crashing the app."),
      [self] {
        if (self) self->sendTestError();
      },
      QStringLiteral("Test Sentry"));
  if (overlay) overlay->setObjectName(QStringLiteral("testSentryDialog"));
}

void DevModePage::sendTestError() {
  Telemetry::addBreadcrumb("User triggered test exception", "dev_tools", nullptr, observability::ServiceLevel::info);
  nlohmann::ordered_json extra = nlohmann::ordered_json::object();
  extra["source"] = "dev_mode_page";
  extra["trigger"] = "dev_sentry_test_button";
  extra["environment"] = environmentLower();
  extra["build_mode"] = "release";
  try {
    const LoggedError error("StateError", "This is a handled test exception from Tarvano Astrology dev mode");
    Telemetry::captureException(error, "", "Manual test from dev mode", extra, observability::ServiceLevel::error);
  } catch (...) {
    report(QStringLiteral("Sentry test event failed: ") + QString::fromStdString(LoggedError::current().text));
    return;
  }
  report(QStringLiteral("Sentry test event sent"));
}

void DevModePage::sendTestLog() {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["source"] = "dev_mode_page";
  data["trigger"] = "dev_sentry_log_button";
  data["environment"] = environmentLower();
  data["build_mode"] = "release";
  const auto user = AppLogger::currentUser();
  data["logged_user"] = user ? user->label() : std::string("anonymous");
  AppLogger::d("DEV_LOG debug: pipeline check", "dev_tools", data);
  AppLogger::i("DEV_LOG info: manual Sentry log test", "dev_tools", data);
  AppLogger::w("DEV_LOG warning: manual Sentry log test", "dev_tools", data);
  report(QStringLiteral("Sentry test log sent"));
}

}  // namespace tarvano::settings
