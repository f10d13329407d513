#pragma once

// The assets a PDF build reads in tests: the app's asset folder, its fonts
// and every language's texts, loaded once per test process.

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "core/state/provider_container.h"
#include "extensions/app_assets.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "time/clock.h"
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

// A container for PDF builds: its "[CreateReport]" lines go to `log`, its
// clock stands at 2026-03-02 09:41:37 UTC.
inline void recordPdfBuilds(providers::ProviderContainer& ref, std::vector<std::string>& log) {
  ref.overrideWith(pdfDevLogProvider, providers::Provider<PdfDevLog>("pdfDevLogProvider", [&log](providers::Ref&) {
                     return PdfDevLog([&log](const std::string& l) { log.push_back(l); });
                   }));
  ref.overrideWith(kundali::clockProvider,
                   providers::Provider<std::shared_ptr<const Clock>>("clockProvider", [](providers::Ref&) {
                     return std::shared_ptr<const Clock>(
                         std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 41, 37)));
                   }));
}

}  // namespace tarvano::pdf::test_support
