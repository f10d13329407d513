#pragma once

#include "models/city_data.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include "ephemeris/swiss_ephemeris.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "core/state/provider_container.h"
#include "routing/page_transition.h"
#include "failing_box.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "styles/styles.h"
#include "time/date_time.h"

namespace tarvano::settings::test {

// A birth place in another zone than the test computer's.
inline const models::CityData& newYork() {
  static const models::CityData city("New York City", 40.71427, 5128581, -74.00597, "America/New_York", "US");
  return city;
}

inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline bool waitUntil(const std::function<bool()>& condition, int limitMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// The widgets of a class under root (dynamic_cast: most screen classes have
// no meta object of their own, so findChildren would not tell them apart).
template <class T>
std::vector<T*> widgetsOf(const QObject* root) {
  std::vector<T*> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
  }
  return found;
}

template <class T>
T* firstOf(const QObject* root) {
  const std::vector<T*> all = widgetsOf<T>(root);
  return all.empty() ? nullptr : all.front();
}

inline void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  settle();
}

using tarvano::test::FailingBox;

class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    routing::PageTransition::setEnabled(false);
    static bool loaded = false;
    if (!loaded) {
      localization::TranslationsManager::shared().loadAllTranslations(
          localization::FolderAssetReader(tarvano::test::assetsDir()));
      loaded = true;
    }
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp");
    container = std::make_unique<providers::ProviderContainer>();
  }
  void TearDown() override {
    window.reset();
    settle();
    container.reset();
    DateTime::setDeviceZone("UTC");
    routing::PageTransition::setEnabled(true);
  }
  // Shows the page in a window of the size.
  template <class W>
  W* show(W* page, int width = 1280, int height = 800) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    page->setParent(window.get());
    page->setGeometry(0, 0, width, height);
    page->show();
    window->show();
    settle();
    return page;
  }

  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
};

}  // namespace tarvano::settings::test
