#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "observability/app_logger.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_fonts.h"
#include "time/clock.h"

// What the benchmarks of App screens and documents share: the app's assets,
// fonts and translations from the build tree, a real chart and a fixed clock.
namespace tarvano::bench {

// Assets, fonts, translations and ephemeris files as the app loads them; no
// log output.
inline void setUpApp() {
  const std::string assets = std::filesystem::path(ephemerisDir()).parent_path().string();
  AppAssets::setRoot(QString::fromStdString(assets));
  styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
  localization::TranslationsManager::shared().loadAllTranslations(localization::FolderAssetReader(assets));
  try {
    ephemeris::SwissEphemeris::setDataPath(ephemerisDir());
  } catch (const ephemeris::EphemerisError&) {
    // The real start-up ran in this process before: it reads its own copy
    // of the same files.
  }
  observability::AppLogger::setSinks({});
}

// The personal chart of the birth data, computed as the kundali page does.
inline models::KundaliModelPtr personalChart(const models::KundaliDetailModelPtr& birth, const DateTime& now) {
  ephemeris::SwissEphemeris swiss;
  FixedClock clock{now};
  chart::ChartStateHolders holders;
  chart::CreateKundaliProvider input;
  chart::AyanmasMode ayanamsa;
  chart::CreateKundliRepo repo{swiss, clock, holders, input, ayanamsa};
  input.updateKundaliDetailModel(birth);
  return repo.getPersonalKundali();
}

// The container's clock fixed at now.
inline void fixClock(providers::ProviderContainer& container, const DateTime& now) {
  auto fixed = std::make_shared<const FixedClock>(now);
  container.overrideWith(kundali::clockProvider,
                         providers::Provider<std::shared_ptr<const Clock>>(
                             "clockProvider", [fixed](providers::Ref&) -> std::shared_ptr<const Clock> { return fixed; }));
}

}  // namespace tarvano::bench
