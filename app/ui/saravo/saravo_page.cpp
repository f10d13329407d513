#include "ui/saravo/saravo_page.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/translate.h"
#include "core/async/future_steps.h"
#include "providers/store/store_providers.h"

namespace tarvano::store {

using models::ProductPtr;

namespace {

constexpr const char* kAddedText = "Product added to cart";
constexpr const char* kNotAddedText = "The product could not be added to the cart. Please try again.";

QString amberButtonStyle(int pointSize) {
  return QStringLiteral(
             "QPushButton { background: %1; color: black; border: none; border-radius: 8px; font-weight: 700;"
             " font-size: %2pt; padding: 6px 10px; } QPushButton:disabled { background: #9E9E9E; }")
      .arg(storeAmber().name())
      .arg(pointSize);
}

QLabel* whiteLabel(const QString& text, int pointSize, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setPointSize(pointSize);
  f.setBold(bold);
  label->setFont(f);
  label->setStyleSheet("color: white; background: transparent;");
  return label;
}

// A chevron of the page bar, amber when it can be used.
QPushButton* chevron(const QString& text, bool enabled, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setEnabled(enabled);
  b->setFlat(true);
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 18pt; }"
                                  " QPushButton:disabled { color: #9E9E9E; }")
                       .arg(storeAmber().name()));
  return b;
}

}  // namespace

void addToCartAndTell(providers::ProviderContainer& container, const ProductPtr& product, QWidget* view) {
  QPointer<QWidget> guard(view);
  QWidget* window = view ? view->window() : nullptr;
  QPointer<QWidget> windowGuard(window);
  async::then<void>(container.notifier(cartProvider).addToCart(product), view, [guard, windowGuard](QFuture<bool> done) {
    bool added = false;
    try {
      added = done.result();
    } catch (...) {
    }
    QWidget* where = guard ? guard.data() : windowGuard.data();
    if (where) widgets::CommonSnackBar::show(where, added ? kAddedText : kNotAddedText, !added);
  });
}

// ---------------------------------------------------------------------------

ProductCard::ProductCard(providers::ProviderContainer& container, ProductPtr product, std::function<void()> onOpen,
                         QWidget* parent)
    : QFrame(parent), product_(std::move(product)), onOpen_(std::move(onOpen)) {
  setObjectName("productCard");
  setCursor(Qt::PointingHandCursor);
  setStyleSheet("#productCard { background: rgba(252,197,205,77); border-radius: 12px; }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(6);
  carousel_ = new ImageCarousel(product_->images, this);
  layout->addWidget(carousel_);
  name_ = whiteLabel(QString::fromStdString(product_->name), 13, this, true);
  name_->setObjectName("name");
  layout->addWidget(name_);
  auto* description = whiteLabel(QString::fromStdString(product_->description), 10, this);
  description->setObjectName("description");
  description->setWordWrap(true);
  description->setStyleSheet("color: rgba(255,255,255,178); background: transparent;");
  description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2);
  layout->addWidget(description);
  layout->addWidget(priceRow(*product_, " Rs", 8, 11, this));
  add_ = new QPushButton("Add to Cart", this);
  add_->setCursor(Qt::PointingHandCursor);
  add_->setStyleSheet(amberButtonStyle(11));
  add_->setMinimumHeight(34);
  connect(add_, &QPushButton::clicked, this, [this, &container] { addToCartAndTell(container, product_, this); });
  layout->addWidget(add_);
}

void ProductCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const int side = width() - 20;
  carousel_->setFixedHeight(std::max(60, side));
  // One line, cut with an ellipsis.
  name_->setText(name_->fontMetrics().elidedText(QString::fromStdString(product_->name), Qt::ElideRight, side));
}

void ProductCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen_) onOpen_();
}

// ---------------------------------------------------------------------------

SaravoProductDetail::SaravoProductDetail(providers::ProviderContainer& container, StoreNavigation nav,
                                         ProductPtr product, bool mobile, QWidget* parent)
    : QWidget(parent), container_(container), mobile_(mobile) {
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("SaravoProductDetail { background: %1; }").arg(storeMaroon().name()));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto* bar = new StoreBar(mobile ? "Product Details" : "", [nav] {
    if (nav.canPop && nav.canPop()) nav.pop();
  }, this);
  bar->row()->addStretch(1);
  cart_ = new CartIconButton(30, bar);
  bar->row()->addWidget(cart_);
  connect(cart_, &QToolButton::clicked, this, [nav, mobile] {
    if (mobile) {
      nav.push("/cart");
    } else {
      qDebug() << "Cart button pressed in SaravoProductDetail";
      nav.go("/cart");
    }
  });
  page->addWidget(bar);

  auto* body = new QWidget(this);
  auto* columns = new QHBoxLayout(body);
  columns->setContentsMargins(32, 24, 32, 24);
  columns->setSpacing(32);
  QWidget* picture;
  if (mobile) {
    picture = new ImageCarousel(product->images, body);
  } else {
    auto* image = new NetworkImage(body);
    image->setUrl(product->images.empty() ? QString() : QString::fromStdString(product->images.front()));
    image->setStyleSheet("background: black;");
    picture = image;
  }
  picture->setMinimumSize(240, 240);
  columns->addWidget(picture, 2);
  auto* right = new QVBoxLayout();
  right->setSpacing(14);
  auto* name = whiteLabel(QString::fromStdString(product->name), 22, body, true);
  name->setWordWrap(true);
  right->addWidget(name);
  auto* description = whiteLabel(QString::fromStdString(product->description), 12, body);
  description->setWordWrap(true);
  description->setStyleSheet("color: rgba(255,255,255,178); background: transparent;");
  right->addWidget(description);
  right->addWidget(priceRow(*product, " Rs", 12, product->hasOffer() ? 20 : 16, body));
  right->addWidget(whiteLabel("Category: " + QString::fromStdString(product->category), 12, body));
  add_ = new QPushButton("Add to Cart", body);
  add_->setCursor(Qt::PointingHandCursor);
  add_->setStyleSheet(amberButtonStyle(14));
  add_->setFixedHeight(50);
  add_->setMaximumWidth(250);
  connect(add_, &QPushButton::clicked, this, [this, product] { addToCartAndTell(container_, product, this); });
  right->addWidget(add_);
  right->addStretch(1);
  columns->addLayout(right, 3);
  page->addWidget(body, 1);

  container_.listen(cartProvider, this, [this](const CartLines&) { updateBadge(); });
  updateBadge();
}

void SaravoProductDetail::updateBadge() {
  const CartLines& lines = container_.read(cartProvider);
  cart_->setCount(mobile_ ? static_cast<qint64>(lines.size()) : cartCount(lines));
}

// ---------------------------------------------------------------------------

SaravoPage::SaravoPage(providers::ProviderContainer& container, StoreNavigation nav, QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("saravoPage");
  setStyleSheet(QStringLiteral("#saravoPage { background: %1; }").arg(storeMaroon().name()));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  auto* bar = new StoreBar({}, {}, this);
  bar->titleLabel()->hide();
  search_ = new QLineEdit(bar);
  search_->setPlaceholderText("Search products");
  search_->setFixedHeight(40);
  search_->setClearButtonEnabled(true);
  search_->setStyleSheet("QLineEdit { background: white; color: black; border: none; border-radius: 8px;"
                         " padding-left: 10px; font-size: 11pt; }");
  bar->row()->addWidget(search_);
  bar->row()->addStretch(1);
  orders_ = new QPushButton("My Orders", bar);
  orders_->setCursor(Qt::PointingHandCursor);
  orders_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                                        " border-radius: 8px; padding: 6px 12px; font-weight: 600; }")
                             .arg(storeAmber().name()));
  connect(orders_, &QPushButton::clicked, this, [this] { nav_.push("/my-orders"); });
  bar->row()->addWidget(orders_);
  cart_ = new CartIconButton(28, bar);
  connect(cart_, &QToolButton::clicked, this, [this] {
    qDebug() << "Cart button pressed in SaravoPage AppBar";
    nav_.push("/cart");
  });
  bar->row()->addWidget(cart_);
  page->addWidget(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(12);

  auto* chipScroll = new QScrollArea(body);
  chipScroll->setFrameShape(QFrame::NoFrame);
  chipScroll->setWidgetResizable(true);
  chipScroll->setFixedHeight(52);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipRow_ = new QWidget(chipScroll);
  chipLayout_ = new QHBoxLayout(chipRow_);
  chipLayout_->setContentsMargins(0, 4, 0, 4);
  chipLayout_->setSpacing(8);
  chipScroll->setWidget(chipRow_);
  column->addWidget(chipScroll);

  area_ = new QStackedWidget(body);
  spinner_ = new StoreSpinner(area_);
  message_ = whiteLabel({}, 13, area_);
  message_->setAlignment(Qt::AlignCenter);
  message_->setMinimumHeight(200);
  auto* products = new QWidget(area_);
  auto* productsColumn = new QVBoxLayout(products);
  productsColumn->setContentsMargins(0, 0, 0, 0);
  gridHost_ = new QWidget(products);
  grid_ = new QGridLayout(gridHost_);
  grid_->setContentsMargins(0, 0, 0, 0);
  productsColumn->addWidget(gridHost_);
  pageBar_ = new QWidget(products);
  auto* pages = new QHBoxLayout(pageBar_);
  pages->addStretch(1);
  const int current = container_.read(currentPageProvider);
  auto* previous = chevron("‹", current > 1, pageBar_);
  connect(previous, &QPushButton::clicked, this, [this] {
    container_.notifier(currentPageProvider).setState(container_.read(currentPageProvider) - 1);
  });
  auto* one = new QPushButton("1", pageBar_);
  one->setFlat(true);
  one->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 13pt; }")
                         .arg(current == 1 ? storeAmber().name() : QStringLiteral("white")));
  connect(one, &QPushButton::clicked, this, [this] {
    if (container_.read(currentPageProvider) != 1) container_.notifier(currentPageProvider).setState(1);
  });
  // The catalogue comes whole, so there is one page.
  auto* next = chevron("›", current < 1, pageBar_);
  pages->addWidget(previous);
  pages->addWidget(one);
  pages->addWidget(next);
  pages->addStretch(1);
  productsColumn->addWidget(pageBar_);
  productsColumn->addStretch(1);
  area_->addWidget(spinner_);
  area_->addWidget(message_);
  area_->addWidget(products);
  column->addWidget(area_);
  column->addStretch(1);
  scroll->setWidget(body);
  page->addWidget(scroll, 1);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    query_ = text.trimmed().toStdString();
    rebuild();
  });
  container_.listen(productDataProvider, this, [this](const ProductDataValue&) { rebuild(); });
  container_.listen(cartProvider, this, [this](const CartLines&) { updateBadge(); });
  rebuild();
  updateBadge();
}

void SaravoPage::updateBadge() { cart_->setCount(cartCount(container_.read(cartProvider))); }

std::vector<QPushButton*> SaravoPage::chips() const {
  std::vector<QPushButton*> out;
  for (int i = 0; i < chipLayout_->count(); ++i) {
    if (auto* b = qobject_cast<QPushButton*>(chipLayout_->itemAt(i)->widget())) out.push_back(b);
  }
  return out;
}

std::vector<ProductCard*> SaravoPage::visibleCards() const { return shown_; }

ProductCard* SaravoPage::cardFor(const ProductPtr& product) {
  auto& card = cards_[product.get()];
  if (!card) {
    QPointer<SaravoPage> self(this);
    card = new ProductCard(container_, product, [self, product] {
      if (!self) return;
      providers::ProviderContainer* c = &self->container_;
      StoreNavigation nav = self->nav_;
      nav.pushPage([c, nav, product](QWidget* parent) -> QWidget* {
        return new SaravoProductDetail(*c, nav, product, false, parent);
      });
    }, gridHost_);
    card->hide();
  }
  return card;
}

void SaravoPage::rebuildChips() {
  std::vector<std::string> names{kCategories.front()};
  if (const models::ProductData* data = container_.read(productDataProvider).valueOrNull()) {
    names = visibleCategories(data->products, query_);
  }
  if (names != shownChips_) {
    while (QLayoutItem* item = chipLayout_->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    for (const std::string& name : names) {
      auto* chip = new QPushButton(QString::fromStdString(name), chipRow_);
      chip->setFixedWidth(150);
      chip->setCursor(Qt::PointingHandCursor);
      connect(chip, &QPushButton::clicked, this, [this, name] {
        category_ = name == kCategories.front() ? std::nullopt : std::optional<std::string>(name);
        rebuild();
      });
      chipLayout_->addWidget(chip);
    }
    chipLayout_->addStretch(1);
    shownChips_ = names;
  }
  for (QPushButton* chip : chips()) {
    const bool selected = category_ && chip->text().toStdString() == *category_;
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: black; border: none;"
                                                  " border-radius: 16px; padding: 8px; font-weight: 600; }")
                                       .arg(storeAmber().name())
                                 : QStringLiteral("QPushButton { background: rgba(255,255,255,77); color: white;"
                                                  " border: none; border-radius: 16px; padding: 8px; }"));
  }
}

void SaravoPage::rebuild() {
  rebuildChips();
  const ProductDataValue& value = container_.read(productDataProvider);
  if (const models::ProductData* data = value.valueOrNull(); data && !value.isLoading()) {
    const std::vector<ProductPtr> matching = matchingProducts(data->products, query_, category_);
    if (matching.empty()) {
      message_->setText("No products found");
      area_->setCurrentWidget(message_);
      for (ProductCard* card : shown_) card->hide();
      shown_.clear();
      return;
    }
    std::vector<ProductCard*> next;
    next.reserve(matching.size());
    for (const ProductPtr& p : matching) next.push_back(cardFor(p));
    if (next != shown_ || columns_ != crossAxisCount(window()->width())) {
      for (ProductCard* card : shown_) card->hide();
      shown_ = std::move(next);
      placeCards();
    }
    area_->setCurrentWidget(area_->widget(2));
    return;
  }
  if (value.isError()) {
    bool offline = false;
    try {
      value.value();
    } catch (const models::NoInternetException&) {
      offline = true;
    } catch (...) {
    }
    message_->setText(offline ? "you need internt to fetch prodcuts" : "Error loading products");
    area_->setCurrentWidget(message_);
    return;
  }
  area_->setCurrentWidget(spinner_);
}

void SaravoPage::placeCards() {
  while (grid_->count() > 0) delete grid_->takeAt(0);
  columns_ = crossAxisCount(window()->width());
  grid_->setHorizontalSpacing(std::max(4, window()->width() * 6 / 1000));
  grid_->setVerticalSpacing(std::max(6, window()->height() / 100));
  for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    grid_->addWidget(shown_[i], static_cast<int>(i) / columns_, static_cast<int>(i) % columns_, Qt::AlignTop);
    shown_[i]->show();
  }
}

void SaravoPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  search_->setFixedWidth(std::max(200, window()->width() * 30 / 100));
  if (columns_ != 0 && columns_ != crossAxisCount(window()->width())) placeCards();
}

}  // namespace tarvano::store
