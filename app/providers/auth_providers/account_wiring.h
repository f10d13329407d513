#pragma once

#include <memory>

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::storage {
class Store;
class StoreBoot;
}
namespace tarvano::prefs {
class PrefsStore;
}
namespace tarvano::secrets {
class SecretStore;
class SessionSecretStore;
}

namespace tarvano::accounts {

// Points the accounts' holders at the store's boxes, the given secret
// store and the purge of the store's boxes, and hands the sign-in state to
// the navigation (signed-in flag, sign-out, code step). Before any read of
// the container.
// Returns the secret store the accounts use (it tells when a sign-in cannot
// be remembered).
APP_EXPORT std::shared_ptr<secrets::SessionSecretStore> wireAccounts(providers::ProviderContainer& container,
                                                                      storage::Store& store, storage::StoreBoot& boot,
                                                                      std::shared_ptr<secrets::SecretStore> secrets);

// Hands the browser sign-in's callback links ("/login-callback") from the
// app's link dispatcher to the waiting sign-in.
APP_EXPORT void takeOAuthCallbacks(providers::ProviderContainer& container);

// Where the device identity lives: the store's "device_info" box (opened on
// first use) and the preferences.
APP_EXPORT void configureDeviceIdentity(storage::StoreBoot& boot, std::shared_ptr<prefs::PrefsStore> prefs);

}  // namespace tarvano::accounts
