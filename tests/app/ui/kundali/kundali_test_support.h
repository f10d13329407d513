/*
 * Gives the kundali UI tests a common fixture and helpers that act on real widgets through mouse
 * and key events. SetUp() prepares the process-wide parts (translations, fonts, style, ephemeris
 * path), then a container with overridden providers and an empty window. showPage() puts a page in
 * that window, fillForm() and clickCreate() operate it, and the read helpers fetch the outcome
 * from the container or from the labels on screen. Hooks and the fake search write into fixture
 * members, which tests inspect or set. Widgets refer to the container, so they have to be gone
 * before it is.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart_state_holders.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/country_auto_complete_widget.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/places_auto_complete_widget.h"
#include "common_widgets/suggestion_popup.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "features/kundali/kundali_form_data.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/custom_place_provider.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/place_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "services/geocoding_service.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/kundali/kundali_page.h"
#include "features/kundali_form/kundali_form.h"
#include "ui/kundali/widgets/kundali_header.h"
#include "ui/kundali/widgets/language_selector.h"
#include "features/kundali_form/add_custom_place_dialog.h"

namespace tarvano::kundali::test {

inline void loadTranslations() {
  static bool loaded = false;
  if (loaded) return;
  localization::TranslationsManager::shared().loadAllTranslations(
      localization::FolderAssetReader(tarvano::test::assetsDir()));
  // Set only after loading returns, so an exception on the way leaves the next caller to try
  // again.
  loaded = true;
}

// The widgets of a kind under root (for classes without their own meta
// object, which findChildren cannot tell apart).
template <class T>
std::vector<T*> widgetsOf(const QWidget* root) {
  std::vector<T*> found;
  // findChildren walks all descendants but not root itself. The pointers found are borrowed and
  // last only as long as the widgets do.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
  }
  return found;
}
template <class T>
T* widgetOf(const QWidget* root) {
  const std::vector<T*> all = widgetsOf<T>(root);
  return all.empty() ? nullptr : all.front();
}

// Runs posted events (zero timers, deferred deletes) a few times.
inline void settle() {
  // Several rounds are needed because handling one event can post another, such as a zero timer
  // whose slot calls deleteLater().
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    // processEvents() alone does not carry out deferred deletes posted outside a running event
    // loop, so they are sent explicitly, for every receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The place files of the committed fixture under a temporary root.
class FixturePlaces {
 public:
  FixturePlaces() {
    QDir(dir_.path()).mkpath(QStringLiteral("assets/geonames"));
    for (const char* name : {"cities.json", "city_aliases.json", "place-town.json", "countries.txt"}) {
      QFile::copy(QString::fromStdString(tarvano::test::sourceDir()) + "/tests/fixtures/geonames/" + name,
                  dir_.path() + "/assets/geonames/" + name);
    }
  }
  // The folder above assets/geonames, without a trailing slash. It is removed with this object, so
  // the object must outlive whatever reads from it.
  QString root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// A shown window with the kundali page in it, over a container whose clock
// stands still, whose city list is the fixture's and whose online search is
// a fake that records its queries.
class KundaliUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadTranslations();
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    // A function-local static runs its initializer once per process, so the fonts are registered
    // for the first test only; the comma expression merely supplies a value to store.
    static const bool fonts = (styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder()), true);
    (void)fonts;
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp");
    container = std::make_unique<providers::ProviderContainer>();
    // The overrides go in before any page exists, so no page can read the providers they replace
    // first.
    container->overrideWith(clockProvider, providers::Provider<std::shared_ptr<const Clock>>(
                                               "clockProvider", [this](providers::Ref&) { return clock; }));
    container->overrideWith(places::placeAssetsRootProvider,
                            providers::Provider<QString>("placeAssetsRootProvider",
                                                         [this](providers::Ref&) { return placeFiles.root(); }));
    container->overrideWith(placeSearchFactoryProvider,
                            providers::Provider<PlaceSearchFactory>("placeSearchFactoryProvider", [this](providers::Ref&) {
                              return PlaceSearchFactory([this](QObject*) -> PlaceSearch {
                                return [this](const QString& query) {
                                  // Recorded before the outcome is chosen, so failed and held
                                  // searches are counted too. The flags and the answer are read at
                                  // each query, which lets a test change them while the page is
                                  // open.
                                  queries.push_back(query);
                                  using Hits = std::vector<places::PlaceSearchResult>;
                                  // Failure wins when both flags are set.
                                  if (searchFails) {
                                    return QtFuture::makeExceptionalFuture<Hits>(std::make_exception_ptr(services::PlaceSearchUnavailable()));
                                  }
                                  if (holdSearches) {
                                    auto promise = std::make_shared<QPromise<Hits>>();
                                    // Started but never finished here, so the future stays pending
                                    // until a test completes the promise through heldSearches.
                                    promise->start();
                                    heldSearches.push_back(promise);
                                    return promise->future();
                                  }
                                  // With searchAnswer left empty this is a successful search
                                  // without hits, not a failure.
                                  return QtFuture::makeReadyFuture(searchAnswer);
                                };
                              });
                            }));
    window = std::make_unique<QWidget>();
    window->resize(1366, 940);
    // showPage() and tests that build their own view add to this layout, so it must exist before
    // them.
    auto* l = new QVBoxLayout(window.get());
    l->setContentsMargins(0, 0, 0, 0);
  }

  void TearDown() override {
    // The order matters: widgets go first, then settle() runs what they left posted while the
    // container still exists, and only then is the container destroyed.
    window.reset();
    settle();
    container.reset();
  }

  KundaliPage* showPage(KundaliPage::Layout layout = KundaliPage::Layout::desktop) {
    // The hooks only record: paths land in pushed or went and no navigation happens, so a test
    // checks the vectors instead of a router.
    KundaliPageHooks hooks;
    hooks.push = [this](const QString& path) { pushed.push_back(path); };
    hooks.go = [this](const QString& path) { went.push_back(path); };
    hooks.noteKundaliCreated = [this] { ++ratingMoments; };
    // The desktop shell loads the country list when it starts.
    if (layout == KundaliPage::Layout::desktop) {
      container->notifier(places::countryProvider).getAllCountryData();
      EXPECT_TRUE(QTest::qWaitFor([this] { return !container->read(places::countryProvider).empty(); }, 5000));
    }
    // The window owns the page; the member only borrows it.
    page = new KundaliPage(*container, hooks, layout, window.get());
    window->layout()->addWidget(page);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Keyboard focus takes effect only in the active window, and retype() relies on setFocus().
    QApplication::setActiveWindow(window.get());
    settle();
    waitForCities();
    return page;
  }

  // Waits until loading has ended and the list is neither null nor empty. The loading check
  // matters after a change of country, when a list from before could still be there. A timeout
  // records a failure but lets the test go on.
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
    // Deleting the selection by key makes the field emit the signals of a user's edit, which
    // setText() would not do in full. Empty text therefore leaves the field cleared.
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
  }

  // Types a whole form the way a person does: name, date, time, a country
  // picked from its suggestions and a place typed and submitted.
  void fillForm(KundaliForm* form, const QString& name, const QString& dd, const QString& mm, const QString& yyyy,
                const QString& hh, const QString& minute, bool pm, const QString& country, const QString& place) {
    retype(form->nameField()->lineEdit(), name);
    retype(form->dayField()->lineEdit(), dd);
    retype(form->monthField()->lineEdit(), mm);
    retype(form->yearField()->lineEdit(), yyyy);
    retype(form->hourField()->lineEdit(), hh);
    retype(form->minuteField()->lineEdit(), minute);
    QTest::mouseClick(pm ? form->pmButton() : form->amButton(), Qt::LeftButton);
    // The country comes before the place because choosing it waits for the city list, against
    // which the place is then typed.
    chooseCountry(form, country);
    retype(form->placeField()->field()->lineEdit(), place);
    QTest::keyClick(form->placeField()->field()->lineEdit(), Qt::Key_Return);
  }

  void chooseCountry(KundaliForm* form, const QString& country) {
    QLineEdit* edit = form->countryField()->field()->lineEdit();
    retype(edit, country);
    widgets::SuggestionPopup* popup = form->countryField()->popup();
    // A fatal assertion leaves only this function; fillForm() would still go on to the place.
    ASSERT_TRUE(popup && popup->isOpen()) << country.toStdString();
    QListWidget* list = popup->list();
    // Takes the first suggestion whatever it is, so the typed text has to bring the wanted country
    // to the top, as "Ind" is meant to. Item views receive mouse events on their viewport, and
    // visualItemRect() uses its coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    waitForCities();
  }

  void clickCreate() {
    // Needs page to be set, by showPage() or by the test itself.
    QTest::mouseClick(page->createButton(), Qt::LeftButton);
    settle();
  }

  // The message of the dialog on screen, empty when none is shown.
  QString dialogMessage() const {
    for (QLabel* label : window->findChildren<QLabel*>(QStringLiteral("dialogMessage"))) {
      // Hidden labels are skipped, so a dialog that is closed but not yet deleted does not count.
      if (label->isVisible()) return label->text();
    }
    return {};
  }
  void closeDialogs() {
    // widgetsOf() returns its own vector, so closing an overlay does not disturb the iteration.
    // Each open one is answered with false.
    for (auto* overlay : widgetsOf<widgets::DialogOverlay>(window.get())) {
      if (!overlay->isClosed()) overlay->closeWith(false);
    }
    settle();
  }

  models::KundaliDetailModelPtr engineInput() const {
    return container->read(createKundaliProvider)->state().kundaliDetailModel();
  }
  models::KundaliModelPtr personalChart() const { return container->read(personalKundaliProvider); }
  models::KundaliModelPtr femaleChart() const { return container->read(feMaleKundaliProvider); }
  models::KundaliModelPtr currentChart() const { return container->read(currentKundaliProvider); }

  // Declared before the container, so the temporary folder is destroyed after it.
  FixturePlaces placeFiles;
  // Fixed at 2 March 2026, 09:41:37 UTC, so results that depend on the current time through
  // clockProvider repeat from run to run.
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 41, 37));
  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  KundaliPage* page = nullptr;
  std::vector<QString> pushed;
  std::vector<QString> went;
  int ratingMoments = 0;
  std::vector<QString> queries;
  std::vector<places::PlaceSearchResult> searchAnswer;
  // The fake search fails as the real one does when the service is down.
  bool searchFails = false;
  // The fake search answers nothing: its promises are kept here.
  bool holdSearches = false;
  // Dropping an unfinished QPromise cancels its future, so the promises are held here to keep the
  // searches pending.
  std::vector<std::shared_ptr<QPromise<std::vector<places::PlaceSearchResult>>>> heldSearches;
};

}  // namespace tarvano::kundali::test
