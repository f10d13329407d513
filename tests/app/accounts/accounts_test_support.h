/*
 * Lets account tests run the app's providers against a fake backend and in-memory storage.
 * Installation holds what persists, and each AppRun builds a fresh container whose overrides point
 * into it, so a restart is tested by making a second AppRun on the same Installation. Tests act
 * through auth() or repository(), wait with settled() or is(), and then look at the boxes, the
 * keychain or hookCalls. The Installation must outlive its runs, which keep a reference and raw
 * pointers to it.
 */
#pragma once

#include <QNetworkAccessManager>

#include <memory>
#include <string>
#include <vector>

#include "core/async/future_steps.h"
#include "core/network/backend_client.h"
#include "core/network/resilient_http.h"
#include "core/secrets/secret_store.h"
#include "fake_backend.h"
#include "keychain_like_store.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "repos/auth_repository.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"

namespace tarvano::accounts::test {

// Builds a new registry on each call, so the two boxes of an Installation do not share one.
inline std::shared_ptr<const storage::TypeRegistry> userRegistry() {
  auto registry = std::make_shared<storage::TypeRegistry>();
  registry->registerAdapter(models::userRecordAdapter(8));
  registry->registerAdapter(models::userRecordAdapter(5));
  return registry;
}

// What outlives one container: the backend, the boxes and the secret
// store, so a second container is the app started again.
struct Installation {
  Installation() { http.setRequestDeadlineMs(kDeadlineMs); }
  // Requests the fake backend leaves unanswered end this soon.
  static constexpr int kDeadlineMs = 1500;

  // Members are destroyed in reverse order, so `http`, declared after the backend, goes before the
  // server it talks to.
  FakeBackend backend;
  network::ResilientNetworkAccessManager http{false};
  // Shared pointers: the providers of each run hand out these same boxes, so what one run writes
  // the next one finds.
  std::shared_ptr<storage::Box> userBox = storage::makeMemoryBox("astrologyUserBox", storage::BoxKind::any(), userRegistry());
  std::shared_ptr<storage::Box> localProfileBox = storage::makeMemoryBox("user_box", storage::BoxKind::any(), userRegistry());
  std::shared_ptr<tarvano::test::KeychainLikeSecretStore> keychain = std::make_shared<tarvano::test::KeychainLikeSecretStore>();
  // Hook names in the order they were called. The list is not cleared between runs, so a second
  // AppRun appends to the entries of the first.
  std::vector<std::string> hookCalls;
};

// One run of the app against the installation (or against another backend
// address: "" for a build without one).
struct AppRun {
  // Leaving out backendUrl and passing "" differ: nullopt falls back to the fake backend's
  // address, while an empty string is kept as the address.
  explicit AppRun(Installation& installation, std::optional<QString> backendUrl = std::nullopt) : inst(installation) {
    client = std::make_unique<network::BackendClient>(
        network::BackendSettings{backendUrl.value_or(inst.backend.url()), "anon"}, &inst.http);
    // The provider lambdas capture copies of pointers rather than `this`, so they depend on the
    // objects pointed to and not on the AppRun's own address.
    network::BackendClient* c = client.get();
    using providers::Provider;
    using providers::Ref;
    container.overrideWith(backendClientProvider, Provider<network::BackendClient*>("b", [c](Ref&) { return c; }));
    // The account calls share the installation's client and its short
    // deadline.
    QNetworkAccessManager* http = &inst.http;
    // Built inside the provider from the captured client and network manager, whereas the client,
    // the secret store and the boxes exist beforehand and are merely handed out.
    container.overrideWith(authRepositoryProvider, Provider<std::shared_ptr<AuthRepository>>("r", [c, http](Ref&) {
                             return std::make_shared<AuthRepository>(c, http);
                           }));
    // A new session store for each run over the shared keychain: state held just in the session
    // object ends with the run, and what reached the keychain is there for the next.
    auto store = std::make_shared<secrets::SessionSecretStore>(inst.keychain);
    secretStore = store;
    container.overrideWith(secretStoreProvider,
                           Provider<std::shared_ptr<secrets::SessionSecretStore>>("s", [store](Ref&) { return store; }));
    auto box = inst.userBox;
    auto profileBox = inst.localProfileBox;
    container.overrideWith(astrologyUserBoxProvider, Provider<std::shared_ptr<storage::Box>>("a", [box](Ref&) { return box; }));
    container.overrideWith(userBoxProvider, Provider<std::shared_ptr<storage::Box>>("u", [profileBox](Ref&) { return profileBox; }));
    auto* calls = &inst.hookCalls;
    container.overrideWith(accountHooksProvider, Provider<AccountHooks>("h", [calls](Ref&) {
                             // The hooks do no cart or diary work; each notes its name, so a test
                             // can check which ones ran and in what order. They write to the
                             // Installation's list through a raw pointer.
                             AccountHooks hooks;
                             hooks.clearCart = [calls](providers::ProviderContainer&) { calls->push_back("clearCart"); };
                             hooks.syncLocalCartWithRemote = [calls](providers::ProviderContainer&) {
                               calls->push_back("syncCart");
                               return async::done();
                             };
                             hooks.fetchCartItems = [calls](providers::ProviderContainer&) {
                               calls->push_back("fetchCart");
                               return async::done();
                             };
                             hooks.clearPoojaDiaryLocalData = [calls](providers::ProviderContainer&) {
                               calls->push_back("clearDiary");
                               return async::done();
                             };
                             hooks.invalidatePurgedHolders = [calls](providers::ProviderContainer&) {
                               calls->push_back("invalidate");
                             };
                             return hooks;
                           }));
  }

  AuthNotifier& auth() { return container.notifier(authProvider); }
  const AuthValue& state() { return container.read(authProvider); }
  // The state once nothing runs any more.
  AuthValue settled() {
    waitUntil([&] { return !state().isLoading(); });
    return state();
  }
  bool is(AuthState expected) {
    // Takes one settled copy and tests that, so all three conditions judge the same state. An
    // error fails whatever value it may still carry, and a missing value fails before it is
    // dereferenced.
    const AuthValue s = settled();
    return !s.isError() && s.valueOrNull() && *s.valueOrNull() == expected;
  }
  models::AstrologyUserPtr published() { return container.read(astrologyUserProvider); }
  AuthRepository& repository() { return *container.read(authRepositoryProvider); }

  Installation& inst;
  std::unique_ptr<network::BackendClient> client;
  // The same object the container's provider returns, kept here so a test can reach it directly.
  std::shared_ptr<secrets::SessionSecretStore> secretStore;
  // Declared last and so destroyed first, while the client and the secret store its providers
  // refer to still exist.
  providers::ProviderContainer container;
};

inline QString errorOf(const AuthValue& value) { return displayText(static_cast<const providers::AsyncValueBase&>(value).error()); }

// The failure's own text (what()), or "" for a success.
template <class T>
QString failureOf(QFuture<T> future) {
  // A future that does not finish is reported as text, so the test fails with a readable value
  // instead of blocking in waitForFinished().
  if (!finish(future)) return "still running";
  try {
    // The future is already finished here; the call is made because it rethrows an exception
    // stored in the future, which the handlers below turn into text.
    future.waitForFinished();
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  } catch (...) {
    return "unknown failure";
  }
  return {};
}

}  // namespace tarvano::accounts::test
