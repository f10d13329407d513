#pragma once

// The store's catalogue: a search box, category chips and a grid of
// product cards over the loaded catalogue, the cart icon with its badge;
// and the product card and detail page it opens.

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app_export.h"
#include "models/store_records.h"
#include "core/state/provider_container.h"
#include "providers/store/store_providers.h"
#include "ui/saravo/store_widgets.h"

namespace tarvano::widgets {
class LoadFailureView;
}

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;
class QToolButton;

namespace tarvano::store {

// Adds the product to the cart and says how it went in a snack bar over
// `view`, once the cart has answered.
APP_EXPORT void addToCartAndTell(providers::ProviderContainer& container, const models::ProductPtr& product,
                                 QWidget* view);

class APP_EXPORT ProductCard : public QFrame {
  Q_OBJECT

 public:
  ProductCard(providers::ProviderContainer& container, models::ProductPtr product, std::function<void()> onOpen,
              QWidget* parent = nullptr);
  const models::ProductPtr& product() const { return product_; }
  QPushButton* addButton() const { return add_; }
  ImageCarousel* carousel() const { return carousel_; }

 protected:
  ProductCard(providers::ProviderContainer& container, models::ProductPtr product, std::function<void()> onOpen,
              bool mobile, QWidget* parent);
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  models::ProductPtr product_;
  std::function<void()> onOpen_;
  ImageCarousel* carousel_;
  QLabel* name_;
  QLabel* description_;
  QPushButton* add_;
};

// The phone's card: white at 30 %, the price in " ₹", an "Add" button.
class APP_EXPORT ProductCardMobile : public ProductCard {
  Q_OBJECT

 public:
  ProductCardMobile(providers::ProviderContainer& container, models::ProductPtr product, std::function<void()> onOpen,
                    QWidget* parent = nullptr)
      : ProductCard(container, std::move(product), std::move(onOpen), true, parent) {}
};

// The product's page: two columns on the desktop; one scrolling column
// with the carousel on the phone, which the order details open too.
class APP_EXPORT SaravoProductDetail : public QWidget {
  Q_OBJECT

 public:
  SaravoProductDetail(providers::ProviderContainer& container, StoreNavigation nav, models::ProductPtr product,
                      QWidget* parent = nullptr)
      : SaravoProductDetail(container, std::move(nav), std::move(product), false, parent) {}
  QPushButton* addButton() const { return add_; }
  CartIconButton* cartButton() const { return cart_; }
  QToolButton* backButton() const { return back_; }

 protected:
  SaravoProductDetail(providers::ProviderContainer& container, StoreNavigation nav, models::ProductPtr product,
                      bool mobile, QWidget* parent);

 private:
  void updateBadge();
  providers::ProviderContainer& container_;
  bool mobile_;
  QPushButton* add_;
  CartIconButton* cart_;
  QToolButton* back_;
};

class APP_EXPORT SaravoProductDetailMobile : public SaravoProductDetail {
  Q_OBJECT

 public:
  SaravoProductDetailMobile(providers::ProviderContainer& container, StoreNavigation nav, models::ProductPtr product,
                            QWidget* parent = nullptr)
      : SaravoProductDetail(container, std::move(nav), std::move(product), true, parent) {}
};

// The catalogue's sentence for a failed load: no server set up, no
// connection, the server not answering, or a server error.
APP_EXPORT QString catalogueFailureText(providers::ProviderContainer& container, const ProductDataValue& value,
                                        const QWidget* context);

class APP_EXPORT SaravoPage : public QWidget {
  Q_OBJECT

 public:
  SaravoPage(providers::ProviderContainer& container, StoreNavigation nav, QWidget* parent = nullptr)
      : SaravoPage(container, std::move(nav), false, parent) {}

  QLineEdit* searchField() const { return search_; }
  CartIconButton* cartButton() const { return cart_; }
  QPushButton* ordersButton() const { return orders_; }
  // The chips shown, in order, and the cards placed so far, in order.
  std::vector<QPushButton*> chips() const;
  std::vector<ProductCard*> visibleCards() const;
  QLabel* messageLabel() const { return message_; }
  // The failed load's sentence and retry, while the catalogue failed.
  widgets::LoadFailureView* failureView() const { return failure_; }
  QWidget* pageBar() const { return pageBar_; }
  const std::optional<std::string>& selectedCategory() const { return category_; }
  static int crossAxisCount(int windowWidth) { return windowWidth >= 900 ? 4 : 3; }

 protected:
  SaravoPage(providers::ProviderContainer& container, StoreNavigation nav, bool mobile, QWidget* parent);
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QPushButton* searchButton_ = nullptr;

 private:
  void rebuild();
  void rebuildChips();
  void placeCards();
  // The next `count` matching products into the grid.
  void placeMore(int count);
  void placeNearBottom();
  void orderTabs();
  int firstRows() const;
  void sizeCards();
  int columns() const;
  void updateBadge();
  ProductCard* cardFor(const models::ProductPtr& product);

  providers::ProviderContainer& container_;
  StoreNavigation nav_;
  bool mobile_;
  QLineEdit* search_;
  CartIconButton* cart_;
  QPushButton* orders_;
  QWidget* chipRow_;
  QHBoxLayout* chipLayout_;
  QStackedWidget* area_;
  StoreSpinner* spinner_;
  QLabel* message_;
  widgets::LoadFailureView* failure_ = nullptr;
  std::exception_ptr failureShown_;
  QWidget* gridHost_;
  QGridLayout* grid_;
  QWidget* pageBar_;
  std::string query_;
  std::optional<std::string> category_;
  std::vector<std::string> shownChips_;
  QScrollArea* scroll_ = nullptr;
  std::vector<models::ProductPtr> matching_;
  // The cards in the grid: the first of matching_, in order.
  std::vector<ProductCard*> shown_;
  int columns_ = 0;
  std::unordered_map<const models::Product*, ProductCard*> cards_;
};

// The phone's catalogue: the "saravo" title, a search row with a "Search"
// button, narrow chips and two columns of phone cards.
class APP_EXPORT SaravoPageMobile : public SaravoPage {
  Q_OBJECT

 public:
  SaravoPageMobile(providers::ProviderContainer& container, StoreNavigation nav, QWidget* parent = nullptr)
      : SaravoPage(container, std::move(nav), true, parent) {}
  QPushButton* searchButton() const { return searchButton_; }
};

}  // namespace tarvano::store
