#pragma once

// What a sign-out or an account deletion could not remove from the device.
// Each step that failed is kept in the device box "pending_cleanup", said
// to the user in a sentence, and done again at the next start before
// anything of it is shown; it leaves the box once it is done.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/accounts/device_identity.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::accounts {

inline constexpr const char* kPendingCleanupBox = "pending_cleanup";
// The steps: the diary's local lists, the cached profile with its token,
// and one box of the account's data ("box:" and its name).
inline constexpr const char* kDiaryCleanupStep = "diary";
inline constexpr const char* kProfileCleanupStep = "profile";
inline constexpr const char* kBoxCleanupPrefix = "box:";
APP_EXPORT std::string boxCleanupStep(const std::string& boxName);
// The local cart's step after an account deletion: it names the account,
// since only that account's payment records go with the box.
APP_EXPORT std::string localCartCleanupStep(const std::string& leavingUserId);
// A purge's targets for an account that leaves the device for good: the
// local cart keeps the payment records of other accounts.
APP_EXPORT PurgeTargets leavingAccountTargets(PurgeTargets targets, const std::string& leavingUserId);

// The sentences (translation keys) a failed clean-up is said with.
inline constexpr const char* kCleanupFailedText = "local_cleanup_failed";
inline constexpr const char* kDeletionCleanupFailedText = "account_deleted_cleanup_failed";

// The outcome of a sign-out or deletion that ended the session but left
// data of the account on the device; what() is the sentence's key.
class APP_EXPORT LocalCleanupIncomplete : public std::runtime_error {
 public:
  explicit LocalCleanupIncomplete(const char* textKey) : std::runtime_error(textKey) {}
};

// The box of the pending steps; in memory until the start-up gives the
// device's own.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> pendingCleanupBoxProvider;
// Whether the box was on the device at the start; without it nothing is
// pending until this run keeps a step, and the box is not opened (nor made)
// to find that out.
extern APP_EXPORT const providers::Provider<bool> pendingCleanupOnDiskProvider;

// Each failure to say: the sentence's key and a count that grows with each,
// so the same sentence twice is said twice. The shell shows it.
struct CleanupNotice {
  int serial = 0;
  std::string textKey;
  bool operator==(const CleanupNotice&) const = default;
};
extern APP_EXPORT const providers::StateProvider<CleanupNotice> localCleanupNoticeProvider;

// The steps still to do (none when the box cannot be read).
APP_EXPORT std::vector<std::string> pendingCleanupSteps(providers::ProviderContainer& container);
APP_EXPORT bool cleanupPending(providers::ProviderContainer& container, const std::string& step);
// Keeps the steps for the next start and says the sentence. A step that
// cannot even be kept is logged; the sentence is said all the same.
APP_EXPORT void reportCleanupFailures(providers::ProviderContainer& container, const std::vector<std::string>& steps,
                                      const char* textKey);

// The sign-out's part of the account's data on the device: empties the
// boxes of the AI conversations, the saved AI reports, the AI usage
// counters and the delivery addresses (with the chosen one), and has every
// holder that showed them start afresh. Returns the steps that failed.
APP_EXPORT std::vector<std::string> clearSignedOutAccountData(providers::ProviderContainer& container);
// The holders of the account's conversations, reports, addresses and
// orders start afresh: their running streams stop and nothing they showed
// stays on screen.
APP_EXPORT void forgetAccountHolders(providers::ProviderContainer& container);

// Does every step an earlier run left but those held back (a box a worker
// still reads, whose file it holds). Steps that fail again stay and are
// said; the diary stays unreadable to its screens until its step is done.
APP_EXPORT void redoPendingLocalCleanup(providers::ProviderContainer& container,
                                        const std::vector<std::string>& heldBack = {});
// Does one held-back step if it is pending; whether it was done now.
APP_EXPORT bool redoPendingCleanupStep(providers::ProviderContainer& container, const std::string& step);

}  // namespace tarvano::accounts
