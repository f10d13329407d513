/*
 * Gives the shell tests a fixture with a fresh provider container per test, and helpers to run
 * pending events, name placeholder pages and save pictures. The router's user, link-session and
 * sign-in inputs are overridden to watch state providers owned by the fixture, so a test steers
 * routing by setting those. Widgets refer to the container, which is why the window has to go
 * before it. Translations, style and the page transition switch are shared by the whole process.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "routing/page_transition.h"
#include "providers/route_inputs.h"
#include "routing/route_pages.h"
#include "routing/router_view.h"
#include "sandbox.h"
#include "styles/styles.h"

namespace tarvano::routing::test {

// The page name a placeholder stands for; empty for any other widget.
inline QString pageName(const QWidget* page) {
  // The cast of a null page gives null too, so a missing page also yields an empty name.
  auto* placeholder = dynamic_cast<const PlaceholderPage*>(page);
  return placeholder ? placeholder->pageName() : QString();
}

inline void loadEnglish() {
  // One flag serves the whole test program, so the files are read for the first test only. It is
  // set after the load, so a load that throws is tried again.
  static bool loaded = false;
  if (loaded) return;
  localization::TranslationsManager::shared().loadAllTranslations(
      localization::FolderAssetReader(tarvano::test::assetsDir()));
  loaded = true;
}

// Runs posted events (zero timers, deferred deletes) a few times.
inline void settle() {
  // Handling one event can post another, hence several passes. Nothing here waits, so a timer with
  // a real delay may still be pending afterwards.
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    // Deferred deletes posted outside a running event loop are not delivered by processEvents(),
    // so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A container with settable profile, link-session and sign-in inputs.
class ShellFixture : public ::testing::Test {
 protected:
  using UserState = providers::AsyncValue<RouteUser>;

  void SetUp() override {
    PageTransition::setEnabled(false);
    loadEnglish();
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    container = std::make_unique<providers::ProviderContainer>();
    // The override watches the fixture's provider instead of copying its value, so a later
    // setUser() reaches whatever watches routeUserProvider.
    container->overrideWith(
        routeUserProvider,
        providers::Provider<UserState>("routeUserProvider", [this](providers::Ref& r) { return r.watch(user); }));
    container->overrideWith(
        linkSessionActiveProvider,
        providers::Provider<bool>("linkSessionActiveProvider", [this](providers::Ref& r) { return r.watch(link); }));
    container->overrideWith(signedInProvider, providers::Provider<bool>("signedInProvider", [this](providers::Ref& r) {
                              return r.watch(signedIn);
                            }));
  }
  void TearDown() override {
    // The widgets hold a reference to the container, so they and their deferred deletes must be
    // finished before it is reset.
    window.reset();
    settle();
    container.reset();
    PageTransition::setEnabled(true);
  }

  AppRouter& router() { return *container->read(appRouterProvider); }

  // A top-level window of the size with the router's content in it.
  RouterView* showRouter(int width, int height) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto* view = new RouterView(*container, container->read(appRouterProvider), window.get());
    view->setGeometry(0, 0, width, height);
    window->show();
    settle();
    return view;
  }

  // An empty optional still produces loaded data, with the completed flag unknown; that differs
  // from the loading state a test starts in.
  void setUser(std::optional<bool> completed) {
    container->notifier(user).setState(UserState::data(RouteUser{completed}));
  }

  providers::StateProvider<UserState> user{"testUser", [](providers::Ref&) { return UserState::loading(); }};
  providers::StateProvider<bool> link{"testLink", [](providers::Ref&) { return false; }};
  providers::StateProvider<bool> signedIn{"testSignedIn", [](providers::Ref&) { return false; }};
  // Declared after the providers and before the window, so that destruction without TearDown's
  // help also runs window, container, providers.
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
};

// Where the screenshots go: the test's temporary folder and, when set,
// TARVANO_GALLERY_DIR.
inline void saveShot(const QImage& image, const QString& name) {
  const QString folder = QString::fromStdString(tarvano::test::sandboxDir()) + "/shots";
  QDir().mkpath(folder);
  EXPECT_TRUE(image.save(folder + "/" + name)) << name.toStdString();
  const QString extra = qEnvironmentVariable("TARVANO_GALLERY_DIR");
  if (!extra.isEmpty()) {
    QDir().mkpath(extra);
    EXPECT_TRUE(image.save(extra + "/" + name)) << name.toStdString();
  }
}

}  // namespace tarvano::routing::test
