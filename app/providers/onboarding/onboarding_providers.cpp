/*
 * Keeps the answers of the onboarding flow and carries them into the stored profile and the user's
 * own chart. Each change of an answer replaces the state with an altered copy; moving or ending
 * the flow also writes the profile, as a copy of the current one with a few fields changed.
 * Finishing with birth details collects its inputs on the calling thread, computes the chart on a
 * worker, then stores the chart and after it the profile. The stores leave their errors in the
 * provider's state, so the helpers read that back and rethrow, and the finishing methods turn it
 * into error text and a false result.
 */
#include "providers/onboarding/onboarding_providers.h"

#include <QPointer>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "observability/app_logger.h"
#include "observability/logged_error.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "repos/background_work.h"
#include "time/clock.h"

namespace tarvano::onboarding {

using observability::AppLogger;
using observability::LoggedError;

namespace {

constexpr const char* kTag = "onboarding";

// Lets a caller set just the fields it wants in a lambda; whatever `fill` leaves alone stays
// unset, which copyWith takes as "keep the old value".
template <class F>
OnboardingState::Changes stateChanges(F fill) {
  OnboardingState::Changes c;
  fill(c);
  return c;
}

}  // namespace

// A name of spaces only counts as none, so it neither passes the check in finishOnboarding nor
// replaces the name already stored.
bool OnboardingState::hasName() const { return !name.trimmed().isEmpty(); }

// An unset field keeps its old value, so a date, time or city once given can be replaced here but
// not emptied.
OnboardingState OnboardingState::copyWith(const Changes& c) const {
  OnboardingState next = *this;
  if (c.step) next.step = *c.step;
  if (c.name) next.name = *c.name;
  if (c.dob) next.dob = c.dob;
  if (c.tob) next.tob = c.tob;
  if (c.city) next.city = c.city;
  if (c.busy) next.busy = *c.busy;
  // Clearing wins when both are set; with neither, the old error stays. That is why the setters
  // ask for `clearError` explicitly.
  if (c.clearError) {
    next.error.reset();
  } else if (c.error) {
    next.error = c.error;
  }
  return next;
}

// The default is an empty function, so a reader has to test it before calling, as finishOnboarding
// does.
const providers::Provider<std::function<void(providers::ProviderContainer&)>> refreshHomeDataProvider(
    "refreshHomeDataProvider", [](providers::Ref&) { return std::function<void(providers::ProviderContainer&)>(); });

const providers::NotifierProvider<OnboardingNotifier> onboardingProvider("onboardingProvider");

QString failureText(const std::exception_ptr& error) {
  return QString::fromStdString(LoggedError::fromException(error).text);
}

// Falls back to an empty profile when there is no value, a null one, or one still loading, so
// callers can copy from the result without a null check.
models::UserModelPtr currentProfile(providers::ProviderContainer& container) {
  const auto& profile = container.read(accounts::userProvider);
  if (const models::UserModelPtr* loaded = profile.valueOrNull(); loaded && *loaded && !profile.isLoading())
    return *loaded;
  return models::UserModel::empty();
}

// Turns a failed update into an exception by reading the provider again afterwards; without this
// the caller would carry on as if the profile had been stored. Only an error already in the state
// when updateUser returns is seen.
void storeProfile(providers::ProviderContainer& container, const models::UserModelPtr& profile) {
  container.notifier(accounts::userProvider).updateUser(profile);
  const auto& stored = container.read(accounts::userProvider);
  if (stored.isError()) std::rethrow_exception(stored.providers::AsyncValueBase::error());
}

namespace {

// A repository of its own for a computation on a worker: the shared one's
// input and chart holders belong to the window's thread. The ephemeris is
// shared (it serialises its calls) and the ayanamsa is the selected one.
struct OwnChartJob {
  std::shared_ptr<ephemeris::Ephemeris> ephemeris;
  std::shared_ptr<const Clock> clock;
  chart::AyanmasMode ayanamsa;
  chart::ChartStateHolders holders;
  chart::CreateKundaliProvider input;
};

}  // namespace

// Everything taken from the container is read here, before the worker starts, so the worker
// touches only the job. The ayanamsa is copied too: changing the selection during the computation
// does not affect this chart.
QFuture<models::KundaliModelPtr> computeOwnChart(providers::ProviderContainer& container,
                                                 const models::KundaliDetailModelPtr& birthData) {
  auto job = std::make_shared<OwnChartJob>();
  job->ephemeris = container.read(kundali::ephemerisProvider);
  job->clock = container.read(kundali::clockProvider);
  job->ayanamsa = container.notifier(kundali::ayanmassModeProvider).mode();
  job->input.updateKundaliDetailModel(birthData);
  // The lambda shares ownership of the job, which keeps the holders and the input alive for as
  // long as the repository built on them runs.
  return repos::runInBackground<models::KundaliModelPtr>([job] {
    chart::CreateKundliRepo repo(*job->ephemeris, *job->clock, job->holders, job->input, job->ayanamsa);
    return repo.getPersonalKundali();
  });
}

void storeOwnChart(providers::ProviderContainer& container, const models::KundaliDetailModelPtr& birthData,
                   const models::KundaliModelPtr& chart) {
  // The chart form's input holds the last birth data computed, as when the
  // chart is computed on the window's thread.
  container.read(kundali::createKundaliProvider)->updateKundaliDetailModel(birthData);
  container.notifier(user_kundali::userKundaliProvider).save(birthData, chart);
  const auto& stored = container.read(user_kundali::userKundaliProvider);
  if (stored.isError()) std::rethrow_exception(stored.providers::AsyncValueBase::error());
}

// Computes on a worker, then stores the chart and calls `then` with null on success. A failed
// computation skips the storing, and an error from the storing reaches `then` the same way, so the
// caller has one place to handle both. The container is kept as a plain pointer and must outlive
// the computation.
void saveOwnChart(providers::ProviderContainer& container, const models::KundaliDetailModelPtr& birthData,
                  QObject* context, std::function<void(std::exception_ptr)> then) {
  providers::ProviderContainer* c = &container;
  repos::whenSettled<models::KundaliModelPtr>(
      computeOwnChart(container, birthData), context,
      [c, birthData, then = std::move(then)](std::exception_ptr error, std::optional<models::KundaliModelPtr> chart) {
        if (!error) {
          try {
            storeOwnChart(*c, birthData, *chart);
          } catch (...) {
            error = std::current_exception();
          }
        }
        then(error);
      });
}

// Resumes at the step and name of the stored profile, or starts blank while none is loaded. Date,
// time and city are not taken from the profile, so a resumed flow needs them entered again before
// finishOnboarding accepts it.
OnboardingState OnboardingNotifier::build() {
  OnboardingState initial;
  const auto& profile = ref().read(accounts::userProvider);
  const models::UserModelPtr* loaded = profile.valueOrNull();
  if (profile.isLoading() || !loaded || !*loaded) return initial;
  initial.step = stepFromIndex((*loaded)->onboardingStep);
  initial.name = QString::fromStdString((*loaded)->name);
  return initial;
}

void OnboardingNotifier::setName(const QString& name) {
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) {
    c.name = name;
    c.clearError = true;
  })));
}

void OnboardingNotifier::setDob(const LocalDate& date) {
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) {
    c.dob = date;
    c.clearError = true;
  })));
}

void OnboardingNotifier::setTob(const TimeOfDay& time) {
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) {
    c.tob = time;
    c.clearError = true;
  })));
}

void OnboardingNotifier::setCity(const models::CityData& city) {
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) {
    c.city = city;
    c.clearError = true;
  })));
}

// Moves the state first and stores the profile after it. Errors are not caught here: one from
// storeProfile reaches the caller with the step already moved.
void OnboardingNotifier::advanceTo(OnboardingStep step) {
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) { c.step = step; })));
  providers::ProviderContainer& c = ref().container();
  const models::UserModelPtr profile = currentProfile(c);
  models::UserModelChanges changes;
  // A blank entry keeps the stored name instead of erasing it. The name goes in as typed;
  // finishOnboarding later stores it trimmed.
  changes.name = state().hasName() ? state().name.toStdString() : profile->name;
  changes.onboardingStep = stepNumber(step);
  storeProfile(c, profile->copyWith(changes));
}

// Logs the error, shows its text and ends the busy state, while step and answers stay for another
// try. The result is false in every case, so callers can return it or pass it on directly.
bool OnboardingNotifier::fail(const char* logLine, const std::exception_ptr& error) {
  const LoggedError logged = LoggedError::fromException(error);
  AppLogger::exception(logged, "", std::string(logLine) + ": " + logged.text, kTag);
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) {
    c.busy = false;
    c.error = QString::fromStdString(logged.text);
  })));
  return false;
}

void OnboardingNotifier::finishOnboarding(QObject* context, std::function<void(bool)> done) {
  // A snapshot: the chart is computed from the answers as they are now, even if one is changed
  // while the worker runs.
  const OnboardingState answers = state();
  if (!answers.hasName() || !answers.dob || !answers.tob || !answers.city) {
    setState(state().copyWith(
        stateChanges([&](OnboardingState::Changes& c) { c.error = QString::fromLatin1(kIncomplete); })));
    done(false);
    return;
  }
  // `done` is not called for this press; the first one reports the outcome.
  if (answers.busy) return;  // a second press while the chart is computed
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) {
    c.busy = true;
    c.clearError = true;
  })));
  providers::ProviderContainer& c = ref().container();
  const std::string name = answers.name.trimmed().toStdString();
  models::KundaliDetailModelPtr birthData;
  try {
    // The birth place's zone turns the wall-clock time into UTC, as the
    // chart form does; the computer's zone says nothing about the birth.
    birthData = ownBirthData(name, *answers.dob, *answers.tob, *answers.city);
  } catch (...) {
    // `done` is still usable here because it is moved into `report` only further down.
    done(fail("Onboarding finish failed", std::current_exception()));
    return;
  }
  // The chart is computed on a worker; the rest runs here once it is in,
  // tied to this holder rather than to the page: a page left meanwhile
  // must neither lose the finish nor leave the flow busy for good.
  QPointer<QObject> caller(context);
  // With the page gone, or a null `context`, only the report is dropped; the chart and profile are
  // stored and busy ends all the same.
  const auto report = [caller, done = std::move(done)](bool finished) {
    if (caller) done(finished);
  };
  saveOwnChart(c, birthData, this, [this, &c, name, report](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
      models::UserModelChanges changes;
      changes.name = name;
      changes.onboardingStep = stepNumber(OnboardingStep::login);
      // The profile is read again now rather than before the computation, so changes made to it
      // meanwhile are kept. `onboardingCompleted` is left as it was; completeAfterLoginPrompt sets
      // it.
      storeProfile(c, currentProfile(c)->copyWith(changes));
      if (const auto& refresh = c.read(refreshHomeDataProvider)) refresh(c);
    } catch (...) {
      report(fail("Onboarding finish failed", std::current_exception()));
      return;
    }
    // Busy ends before the report, so the page already finds the flow idle when `done` runs.
    setState(state().copyWith(stateChanges([&](OnboardingState::Changes& ch) { ch.busy = false; })));
    report(true);
  });
}

// Marks onboarding completed without asking for any answers or computing a chart. It runs in one
// go on the calling thread, so the result is returned instead of reported through a callback.
bool OnboardingNotifier::finishDesktopOnboarding() {
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) {
    c.busy = true;
    c.clearError = true;
  })));
  try {
    providers::ProviderContainer& c = ref().container();
    models::UserModelChanges changes;
    changes.onboardingStep = stepNumber(OnboardingStep::analysis);
    changes.onboardingCompleted = true;
    storeProfile(c, currentProfile(c)->copyWith(changes));
  } catch (...) {
    return fail("Desktop onboarding finish failed", std::current_exception());
  }
  // The profile's change may have moved the router on already; this holder
  // lives on regardless.
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) { c.busy = false; })));
  return true;
}

// Stores the name and the login step, then clears the saved chart. The profile comes first, so
// when clearing fails the result is false although the step is already stored.
bool OnboardingNotifier::skipBirthDetails() {
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) {
    c.busy = true;
    c.clearError = true;
  })));
  try {
    providers::ProviderContainer& c = ref().container();
    const models::UserModelPtr profile = currentProfile(c);
    models::UserModelChanges changes;
    changes.name = state().hasName() ? state().name.toStdString() : profile->name;
    changes.onboardingStep = stepNumber(OnboardingStep::login);
    storeProfile(c, profile->copyWith(changes));
    c.notifier(user_kundali::userKundaliProvider).clear();
    // As with the other stores, a failed clear shows only in the provider's state and has to be
    // read back.
    const auto& cleared = c.read(user_kundali::userKundaliProvider);
    if (cleared.isError()) std::rethrow_exception(cleared.providers::AsyncValueBase::error());
  } catch (...) {
    return fail("Skip birth details failed", std::current_exception());
  }
  setState(state().copyWith(stateChanges([&](OnboardingState::Changes& c) { c.busy = false; })));
  return true;
}

// A failure here is only logged: the state gets no error text and the caller is not told, so the
// flow goes on and the profile stays without the completed mark.
void OnboardingNotifier::completeAfterLoginPrompt() {
  try {
    providers::ProviderContainer& c = ref().container();
    models::UserModelChanges changes;
    changes.onboardingStep = stepNumber(OnboardingStep::login);
    changes.onboardingCompleted = true;
    storeProfile(c, currentProfile(c)->copyWith(changes));
  } catch (...) {
    const LoggedError logged = LoggedError::current();
    AppLogger::exception(logged, "", "Completing onboarding after login prompt failed: " + logged.text, kTag);
  }
}

}  // namespace tarvano::onboarding
