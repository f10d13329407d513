// A section switch on the chart details page, as a user makes it: the
// section's view built for a real chart, laid out at the desktop width and
// painted once. One benchmark per section. Needs the App library (built
// with the benchmarks when the tree builds App) and runs off screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
#include "providers/provider_container.h"
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "ui/kundali_details/section_views.h"

namespace {

using namespace tarvano;
using kundali::KundaliDetailsType;

const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 41, 37);

struct Page {
  Page() {
    const std::string assets = std::filesystem::path(bench::ephemerisDir()).parent_path().string();
    AppAssets::setRoot(QString::fromStdString(assets));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::TranslationsManager::shared().loadAllTranslations(localization::FolderAssetReader(assets));
    ephemeris::SwissEphemeris::setDataPath(bench::ephemerisDir());
    observability::AppLogger::setSinks({});

    ephemeris::SwissEphemeris swiss;
    FixedClock clock{kNow};
    chart::ChartStateHolders holders;
    chart::CreateKundaliProvider input;
    chart::AyanmasMode ayanamsa;
    chart::CreateKundliRepo repo{swiss, clock, holders, input, ayanamsa};
    input.updateKundaliDetailModel(bench::birthData(4.5));
    chart = repo.getPersonalKundali();

    auto fixed = std::make_shared<const FixedClock>(kNow);
    container.overrideWith(kundali::clockProvider,
                           providers::Provider<std::shared_ptr<const Clock>>(
                               "clockProvider",
                               [fixed](providers::Ref&) -> std::shared_ptr<const Clock> { return fixed; }));
    container.notifier(kundali::personalKundaliProvider).setState(chart);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    new QVBoxLayout(&window);
    window.resize(1160, 900);
    window.show();
  }

  // Builds, lays out and paints the section, then drops it.
  void show(KundaliDetailsType section) {
    kundali_details::SectionInputs inputs{container, chart, nullptr, nullptr, false};
    QWidget* view = kundali_details::buildSectionView(kundali::KundaliType::personal, section, inputs, &window);
    window.layout()->addWidget(view);
    QApplication::processEvents();
    const int height = view->hasHeightForWidth() ? view->heightForWidth(1160) : view->sizeHint().height();
    view->resize(1160, std::max(900, height));
    QImage image(1160, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    view->render(&painter);
    painter.end();
    delete view;
  }

  models::KundaliModelPtr chart;
  providers::ProviderContainer container;
  QWidget window;
};

Page& page() {
  static Page* p = new Page;
  return *p;
}

void BM_SectionSwitch(benchmark::State& state, KundaliDetailsType section) {
  Page& p = page();
  p.show(section);  // the first build of a section warms its caches
  for (auto _ : state) p.show(section);
}

const std::pair<const char*, KundaliDetailsType> kSections[] = {
    {"basic", KundaliDetailsType::basic},
    {"general", KundaliDetailsType::general},
    {"navamsa", KundaliDetailsType::navamansh},
    {"natalChart", KundaliDetailsType::natalChart},
    {"numerology", KundaliDetailsType::numerology},
    {"luckyRemedies", KundaliDetailsType::luckyRemedies},
    {"yoga", KundaliDetailsType::yoga},
    {"kp", KundaliDetailsType::kp},
    {"kalsarpa", KundaliDetailsType::kalsarpa},
    {"dChart", KundaliDetailsType::dChart},
    {"sadeSathi", KundaliDetailsType::sadeSathi},
    {"mangalik", KundaliDetailsType::mangalik},
    {"sudarshanchakra", KundaliDetailsType::sudarshanchakra},
    {"shodashavarga", KundaliDetailsType::shodashavarga},
    {"vimshottari", KundaliDetailsType::vimshottarri},
    {"yoginiDasha", KundaliDetailsType::yoginiDasha},
    {"charDasha", KundaliDetailsType::charDasha},
    {"jaimini", KundaliDetailsType::jaimini},
    {"aspects", KundaliDetailsType::aspects},
    {"lalKitab", KundaliDetailsType::lalKitab},
    {"varshaphal", KundaliDetailsType::varshaphal},
    {"avakadaChakra", KundaliDetailsType::avakadaChakra},
    {"maitri", KundaliDetailsType::maitri},
    {"remedies", KundaliDetailsType::remedies},
};

const bool kRegistered = [] {
  for (const auto& [name, section] : kSections) {
    benchmark::RegisterBenchmark((std::string("BM_SectionSwitch/") + name).c_str(), BM_SectionSwitch, section)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
