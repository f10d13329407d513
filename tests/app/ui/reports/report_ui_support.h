#pragma once

// What the report screen tests share: the translations loaded once, the
// light theme, and a few turns of the event loop.

#include <QCoreApplication>
#include <QEvent>

#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "styles/styles.h"

namespace tarvano::reports::test {

inline void prepareReportScreens() {
  static const bool loaded = [] {
    localization::TranslationsManager::shared().loadAllTranslations(
        localization::FolderAssetReader(tarvano::test::assetsDir()));
    return true;
  }();
  (void)loaded;
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

// Runs posted events (zero timers, deferred deletes) a few times.
inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace tarvano::reports::test
