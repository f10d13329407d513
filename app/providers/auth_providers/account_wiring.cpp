/*
 * Connects the accounts' providers to the device's real storage by overriding their in-memory
 * defaults. wireAccounts installs lookups that run when a provider is first read, so they find the
 * boxes opened by then, and it returns the secret store that the accounts share. The purge, the
 * box of pending clean-up steps and the navigation's signed-in flag are wired the same way. The
 * two other functions pass browser callback links to the repository and tell the device identity
 * where its box and preferences are.
 */
#include "providers/auth_providers/account_wiring.h"

#include <QDir>
#include <QFileInfo>

#include "core/links/link_dispatcher.h"
#include "core/network/backend_client.h"
#include "core/secrets/secret_store.h"
#include "repos/auth_repository.h"
#include "prefs/prefs_store.h"
#include "providers/auth_providers/account_cleanup.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "providers/route_inputs.h"
#include "storage/store.h"
#include "storage/store_boot.h"

namespace tarvano::accounts {

using providers::Provider;
using providers::ProviderContainer;
using providers::Ref;

std::shared_ptr<secrets::SessionSecretStore> wireAccounts(ProviderContainer& container, storage::Store& store,
                                                          storage::StoreBoot& boot,
                                                          std::shared_ptr<secrets::SecretStore> secrets) {
  using BoxPtr = std::shared_ptr<storage::Box>;
  // The closures below keep plain pointers to the boot and the store, so both must live as long as
  // the container and whatever it hands out. The box lookup runs at the provider's read; a box not
  // opened by then comes out as nullptr, which AuthNotifier::box() turns into an exception.
  storage::StoreBoot* bootPtr = &boot;
  storage::Store* storePtr = &store;
  const auto opened = [bootPtr](const char* name) -> BoxPtr {
    const auto& boxes = bootPtr->openedBoxes();
    const auto it = boxes.find(name);
    return it == boxes.end() ? nullptr : it->second;
  };
  container.overrideWith(astrologyUserBoxProvider,
                         Provider<BoxPtr>("astrologyUserBoxProvider", [opened](Ref&) { return opened(kAstrologyUserBox); }));
  container.overrideWith(userBoxProvider, Provider<BoxPtr>("userBoxProvider", [opened](Ref&) { return opened(kUserBox); }));
  auto sessionStore = std::make_shared<secrets::SessionSecretStore>(std::move(secrets));
  container.overrideWith(secretStoreProvider, Provider<std::shared_ptr<secrets::SessionSecretStore>>(
                                                  "secretStoreProvider", [sessionStore](Ref&) { return sessionStore; }));
  container.overrideWith(purgeTargetsProvider, Provider<PurgeTargets>("purgeTargetsProvider", [bootPtr, storePtr](Ref&) {
                           PurgeTargets targets;
                           targets.openedBox = [bootPtr](const std::string& name) -> BoxPtr {
                             const auto& boxes = bootPtr->openedBoxes();
                             const auto it = boxes.find(name);
                             return it == boxes.end() ? nullptr : it->second;
                           };
                           // Asks the store itself, besides the boot's list, and only for a box
                           // that is already open; a closed one gives nullptr and is not opened
                           // just to be purged.
                           targets.storeBox = [storePtr](const std::string& name) -> BoxPtr {
                             return storePtr->isBoxOpen(name) ? storePtr->box(name) : nullptr;
                           };
                           targets.deleteFromDisk = [storePtr](const std::string& name) {
                             storePtr->deleteBoxFromDisk(name);
                           };
                           return targets;
                         }));
  // What a sign-out could not clear waits in a box of the device (opened
  // at the first need), so the next start finds it.
  container.overrideWith(pendingCleanupBoxProvider, Provider<BoxPtr>("pendingCleanupBoxProvider", [bootPtr](Ref&) {
                           const auto& boxes = bootPtr->openedBoxes();
                           const auto it = boxes.find(kPendingCleanupBox);
                           if (it != boxes.end()) return it->second;
                           return bootPtr->openStoreBox(storage::BoxKind::any(), kPendingCleanupBox);
                         }));
  // Looked up once, here, because reading pendingCleanupBoxProvider can open the box. Asked after
  // that, the file's presence would no longer tell whether an earlier run had left steps behind.
  const bool pendingOnDisk =
      QFileInfo::exists(QDir(QString::fromStdString(store.folder()))
                            .filePath(QString::fromStdString(storage::Store::normalizeBoxName(kPendingCleanupBox)) +
                                      QStringLiteral(".hive")));
  container.overrideWith(pendingCleanupOnDiskProvider,
                         Provider<bool>("pendingCleanupOnDiskProvider", [pendingOnDisk](Ref&) { return pendingOnDisk; }));
  container.overrideWith(routing::signedInProvider, Provider<bool>("signedInProvider", [](Ref& ref) {
                           return ref.watch(isLoggedInProvider);
                         }));
  return sessionStore;
}

void takeOAuthCallbacks(ProviderContainer& container) {
  const std::shared_ptr<links::LinkDispatcher> dispatcher = container.read(links::linkDispatcherProvider);
  ProviderContainer* c = &container;
  // The handler keeps a plain pointer to the container, which must therefore outlive the
  // dispatcher's use of it. The repository is read anew for each link; when completeOAuth returns
  // false, the link is rejected with a message instead of being dropped silently.
  dispatcher->addHandler(QStringLiteral("/login-callback"), [c](const QUrl& link) {
    if (c->read(authRepositoryProvider)->completeOAuth(link)) return links::LinkOutcome::accepted();
    return links::LinkOutcome::rejected(QStringLiteral("No sign-in is waiting for this link."));
  });
}

void configureDeviceIdentity(storage::StoreBoot& boot, std::shared_ptr<prefs::PrefsStore> prefs) {
  storage::StoreBoot* bootPtr = &boot;
  // The second closure shares ownership of the preferences, so the plain pointer it returns stays
  // valid while this configuration is in place. The boot is held by plain pointer and must outlive
  // it.
  DeviceInfoHelper::configure(
      [bootPtr]() -> std::shared_ptr<storage::Box> {
        const auto& boxes = bootPtr->openedBoxes();
        const auto it = boxes.find(std::string(kDeviceInfoBox));
        if (it != boxes.end()) return it->second;
        return bootPtr->openStoreBox(storage::BoxKind::any(), std::string(kDeviceInfoBox));
      },
      [prefs]() { return prefs.get(); });
}

}  // namespace tarvano::accounts
