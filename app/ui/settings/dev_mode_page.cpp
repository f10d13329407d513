/*
 * Lays out a scrolling column of coloured buttons and turns a tap into a call on a service read
 * from the provider container, with the outcome shown in a snack bar. The notification, push and
 * rating handlers run inside attempt(), which makes one message out of a returned text or a thrown
 * exception; the two Sentry handlers word their own. Work that answers later returns an empty text
 * first and reports from its callback, which holds the page through a QPointer because the page
 * may be gone by then. The page keeps nothing but a reference to the container, so the container
 * has to outlive it.
 */
#include "ui/settings/dev_mode_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "core/startup/push_messaging.h"
#include "observability/app_logger.h"
#include "observability/crash_report_config.h"
#include "observability/logged_error.h"
#include "observability/telemetry.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "providers/notification_providers/notification_providers.h"
#include "providers/notification_providers/notification_scheduler.h"
#include "services/notification_service.h"
#include "services/push_service.h"
#include "core/state/provider_container.h"
#include "styles/app_text.h"
#include "ui/settings/settings_widgets.h"

namespace tarvano::settings {

using observability::AppLogger;
using observability::LoggedError;
using observability::Telemetry;

namespace {

// These labels are decoded with fromLatin1, so they have to stay within plain ASCII: a long dash
// typed here would be stored as UTF-8 and show as several wrong characters. Each is also its
// button's object name, so a changed text changes what button() must be asked for.
constexpr const char* kResetRating = "Reset rating state (counters, asks, outcome)";
constexpr const char* kTestError = "Trigger Sentry test error";
constexpr const char* kTestLog = "Send Sentry test log";
constexpr const char* kScheduleTest = "Schedule test fire in 10s (NotificationService::scheduleDaily)";

// The error text of what is being handled, for the snack bar.
QString failureText() { return QString::fromStdString(LoggedError::current().text); }

// The way through QString is for toLower(), which does not depend on the system's language;
// "Staging" becomes "staging".
std::string environmentLower() {
  return QString::fromStdString(observability::CrashReportConfig::environmentName()).toLower().toStdString();
}

// The context only serves to look up the text style. The label has no parent until a layout takes
// it, so a caller has to add it to one.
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

// The order of the addWidget calls is the order on screen. The taps capture the page directly,
// without a QPointer, since the buttons sit below it in the widget tree and go when it goes.
DevModePage::DevModePage(providers::ProviderContainer& container, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DevModePage"));
  auto* bar = new widgets::CommonAppBar(QStringLiteral("Dev mode"), this);
  bar->setCentredTitle(true);
  bar->setOnBack(std::move(onBack));
  QVBoxLayout* column = scrollingColumn(this, bar);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);

  column->addWidget(sectionHeader(QStringLiteral("Notifications"), this));
  using C = notifications::NotificationChannel;
  // One row gives one button, so a further channel needs only a row here. The loop's lambda copies
  // the channel, because this array is gone once the constructor returns.
  const std::pair<const char*, C> fires[] = {
      {"Fire Daily Nudge notification now", C::dailyNudge},
      {"Fire Today's Muhurta notification now", C::muhurta},
      {"Fire Horoscope notification now", C::horoscope},
      {"Fire Geeta notification now", C::geeta},
      {"Fire Relationship notification now", C::relationship},
      {"Fire next Chart Event notification now", C::chartEvent},
      {"Fire lifecycle reminder now", C::lifecycle},
  };
  for (const auto& [label, channel] : fires) {
    addButton(column, QString::fromUtf8(label), QColor(0x2E, 0x7D, 0x32), [this, channel] { fire(channel); });
  }
  addButton(column, QStringLiteral("Re-schedule all daily notifications"), QColor(0x00, 0x83, 0x8F),
            [this] { reschedule(); });
  addButton(column, QStringLiteral("Check notification permission"), QColor(0x45, 0x5A, 0x64),
            [this] { checkPermission(); });
  addButton(column, QStringLiteral("Request notification permission"), QColor(0x45, 0x5A, 0x64),
            [this] { requestPermission(); });
  addButton(column, QStringLiteral("List pending OS-queued notifications"), QColor(0x5D, 0x40, 0x37),
            [this] { listPending(); });
  addButton(column, QString::fromLatin1(kScheduleTest), QColor(0xEF, 0x6C, 0x00), [this] { scheduleTest(); });

  // This gap comes on top of the layout's own spacing of 8, which sets the groups further apart
  // than the buttons within one.
  column->addSpacing(24);
  column->addWidget(sectionHeader(QStringLiteral("Push (FCM)"), this));
  addButton(column, QStringLiteral("Check push tokens"), QColor(0x28, 0x35, 0x93), [this] { checkPushTokens(); });
  addButton(column, QStringLiteral("Re-register push with server"), QColor(0x28, 0x35, 0x93),
            [this] { reregisterPush(); });

  column->addSpacing(24);
  column->addWidget(sectionHeader(QStringLiteral("Rating prompt"), this));
  addButton(column, QStringLiteral("Show the rating prompt now"), QColor(0x6A, 0x1B, 0x9A),
            [this] { showRatingPrompt(); });
  addButton(column, QString::fromLatin1(kResetRating), QColor(0x6A, 0x1B, 0x9A), [this] { resetRating(); });
  addButton(column, QStringLiteral("Why is the rating prompt not showing?"), QColor(0x6A, 0x1B, 0x9A),
            [this] { explainRating(); });

  column->addSpacing(16);
  column->addWidget(sectionHeader(QStringLiteral("Sentry"), this));
  addButton(column, QString::fromLatin1(kTestError), QColor(0xC6, 0x28, 0x28), [this] { confirmTestError(); });
  addButton(column, QString::fromLatin1(kTestLog), QColor(0x15, 0x65, 0xC0), [this] { sendTestLog(); });
  // The stretch takes the spare height of a tall window, so the buttons stay together at the top
  // instead of spreading out.
  column->addStretch(1);
}

// The label doubles as the object name, which is how button() finds the widget again. Labels
// therefore have to differ from one another: with two alike, only one of them could be found.
QAbstractButton* DevModePage::addButton(QVBoxLayout* column, const QString& label, const QColor& color,
                                        std::function<void()> onTap) {
  auto* button = new widgets::CommonButton(label, std::move(onTap));
  button->setObjectName(label);
  button->setBackgroundColor(color);
  button->setMinimumHeight(48);
  column->addWidget(button);
  return button;
}

// The search goes through all descendants and compares the whole name, upper and lower case
// included; a label that matches nothing gives null.
QAbstractButton* DevModePage::button(const QString& label) const { return findChild<QAbstractButton*>(label); }

// A message that arrives while the page is hidden is dropped, not kept for later. Late callbacks
// can thus report without checking whether the page is on screen.
void DevModePage::report(const QString& message) {
  if (isVisible()) widgets::CommonSnackBar::show(this, message);
}

// The catch takes whatever is thrown, also types outside std::exception, so a failing service ends
// as a message and does not escape into the event loop. With the prefix "Failed: " and the error
// text "no token" the user reads "Failed: no token".
void DevModePage::attempt(const QString& failurePrefix, const std::function<QString()>& action) {
  QString message;
  try {
    message = action();
  } catch (...) {
    // failureText() asks for the exception being handled, so it has to be called inside this catch
    // block; after it there is no current exception.
    message = failurePrefix + failureText();
  }
  if (!message.isEmpty()) report(message);
}

// There are two nested attempts: the outer one catches what showNow() throws at once, the inner
// one what its callback is handed later. The outer action may capture by reference because
// attempt() runs it before returning; the callback copies what it needs, as it can run after this
// method has ended.
void DevModePage::fire(notifications::NotificationChannel channel) {
  QPointer<DevModePage> self(this);
  attempt(QStringLiteral("Failed: "), [&] {
    // Today's horoscope and the auspicious-day scan answer later.
    container_.read(notifications::notificationSchedulerProvider)
        ->showNow(channel, [self, channel](notifications::NotificationFireResult result, std::exception_ptr error) {
          if (!self) return;
          self->attempt(QStringLiteral("Failed: "), [&] {
            // Throwing the delivered error again sends it through the same catch as a direct
            // failure, so both read alike, and the result is not looked at when there is an error.
            if (error) std::rethrow_exception(error);
            const QString detail = QString::fromStdString(result.detail);
            if (!result.granted) {
              return QStringLiteral("Permission NOT granted \u2014 enable notifications in system settings. (") +
                     detail + QStringLiteral(")");
            }
            // The channel's enum value is the index, so the order of kChannels has to follow the
            // enum. The label is passed with its length and needs no terminating zero.
            const auto& info = notifications::kChannels[static_cast<std::size_t>(channel)];
            return QStringLiteral("Fired ") + QString::fromUtf8(info.label.data(), qsizetype(info.label.size())) +
                   QStringLiteral(" \u2014 if no banner appeared, check OEM throttling. (") + detail +
                   QStringLiteral(")");
          });
        });
    // The empty text keeps attempt() silent for now; the callback above gives the message.
    return QString();
  });
}

// The confirmation waits for the scheduler to call back. Only an exception thrown by the call
// itself takes the failure path.
void DevModePage::reschedule() {
  attempt(QStringLiteral("Failed: "), [this] {
    QPointer<DevModePage> self(this);
    container_.read(notifications::notificationSchedulerProvider)->refresh([self] {
      if (self) self->report(QStringLiteral("Daily notifications re-scheduled"));
    });
    return QString();
  });
}

void DevModePage::checkPermission() {
  attempt(QStringLiteral("Failed: "), [this] {
    const auto status = container_.read(notifications::notificationServiceProvider)->permissionStatus();
    return QStringLiteral("granted=") + (status.granted ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(" | ") + QString::fromStdString(status.detail);
  });
}

void DevModePage::requestPermission() {
  attempt(QStringLiteral("Failed: "), [this] {
    return container_.read(notifications::notificationServiceProvider)->requestPermission()
               ? QStringLiteral("Permission granted")
               : QStringLiteral("Permission denied \u2014 enable in system settings");
  });
}

void DevModePage::listPending() {
  attempt(QStringLiteral("Failed: "), [this] {
    const auto pending = container_.read(notifications::notificationServiceProvider)->pendingRequests();
    if (pending.empty()) return QStringLiteral("No pending notifications queued with OS");
    QStringList items;
    for (const auto& n : pending) {
      // The title is filled in last, so a percent sign in it is not taken for a placeholder.
      // Entries 7 titled "Tea" and 8 without a title give "2 pending: #7 Tea, #8 (no title)".
      items << QStringLiteral("#%1 %2").arg(n.id).arg(n.title.empty() ? QStringLiteral("(no title)")
                                                                       : QString::fromStdString(n.title));
    }
    return QString::number(pending.size()) + QStringLiteral(" pending: ") + items.join(QStringLiteral(", "));
  });
}

// No delay is passed from here: the ten seconds stand only in this message and in the button's
// label, so a changed delay has to be carried into both.
void DevModePage::scheduleTest() {
  attempt(QStringLiteral("Scheduling failed: "), [this] {
    container_.read(notifications::notificationServiceProvider)->scheduleDaily();
    return QStringLiteral("Scheduled. Background or lock the app \u2014 banner should fire in 10s.");
  });
}

void DevModePage::checkPushTokens() {
  attempt(QStringLiteral("Failed: "), [this] {
    const auto push = container_.read(notifications::pushMessagingProvider);
    // Without a messaging object the diagnosis still runs, with no token, so the button answers in
    // that case too.
    const std::string summary =
        notifications::PushService::diagnose(push ? push->deviceToken() : std::nullopt).summary();
    // On a hidden page this leaves before the log line, so neither the log nor the snack bar gets
    // the summary.
    if (!isVisible()) return QString();
    container_.read(notifications::notificationLogProvider)("[push] push diagnostics: " + summary);
    return QString::fromStdString(summary);
  });
}

// The call hands back no result, which is why the message speaks of an attempt and points to the
// logs.
void DevModePage::reregisterPush() {
  attempt(QStringLiteral("Re-registration failed: "), [this] {
    container_.read(notifications::notificationSchedulerProvider)->registerPushAfterLogin();
    return QStringLiteral("Re-registration attempted \u2014 check the `push` logs for the result.");
  });
}

// The presenter is called straight away, without asking blockedReasonNow() first, and with a fixed
// trigger. Only a failure gives a message from here.
void DevModePage::showRatingPrompt() {
  attempt(QStringLiteral("Failed: "), [this] {
    container_.read(engagement::ratingSheetPresenterProvider)(this, engagement::RatingTrigger::kundaliViewed, {});
    return QString();
  });
}

void DevModePage::explainRating() {
  attempt(QStringLiteral("Failed: "), [this] {
    const auto service = container_.read(engagement::ratingPromptServiceProvider);
    const std::string state = service->state().toString();
    const std::optional<std::string> reason = service->blockedReasonNow();
    // The state goes in brackets after the reason: "Asked already" with the state "asks=1" reads
    // "Asked already. [asks=1]". No reason means nothing blocks the prompt, and the fallback
    // sentence takes its place.
    return QString::fromStdString((reason ? *reason : std::string("It would show at the next qualifying action")) +
                                  ". [" + state + "]");
  });
}

void DevModePage::resetRating() {
  attempt(QStringLiteral("Rating reset failed: "), [this] {
    engagement::resetRatingState(*container_.read(engagement::ratingPromptBoxProvider));
    return QStringLiteral("Rating state cleared. The day-1 clock restarts at your next qualifying action.");
  });
}

// Nothing is sent until the dialog's OK runs the callback, and then only if the page still exists.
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
  // The breadcrumb comes before the capture because an event carries only the breadcrumbs recorded
  // ahead of it.
  Telemetry::addBreadcrumb("User triggered test exception", "dev_tools", nullptr, observability::ServiceLevel::info);
  nlohmann::ordered_json extra = nlohmann::ordered_json::object();
  extra["source"] = "dev_mode_page";
  extra["trigger"] = "dev_sentry_test_button";
  extra["environment"] = environmentLower();
  extra["build_mode"] = "release";
  try {
    // The error is built and handed over without being thrown, so the catch below sees only
    // failures of the sending itself.
    const LoggedError error("StateError", "This is a handled test exception from Tarvano Astrology dev mode");
    Telemetry::captureException(error, "", "Manual test from dev mode", extra, observability::ServiceLevel::error);
  } catch (...) {
    report(QStringLiteral("Sentry test event failed: ") + failureText());
    return;
  }
  report(QStringLiteral("Sentry test event sent"));
}

// One line goes out at each of three levels with the same data, so a level that is filtered on the
// way shows up as the missing one. With nobody signed in the user is given as "anonymous".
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
