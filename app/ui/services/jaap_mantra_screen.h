#pragma once

#include "app_export.h"

#include <QWidget>

#include <optional>
#include <set>
#include <vector>

#include "features/jaap/custom_mantra.h"
#include "features/jaap/jaap_mantra.h"
#include "ui/services/services_hooks.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::services {

struct CounterStart;
class PillChip;

// One display row of the library.
struct APP_EXPORT JaapRow {
  enum class Kind { add, customHeader, customItem, section, mantra, showMore, empty };
  Kind kind;
  const jaap::JaapMantra* mantra = nullptr;  // mantra
  const jaap::CustomMantra* custom = nullptr;  // customItem
  jaap::JaapCategory category = jaap::JaapCategory::universal;  // section
  int hidden = 0;  // showMore
};

// The filters of the library and the rows they give (pure: no widgets).
struct APP_EXPORT JaapLibraryFilter {
  std::optional<jaap::JaapCategory> category;
  std::set<jaap::JaapTag> tags;
  QString query;
  int visibleCount = 10;

  std::vector<const jaap::JaapMantra*> filtered(const utils::TranslateFn& translate) const;
  // The user's mantras shown: none while a category or tag is chosen.
  std::vector<const jaap::CustomMantra*> shownCustom(const std::vector<jaap::CustomMantra>& custom) const;
  std::vector<JaapRow> rows(const std::vector<jaap::CustomMantra>& custom, const utils::TranslateFn& translate) const;
};

// The mantra library: search, category and tag chips, the script menu, the
// user's own mantras with a card to add one, and the catalogue in category
// sections with a show-more row.
class APP_EXPORT JaapMantraScreen : public QWidget {
 public:
  JaapMantraScreen(providers::ProviderContainer& container, ServicesHooks hooks, QWidget* parent = nullptr);

  const JaapLibraryFilter& filter() const { return filter_; }
  utils::MantraScript script() const;
  const std::vector<jaap::CustomMantra>& customMantras() const { return custom_; }
  QLineEdit* searchField() const { return search_; }
  // The row widgets in order (tests read their object names).
  QWidget* list() const { return list_; }

  void selectCategory(std::optional<jaap::JaapCategory> category);
  void toggleTag(jaap::JaapTag tag);
  void setQuery(const QString& query);
  void chooseScript(utils::MantraScript script);
  void showMore();
  void loadCustom();

 private:
  void rebuild();
  void refreshChips();
  QWidget* rowWidget(const JaapRow& row);
  void openCreate();
  void editCustom(const jaap::CustomMantra& mantra);
  void deleteCustom(const jaap::CustomMantra& mantra);
  void beginCustom(const jaap::CustomMantra& mantra);
  void openCounter(const CounterStart& start);
  QString customName(const jaap::CustomMantra& mantra) const;

  providers::ProviderContainer& container_;
  ServicesHooks hooks_;
  JaapLibraryFilter filter_;
  std::optional<utils::MantraScript> script_;
  std::vector<jaap::CustomMantra> custom_;
  QLineEdit* search_;
  QWidget* scriptButton_;
  std::vector<PillChip*> categoryChips_;
  std::vector<PillChip*> tagChips_;
  QScrollArea* scroll_;
  QWidget* list_;
  QVBoxLayout* rows_;
};

}  // namespace tarvano::services
