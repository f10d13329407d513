/*
 * Keeps one device id in step across two stores, and empties the local boxes of user data. The id
 * is read from both stores, one value is chosen, and the stores that differ are rewritten. The
 * purge handles each box by itself, so a failure is recorded and the remaining boxes still get
 * their turn.
 */
#include "features/accounts/device_identity.h"

#include <exception>

#include "prefs/prefs_store.h"
#include "storage/box.h"

namespace tarvano::accounts {

std::map<std::string, std::string> deviceInfo(storage::Box& box, prefs::PrefsStore* prefs,
                                              const std::function<std::string()>& newId) {
  const std::string key(kDeviceIdKey);
  const storage::Value stored = box.get(storage::BoxKey(key));
  const std::string fromBox = stored.is<std::string>() ? stored.as<std::string>() : std::string();
  const std::string fromPrefs = prefs ? prefs->getString(key).value_or(std::string()) : std::string();
  // The box wins over the preferences: with "a" in the box and "b" in the preferences, "a" is kept
  // and overwrites "b". newId runs only when both are empty.
  const std::string id = !fromBox.empty() ? fromBox : !fromPrefs.empty() ? fromPrefs : newId();
  if (fromBox != id) box.put(storage::BoxKey(key), id);
  if (prefs && fromPrefs != id) prefs->setString(key, id);
  return {{"deviceId", id}, {"deviceType", std::string(kDeviceType)}};
}

std::vector<std::string> purgeBoxes(const PurgeTargets& targets, const std::vector<std::string>& names,
                                    const DevLog& devLog) {
  std::vector<std::string> failed;
  for (const std::string& name : names) {
    std::string why;
    try {
      std::shared_ptr<storage::Box> box = targets.openedBox ? targets.openedBox(name) : nullptr;
      if (!box && targets.storeBox) box = targets.storeBox(name);
      if (box) {
        if (targets.emptyBox) {
          targets.emptyBox(name, *box);
        } else {
          box->clear();
        }
        // Flushing inside the try makes a failed write count as a failed purge.
        box->flush();
      } else if (targets.deleteFromDisk) {
        targets.deleteFromDisk(name);
      }
      // Success leaves here; the code after the handlers is reached only through a caught
      // exception.
      continue;
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
      why = "unknown error";
    }
    failed.push_back(name);
    if (devLog) devLog("purgeLocalUserData: could not clear \"" + name + "\": " + why);
  }
  return failed;
}

std::vector<std::string> purgeLocalUserData(const PurgeTargets& targets, const DevLog& devLog) {
  return purgeBoxes(targets, std::vector<std::string>(kPerUserBoxes.begin(), kPerUserBoxes.end()), devLog);
}

}  // namespace tarvano::accounts
