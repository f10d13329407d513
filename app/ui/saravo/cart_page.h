/*
 * Declares the row and page widgets of the cart. The page owns the decisions and the rows are
 * short-lived views of single cart lines, replaced as a set when the cart changes.
 */
#pragma once

// The cart: one row per product with its quantity stepper and delete
// button, and the checkout bar with the total. Checkout needs a signed-in
// user and a server cart id.

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/store/store_logic.h"
#include "core/state/provider_container.h"
#include "ui/saravo/store_widgets.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tarvano::store {

class APP_EXPORT CartRow : public QFrame {
  Q_OBJECT

 public:
  // Shows the line as it is at construction; `container` is kept by address for the buttons and
  // must outlive the row.
  CartRow(providers::ProviderContainer& container, const CartLine& line, QWidget* parent = nullptr);
  const models::ProductPtr& product() const { return product_; }
  QPushButton* minusButton() const { return minus_; }
  QPushButton* plusButton() const { return plus_; }
  QPushButton* deleteButton() const { return delete_; }
  QLabel* quantityLabel() const { return quantity_; }
  QLabel* priceLabel() const { return price_; }

 private:
  models::ProductPtr product_;
  QPushButton* minus_;
  QPushButton* plus_;
  QPushButton* delete_;
  QLabel* quantity_;
  QLabel* price_;
};

class APP_EXPORT CartPage : public QWidget {
  Q_OBJECT

 public:
  using OpenCheckout = std::function<void(double subtotal, const std::string& cartId)>;
  CartPage(providers::ProviderContainer& container, StoreNavigation nav, OpenCheckout openCheckout,
           QWidget* parent = nullptr);

  // Returns a copy of the list, but its pointers are good only until the next rebuild(), which
  // schedules these rows for deletion.
  std::vector<CartRow*> rows() const { return rows_; }
  QPushButton* checkoutButton() const { return checkout_; }
  QLabel* emptyLabel() const { return empty_; }
  QToolButton* emptyButton() const { return emptyButton_; }
  bool showsSpinner() const;
  QToolButton* backButton() const { return back_; }
  // Runs for a press of the button and again from the sign-in listener when an earlier press had
  // to wait.
  void checkout();

 private:
  void rebuild();
  void back();
  void continueCheckout();

  providers::ProviderContainer& container_;
  StoreNavigation nav_;
  OpenCheckout openCheckout_;
  QStackedWidget* body_;
  StoreSpinner* spinner_;
  QWidget* emptyView_;
  QLabel* empty_;
  QToolButton* emptyButton_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  QPushButton* checkout_;
  QToolButton* back_;
  std::vector<CartRow*> rows_;
  // True from a checkout press made while the sign-in state was loading until that state is known;
  // the listener then clears it and repeats the press.
  bool waitingForSignIn_ = false;
};

}  // namespace tarvano::store
