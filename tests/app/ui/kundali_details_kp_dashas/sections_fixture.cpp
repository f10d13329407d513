/*
 * Builds the charts and the window that the section tests work with. Each sample chart is computed
 * at its first request and the same pointer is handed out afterwards, so the tests share one
 * model. After the assets are loaded, showIn builds a widget in an off-screen window and lets its
 * layout settle before returning; the widget can then go to saveScreen for a PNG.
 */
#include "sections_fixture.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdlib>

#include "later_steps_settle.h"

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
#include "time/clock.h"
#include "computed_chart.h"

namespace tarvano::test {

namespace {

models::KundaliModelPtr compute(models::KundaliDetailModelFields f) {
  return test::computeChart(f);
}

}  // namespace

models::KundaliModelPtr delhiChart() {
  static const models::KundaliModelPtr chart = [] {
    models::KundaliDetailModelFields f;
    f.name = "Asha";
    f.dob = "05/01/1990";
    f.year = 1990;
    f.month = 1;
    f.day = 5;
    // The clock fields are in UTC: 4:30 plus the zone's 5:30 gives 10:00 in Delhi, and time
    // repeats them as decimal hours, 4 + 30/60 = 4.5.
    f.hour = 4;
    f.minute = 30;
    f.time = 4.5;
    f.latitude = 28.6139;
    f.longitude = 77.2090;
    f.timezone = "Asia/Kolkata";
    return compute(f);
  }();
  return chart;
}

models::KundaliModelPtr mumbaiChart() {
  static const models::KundaliModelPtr chart = [] {
    models::KundaliDetailModelFields f;
    f.name = "Ravi";
    // dob holds the local date while the number fields hold the UTC one: 22:15 on the 20th plus
    // 5:30 is 03:45 on the 21st.
    f.dob = "21/06/1955";
    f.year = 1955;
    f.month = 6;
    f.day = 20;
    f.hour = 22;
    f.minute = 15;
    f.time = 22.25;
    f.latitude = 19.0760;
    f.longitude = 72.8777;
    f.timezone = "Asia/Kolkata";
    return compute(f);
  }();
  return chart;
}

models::KundaliModelPtr chartWithoutPlanets() {
  models::KundaliModelFields f = *delhiChart();
  // The list is empty, not null, so code that dereferences it still works. The copied Delhi cusps
  // have to go as well.
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>();
  f.kpCuspStarts = nullptr;
  f.bhavaMadhyas = nullptr;
  return models::KundaliModel::create(std::move(f));
}

void loadSectionAssets() {
  static const bool loaded = [] {
    AppAssets::setRoot(QString::fromStdString(assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    return true;
  }();
  (void)loaded;
}

QWidget* showIn(int width, int height, const std::function<QWidget*(QWidget* parent)>& make, QWidget** made) {
  auto* window = new QWidget;
  window->setAttribute(Qt::WA_DontShowOnScreen);
  window->resize(width, height);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(window);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll);
  QWidget* widget = make(window);
  // The scroll area takes the widget over, so deleting the returned window deletes the widget too.
  scroll->setWidget(widget);
  window->show();
  QApplication::processEvents();
  settleLaterSteps(window);
  if (made) *made = widget;
  return window;
}

// Uses heightForWidth at the present width when that is positive, otherwise the size hint. The
// widget keeps the new size.
void saveScreen(QWidget* widget, const QString& name) {
  const char* dir = std::getenv("TARVANO_SECTION_SCREENS_DIR");
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  // The whole content, not only what the window shows.
  widget->resize(widget->width(), widget->heightForWidth(widget->width()) > 0
                                      ? widget->heightForWidth(widget->width())
                                      : widget->sizeHint().height());
  QApplication::processEvents();
  widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

}  // namespace tarvano::test
