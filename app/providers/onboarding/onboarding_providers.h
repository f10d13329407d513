#pragma once

// The first-run flow's state and the writes of the user's own profile and
// chart that the flow and the profile editing page share.

#include <QFuture>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/onboarding/onboarding_rules.h"
#include "models/city_data.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/user_records.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::onboarding {

struct APP_EXPORT OnboardingState {
  OnboardingStep step = OnboardingStep::welcome;
  QString name;
  std::optional<LocalDate> dob;
  std::optional<TimeOfDay> tob;
  std::optional<models::CityData> city;
  bool busy = false;
  std::optional<QString> error;

  // The name without surrounding blanks is not empty.
  bool hasName() const;

  // What copyWith replaces; a value left out stays. With clearError the new
  // state has no error, whatever `error` says.
  struct Changes {
    std::optional<OnboardingStep> step;
    std::optional<QString> name;
    std::optional<LocalDate> dob;
    std::optional<TimeOfDay> tob;
    std::optional<models::CityData> city;
    std::optional<bool> busy;
    std::optional<QString> error;
    bool clearError = false;
  };
  OnboardingState copyWith(const Changes& changes) const;
};

// What finishing asks of the home subsystem: HomeDataNotifier.refresh. The
// home page overrides it; the default does nothing.
extern APP_EXPORT const providers::Provider<std::function<void(providers::ProviderContainer&)>>
    refreshHomeDataProvider;

// The answers given so far and how far the user has come. Every operation
// but the chart's computation runs on the UI thread (the holders it writes
// are synchronous).
class APP_EXPORT OnboardingNotifier : public providers::Notifier<OnboardingState> {
 public:
  static constexpr const char* kIncomplete = "Please complete all onboarding steps.";

  // The step of the loaded profile and its name; never the birth answers.
  OnboardingState build() override;

  void setName(const QString& name);
  void setDob(const LocalDate& date);
  void setTob(const TimeOfDay& time);
  void setCity(const models::CityData& city);

  // Moves to the step and records it in the profile; a failed profile write
  // throws to the caller.
  void advanceTo(OnboardingStep step);
  // Computes the user's chart on a worker, then stores it, records step 5
  // with the trimmed name and refreshes the home data, and calls done(true)
  // on the window's thread; done(false) with the error in the state. Busy
  // while it runs; a call while busy is ignored. When context is destroyed
  // before the chart is in, the finish still completes and only done is
  // not called.
  void finishOnboarding(QObject* context, std::function<void(bool)> done);
  // Marks onboarding completed at step 4. False with the error in the state.
  bool finishDesktopOnboarding();
  // Records step 5 and removes the stored user chart.
  bool skipBirthDetails();
  // Marks onboarding completed at step 5; a failure is only logged.
  void completeAfterLoginPrompt();

 private:
  bool fail(const char* logLine, const std::exception_ptr& error);
};

extern APP_EXPORT const providers::NotifierProvider<OnboardingNotifier> onboardingProvider;

// The loaded profile, or (while none is loaded) the empty profile.
APP_EXPORT models::UserModelPtr currentProfile(providers::ProviderContainer& container);
// Hands the profile to the profile holder; when the holder could not store
// it, throws the holder's failure, so a caller never reports a write that
// did not happen.
APP_EXPORT void storeProfile(providers::ProviderContainer& container, const models::UserModelPtr& profile);
// The chart of the birth data (as the chart form computes it: the birth
// moment under the selected ayanamsa), computed on a worker with a
// repository of its own; the computation's failure is the future's.
APP_EXPORT QFuture<models::KundaliModelPtr> computeOwnChart(providers::ProviderContainer& container,
                                                            const models::KundaliDetailModelPtr& birthData);
// Stores the birth data and its chart as the user's own chart (and as the
// chart form's input); the store's failure throws.
APP_EXPORT void storeOwnChart(providers::ProviderContainer& container, const models::KundaliDetailModelPtr& birthData,
                              const models::KundaliModelPtr& chart);
// Computes the chart on a worker, stores both in context's thread and then
// calls then(error): null when both were done, else the computation's or
// the store's failure. Nothing is called when context is destroyed first.
APP_EXPORT void saveOwnChart(providers::ProviderContainer& container, const models::KundaliDetailModelPtr& birthData,
                             QObject* context, std::function<void(std::exception_ptr)> then);

// The text a failure shows as.
APP_EXPORT QString failureText(const std::exception_ptr& error);

}  // namespace tarvano::onboarding
