#include "providers/auth_providers/account_cleanup.h"

#include <QFuture>
#include <QPointer>

#include <algorithm>

#include "core/async/future_steps.h"
#include "core/secrets/secret_store.h"
#include "features/accounts/device_identity.h"
#include "observability/app_logger.h"
#include "observability/logged_error.h"
#include "providers/ai/detailed_report_provider.h"
#include "providers/ai/kundali_chat_provider.h"
#include "providers/ai/saved_chat_reports_provider.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/store/pending_payment.h"
#include "providers/store/store_providers.h"
#include "storage/box.h"
#include "storage/memory_box.h"

namespace tarvano::accounts {

using observability::AppLogger;
using providers::ProviderContainer;
using providers::Ref;

namespace {

constexpr const char* kTag = "auth";

void devLine(const std::string& line) { AppLogger::d(line, kTag); }

// Between the local cart's box name and the leaving account in its step.
constexpr char kLeavingUserMark = '@';

// The chosen delivery address goes with the addresses it points into.
void forgetSelectedAddress(ProviderContainer& container) {
  container.read(store::localCartBoxProvider)->deleteKey(storage::BoxKey(store::kSelectedAddressKey));
}

// Does one step; throws what it could not do.
void runStep(ProviderContainer& container, const std::string& step) {
  if (step == kProfileCleanupStep) {
    storage::Box& box = *container.read(astrologyUserBoxProvider);
    box.deleteKey(storage::BoxKey(kProfileKey));
    box.compact();
    container.read(secretStoreProvider)->remove(QString::fromLatin1(kTokenItem));
    return;
  }
  if (step.rfind(kBoxCleanupPrefix, 0) == 0) {
    const std::string name = step.substr(std::string(kBoxCleanupPrefix).size());
    const std::string cart = store::kLocalCartBox;
    if (name == cart || name.rfind(cart + kLeavingUserMark, 0) == 0) {
      // A step kept before it named the account keeps every payment record.
      const std::string leaving = name == cart ? std::string() : name.substr(cart.size() + 1);
      if (!purgeBoxes(leavingAccountTargets(container.read(purgeTargetsProvider), leaving), {cart}, devLine).empty()) {
        throw std::runtime_error("the box " + cart + " could not be cleared");
      }
      return;
    }
    if (!purgeBoxes(container.read(purgeTargetsProvider), {name}, devLine).empty()) {
      throw std::runtime_error("the box " + name + " could not be cleared");
    }
    if (name == store::kAddressesBox) forgetSelectedAddress(container);
    if (name == kAstrologyUserBox) container.read(secretStoreProvider)->remove(QString::fromLatin1(kTokenItem));
    return;
  }
  throw std::logic_error("unknown clean-up step " + step);
}

}  // namespace

std::string boxCleanupStep(const std::string& boxName) { return kBoxCleanupPrefix + boxName; }

std::string localCartCleanupStep(const std::string& leavingUserId) {
  return boxCleanupStep(store::kLocalCartBox) + kLeavingUserMark + leavingUserId;
}

PurgeTargets leavingAccountTargets(PurgeTargets targets, const std::string& leavingUserId) {
  targets.emptyBox = [others = targets.emptyBox, leavingUserId](const std::string& name, storage::Box& box) {
    if (name == store::kLocalCartBox) {
      store::emptyLocalCartBoxFor(box, leavingUserId);
    } else if (others) {
      others(name, box);
    } else {
      box.clear();
    }
  };
  return targets;
}

const providers::Provider<std::shared_ptr<storage::Box>> pendingCleanupBoxProvider(
    "pendingCleanupBoxProvider", [](Ref&) { return storage::makeMemoryBox(kPendingCleanupBox); });

const providers::StateProvider<CleanupNotice> localCleanupNoticeProvider("localCleanupNoticeProvider",
                                                                          [](Ref&) { return CleanupNotice{}; });

const providers::Provider<bool> pendingCleanupOnDiskProvider("pendingCleanupOnDiskProvider",
                                                             [](Ref&) { return true; });

std::vector<std::string> pendingCleanupSteps(ProviderContainer& container) {
  std::vector<std::string> steps;
  if (!container.exists(pendingCleanupBoxProvider) && !container.read(pendingCleanupOnDiskProvider)) return steps;
  try {
    for (const storage::BoxKey& key : container.read(pendingCleanupBoxProvider)->keys()) {
      if (key.isText()) steps.push_back(key.text());
    }
  } catch (const std::exception& e) {
    devLine(std::string("The pending clean-up could not be read: ") + e.what());
  }
  return steps;
}

bool cleanupPending(ProviderContainer& container, const std::string& step) {
  const std::vector<std::string> steps = pendingCleanupSteps(container);
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

void reportCleanupFailures(ProviderContainer& container, const std::vector<std::string>& steps, const char* textKey) {
  if (steps.empty()) return;
  for (const std::string& step : steps) {
    try {
      container.read(pendingCleanupBoxProvider)->put(storage::BoxKey(step), storage::Value(true));
    } catch (const std::exception& e) {
      devLine("The clean-up step " + step + " could not be kept for the next start: " + e.what());
    }
  }
  auto& notice = container.notifier(localCleanupNoticeProvider);
  notice.setState({notice.state().serial + 1, textKey});
}

void forgetAccountHolders(ProviderContainer& container) {
  container.invalidate(ai::kundaliChatProvider);
  container.invalidate(ai::detailedReportProvider);
  container.invalidate(ai::savedChatReportsProvider);
  container.invalidate(ai::detailedReportHistoryProvider);
  container.invalidate(store::selectedAddressProvider);
  container.invalidate(store::myOrdersProvider);
}

std::vector<std::string> clearSignedOutAccountData(ProviderContainer& container) {
  std::vector<std::string> failed;
  const std::vector<std::string> boxes(kSignOutBoxes.begin(), kSignOutBoxes.end());
  for (const std::string& name : purgeBoxes(container.read(purgeTargetsProvider), boxes, devLine)) {
    failed.push_back(boxCleanupStep(name));
  }
  try {
    forgetSelectedAddress(container);
  } catch (const std::exception& e) {
    devLine(std::string("The chosen delivery address could not be forgotten: ") + e.what());
    const std::string step = boxCleanupStep(store::kAddressesBox);
    if (std::find(failed.begin(), failed.end(), step) == failed.end()) failed.push_back(step);
  }
  forgetAccountHolders(container);
  return failed;
}

namespace {

// Does the steps; those that fail again stay and are said. Whether all were done.
bool redoSteps(ProviderContainer& container, const std::vector<std::string>& steps) {
  if (steps.empty()) return true;
  std::vector<std::string> failed;
  const auto done = [&container](const std::string& step) {
    try {
      container.read(pendingCleanupBoxProvider)->deleteKey(storage::BoxKey(step));
    } catch (const std::exception& e) {
      devLine("The clean-up step " + step + " is done but stays marked: " + e.what());
    }
  };
  for (const std::string& step : steps) {
    try {
      if (step == kDiaryCleanupStep) {
        // The clear runs on the diary's worker and is not waited for here.
        // The step stays marked until it is done, so the diary's holders
        // show nothing of the lists meanwhile; a failure is said.
        const auto& clear = container.read(accountHooksProvider).clearPoojaDiaryLocalData;
        if (!clear) {
          done(step);
          continue;
        }
        QPointer<ProviderContainer> guard(&container);
        async::then<void>(clear(container), &container, [guard, step, done](QFuture<void> cleared) {
          try {
            cleared.waitForFinished();  // finished already: rethrows its failure
            if (guard) done(step);
            devLine("The pending clean-up step " + step + " is done");
          } catch (...) {
            devLine("The pending clean-up step " + step + " failed again: " +
                    observability::LoggedError::fromException(std::current_exception()).text);
            if (guard) reportCleanupFailures(*guard, {step}, kCleanupFailedText);
          }
        });
        continue;
      } else {
        runStep(container, step);
        done(step);
      }
      devLine("The pending clean-up step " + step + " is done");
    } catch (...) {
      devLine("The pending clean-up step " + step + " failed again: " +
              observability::LoggedError::fromException(std::current_exception()).text);
      failed.push_back(step);
    }
  }
  reportCleanupFailures(container, failed, kCleanupFailedText);
  return failed.empty();
}

}  // namespace

void redoPendingLocalCleanup(ProviderContainer& container, const std::vector<std::string>& heldBack) {
  std::vector<std::string> steps = pendingCleanupSteps(container);
  std::erase_if(steps, [&heldBack](const std::string& step) {
    return std::find(heldBack.begin(), heldBack.end(), step) != heldBack.end();
  });
  redoSteps(container, steps);
}

bool redoPendingCleanupStep(ProviderContainer& container, const std::string& step) {
  return cleanupPending(container, step) && redoSteps(container, {step});
}

}  // namespace tarvano::accounts
