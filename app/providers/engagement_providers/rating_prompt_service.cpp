/*
 * Counts rating moments in a box and shows a delayed prompt when the rules allow it. A moment
 * passes through recordActionAndCheck, then a timer, then markAsked and the presenter. Persistent
 * state is reread from the box for each decision, while promptedThisRun_ lives in memory and
 * limits the prompt within one run. Platform actions come in as functions, so the service does not
 * depend on how they are carried out.
 */
#include "providers/engagement_providers/rating_prompt_service.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <stdexcept>

#include "core/network/build_settings.h"
#include "core/updates/package_info.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"

namespace tarvano::engagement {

RatingPromptService::RatingPromptService(std::shared_ptr<storage::Box> box, std::shared_ptr<const Clock> clock,
                                         Platform platform, QObject* parent)
    : QObject(parent), box_(std::move(box)), clock_(std::move(clock)), platform_(std::move(platform)) {}

RatingState RatingPromptService::state() const { return RatingStore::read(box_.get()); }

// Leaves promptedThisRun_ out, so it can return none while recordActionAndCheck still answers
// false.
std::optional<std::string> RatingPromptService::blockedReasonNow() const {
  const std::string version = platform_.currentVersion ? platform_.currentVersion() : std::string();
  return state().blockedReason(version, clock_->now().toLocal());
}

bool RatingPromptService::recordActionAndCheck() {
  const DateTime now = clock_->now().toLocal();
  // The gates below judge the state with this moment already included.
  const RatingState next = state().recordAction(now);
  // Stored before any gate, so moments keep counting after the run's prompt is used. If two
  // moments both pass the gates in one run, the first returns true and the second is counted but
  // returns false.
  RatingStore::write(box_.get(), next);
  if (promptedThisRun_) return false;
  if (next.blockedReason(platform_.currentVersion ? platform_.currentVersion() : std::string(), now)) return false;
  promptedThisRun_ = true;
  return true;
}

void RatingPromptService::markAsked() {
  // Set before the write, so the run's prompt stays used even if storing fails.
  promptedThisRun_ = true;
  const std::string version = platform_.currentVersion ? platform_.currentVersion() : std::string();
  RatingStore::write(box_.get(), state().recordAsked(clock_->now().toLocal(), version));
}

void RatingPromptService::markOutcome(RatingOutcome outcome) {
  RatingStore::write(box_.get(), state().withOutcome(outcome));
}

void RatingPromptService::openReview() {
  try {
    // An unset function takes the same path as a failing one and ends in the log.
    if (!platform_.openStorePage) throw std::runtime_error("no store page is configured");
    platform_.openStorePage();
  } catch (const std::exception& e) {
    if (platform_.devLog) platform_.devLog(std::string("rating: could not open review: ") + e.what());
  }
}

void RatingPromptService::reset() { RatingStore::write(box_.get(), RatingState{}); }

void RatingPromptService::noteRatingMoment(QWidget* page, RatingTrigger trigger, int dwellMs, SheetPresenter present) {
  try {
    if (!recordActionAndCheck()) return;
    // The run's prompt is used from here on, even if the screen goes first.
    if (!present) return;
    // Remembered separately because a null QPointer later could also mean that the page was
    // destroyed. Without it, a closed page would send the prompt to the active window.
    const bool anyWindow = page == nullptr;
    QPointer<QWidget> shown(page);
    QPointer<RatingPromptService> self(this);
    // With this as context, Qt cancels the callback when the service is destroyed.
    QTimer::singleShot(dwellMs, this, [self, shown, anyWindow, trigger, present] {
      if (!self) return;
      QWidget* over = anyWindow ? QApplication::activeWindow() : shown.data();
      // A page destroyed or hidden during the dwell ends here, and nothing is stored as asked.
      if (!over || !over->isVisible()) return;
      // The callback runs from the event loop, after the outer try has been left, so it needs its
      // own.
      try {
        // Recorded before presenting, so a presenter that throws still counts as having asked.
        self->markAsked();
        present(over, trigger, [] {});
      } catch (const std::exception& e) {
        if (self->platform_.devLog) self->platform_.devLog(std::string("rating prompt failed: ") + e.what());
      }
    });
  } catch (const std::exception& e) {
    if (platform_.devLog) platform_.devLog(std::string("rating moment failed: ") + e.what());
  }
}

const providers::Provider<std::shared_ptr<storage::Box>> ratingPromptBoxProvider(
    "ratingPromptBoxProvider", [](providers::Ref&) { return storage::makeMemoryBox(std::string(kRatingPromptBox)); });

// With this empty function, noteRatingMoment counts the moment and returns before starting a
// timer.
const providers::Provider<RatingPromptService::SheetPresenter> ratingSheetPresenterProvider(
    "ratingSheetPresenterProvider", [](providers::Ref&) { return RatingPromptService::SheetPresenter(); });

const providers::Provider<std::shared_ptr<RatingPromptService>> ratingPromptServiceProvider(
    "ratingPromptServiceProvider", [](providers::Ref& ref) {
      RatingPromptService::Platform platform;
      platform.currentVersion = [] { return updates::PackageInfo::current().version.toStdString(); };
      platform.openStorePage = [] {
        const QString address = network::BuildSettings::compiled().reviewUrl;
        if (address.isEmpty()) throw std::runtime_error("no store page is configured");
        // openUrl reports failure by returning false; throwing lets openReview log it.
        if (!QDesktopServices::openUrl(QUrl(address))) throw std::runtime_error("the browser did not open it");
      };
      platform.devLog = [](const std::string& line) { qInfo().noquote() << QString::fromStdString(line); };
      return std::make_shared<RatingPromptService>(ref.read(ratingPromptBoxProvider), ref.read(kundali::clockProvider),
                                                   std::move(platform));
    });

void resetRatingState(storage::Box& box) { RatingStore::write(&box, RatingState{}); }

}  // namespace tarvano::engagement
