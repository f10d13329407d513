#pragma once

// The signed-in user's orders with a text search and a day-range filter,
// and the details of one order.

#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "features/store/store_logic.h"
#include "models/store_records.h"
#include "core/state/provider_container.h"
#include "ui/saravo/store_widgets.h"

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tarvano::widgets {
class CardListView;
class CardRowsModel;
}  // namespace tarvano::widgets

namespace tarvano::store {

class OrderCardDelegate;

// 1.4 from 1024 wide, 1.6 from 600, else 1.
APP_EXPORT double ordersScale(int windowWidth);

// Picks a range of days: two calendars, "Cancel" and "Save".
class APP_EXPORT DateRangeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DateRangeDialog(QWidget* parent = nullptr);
  QCalendarWidget* startCalendar() const { return start_; }
  QCalendarWidget* endCalendar() const { return end_; }
  DayRange range() const;

 private:
  QCalendarWidget* start_;
  QCalendarWidget* end_;
};

class APP_EXPORT OrdersFilter : public QWidget {
  Q_OBJECT

 public:
  explicit OrdersFilter(std::function<void(std::optional<DayRange>)> onChanged, QWidget* parent = nullptr);
  QToolButton* calendarButton() const { return calendar_; }
  QToolButton* clearButton() const { return clear_; }
  QLabel* rangeLabel() const { return label_; }
  const std::optional<DayRange>& range() const { return range_; }
  // What a confirmed pick does.
  void choose(const DayRange& range);
  void clearDate();
  // Tests: answers the picker instead of a person.
  void setPicker(std::function<std::optional<DayRange>(QWidget*)> picker) { picker_ = std::move(picker); }

 private:
  void refresh();
  std::function<void(std::optional<DayRange>)> onChanged_;
  std::function<std::optional<DayRange>(QWidget*)> picker_;
  std::optional<DayRange> range_;
  QToolButton* calendar_;
  QToolButton* clear_;
  QLabel* label_;
};

class APP_EXPORT OrdersPageMac : public QWidget {
  Q_OBJECT

 public:
  OrdersPageMac(providers::ProviderContainer& container, StoreNavigation nav, QWidget* parent = nullptr)
      : OrdersPageMac(container, std::move(nav), false, parent) {}
  QLineEdit* searchField() const { return search_; }
  OrdersFilter* filter() const { return filter_; }
  // The orders listed, in the list's order, and the list that shows them
  // as cards (Return or a click opens one).
  const std::vector<models::OrderModel>& shownOrders() const { return shown_; }
  widgets::CardListView* ordersView() const { return view_; }
  QLabel* emptyLabel() const { return empty_; }
  QLabel* titleLabel() const { return title_; }
  QToolButton* backButton() const { return back_; }
  bool showsSpinner() const;

 protected:
  OrdersPageMac(providers::ProviderContainer& container, StoreNavigation nav, bool phone, QWidget* parent);
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  // The cards' size for the window's width.
  void fitCards();
  void open(int row);
  void back();

  providers::ProviderContainer& container_;
  StoreNavigation nav_;
  bool phone_;
  QToolButton* back_;
  QLabel* title_;
  QLineEdit* search_;
  OrdersFilter* filter_;
  QStackedWidget* body_;
  StoreSpinner* spinner_;
  QLabel* empty_;
  widgets::CardListView* view_;
  widgets::CardRowsModel* model_;
  OrderCardDelegate* delegate_;
  std::vector<models::OrderModel> shown_;
  double scale_ = 0;
  std::string searchText_;
  std::optional<DayRange> range_;
};

// The phone's list: an app bar on the theme's secondary colour, the
// search field beside the filter, raised cards.
class APP_EXPORT OrdersPage : public OrdersPageMac {
  Q_OBJECT

 public:
  OrdersPage(providers::ProviderContainer& container, StoreNavigation nav, QWidget* parent = nullptr)
      : OrdersPageMac(container, std::move(nav), true, parent) {}
};

class APP_EXPORT OrderDetailsPageMac : public QWidget {
  Q_OBJECT

 public:
  OrderDetailsPageMac(providers::ProviderContainer& container, StoreNavigation nav, models::OrderModel order,
                      QWidget* parent = nullptr)
      : OrderDetailsPageMac(container, std::move(nav), std::move(order), false, parent) {}
  // Every text of the page, top to bottom, as plain text (for reading what
  // it shows).
  QStringList texts() const;
  std::vector<QPushButton*> orderAgainButtons() const { return again_; }
  QToolButton* backButton() const { return back_; }
  // The delivery line, null for an order without an address.
  QLabel* deliveryLabel() const { return deliver_; }

 protected:
  OrderDetailsPageMac(providers::ProviderContainer& container, StoreNavigation nav, models::OrderModel order,
                      bool phone, QWidget* parent);

 private:
  std::vector<QPushButton*> again_;
  QToolButton* back_ = nullptr;
  QLabel* deliver_ = nullptr;
};

// The phone's details: fixed sizes; a card of a several-item order shows
// the quantity and its subtotal only.
class APP_EXPORT OrderDetailsPage : public OrderDetailsPageMac {
  Q_OBJECT

 public:
  OrderDetailsPage(providers::ProviderContainer& container, StoreNavigation nav, models::OrderModel order,
                   QWidget* parent = nullptr)
      : OrderDetailsPageMac(container, std::move(nav), std::move(order), true, parent) {}
};

}  // namespace tarvano::store
