#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "app_export.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"

class QLabel;
class QProgressBar;

namespace tarvano::widgets {
class CardListView;
class CardRowsModel;
class SearchWidget;
}

namespace tarvano::saved_kundalis {

class SavedKundaliCardDelegate;

// Where the pages lead: the router's go.
struct SavedKundalisPageHooks {
  std::function<void(const QString& path)> go;
};

// Opening an entry: its chart (for a pair both charts) is computed again
// from the stored birth data; only when that has worked are the chart kind
// set, the section set back to basic and the charts put into the
// current-chart holders, so a failure leaves the current context whole.
// A single chart also gets the present-moment chart at its birth place.
// Returns whether a birth chart has Porphyry houses (a polar birth place).
// Throws what the computation threw.
APP_EXPORT bool openSavedKundali(providers::ProviderContainer& container,
                                 const models::PersonalKundaliHiveModel& entry);
APP_EXPORT bool openSavedPair(providers::ProviderContainer& container, const models::MatchMakingKundaliHiveModel& pair);

// The list of one tab over its holder's published state: a progress ring
// while loading, "Error: " and the error, or the search field above the
// entries, newest first. Clicking a card (or Return on it) opens the entry
// and its details; its delete button (or the Delete key) asks first. The
// cards are rows of a model painted by a delegate, so the list opens, scrolls
// and filters at the same cost for 10,000 entries as for 10. The state is
// drawn on the next turn of the event loop, so the loading step of a search
// does not take the field away while the user types.
class APP_EXPORT SavedKundaliList : public QWidget {
 public:
  enum class Kind { personal, matchMaking };
  enum class Layout { desktop, phone };

  SavedKundaliList(providers::ProviderContainer& container, SavedKundalisPageHooks hooks, Kind kind, Layout layout,
                   QWidget* parent = nullptr);

  widgets::SearchWidget* searchField() const { return search_; }
  QLabel* errorLabel() const { return error_; }
  // The sentence shown while nothing of this kind is saved.
  QLabel* emptyLabel() const { return empty_; }
  QProgressBar* progress() const { return progress_; }
  widgets::CardListView* view() const { return view_; }
  widgets::CardRowsModel* model() const { return model_; }
  // The number of cards shown.
  int count() const;
  // Where card `row` and its delete button stand in the view's viewport.
  QRect cardRect(int row) const;
  QRect deleteButtonRect(int row) const;
  // Empties the field and drops the holder's search filter.
  void clearSearch();
  // Draws the holder's state now.
  void refresh();

  // The flows of a card (the cards call them).
  void open(std::size_t index);
  void confirmDelete(std::size_t index);

 private:
  void scheduleRefresh();
  void search(const QString& text);

  providers::ProviderContainer& container_;
  SavedKundalisPageHooks hooks_;
  Kind kind_;
  Layout layout_;
  bool refreshQueued_ = false;

  QProgressBar* progress_ = nullptr;
  QLabel* error_ = nullptr;
  QLabel* empty_ = nullptr;
  QWidget* dataBox_ = nullptr;
  widgets::SearchWidget* search_ = nullptr;
  widgets::CardListView* view_ = nullptr;
  widgets::CardRowsModel* model_ = nullptr;
  SavedKundaliCardDelegate* delegate_ = nullptr;
  PersonalKundalis shownPersonal_;
  MatchMakingKundalis shownPairs_;
};

}  // namespace tarvano::saved_kundalis
