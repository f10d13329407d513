#pragma once

// The desktop checkout: choose or enter a delivery address, see the
// amounts, pay. Its address book is the "addresses" box.

#include <QFrame>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "models/store_records.h"
#include "core/state/provider_container.h"
#include "providers/store/checkout_controller.h"
#include "providers/store/store_providers.h"
#include "ui/saravo/store_widgets.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tarvano::widgets {
class PayNowButton;
}

namespace tarvano::store {

// The form's ten fields, in the order of its controllers.
enum class AddressField { name, email, phone, addressTitle, addressLine1, addressLine2, townOrCity, state, zip, country };
inline constexpr int kAddressFieldCount = 10;

class APP_EXPORT AddressFormMac : public QWidget {
  Q_OBJECT

 public:
  AddressFormMac(std::function<void()> onSave, QWidget* parent = nullptr);
  QLineEdit* field(AddressField f) const { return fields_[static_cast<std::size_t>(f)]; }
  QLabel* error(AddressField f) const { return errors_[static_cast<std::size_t>(f)]; }
  QPushButton* saveButton() const { return save_; }
  void setEditing(bool editing);
  // Checks every field at once; shows each failing field's message.
  bool validate();
  void clear();
  void fill(const models::Address& a);
  // The ten texts, trimmed.
  models::AddressPtr address() const;
  // Messages shown now.
  QStringList messages() const;

 private:
  std::array<QLineEdit*, kAddressFieldCount> fields_{};
  std::array<QLabel*, kAddressFieldCount> errors_{};
  QPushButton* save_;
  std::function<void()> onSave_;
};

class APP_EXPORT AddressCard : public QFrame {
  Q_OBJECT

 public:
  AddressCard(std::uint32_t key, models::AddressPtr address, bool selected, QWidget* parent = nullptr);
  std::uint32_t key() const { return key_; }
  bool isSelected() const { return selected_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* deleteButton() const { return delete_; }
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint32_t key_;
  bool selected_;
  QPushButton* edit_;
  QPushButton* delete_;
};

class APP_EXPORT AddressListMac : public QWidget {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void(std::uint32_t, models::AddressPtr)> select;
    std::function<void(std::uint32_t, models::AddressPtr)> edit;
    std::function<void(std::uint32_t)> remove;
    // Asks before deleting; true to delete. Default: the dialog.
    std::function<bool(QWidget*)> confirm;
  };
  AddressListMac(const std::vector<KeyedAddress>& addresses, std::optional<std::uint32_t> selected, Callbacks callbacks,
                 QWidget* parent = nullptr);
  std::vector<AddressCard*> cards() const { return cards_; }

 private:
  std::vector<AddressCard*> cards_;
};

// The scale of the desktop cards' text, gaps and corners: 1.2 from a width
// of 600, else 1.
APP_EXPORT double checkoutCardScale(int width);
// The "Delivering to" card.
APP_EXPORT QWidget* selectedAddressSummary(const models::Address& address, std::function<void()> onChange,
                                           QWidget* parent, double scale = 1.0);
// The price card; the cart lines come from the cart.
APP_EXPORT QWidget* shippingDetailsMac(const CartLines& lines, double gst, double sgst, double total, double shipping,
                                       QWidget* parent, double scale = 1.0);
// The phone layout's price card: the same rows at fixed sizes, a title of
// 20 and rows in the body style.
APP_EXPORT QWidget* shippingDetails(const CartLines& lines, double gst, double sgst, double total, double shipping,
                                    QWidget* parent);

enum class CheckoutStep { billingDetails = 0, addressForm = 1, checkout = 2 };

// What both checkouts share: the three steps over the address book, the
// billing view, the form, the checkout view with the price card, and the
// back rule. Each layout says how it prices, what it says when no address
// is chosen, which address a save selects and how it pays; it calls
// rebuild() once it is built.
class APP_EXPORT CheckoutPageBase : public QWidget {
  Q_OBJECT

 public:
  CheckoutStep step() const { return step_; }
  // The step on screen: the form while the book is empty.
  CheckoutStep shownStep() const;
  QLabel* titleLabel() const { return title_; }
  AddressFormMac* form() const { return form_; }
  AddressListMac* list() const { return list_; }
  QPushButton* addNewButton() const { return addNew_; }
  QPushButton* continueButton() const { return continue_; }
  widgets::PayNowButton* payButton() const { return pay_; }
  // In place of the pay button while a paid payment waits for its order.
  QWidget* confirmingNotice() const { return confirming_; }
  QPushButton* confirmRetryButton() const { return confirmRetry_; }
  QWidget* checkoutView() const { return checkoutView_; }
  void back();
  // Tests: the list's confirmation answer.
  void setConfirm(std::function<bool(QWidget*)> confirm) { confirm_ = std::move(confirm); }

 protected:
  struct Charges {
    double gst = 0;
    double sgst = 0;
    double total = 0;
    double shipping = 0;
  };
  CheckoutPageBase(providers::ProviderContainer& container, StoreNavigation nav, double subtotal, std::string cartId,
                   int titlePointSize, int margin, QWidget* parent);
  virtual QString missingSelectionText() const = 0;
  virtual Charges charges(const SelectedAddress& selected) const = 0;
  // After a save wrote the address under `key`; `added` for a new one.
  virtual void selectSaved(std::uint32_t key, models::AddressPtr address, bool added) = 0;
  virtual void pay() = 0;
  virtual bool paying() const = 0;
  // The price card of this layout.
  virtual QWidget* priceCard(const CartLines& lines, const Charges& charges, QWidget* parent) const;
  // Whether a payment of this user went through and waits for its order:
  // no other payment is offered then, only a retry of the confirmation.
  bool awaitingConfirmation() const;
  virtual void retryConfirmation();
  // Calls `placed` when a kept payment's order is placed by a try nobody
  // waited for (the timer, the start, the connection back), for the buyer
  // signed in: the page says so as after a payment.
  void tellUnattendedOrders(std::function<void()> placed);
  void rebuild();
  void resizeEvent(QResizeEvent* event) override;
  // The pay action's check: without a chosen address it says so, shows
  // the billing step and gives false.
  bool hasChosenAddress();
  std::shared_ptr<storage::Box> box() const;

  providers::ProviderContainer& container_;
  StoreNavigation nav_;
  double subtotal_;
  std::string cartId_;

 private:
  void openForm(std::optional<std::uint32_t> key, models::AddressPtr address);
  void save();
  void remove(std::uint32_t key);

  CheckoutStep step_ = CheckoutStep::billingDetails;
  double cardScale_ = 1.0;
  std::optional<std::uint32_t> editing_;
  QLabel* title_;
  QStackedWidget* body_;
  QWidget* billing_;
  QVBoxLayout* billingLayout_;
  AddressListMac* list_ = nullptr;
  QPushButton* addNew_;
  AddressFormMac* form_;
  QWidget* checkoutView_;
  QVBoxLayout* checkoutLayout_;
  QPushButton* continue_;
  widgets::PayNowButton* pay_;
  QWidget* confirming_;
  QPushButton* confirmRetry_;
  std::int64_t placedUnattended_ = 0;
  std::function<bool(QWidget*)> confirm_;
  storage::BoxSubscription watch_;
};

// The desktop checkout: the checkout controller pays.
class APP_EXPORT CheckoutPageMac : public CheckoutPageBase {
  Q_OBJECT

 public:
  CheckoutPageMac(providers::ProviderContainer& container, StoreNavigation nav, double subtotal, std::string cartId,
                  QWidget* parent = nullptr);

 protected:
  QString missingSelectionText() const override;
  Charges charges(const SelectedAddress& selected) const override;
  void selectSaved(std::uint32_t key, models::AddressPtr address, bool added) override;
  void pay() override;
  bool paying() const override;
  void retryConfirmation() override;

 private:
  CheckoutUi checkoutUi();
  void showOrderPlaced();
};

}  // namespace tarvano::store
