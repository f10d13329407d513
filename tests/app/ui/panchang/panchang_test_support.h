#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/places_auto_complete_widget.h"
#include "common_widgets/translate.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "features/panchang/panchang_convention_selector.h"
#include "features/panchang/panchang_details_rows.h"
#include "features/panchang/panchang_providers.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/place_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/panchang/panchang_details.h"
#include "ui/panchang/panchang_page.h"

namespace tarvano::panchang::test {

inline void loadTranslations() {
  static bool loaded = false;
  if (loaded) return;
  localization::TranslationsManager::shared().loadAllTranslations(
      localization::FolderAssetReader(tarvano::test::assetsDir()));
  loaded = true;
}

template <class T>
std::vector<T*> widgetsOf(const QWidget* root) {
  std::vector<T*> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
  }
  return found;
}

inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A city list of places on both sides of the date line and in the Arctic.
class PanchangPlaces {
 public:
  PanchangPlaces() {
    const QString geo = dir_.path() + QStringLiteral("/assets/geonames/");
    QDir(dir_.path()).mkpath(QStringLiteral("assets/geonames"));
    const QString fixtures = QString::fromStdString(tarvano::test::sourceDir()) + "/tests/fixtures/geonames/";
    for (const char* name : {"city_aliases.json", "place-town.json", "countries.txt"}) {
      QFile::copy(fixtures + name, geo + name);
    }
    QFile cities(geo + QStringLiteral("cities.json"));
    cities.open(QIODevice::WriteOnly);
    cities.write(R"({"format":1,
 "tz":["Asia/Kolkata","Asia/Kathmandu","Asia/Tokyo","Arctic/Longyearbyen"],
 "cc":["IN","NP","JP","SJ"],
 "st":["16",""],
 "rows":[
  [1259229,"Pune",18.51957,73.85535,0,0,0,2935744],
  [1283240,"Kathmandu",27.70169,85.3206,1,1,1,1442271],
  [1850147,"Tokyo",35.6895,139.69171,2,2,1,8336599],
  [2729907,"Longyearbyen",78.2186,15.64007,3,3,1,2060]
 ]})");
  }
  QString root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// A window over a container whose clock stands at 2 March 2026, 09:41 UTC,
// whose city list is the one above and whose convention box is in memory.
class PanchangUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadTranslations();
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    static const bool fonts = (styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder()), true);
    (void)fonts;
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp");
    container = makeContainer();
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* l = new QVBoxLayout(window.get());
    l->setContentsMargins(0, 0, 0, 0);
  }

  void TearDown() override {
    window.reset();
    settle();
    container.reset();
  }

  std::unique_ptr<providers::ProviderContainer> makeContainer() {
    auto c = std::make_unique<providers::ProviderContainer>();
    c->overrideWith(kundali::clockProvider, providers::Provider<std::shared_ptr<const Clock>>(
                                                "clockProvider", [this](providers::Ref&) { return clock; }));
    c->overrideWith(places::placeAssetsRootProvider,
                    providers::Provider<QString>("placeAssetsRootProvider",
                                                 [this](providers::Ref&) { return placeFiles.root(); }));
    c->overrideWith(panchangPrefsBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                  "panchangPrefsBoxProvider", [this](providers::Ref&) { return prefsBox; }));
    c->overrideWith(panchangNotificationRefreshProvider,
                    providers::Provider<std::function<void()>>("panchangNotificationRefreshProvider", [this](providers::Ref&) {
                      return std::function<void()>([this] { ++refreshes; });
                    }));
    return c;
  }

  PanchangPage* showPage(PanchangPage::Layout layout = PanchangPage::Layout::desktop) {
    if (layout == PanchangPage::Layout::phone) window->resize(400, 800);
    PanchangPageHooks hooks;
    hooks.go = [this](const QString& path) { went.push_back(path); };
    // The desktop shell loads the country list when it starts.
    if (layout == PanchangPage::Layout::desktop) {
      container->notifier(places::countryProvider).getAllCountryData();
      EXPECT_TRUE(QTest::qWaitFor([this] { return !container->read(places::countryProvider).empty(); }, 5000));
    }
    page = new PanchangPage(*container, hooks, layout, window.get());
    window->layout()->addWidget(page);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    settle();
    waitForCities();
    return page;
  }

  void waitForCities() {
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          auto& cities = container->notifier(places::cityDataProvider);
          const repos::CityList& list = container->read(places::cityDataProvider);
          return !cities.isLoading() && list && !list->empty();
        },
        20000));
  }

  static void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
  }

  // The place typed and submitted with Enter (the best match is taken).
  void choosePlace(const QString& name) {
    QLineEdit* edit = page->placeField()->field()->lineEdit();
    retype(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
  }

  models::KundaliModelPtr shownChart() const { return container->read(panchangDetailsProvider); }

  // Presses the button and waits for a chart other than `before`.
  bool pressAndWaitForChart(const models::KundaliModelPtr& before) {
    QTest::mouseClick(page->getPanchangButton(), Qt::LeftButton);
    return QTest::qWaitFor([&] { return shownChart() && shownChart() != before && !page->isComputing(); }, 20000);
  }

  bool waitForExtras() {
    return QTest::qWaitFor(
        [this] {
          settle();
          auto* details = page->details();
          if (!details) return false;
          auto sections = widgetsOf<PanchangExtrasSections>(details);
          return !sections.empty() && !sections.front()->isLoading();
        },
        20000);
  }

  // The label and value texts of a card, in order.
  static std::vector<std::pair<QString, QString>> cardRows(const QWidget* card) {
    std::vector<std::pair<QString, QString>> rows;
    const auto labels = card->findChildren<QLabel*>(QStringLiteral("userDetailLabel"));
    const auto values = card->findChildren<QLabel*>(QStringLiteral("userDetailValue"));
    for (int i = 0; i < labels.size() && i < values.size(); ++i) rows.emplace_back(labels[i]->text(), values[i]->text());
    return rows;
  }

  QWidget* card(const char* name) const {
    return page->details() ? page->details()->findChild<QWidget*>(QString::fromUtf8(name)) : nullptr;
  }

  // The rows the engine makes for the chart, with the page's translation.
  std::vector<std::pair<QString, QString>> expectedRows(const std::vector<PanchangDetailRow>& rows) const {
    std::vector<std::pair<QString, QString>> out;
    for (const PanchangDetailRow& r : rows) {
      out.emplace_back(widgets::translated(QString::fromStdString(r.label), page),
                       QString::fromStdString(r.value));
    }
    return out;
  }
  utils::TranslateFn translate() const {
    return [this](const std::string& key) {
      return widgets::translated(QString::fromStdString(key), page).toStdString();
    };
  }

  // The shown band sections: title -> "label|times" rows.
  std::map<QString, std::vector<QString>> shownBands() const {
    std::map<QString, std::vector<QString>> out;
    for (auto* section : widgetsOf<CollapsibleSection>(page->details())) {
      std::vector<QString>& rows = out[section->title()];
      for (QWidget* row : section->findChildren<QWidget*>(QStringLiteral("bandRow"))) {
        rows.push_back(row->findChild<QLabel*>(QStringLiteral("bandLabel"))->text() + "|" +
                       row->findChild<QLabel*>(QStringLiteral("bandTimes"))->text());
      }
    }
    return out;
  }

  // The extras straight from the engine for the same day and place.
  std::optional<PanchangExtras> engineExtras(int y, int m, int d, double lat, double lon, const std::string& zone) {
    ephemeris::SwissEphemeris eph;
    const MuhurtaPanchangEngine engine(eph);
    return panchangExtrasFor(engine, DateTime::utc(y, m, d), lat, lon, zone);
  }

  void saveShot(const QString& name) const {
    const QByteArray folder = qgetenv("PANCHANG_SHOTS");
    if (folder.isEmpty()) return;
    window->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
  }

  PanchangPlaces placeFiles;
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 41, 37));
  std::shared_ptr<storage::Box> prefsBox = storage::makeMemoryBox("panchang_prefs");
  int refreshes = 0;
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  PanchangPage* page = nullptr;
  std::vector<QString> went;
};

}  // namespace tarvano::panchang::test
