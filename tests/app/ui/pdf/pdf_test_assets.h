#pragma once

// The assets a PDF build reads in tests: the app's asset folder, its fonts
// and every language's texts, loaded once per test process.

#include <QString>

#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "styles/app_fonts.h"

namespace tarvano::pdf::test_support {

inline void setUpPdfAssets() {
  static const bool done = [] {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    return true;
  }();
  (void)done;
}

}  // namespace tarvano::pdf::test_support
