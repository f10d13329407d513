#pragma once

// What the AI chat screen tests share: the app's assets, fonts, English
// texts and light theme, and a turn of the event loop.

#include <QCoreApplication>
#include <QEvent>

#include "computed_chart.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"

namespace tarvano::ai::test {

inline void prepareUi() {
  static const bool prepared = [] {
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::TranslationsManager::shared().loadAllTranslations(
        localization::FolderAssetReader(tarvano::test::assetsDir()));
    return true;
  }();
  (void)prepared;
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

// The chart of the AI screen tests: New Delhi, 5 January 1990, 10:00.
inline models::KundaliModelPtr delhiChart() {
  static const models::KundaliModelPtr c = [] {
    models::KundaliDetailModelFields birth = tarvano::test::delhiBirth();
    birth.dob = "05/01/1990";
    birth.tob = "10:00 AM";
    birth.city = "New Delhi";
    return tarvano::test::computeChart(birth);
  }();
  return c;
}

inline void settle() {
  for (int i = 0; i < 6; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace tarvano::ai::test
