#pragma once

// The store's catalogue: a search box, category chips and a grid of
// product cards over the loaded catalogue, the cart icon with its badge;
// and the product card and detail page it opens.

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app_export.h"
#include "models/store_records.h"
#include "core/state/provider_container.h"
#include "ui/saravo/store_widgets.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;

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
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  models::ProductPtr product_;
  std::function<void()> onOpen_;
  ImageCarousel* carousel_;
  QLabel* name_;
  QPushButton* add_;
};

// The product's page; the phone layout is the one the order details open.
class APP_EXPORT SaravoProductDetail : public QWidget {
  Q_OBJECT

 public:
  SaravoProductDetail(providers::ProviderContainer& container, StoreNavigation nav, models::ProductPtr product,
                      bool mobile, QWidget* parent = nullptr);
  QPushButton* addButton() const { return add_; }
  CartIconButton* cartButton() const { return cart_; }

 private:
  void updateBadge();
  providers::ProviderContainer& container_;
  bool mobile_;
  QPushButton* add_;
  CartIconButton* cart_;
};

class APP_EXPORT SaravoPage : public QWidget {
  Q_OBJECT

 public:
  SaravoPage(providers::ProviderContainer& container, StoreNavigation nav, QWidget* parent = nullptr);

  QLineEdit* searchField() const { return search_; }
  CartIconButton* cartButton() const { return cart_; }
  QPushButton* ordersButton() const { return orders_; }
  // The chips shown, in order, and the cards shown, in order.
  std::vector<QPushButton*> chips() const;
  std::vector<ProductCard*> visibleCards() const;
  QLabel* messageLabel() const { return message_; }
  QWidget* pageBar() const { return pageBar_; }
  const std::optional<std::string>& selectedCategory() const { return category_; }
  static int crossAxisCount(int windowWidth) { return windowWidth >= 900 ? 4 : 3; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void rebuildChips();
  void placeCards();
  void updateBadge();
  ProductCard* cardFor(const models::ProductPtr& product);

  providers::ProviderContainer& container_;
  StoreNavigation nav_;
  QLineEdit* search_;
  CartIconButton* cart_;
  QPushButton* orders_;
  QWidget* chipRow_;
  QHBoxLayout* chipLayout_;
  QStackedWidget* area_;
  StoreSpinner* spinner_;
  QLabel* message_;
  QWidget* gridHost_;
  QGridLayout* grid_;
  QWidget* pageBar_;
  std::string query_;
  std::optional<std::string> category_;
  std::vector<std::string> shownChips_;
  std::vector<ProductCard*> shown_;
  int columns_ = 0;
  std::unordered_map<const models::Product*, ProductCard*> cards_;
};

}  // namespace tarvano::store
