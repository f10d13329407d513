#include "details_fixture.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "models/kundali_detail_model.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "computed_chart.h"

namespace tarvano::test {

namespace {

// Born in Delhi on 5 January 1990 at the UTC hour and minute (the local
// time as the form shows it).
models::KundaliModelPtr delhiChartAt(int hour, int minute, const char* localTime) {
  models::KundaliDetailModelFields f;
  f.name = "Asha";
  f.dob = "05/01/1990";
  f.tob = localTime;
  f.city = "New Delhi";
  f.country = "India";
  f.year = 1990;
  f.month = 1;
  f.day = 5;
  f.hour = hour;
  f.minute = minute;
  f.time = hour + minute / 60.0;
  f.latitude = 28.6139;
  f.longitude = 77.2090;
  f.timezone = "Asia/Kolkata";
  f.isNorthHemisphere = true;
  return test::computeChart(f);
}

}  // namespace

models::KundaliModelPtr detailsChart() {
  static const models::KundaliModelPtr chart = delhiChartAt(4, 30, "10:00 AM");
  return chart;
}

models::KundaliModelPtr eveningDetailsChart() {
  static const models::KundaliModelPtr chart = delhiChartAt(13, 30, "07:00 PM");
  return chart;
}

models::KundaliModelPtr chartWithoutPlanets() {
  models::KundaliModelFields fields = *detailsChart();
  models::PlanetsList planets;
  if (!fields.ascendantPlanets->empty()) planets.push_back(fields.ascendantPlanets->front());
  fields.ascendantPlanets = std::make_shared<const models::PlanetsList>(planets);
  return models::KundaliModel::create(std::move(fields));
}

models::KundaliModelPtr chartWithBlankPlanets() {
  models::KundaliModelFields fields = *detailsChart();
  // Every planet list keeps its length, each record holds no field at all.
  for (models::PlanetsListPtr models::KundaliModelFields::*list :
       {&models::KundaliModelFields::ascendantPlanets, &models::KundaliModelFields::d9Planets,
        &models::KundaliModelFields::d10Planets, &models::KundaliModelFields::d2Planets,
        &models::KundaliModelFields::d60Planets}) {
    if (!(fields.*list)) continue;
    models::PlanetsList blank;
    for (std::size_t i = 0; i < (fields.*list)->size(); ++i) blank.push_back(models::Planets::create({}));
    fields.*list = std::make_shared<const models::PlanetsList>(std::move(blank));
  }
  return models::KundaliModel::create(std::move(fields));
}

void prepareDetailsUi() {
  static const bool prepared = [] {
    AppAssets::setRoot(QString::fromStdString(assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    return true;
  }();
  (void)prepared;
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

void settle(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void saveScreen(QWidget* widget, const QString& name) {
  const char* dir = std::getenv("TARVANO_SCREENS_DIR");
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

}  // namespace tarvano::test
