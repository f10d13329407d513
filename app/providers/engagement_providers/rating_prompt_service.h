#pragma once

// The rating prompt's rules at work: each reported moment is counted in the
// "rating_prompt" box, the gates decide whether the prompt may show, at
// most once a run, and the sheet shows over the reporting screen after a
// short dwell.

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "app_export.h"
#include "core/state/provider.h"
#include "features/notifications/lifecycle_trigger.h"
#include "features/notifications/rating_rules.h"
#include "time/clock.h"

class QWidget;

namespace tarvano::storage {
class Box;
}

namespace tarvano::engagement {

inline constexpr int kDefaultRatingDwellMs = 600;

class APP_EXPORT RatingPromptService : public QObject {
  Q_OBJECT

 public:
  struct Platform {
    // The app's version name; empty when it cannot be read.
    std::function<std::string()> currentVersion;
    // Opens the store's page of the app; throws when it cannot.
    std::function<void()> openStorePage;
    std::function<void(const std::string&)> devLog;
  };
  // Shows the sheet over `page`; `closed` runs once it is gone.
  using SheetPresenter = std::function<void(QWidget* page, RatingTrigger trigger, std::function<void()> closed)>;

  RatingPromptService(std::shared_ptr<storage::Box> box, std::shared_ptr<const Clock> clock, Platform platform,
                      QObject* parent = nullptr);

  // Counts one moment, then answers whether the prompt may show now (at
  // most once a run).
  bool recordActionAndCheck();
  void markAsked();
  void markOutcome(RatingOutcome outcome);
  // Opens the store page; a failure is only logged.
  void openReview();
  // The initial state again; the run's prompt stays used.
  void reset();
  RatingState state() const;
  // Why the prompt would not show now (the stored state, this version and
  // the time now), or none when it would show at the next moment.
  std::optional<std::string> blockedReasonNow() const;
  bool promptedThisRun() const { return promptedThisRun_; }

  // Counts the moment and, when the gates allow, shows the sheet over
  // `page` (the active window when null) after `dwellMs`, while it is
  // still shown. Not waited for; never throws.
  void noteRatingMoment(QWidget* page, RatingTrigger trigger, int dwellMs, SheetPresenter present);

 private:
  std::shared_ptr<storage::Box> box_;
  std::shared_ptr<const Clock> clock_;
  Platform platform_;
  bool promptedThisRun_ = false;
};

// The open "rating_prompt" box; start-up overrides it (in memory until then).
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> ratingPromptBoxProvider;
// Shows the rating sheet; none until start-up hands in the sheet.
extern APP_EXPORT const providers::Provider<RatingPromptService::SheetPresenter> ratingSheetPresenterProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<RatingPromptService>> ratingPromptServiceProvider;

// The rating state's initial values, written at once; a failed write
// throws. The per-run prompt flag is not the store's and stays as it is.
APP_EXPORT void resetRatingState(storage::Box& box);

}  // namespace tarvano::engagement
