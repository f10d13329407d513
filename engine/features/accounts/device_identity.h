#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvano::storage {
class Box;
}
namespace tarvano::prefs {
class PrefsStore;
}

namespace tarvano::accounts {

inline constexpr std::string_view kDeviceInfoBox = "device_info";
inline constexpr std::string_view kDeviceIdKey = "deviceId";
inline constexpr std::string_view kDeviceType = "desktop";

using DevLog = std::function<void(const std::string& line)>;

// The installation's identity: {"deviceId": id, "deviceType": "desktop"}.
// The id is the box's non-empty "deviceId", else the preferences' one, else
// a new UUID v4; whichever store does not hold it gets it written. Without
// preferences (null) only the box is used.
std::map<std::string, std::string> deviceInfo(storage::Box& box, prefs::PrefsStore* prefs,
                                              const std::function<std::string()>& newId);

// The boxes of the signed-in user's data that an account deletion empties,
// in the order they are purged.
inline constexpr std::array<std::string_view, 16> kPerUserBoxes = {
    "astrologyUserBox", "user_box",          "kundaliBox",        "personal_kundali",
    "match_making_kundali", "user_kundali",  "chat_history",      "saved_chat_reports",
    "generated_reports", "weekly_forecast",  "ai_usage",          "billingDetails",
    "localCartBox",     "addresses",         "custom_places",     "rating_prompt",
};

// Where the purge finds a box: among those opened at start-up (by the
// name as given), among the store's open boxes (lower-cased name), or only
// on disk.
struct PurgeTargets {
  std::function<std::shared_ptr<storage::Box>(const std::string& name)> openedBox;
  std::function<std::shared_ptr<storage::Box>(const std::string& name)> storeBox;
  std::function<void(const std::string& name)> deleteFromDisk;
  // How an open box is emptied, for a box that keeps some entries of other
  // accounts; when unset every entry goes.
  std::function<void(const std::string& name, storage::Box& box)> emptyBox;
};

// The per-user boxes whose content belongs to the signed-in account and is
// never shown to another: a sign-out empties them (the AI conversations,
// saved AI reports and AI usage counters, the delivery addresses). The rest
// stays on the device for whoever uses it next, as the sign-out always left
// it.
inline constexpr std::array<std::string_view, 4> kSignOutBoxes = {"chat_history", "saved_chat_reports", "ai_usage",
                                                                  "addresses"};

// Empties (and flushes) each named box, or deletes its files when it is not
// open. Never throws: a box that cannot be purged is logged as
// "purgeLocalUserData: could not clear \"<name>\": <error>", the purge goes
// on with the next, and the names of those that failed are returned.
std::vector<std::string> purgeBoxes(const PurgeTargets& targets, const std::vector<std::string>& names,
                                    const DevLog& devLog);
// purgeBoxes over every per-user box.
std::vector<std::string> purgeLocalUserData(const PurgeTargets& targets, const DevLog& devLog);

}  // namespace tarvano::accounts
