/*
 * Shows the cart as a spinner, an empty view or a list of rows, and carries a checkout press
 * through sign-in to the callback that opens the checkout. The rows' buttons change only the cart
 * notifier; the page listens to the cart provider and rebuilds the rows from its state, so a row
 * is not updated in place. The sign-in provider is listened to as well, both for the checkout
 * button's text and to resume a press made while the sign-in state was still loading.
 */
#include "ui/saravo/cart_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/styled_label.h"
#include "core/async/future_steps.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/store/store_providers.h"

namespace tarvano::store {

namespace {

constexpr const char* kDeletedText = "item deleted successfully";
constexpr const char* kNotDeletedText = "The item could not be removed. Please try again.";
constexpr const char* kNoCartIdText =
    "Cart is still initializing. Please try adding an item again or refresh the page.";
constexpr double kScale = 1.2;

// Rounds to the nearest whole by adding a half before the cut: 14 gives 16.8 + 0.5 and becomes 17,
// while 32 gives 38.4 + 0.5 and becomes 38. This holds for bases of zero or more.
int scaled(double base) { return static_cast<int>(base * kScale + 0.5); }

QPushButton* iconButton(const QString& text, const QString& name, const QColor& colour, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  // The button's text is a bare symbol, so its meaning is carried by the accessible name and the
  // tool tip.
  b->setAccessibleName(name);
  b->setToolTip(name);
  b->setCursor(Qt::PointingHandCursor);
  b->setFixedSize(scaled(32), scaled(32));
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                  " font-size: %2pt; font-weight: 700; }"
                                  " QPushButton:hover { background: rgba(255,255,255,30); border-radius: 6px; }")
                       .arg(colour.name())
                       .arg(scaled(14)));
  return b;
}

// Empty means the state is still loading and the caller should wait. Once loading is over there is
// always an answer: the held state, or unauthenticated when no value is there, so a failed load
// leads to the sign-in page instead of an endless wait.
std::optional<accounts::AuthState> knownAuth(providers::ProviderContainer& c) {
  const accounts::AuthValue& auth = c.read(accounts::authProvider);
  if (auth.isLoading()) return std::nullopt;
  if (const accounts::AuthState* s = auth.valueOrNull()) return *s;
  return accounts::AuthState::unauthenticated;
}

}  // namespace

CartRow::CartRow(providers::ProviderContainer& container, const CartLine& line, QWidget* parent)
    : QFrame(parent), product_(line.first) {
  setObjectName("cartRow");
  setStyleSheet("#cartRow { background: rgba(255,255,255,26); border-radius: 12px; }");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(scaled(10), scaled(8), scaled(10), scaled(8));
  row->setSpacing(scaled(8));
  auto* image = new NetworkImage(this);
  // The first picture stands for the product; a product without pictures gets an empty address.
  image->setUrl(product_->images.empty() ? QString() : QString::fromStdString(product_->images.front()));
  // The picture gives up width first, so a phone keeps the whole row in view.
  image->setMinimumSize(scaled(40), scaled(40));
  image->setMaximumSize(scaled(120), scaled(70));
  image->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row->addWidget(image, 1);
  auto* texts = new QVBoxLayout();
  QLabel* name = widgets::plainLabel(QString::fromStdString(product_->name), this);
  name->setWordWrap(true);
  name->setStyleSheet(QStringLiteral("color: white; font-size: %1pt;").arg(scaled(11)));
  // Caps the wrapped name at four line spacings of the label's font, for example 80 pixels at a
  // spacing of 20.
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 * 2);
  price_ = new QLabel(QString::number(product_->unitPrice()) + " Rs", this);
  price_->setStyleSheet(QStringLiteral("color: white; font-size: %1pt;").arg(scaled(11)));
  // Long product names wrap instead of widening the row.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  name->setMinimumWidth(scaled(60));
  texts->addWidget(name);
  texts->addWidget(price_);
  row->addLayout(texts, 2);
  minus_ = iconButton("−", "Decrease", Qt::white, this);
  quantity_ = new QLabel(QString::number(line.second), this);
  quantity_->setAlignment(Qt::AlignCenter);
  quantity_->setMinimumWidth(scaled(30));
  quantity_->setFixedHeight(scaled(24));
  quantity_->setStyleSheet(QStringLiteral("color: black; background: white; border-radius: 4px; padding: 2px 6px;"
                                          " font-size: %1pt; font-weight: 500;")
                               .arg(scaled(12)));
  plus_ = iconButton("+", "Increase", Qt::white, this);
  delete_ = iconButton("🗑", "Delete", storeRed(), this);
  auto* controls = new QHBoxLayout();
  controls->setSpacing(scaled(2));
  controls->addWidget(minus_);
  controls->addWidget(quantity_);
  controls->addWidget(plus_);
  controls->addWidget(delete_);
  row->addLayout(controls);

  // The handlers keep this address, so the container has to outlive the row. Product and quantity
  // are copies taken when the row is built; a changed cart reaches the buttons through a new row.
  providers::ProviderContainer* c = &container;
  const models::ProductPtr product = product_;
  const std::int64_t quantity = line.second;
  connect(minus_, &QPushButton::clicked, this, [c, product, quantity] {
    // At a quantity of 1 the minus button does nothing, so a product leaves the cart through the
    // delete button and not by counting down to zero.
    if (quantity > 1) c->notifier(cartProvider).updateQuantity(product, "dec");
  });
  connect(plus_, &QPushButton::clicked, this, [c, product] { c->notifier(cartProvider).updateQuantity(product, "inc"); });
  connect(delete_, &QPushButton::clicked, this, [this, c, product] {
    // The message is tied to the window and not to the row, because a successful removal changes
    // the cart and rebuild() then discards this row. The guarded pointer becomes null if the
    // window goes first.
    QPointer<QWidget> where(window());
    // The outcome, not the wish: a refused removal keeps the row and says so.
    async::then<void>(c->notifier(cartProvider).removeFromCart(product), where, [where](QFuture<bool> done) {
      bool removed = false;
      try {
        // result() rethrows an exception stored in the future. It is swallowed with `removed`
        // still false, so a removal that threw is reported just like one that was refused.
        removed = done.result();
      } catch (...) {
      }
      if (where) widgets::CommonSnackBar::show(where, removed ? kDeletedText : kNotDeletedText, !removed);
    });
  });
}

CartPage::CartPage(providers::ProviderContainer& container, StoreNavigation nav, OpenCheckout openCheckout,
                   QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)), openCheckout_(std::move(openCheckout)) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("cartPage");
  setStyleSheet(QStringLiteral("#cartPage { background: %1; }").arg(storeMaroon().name()));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto* bar = new StoreBar("Morivan", [this] { back(); }, this);
  back_ = bar->backButton();
  page->addWidget(bar);

  body_ = new QStackedWidget(this);
  spinner_ = new StoreSpinner(body_);
  emptyView_ = new QWidget(body_);
  auto* emptyColumn = new QVBoxLayout(emptyView_);
  emptyColumn->addStretch(1);
  empty_ = new QLabel("Start by adding items in your cart", emptyView_);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setStyleSheet("color: white; font-size: 14pt;");
  emptyColumn->addWidget(empty_);
  emptyColumn->addSpacing(20);
  emptyButton_ = new CartIconButton(56, emptyView_);
  emptyButton_->setAccessibleName("Back to the store");
  emptyButton_->setToolTip("Back to the store");
  connect(emptyButton_, &QToolButton::clicked, this, [this] { back(); });
  emptyColumn->addWidget(emptyButton_, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(1);
  auto* scroll = new QScrollArea(body_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  list_ = new QWidget(scroll);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(scaled(16), scaled(16), scaled(16), scaled(16));
  listLayout_->setSpacing(scaled(10));
  scroll->setWidget(list_);
  // The order of these calls fixes the indexes: spinner 0, empty view 1, list 2. rebuild() selects
  // the list by its index, so a view added in front of it would shift that number.
  body_->addWidget(spinner_);
  body_->addWidget(emptyView_);
  body_->addWidget(scroll);
  page->addWidget(body_, 1);

  checkout_ = new QPushButton(this);
  checkout_->setFixedHeight(50);
  checkout_->setCursor(Qt::PointingHandCursor);
  checkout_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: black; border: none;"
                                          " font-size: %2pt; font-weight: 700; }")
                               .arg(storeAmber().name())
                               .arg(scaled(13)));
  connect(checkout_, &QPushButton::clicked, this, [this] { checkout(); });
  page->addWidget(checkout_);

  container_.listen(cartProvider, this, [this](const CartLines&) { rebuild(); });
  container_.listen(accounts::authProvider, this, [this](const accounts::AuthValue&) {
    rebuild();
    if (waitingForSignIn_ && knownAuth(container_)) {
      // Cleared before checkout() runs, because checkout() sets the flag again if the state turns
      // out to be unknown; clearing it afterwards would lose that second wait.
      waitingForSignIn_ = false;
      checkout();
    }
  });
  rebuild();
}

bool CartPage::showsSpinner() const { return body_->currentWidget() == spinner_; }

void CartPage::rebuild() {
  CartNotifier& cart = container_.notifier(cartProvider);
  // A copy, so the loop below works on one fixed set of lines.
  const CartLines lines = cart.state();
  // deleteLater() instead of delete, since a click in one of these rows can be what led here, and
  // its handler must be able to finish. The loop after it removes only layout items; the row
  // widgets belong to list_.
  for (CartRow* row : rows_) row->deleteLater();
  rows_.clear();
  while (QLayoutItem* item = listLayout_->takeAt(0)) delete item;
  // Tested before the empty case: a cart that is still loading may have no lines yet and must not
  // be announced as empty.
  if (cart.isLoading()) {
    body_->setCurrentWidget(spinner_);
    checkout_->hide();
    return;
  }
  if (lines.empty()) {
    body_->setCurrentWidget(emptyView_);
    checkout_->hide();
    return;
  }
  for (const CartLine& line : lines) {
    auto* row = new CartRow(container_, line, list_);
    listLayout_->addWidget(row);
    rows_.push_back(row);
  }
  listLayout_->addStretch(1);
  body_->setCurrentIndex(2);
  const bool authLoading = !knownAuth(container_);
  // While the sign-in state loads the button shows only dots but still takes clicks; checkout()
  // remembers such a press.
  checkout_->setText(authLoading ? QStringLiteral("…") : QStringLiteral("Checkout  ₹") + twoDecimals(cartTotal(lines)));
  checkout_->show();
}

void CartPage::back() {
  // Without a page to return to, for instance when the cart was opened directly, the store's own
  // route is opened instead.
  if (nav_.canPop && nav_.canPop()) {
    nav_.pop();
  } else if (nav_.go) {
    nav_.go("/saravo");
  }
}

void CartPage::checkout() {
  const auto auth = knownAuth(container_);
  if (!auth) {
    // Wait for the sign-in state, then carry on with this press.
    waitingForSignIn_ = true;
    return;
  }
  if (*auth != accounts::AuthState::authenticated) {
    QPointer<CartPage> self(this);
    // The page may be destroyed or covered while the sign-in page is open, so the guarded pointer
    // and the visibility are both checked before the press is carried on.
    nav_.pushAndWait("/auth", [self] {
      if (!self || !self->isVisible()) return;
      const auto after = knownAuth(self->container_);
      // An empty optional never equals a state, so a state that is still loading stops here just
      // like a sign-in that was given up.
      if (after != accounts::AuthState::authenticated) return;
      self->continueCheckout();
    });
    return;
  }
  continueCheckout();
}

// Reads the cart id and total at this moment, after any sign-in, so changes made to the cart
// meanwhile are included. Without a server cart id nothing is opened and the user is told why.
void CartPage::continueCheckout() {
  CartNotifier& cart = container_.notifier(cartProvider);
  const auto cartId = cart.cartId();
  const double total = cartTotal(cart.state());
  if (!cartId) {
    widgets::CommonSnackBar::show(this, kNoCartIdText, true);
    return;
  }
  if (openCheckout_) openCheckout_(total, *cartId);
}

}  // namespace tarvano::store
