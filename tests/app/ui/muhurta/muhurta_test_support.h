/*
 * Gives the muhurta UI tests a window, a provider container and helpers for reading widgets by
 * object name. The fixture replaces the clock and the one-shot timer, so time moves when a test
 * sets the clock and a timer runs when a test fires it from the stored list. Tests pass widgets to
 * show(), which hands them to the window, then use settle() or waitUntil() before looking at them.
 * The window has to be destroyed before the container its widgets read from.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "features/muhurta/muhurta_presentation.h"
#include "features/muhurta/muhurta_repository.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "common_widgets/muhurta_widgets.h"
#include "common_widgets/common_app_bar.h"

namespace tarvano::muhurta::test {

// isHidden() reports a label's own flag, so a label inside a hidden parent is still included.
inline QString joined(const QWidget* root) {
  QStringList texts;
  for (QLabel* l : root->findChildren<QLabel*>()) {
    if (!l->isHidden()) texts << l->text();
  }
  return texts.join(QLatin1Char('|'));
}

inline QStringList labelTexts(const QWidget* root, const QString& name) {
  QStringList texts;
  for (QLabel* l : root->findChildren<QLabel*>(name)) {
    if (!l->isHidden()) texts << l->text();
  }
  return texts;
}

// Matches by object name first, then drops widgets of another type, so a name shared between
// classes is no problem.
template <class T>
std::vector<T*> shown(const QWidget* root, const QString& name) {
  std::vector<T*> found;
  for (QWidget* w : root->findChildren<QWidget*>(name)) {
    if (auto* t = dynamic_cast<T*>(w); t && !w->isHidden()) found.push_back(t);
  }
  return found;
}

// Handling one event can post others, hence several rounds. processEvents() does not carry out
// deleteLater() on its own here, so the deferred deletes are sent explicitly.
inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Runs the event loop until the test holds or 60 s have passed.
inline bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the first wait, so one that already holds costs no time. On
  // time-out the result is false, and callers have to assert on it.
  while (!done()) {
    if (t.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Lets the widgets react to the change that ended the wait.
  settle();
  return true;
}

// A shown window over a container whose clock stands still at 14 Dec 2026
// 09:30 in Kolkata and whose ephemeris reads the installed data files.
class MuhurtaUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Translations and fonts belong to the whole process, so the static loads them for the first
    // test and later ones reuse them.
    static const bool once = [] {
      localization::TranslationsManager::shared().loadAllTranslations(
          localization::FolderAssetReader(tarvano::test::assetsDir()));
      styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
      return true;
    }();
    (void)once;
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    // The device zone is shared by the whole process, so it is kept here and put back in TearDown.
    zoneBefore = DateTime::deviceZoneName();
    DateTime::setDeviceZone("Asia/Kolkata");
    ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp");
    clock = std::make_shared<FixedClock>(DateTime(2026, 12, 14, 9, 30));
    container = std::make_unique<providers::ProviderContainer>();
    // The provider hands out the fixture's own clock object, so clock->set() in a test is seen by
    // everything that reads the provider.
    container->overrideWith(kundali::clockProvider,
                            providers::Provider<std::shared_ptr<const Clock>>(
                                "clockProvider", [this](providers::Ref&) -> std::shared_ptr<const Clock> { return clock; }));
    container->overrideWith(providers::oneShotTimerProvider, providers::Provider<providers::OneShotTimer>("oneShotTimerProvider", [this](providers::Ref&) -> providers::OneShotTimer {
      // Nothing is started: the delay and callback are stored for the test to inspect and fire.
      return [this](QObject*, std::chrono::milliseconds delay, std::function<void()> callback) {
        timers.push_back({delay, std::move(callback)});
      };
    }));
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* l = new QVBoxLayout(window.get());
    // Without margins a page is as wide as the window, so resizing to 400 tests a 400-wide page.
    l->setContentsMargins(0, 0, 0, 0);
  }

  void TearDown() override {
    // The window goes first because its widgets refer to the container. The settle() after it
    // finishes pending deletes while the container still exists.
    window.reset();
    settle();
    container.reset();
    settle();
    DateTime::setDeviceZone(zoneBefore);
  }

  // The pooja catalogue once its worker has read it.
  const providers::AsyncValue<AuspiciousPoojaCatalog>& loadedCatalogue() {
    EXPECT_TRUE(waitUntil([&] { return !container->read(auspiciousPoojaCatalogProvider).isLoading(); }));
    return container->read(auspiciousPoojaCatalogProvider);
  }

  template <class W>
  W* show(W* widget) {
    window->layout()->addWidget(widget);
    window->show();
    settle();
    return widget;
  }

  // The scanner's own days for a range, to hold the screens against.
  std::vector<MuhurtaDay> engineDays(MuhurtaEventType event, const DateTime& from, const DateTime& to,
                                     std::size_t count) {
    MuhurtaRepository& repository = *container->read(muhurtaRepositoryProvider);
    MuhurtaDaySequence seq = repository.scanner().scanRangeFast(panchang::LunarConvention::amanta, event, from, to);
    std::vector<MuhurtaDay> days;
    // Days are pulled from the sequence one at a time, so the scan goes no further than needed.
    // The result is shorter than count when the range runs out.
    while (days.size() < count) {
      std::optional<MuhurtaDay> d = seq.next();
      if (!d) break;
      days.push_back(std::move(*d));
    }
    return days;
  }

  // Into the test's own sandbox, never the source tree.
  static QString screenshotFolder() { return QString::fromStdString(tarvano::test::sandboxDir()) + "/screens"; }
  void screenshot(QWidget* w, const QString& name) {
    settle();
    QDir().mkpath(screenshotFolder());
    EXPECT_TRUE(w->grab().save(screenshotFolder() + "/" + name + ".png")) << name.toStdString();
  }

  struct PendingTimer {
    std::chrono::milliseconds delay;
    std::function<void()> fire;
  };

  std::string zoneBefore;
  std::shared_ptr<FixedClock> clock;
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  // In order of arming, so back() is the timer set last.
  std::vector<PendingTimer> timers;
};

}  // namespace tarvano::muhurta::test
