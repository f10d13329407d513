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
  const std::string id = !fromBox.empty() ? fromBox : !fromPrefs.empty() ? fromPrefs : newId();
  if (fromBox != id) box.put(storage::BoxKey(key), id);
  if (prefs && fromPrefs != id) prefs->setString(key, id);
  return {{"deviceId", id}, {"deviceType", std::string(kDeviceType)}};
}

void purgeLocalUserData(const PurgeTargets& targets, const DevLog& devLog) {
  for (const std::string_view boxName : kPerUserBoxes) {
    const std::string name(boxName);
    try {
      std::shared_ptr<storage::Box> box = targets.openedBox ? targets.openedBox(name) : nullptr;
      if (!box && targets.storeBox) box = targets.storeBox(name);
      if (box) {
        box->clear();
        box->flush();
      } else if (targets.deleteFromDisk) {
        targets.deleteFromDisk(name);
      }
    } catch (const std::exception& e) {
      if (devLog) devLog("purgeLocalUserData: could not clear \"" + name + "\": " + e.what());
    } catch (...) {
      if (devLog) devLog("purgeLocalUserData: could not clear \"" + name + "\": unknown error");
    }
  }
}

}  // namespace tarvano::accounts
