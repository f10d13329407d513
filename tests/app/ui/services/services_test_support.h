#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include "../shell/shell_test_support.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/dialogs.h"
#include <QLayout>
#include "extensions/app_assets.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "prefs/prefs_store.h"
#include "providers/jaap/jaap_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "shell/services_routes.h"

namespace tarvano::services::test {

using routing::test::settle;

// Records every haptic in order.
class RecordingHaptics final : public jaap::Haptics {
 public:
  void lightImpact() override { calls.push_back("light"); }
  void mediumImpact() override { calls.push_back("medium"); }
  void heavyImpact() override { calls.push_back("heavy"); }
  void selectionClick() override { calls.push_back("selection"); }
  // Grows for the whole test: a light impact followed by a selection click leaves {"light",
  // "selection"}.
  std::vector<std::string> calls;
};

// The user's own chart as the test sets it; none at first.
inline const providers::StateProvider<models::KundaliModelPtr> testUserChart(
    "testUserChart", [](providers::Ref&) { return models::KundaliModelPtr(); });

inline models::KundaliModelPtr chartBornOn(const std::string& dob) {
  models::KundaliDetailModelFields data;
  data.name = "Asha";
  data.dob = dob;
  // Pinning the time keeps whatever empty() takes from the clock the same on every run.
  const FixedClock clock(DateTime(2026, 12, 14, 9, 30));
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  fields.data = models::KundaliDetailModel::create(data);
  return models::KundaliModel::create(std::move(fields));
}

inline QStringList labelTexts(const QWidget* root, const QString& name) {
  QStringList texts;
  for (QLabel* l : root->findChildren<QLabel*>(name)) {
    // Visibility is judged relative to the window, so a label counts even while the window itself
    // is not shown, but not if it or a parent below the window is hidden.
    if (l->isVisibleTo(root->window())) texts << l->text();
  }
  return texts;
}

template <class T = QWidget>
std::vector<T*> visible(const QWidget* root, const QString& name) {
  std::vector<T*> found;
  for (QWidget* w : root->findChildren<QWidget*>(name)) {
    if (auto* t = dynamic_cast<T*>(w); t && w->isVisibleTo(root->window())) found.push_back(t);
  }
  return found;
}

// The children of a type without its own meta-object (findChildren would
// take every widget for it).
inline QObject* rootOf(QObject* o) { return o; }
// Lets a fixture's window be passed without get().
inline QObject* rootOf(const std::unique_ptr<QWidget>& w) { return w.get(); }
// Includes hidden widgets, unlike visible(). The default name is a null string, which findChildren
// takes as no name filter; the root itself is not searched.
template <class T, class R>
std::vector<T*> all(const R& root, const QString& name = {}) {
  std::vector<T*> out;
  for (QWidget* w : rootOf(root)->template findChildren<QWidget*>(name)) {
    if (auto* t = dynamic_cast<T*>(w)) out.push_back(t);
  }
  return out;
}
template <class T, class R>
T* first(const R& root) {
  const auto found = all<T>(root);
  return found.empty() ? nullptr : found.front();
}

inline void click(QWidget* w) {
  // A null widget fails the test but returns from this helper only; the caller's next lines still
  // run.
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  settle();
}

// A container with a memory preferences store, recorded haptics and a user
// chart the test sets; the services pages registered with the router.
class ServicesFixture : public routing::test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A local static is initialised once per process, so fonts and pages are registered by the
    // first test alone, while the stores below are new for each test.
    static const bool once = [] {
      styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
      services::registerServicesPages(routing::RoutePages::shared());
      return true;
    }();
    (void)once;
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    prefs = std::make_shared<prefs::MemoryPrefsStore>();
    haptics = std::make_shared<RecordingHaptics>();
    container->overrideWith(jaap::jaapPrefsProvider, providers::Provider<std::shared_ptr<prefs::PrefsStore>>(
                                                         "jaapPrefsProvider", [this](providers::Ref&) {
                                                           // Reads the member when the provider is built,
                                                           // through the captured fixture, which must therefore
                                                           // still exist then.
                                                           return std::shared_ptr<prefs::PrefsStore>(prefs);
                                                         }));
    container->overrideWith(jaap::hapticsProvider,
                            providers::Provider<std::shared_ptr<jaap::Haptics>>(
                                "hapticsProvider", [this](providers::Ref&) { return std::shared_ptr<jaap::Haptics>(haptics); }));
    // Watching, rather than reading once, lets a chart set later in the test reach the pages.
    container->overrideWith(user_kundali::primaryUserKundaliModelProvider,
                            providers::Provider<models::KundaliModelPtr>(
                                "primaryUserKundaliModelProvider", [](providers::Ref& r) { return r.watch(testUserChart); }));
  }

  // A page alone in a shown window.
  template <class W>
  W* show(W* page, int width = 1100, int height = 820) {
    // Replacing the window deletes the previous one together with its page, so pointers from an
    // earlier show() dangle.
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    // The window now owns the page. Parenting comes before window->show(), because a child added
    // to a window already shown stays hidden.
    page->setParent(window.get());
    page->setGeometry(0, 0, width, height);
    window->show();
    settle();
    return page;
  }

  widgets::BottomSheetOverlay* openSheet() { return widgets::BottomSheetOverlay::openOver(window.get()); }

  void screenshot(QWidget* w, const QString& name) {
    settle();
    routing::test::saveShot(w->grab().toImage(), name + ".png");
  }

  std::shared_ptr<prefs::MemoryPrefsStore> prefs;
  std::shared_ptr<RecordingHaptics> haptics;
};

}  // namespace tarvano::services::test
