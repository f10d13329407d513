/*
 * Shares one preferences store between start-up code and the provider through a function-local
 * static.
 */
#include "providers/jaap/jaap_providers.h"

#include "prefs/prefs_store.h"

namespace tarvano::jaap {

namespace {

// Returned by reference so that callers can replace the store itself.
std::shared_ptr<prefs::PrefsStore>& configuredPrefs() {
  static std::shared_ptr<prefs::PrefsStore> prefs;
  return prefs;
}

}  // namespace

const providers::Provider<std::shared_ptr<Haptics>> hapticsProvider(
    "hapticsProvider", [](providers::Ref&) -> std::shared_ptr<Haptics> { return std::make_shared<DesktopHaptics>(); });

const providers::Provider<std::shared_ptr<prefs::PrefsStore>> jaapPrefsProvider(
    "jaapPrefsProvider", [](providers::Ref&) -> std::shared_ptr<prefs::PrefsStore> {
      // The fallback is kept in the static, so a later build gets the same store, unless
      // setJaapPrefsStore has replaced it.
      if (!configuredPrefs()) configuredPrefs() = std::make_shared<prefs::MemoryPrefsStore>();
      return configuredPrefs();
    });

void setJaapPrefsStore(std::shared_ptr<prefs::PrefsStore> prefs) { configuredPrefs() = std::move(prefs); }

}  // namespace tarvano::jaap
