#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "app_export.h"
#include "features/muhurta/muhurta_rules.h"
#include "core/state/provider_container.h"
#include "ui/muhurta/muhurta_list_page.h"

class QLineEdit;
class QVBoxLayout;

namespace tarvano::widgets {
class CommonAppBar;
}

namespace tarvano::muhurta {

class RoundedBox;

// The entry to muhurta search (route "/muhurta"): a search over the eleven
// events; from 850 wide the events are chips above the year-ahead list of
// the selected event, below that cards and tiles that open the list page.
class APP_EXPORT MuhurtaHomePage : public QWidget {
 public:
  enum class Layout { desktop, phone };

  MuhurtaHomePage(providers::ProviderContainer& container, MuhurtaPageHooks hooks, QWidget* parent = nullptr);

  Layout layout() const { return layout_; }
  const QString& query() const { return query_; }
  QLineEdit* searchEdit() const { return edit_; }
  RoundedBox* clearSearchButton() const { return clear_; }
  // Desktop: the chips shown, in order.
  std::vector<RoundedBox*> eventChips() const;
  // Phone: the popular cards and the category tiles shown.
  std::vector<RoundedBox*> popularCards() const;
  std::vector<RoundedBox*> categoryTiles() const;
  QWidget* emptyResult() const { return empty_; }
  // The embedded list (desktop only).
  MuhurtaListView* listView() const { return list_; }
  QStringList sectionTitles() const;

  // setQuery as typing would do.
  void setQuery(const QString& query);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(bool force);
  void refreshEvents();
  void open(MuhurtaEventType event);

  providers::ProviderContainer& container_;
  MuhurtaPageHooks hooks_;
  Layout layout_ = Layout::desktop;
  bool arranged_ = false;
  QString query_;

  widgets::CommonAppBar* appBar_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QWidget* head_ = nullptr;
  QLineEdit* edit_ = nullptr;
  RoundedBox* clear_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* eventsHolder_ = nullptr;
  QWidget* events_ = nullptr;
  QWidget* empty_ = nullptr;
  MuhurtaListView* list_ = nullptr;
};

// The page for the router's builder: the layout follows the window width.
APP_EXPORT QWidget* createMuhurtaHomePage(providers::ProviderContainer& container, MuhurtaPageHooks hooks,
                                          QWidget* parent = nullptr);

}  // namespace tarvano::muhurta
