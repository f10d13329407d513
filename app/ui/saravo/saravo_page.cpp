/*
 * Builds the catalogue page, the product cards in its grid and the product detail page, each in a
 * desktop and a phone form chosen by a bool. The catalogue's state is the search text, the chosen
 * category and the product provider's value; a change to one of them runs rebuild(), which
 * refreshes the chips and then picks what the stack shows: spinner, message, failure view or grid.
 * The grid fills in batches: placeCards() starts it over and placeMore() appends rows as the
 * scroll bar nears its end. Cards and detail pages both add to the cart through
 * addToCartAndTell().
 */
#include "ui/saravo/saravo_page.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/text_paint.h"
#include "styles/app_colors.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/text_paint.h"
#include "styles/app_colors.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/translate.h"
#include "core/async/future_steps.h"
#include "core/network/json_http.h"
#include "providers/store/store_providers.h"

namespace tarvano::store {

using models::ProductPtr;

namespace {

constexpr const char* kAddedText = "Product added to cart";
constexpr const char* kNotAddedText = "The product could not be added to the cart. Please try again.";

// The size is a parameter because each button sets its own: amberButtonStyle(11) yields
// "font-size: 11pt". The grey :disabled rule is part of the sheet, so callers need only call
// setEnabled().
QString amberButtonStyle(int pointSize) {
  return QStringLiteral(
             "QPushButton { background: %1; color: black; border: none; border-radius: 8px; font-weight: 700;"
             " font-size: %2pt; padding: 6px 10px; } QPushButton:disabled { background: #9E9E9E; }")
      .arg(storeAmber().name())
      .arg(pointSize);
}

// Size and weight go through the QFont and only the colours through the style sheet, so a caller
// can later change the font, as the phone's detail page does with pixel sizes, without touching
// the sheet.
QLabel* whiteLabel(const QString& text, int pointSize, QWidget* parent, bool bold = false) {
  QLabel* label = widgets::plainLabel(text, parent);
  QFont f = label->font();
  f.setPointSize(pointSize);
  f.setBold(bold);
  label->setFont(f);
  label->setStyleSheet("color: white; background: transparent;");
  return label;
}

// The page bar's buttons are targets a pointer hits without aiming: a bare
// glyph is 6 or 7 px wide.
constexpr int kPagerSide = 40;

// A chevron of the page bar, amber when it can be used.
QPushButton* chevron(const QString& text, bool enabled, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setEnabled(enabled);
  b->setMinimumSize(kPagerSide, kPagerSide);
  b->setFlat(true);
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 18pt; }"
                                  " QPushButton:disabled { color: #9E9E9E; }")
                       .arg(storeAmber().name()));
  return b;
}

}  // namespace

void addToCartAndTell(providers::ProviderContainer& container, const ProductPtr& product, QWidget* view) {
  // The cart answers later, and by then the user may have left the page that holds `view`. Both
  // pointers turn null when their widget is destroyed, so the callback can tell what is still
  // there to carry the message.
  QPointer<QWidget> guard(view);
  QWidget* window = view ? view->window() : nullptr;
  QPointer<QWidget> windowGuard(window);
  async::then<void>(container.notifier(cartProvider).addToCart(product), view, [guard, windowGuard](QFuture<bool> done) {
    bool added = false;
    // result() rethrows an exception stored in the future. It is swallowed here and `added` stays
    // false, so a failed request and an answer of false give the same "could not be added" text.
    try {
      added = done.result();
    } catch (...) {
    }
    // The view comes first, then the window it was in. With both gone, or with a null `view` from
    // the start, nothing is shown.
    QWidget* where = guard ? guard.data() : windowGuard.data();
    if (where) widgets::CommonSnackBar::show(where, added ? kAddedText : kNotAddedText, !added);
  });
}

// ---------------------------------------------------------------------------

ProductCard::ProductCard(providers::ProviderContainer& container, ProductPtr product, std::function<void()> onOpen,
                         QWidget* parent)
    : ProductCard(container, std::move(product), std::move(onOpen), false, parent) {}

// Both card types end up in this constructor; `mobile` picks the background, the currency mark and
// the button's text. The product must not be null, since the body dereferences it. The body reads
// product_ and not the parameter, which has been moved from by then.
ProductCard::ProductCard(providers::ProviderContainer& container, ProductPtr product, std::function<void()> onOpen,
                         bool mobile, QWidget* parent)
    : QFrame(parent), product_(std::move(product)), onOpen_(std::move(onOpen)) {
  setObjectName("productCard");
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(mobile ? "#productCard { background: rgba(255,255,255,77); border-radius: 12px; }"
                       : "#productCard { background: rgba(252,197,205,77); border-radius: 12px; }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(6);
  // The carousel gets its height in resizeEvent(), once the card's width is known.
  carousel_ = new ImageCarousel(product_->images, this);
  layout->addWidget(carousel_);
  name_ = whiteLabel(QString::fromStdString(product_->name), 13, this, true);
  name_->setObjectName("name");
  layout->addWidget(name_);
  description_ = whiteLabel(QString::fromStdString(product_->description), 10, this);
  description_->setObjectName("description");
  // White at 90 %: at 70 % it read 3.8:1 on the card's rose over maroon.
  description_->setStyleSheet("color: rgba(255,255,255,230); background: transparent;");
  // Two lines at most, the second ending in an ellipsis when the text runs
  // on (resizeEvent): a label cut by its height would split a line.
  description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 2 + 2);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Its lines are cut to the card's width: they never widen the card.
  description_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  layout->addWidget(description_);
  layout->addWidget(priceRow(*product_, mobile ? QStringLiteral(" ₹") : QStringLiteral(" Rs"), 8, 11, this));
  add_ = new QPushButton(mobile ? "Add" : "Add to Cart", this);
  add_->setCursor(Qt::PointingHandCursor);
  add_->setStyleSheet(amberButtonStyle(11));
  add_->setMinimumHeight(34);
  // The container is captured by reference and has to outlive the card. The product is read from
  // product_ at the click, and the card itself is the view the snack bar is tied to.
  connect(add_, &QPushButton::clicked, this, [this, &container] { addToCartAndTell(container, product_, this); });
  layout->addWidget(add_);
}

void ProductCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // 20 is the left and right layout margin of 10 each, so `side` is the width left for the
  // content. A card 240 wide gives a carousel of 220 by 220; the floor of 60 keeps a height for a
  // card that is still very narrow.
  const int side = width() - 20;
  carousel_->setFixedHeight(std::max(60, side));
  // One line, cut with an ellipsis.
  name_->setText(name_->fontMetrics().elidedText(QString::fromStdString(product_->name), Qt::ElideRight, side));
  // Name and description are cut again from product_'s full text, not from what the labels show
  // now. Otherwise a card that was narrow once would keep its ellipsis after growing wider.
  widgets::WrappedText description{QString::fromStdString(product_->description), description_->font(), 2};
  description_->setText(description.shownAt(side));
}

void ProductCard::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the card, so pressing and then dragging off it cancels the
  // opening. An empty onOpen_ makes the card inert instead of throwing on the call.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen_) onOpen_();
}

// ---------------------------------------------------------------------------

SaravoProductDetail::SaravoProductDetail(providers::ProviderContainer& container, StoreNavigation nav,
                                         ProductPtr product, bool mobile, QWidget* parent)
    : QWidget(parent), container_(container), mobile_(mobile) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("productDetail");
  setStyleSheet(QStringLiteral("#productDetail { background: %1; }").arg(storeMaroon().name()));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  // canPop may be an empty function, so it is tested before it is called; with no page to go back
  // to, the button does nothing.
  auto* bar = new StoreBar(mobile ? "Product Details" : "", [nav] {
    if (nav.canPop && nav.canPop()) nav.pop();
  }, this);
  back_ = bar->backButton();
  bar->row()->addStretch(1);
  cart_ = new CartIconButton(mobile ? 24 : 30, bar);
  if (mobile) cart_->setBadgeMinimum(20);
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

  if (mobile) {
    // One scrolling column; its sizes follow the window's width up to a
    // phone's (the order details open this page on the desktop too).
    const QWidget* w = parent ? parent->window() : nullptr;
    // The window is measured once, while the page is built, with 390 by 844 standing in when there
    // is no parent or no size yet. Widths above 600 count as 600, matching the body's maximum
    // width below.
    const int screenW = std::min(600, w && w->width() > 0 ? w->width() : 390);
    const int screenH = w && w->height() > 0 ? w->height() : 844;
    // Turns a share of the width into a font size in pixels, never under 10. At a width of 390,
    // px(0.06) is 23.4, rounded to 23, and px(0.04) is 15.6, rounded to 16; at 200, px(0.04) would
    // be 8 and becomes 10.
    const auto px = [screenW](double share) { return std::max(10, static_cast<int>(std::lround(screenW * share))); };
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    auto* body = new QWidget(scroll);
    body->setMaximumWidth(600);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* carousel = new ImageCarousel(product->images, body);
    // 30 % of the window's height in whole pixels: 844 gives 253.
    carousel->setFixedHeight(screenH * 30 / 100);
    column->addWidget(carousel);
    auto* name = whiteLabel(QString::fromStdString(product->name), 10, body, true);
    // The pixel size set here replaces the 10 points given to whiteLabel(), so that number has no
    // effect on this label. The description below works the same way, and the category shares its
    // font.
    QFont nf = name->font();
    nf.setPixelSize(px(0.06));
    name->setFont(nf);
    name->setWordWrap(true);
    column->addWidget(name);
    auto* description = whiteLabel(QString::fromStdString(product->description), 10, body);
    QFont df = description->font();
    df.setPixelSize(px(0.04));
    description->setFont(df);
    description->setWordWrap(true);
    column->addWidget(description);
    column->addWidget(priceRowSized(*product, " Rs", 12, px(0.05), px(0.045), px(0.06), body));
    auto* category = whiteLabel("Category: " + QString::fromStdString(product->category), 10, body);
    category->setFont(df);
    column->addWidget(category);
    add_ = new QPushButton("Add to Cart", body);
    add_->setCursor(Qt::PointingHandCursor);
    add_->setStyleSheet(amberButtonStyle(13));
    add_->setFixedHeight(48);
    column->addWidget(add_);
    column->addStretch(1);
    auto* holder = new QWidget(scroll);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    // Wider windows keep the phone's column in the middle.
    centre->addStretch(1);
    // The stretch of 100 against 1 on each side gives the body nearly the whole width while it is
    // below its maximum of 600. Beyond that it can't grow, and the two side stretches share the
    // rest equally.
    centre->addWidget(body, 100);
    centre->addStretch(1);
    scroll->setWidget(holder);
    page->addWidget(scroll, 1);
  } else {
    auto* body = new QWidget(this);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(32, 24, 32, 24);
    columns->setSpacing(32);
    // Every picture of the product, as the phone's page shows them.
    auto* image = new ImageCarousel(product->images, body);
    image->setObjectName("productPictures");
    image->setAttribute(Qt::WA_StyledBackground);
    image->setStyleSheet("background: black;");
    // Each picture whole on the black ground, never cut or drawn out of its
    // proportions to fill the column's height.
    image->image()->setFitsWhole(true);
    image->setMinimumSize(240, 240);
    columns->addWidget(image, 2);
    auto* right = new QVBoxLayout();
    right->setSpacing(14);
    auto* name = whiteLabel(QString::fromStdString(product->name), 22, body, true);
    name->setWordWrap(true);
    right->addWidget(name);
    auto* description = whiteLabel(QString::fromStdString(product->description), 12, body);
    description->setWordWrap(true);
    // setStyleSheet() replaces the sheet whiteLabel() set, so the transparent background has to be
    // repeated along with the new colour.
    description->setStyleSheet("color: rgba(255,255,255,178); background: transparent;");
    right->addWidget(description);
    right->addWidget(priceRow(*product, " Rs", 12, product->hasOffer() ? 20 : 16, body));
    right->addWidget(whiteLabel("Category: " + QString::fromStdString(product->category), 12, body));
    add_ = new QPushButton("Add to Cart", body);
    add_->setCursor(Qt::PointingHandCursor);
    add_->setStyleSheet(amberButtonStyle(14));
    add_->setFixedHeight(50);
    add_->setMaximumWidth(250);
    right->addWidget(add_);
    right->addStretch(1);
    columns->addLayout(right, 3);
    page->addWidget(body, 1);
  }
  // Each branch above has created its own add_, so one connection here serves both layouts. The
  // lambda holds its own copy of the product pointer, as the page keeps no member for it.
  connect(add_, &QPushButton::clicked, this, [this, product] { addToCartAndTell(container_, product, this); });

  // The listener is tied to this page and covers later cart changes; the call after it sets the
  // count the badge starts with.
  container_.listen(cartProvider, this, [this](const CartLines&) { updateBadge(); });
  updateBadge();
}

void SaravoProductDetail::updateBadge() {
  const CartLines& lines = container_.read(cartProvider);
  // The two forms count differently: the phone shows the number of cart lines, so two lines read
  // 2, while the desktop shows what cartCount() makes of the same lines.
  cart_->setCount(mobile_ ? static_cast<qint64>(lines.size()) : cartCount(lines));
}

// ---------------------------------------------------------------------------

SaravoPage::SaravoPage(providers::ProviderContainer& container, StoreNavigation nav, bool mobile, QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)), mobile_(mobile) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("saravoPage");
  setStyleSheet(QStringLiteral("#saravoPage { background: %1; }").arg(storeMaroon().name()));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  auto* bar = new StoreBar(mobile ? widgets::translated(QStringLiteral("saravo"), this) : QString(), {}, this);
  // The field starts as a child of the page and is moved into the bar on the desktop or into the
  // scrolling body on the phone, so both forms share one search_ and the one textChanged
  // connection further down.
  search_ = new QLineEdit(this);
  // The store reads English in every language.
  search_->setAccessibleName(QStringLiteral("Search products"));
  if (mobile) {
    bar->row()->addStretch(1);
    cart_ = new CartIconButton(24, bar);
    cart_->setBadgeMinimum(20);
    connect(cart_, &QToolButton::clicked, this, [this] { nav_.push("/cart"); });
    // orders_ has no default in the class, so this branch must set it. ordersButton() returns null
    // on the phone, and callers have to allow for that.
    orders_ = nullptr;
  } else {
    bar->titleLabel()->hide();
    search_->setParent(bar);
    search_->setPlaceholderText("Search products");
    search_->setFixedHeight(40);
    search_->setClearButtonEnabled(true);
    // Ink and hint by palette: a style sheet's colour would set the hint to
    // half the ink, #7f7f7f on white, too faint to read.
    search_->setStyleSheet("QLineEdit { background: white; border: none; border-radius: 8px;"
                           " padding-left: 10px; font-size: 11pt; }");
    QPalette ink = search_->palette();
    ink.setColor(QPalette::Text, Qt::black);
    ink.setColor(QPalette::PlaceholderText, styles::AppColors::readableOn(QColor(0x7F, 0x7F, 0x7F), Qt::white));
    search_->setPalette(ink);
    widgets::outlineWhileFocused(search_, search_, 8);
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
  }
  bar->row()->addWidget(cart_);
  page->addWidget(bar);

  auto* scroll = new QScrollArea(this);
  // Set before the scroll bar's signals are connected, because placeNearBottom() reads scroll_.
  scroll_ = scroll;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeNearBottom(); });
  // Scrolling alone is not enough as a trigger: when the first rows don't fill the viewport there
  // is nothing to scroll. Each batch that changes the content's height changes the range, which
  // comes back here and adds another batch until the end is more than a viewport away or all
  // matches are placed.
  connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeNearBottom(); });
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(12);

  if (mobile) {
    auto* searchRow = new QHBoxLayout();
    searchRow->setSpacing(8);
    search_->setParent(body);
    search_->setPlaceholderText("Search products...");
    search_->setFixedHeight(42);
    search_->setStyleSheet("QLineEdit { background: white; color: black; border: 1px solid #BDBDBD;"
                           " border-radius: 8px; padding-left: 10px; font-size: 11pt; }");
    searchRow->addWidget(search_, 1);
    searchButton_ = new QPushButton("Search", body);
    searchButton_->setCursor(Qt::PointingHandCursor);
    searchButton_->setFixedHeight(42);
    searchButton_->setStyleSheet(amberButtonStyle(11));
    // Typing already updates query_ through textChanged; the button runs the same two steps again
    // for the text as it stands.
    connect(searchButton_, &QPushButton::clicked, this, [this] {
      query_ = search_->text().trimmed().toStdString();
      rebuild();
    });
    searchRow->addWidget(searchButton_);
    column->addLayout(searchRow);
  }

  auto* chipScroll = new QScrollArea(body);
  chipScroll->setFrameShape(QFrame::NoFrame);
  chipScroll->setWidgetResizable(true);
  chipScroll->setFixedHeight(mobile ? 35 : 52);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (mobile) chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipRow_ = new QWidget(chipScroll);
  chipLayout_ = new QHBoxLayout(chipRow_);
  chipLayout_->setContentsMargins(0, mobile ? 0 : 4, 0, mobile ? 0 : 4);
  chipLayout_->setSpacing(mobile ? 6 : 8);
  chipScroll->setWidget(chipRow_);
  chipScroll->setAccessibleName(widgets::translated(QStringLiteral("a11y_store_categories"), this));
  // Like chips are one Tab stop, entered at the category in force; the
  // arrows move along them.
  widgets::oneTabStop(chipRow_, [this]() -> QWidget* {
    for (QPushButton* chip : chips()) {
      // Reads the property rebuildChips() sets. With no category chosen no chip carries it, and
      // the function returns null.
      if (chip->property("selectedCategory").toBool()) return chip;
    }
    return nullptr;
  });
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
  // The phone's cells follow the grid's width.
  if (mobile) gridHost_->installEventFilter(this);
  productsColumn->addWidget(gridHost_);
  pageBar_ = new QWidget(products);
  auto* pages = new QHBoxLayout(pageBar_);
  pages->addStretch(1);
  const int current = container_.read(currentPageProvider);
  auto* previous = chevron("‹", current > 1, pageBar_);
  previous->setAccessibleName(widgets::translated(QStringLiteral("a11y_previous_page"), this));
  connect(previous, &QPushButton::clicked, this, [this] {
    container_.notifier(currentPageProvider).setState(container_.read(currentPageProvider) - 1);
  });
  auto* one = new QPushButton("1", pageBar_);
  one->setAccessibleName(widgets::translated(QStringLiteral("a11y_page_number"), this).replace(QStringLiteral("{n}"), QStringLiteral("1")));
  one->setMinimumSize(kPagerSide, kPagerSide);
  one->setFlat(true);
  one->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 13pt; }")
                         .arg(current == 1 ? storeAmber().name() : QStringLiteral("white")));
  connect(one, &QPushButton::clicked, this, [this] {
    if (container_.read(currentPageProvider) != 1) container_.notifier(currentPageProvider).setState(1);
  });
  // The catalogue comes whole, so there is one page.
  auto* next = chevron("›", current < 1, pageBar_);
  next->setAccessibleName(widgets::translated(QStringLiteral("a11y_next_page"), this));
  pages->addWidget(previous);
  pages->addWidget(one);
  pages->addWidget(next);
  pages->addStretch(1);
  productsColumn->addWidget(pageBar_);
  productsColumn->addStretch(1);
  // The order fixes the indices: spinner 0, message 1, products 2. rebuild() selects the products
  // by index 2, so new stack pages have to go after these three, as the failure view does.
  area_->addWidget(spinner_);
  area_->addWidget(message_);
  area_->addWidget(products);
  column->addWidget(area_);
  column->addStretch(1);
  scroll->setWidget(body);
  scroll->setAccessibleName(widgets::translated(QStringLiteral("a11y_store_products"), this));
  page->addWidget(scroll, 1);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    query_ = text.trimmed().toStdString();
    rebuild();
  });
  container_.listen(productDataProvider, this, [this](const ProductDataValue&) { rebuild(); });
  container_.listen(cartProvider, this, [this](const CartLines&) { updateBadge(); });
  // The first rebuild() must come after all the widgets above exist, since it touches the chip
  // row, the stack and the grid. It shows whatever state the provider is already in.
  rebuild();
  updateBadge();
}

void SaravoPage::updateBadge() {
  const CartLines& lines = container_.read(cartProvider);
  cart_->setCount(mobile_ ? static_cast<qint64>(lines.size()) : cartCount(lines));
}

// The desktop count follows the window's width, not the page's: 900 and more gives 4 columns, less
// gives 3.
int SaravoPage::columns() const { return mobile_ ? 2 : crossAxisCount(window()->width()); }

std::vector<QPushButton*> SaravoPage::chips() const {
  std::vector<QPushButton*> out;
  for (int i = 0; i < chipLayout_->count(); ++i) {
    // The layout also holds the trailing stretch, whose widget() is null; the cast then gives null
    // and the item is skipped.
    if (auto* b = qobject_cast<QPushButton*>(chipLayout_->itemAt(i)->widget())) out.push_back(b);
  }
  return out;
}

std::vector<ProductCard*> SaravoPage::visibleCards() const { return shown_; }

ProductCard* SaravoPage::cardFor(const ProductPtr& product) {
  // Cards are cached by the product object's address, so a product that leaves the matches and
  // returns gets the same card back. The reference refers to the map's slot, and assigning to it
  // below is what stores a new card.
  auto& card = cards_[product.get()];
  if (!card) {
    QPointer<SaravoPage> self(this);
    const bool mobile = mobile_;
    // The page may be gone when a card is clicked, hence the guard. The page factory handed to
    // pushPage() then captures the container's address and a copy of the navigation rather than
    // the page, so it does not depend on the page living on.
    auto open = [self, product, mobile] {
      if (!self) return;
      providers::ProviderContainer* c = &self->container_;
      StoreNavigation nav = self->nav_;
      nav.pushPage([c, nav, product, mobile](QWidget* parent) -> QWidget* {
        if (mobile) return new SaravoProductDetailMobile(*c, nav, product, parent);
        return new SaravoProductDetail(*c, nav, product, parent);
      });
    };
    card = mobile ? new ProductCardMobile(container_, product, open, gridHost_)
                  : new ProductCard(container_, product, open, gridHost_);
    // A new card is a child of gridHost_ but in no cell yet; it stays hidden until placeMore()
    // gives it a place.
    card->hide();
  }
  return card;
}

void SaravoPage::rebuildChips() {
  // Until products are there, the row holds just the first category, the one that stands for no
  // filter.
  std::vector<std::string> names{kCategories.front()};
  if (const models::ProductData* data = container_.read(productDataProvider).valueOrNull()) {
    names = visibleCategories(data->products, query_);
  }
  // Chips are rebuilt only when the names change. The names depend on the products and the search
  // text, not on the category, so a click on a chip does not by itself delete the very button
  // whose signal is running.
  if (names != shownChips_) {
    // takeAt() hands over the item, and the item does not own its widget, so both are deleted. For
    // the stretch, widget() is null and deleting it does nothing.
    while (QLayoutItem* item = chipLayout_->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    for (const std::string& name : names) {
      auto* chip = new QPushButton(QString::fromStdString(name), chipRow_);
      if (mobile_) {
        chip->setFixedHeight(35);
      } else {
        chip->setFixedWidth(150);
      }
      chip->setCursor(Qt::PointingHandCursor);
      connect(chip, &QPushButton::clicked, this, [this, name] {
        // The first category is stored as "no category", so the products are filtered by search
        // text alone.
        category_ = name == kCategories.front() ? std::nullopt : std::optional<std::string>(name);
        rebuild();
      });
      chipLayout_->addWidget(chip);
    }
    chipLayout_->addStretch(1);
    shownChips_ = names;
  }
  // Runs even when the chips were kept, because a new choice changes only which one is selected.
  // While category_ is empty no chip counts as selected, the first one included.
  for (QPushButton* chip : chips()) {
    const bool selected = category_ && chip->text().toStdString() == *category_;
    chip->setProperty("selectedCategory", selected);
    widgets::setAccessibleSelected(chip, selected);
    const QString padding = mobile_ ? QStringLiteral("0px 12px") : QStringLiteral("8px");
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: black; border: none;"
                                                  " border-radius: 16px; padding: %2; font-weight: 600; }")
                                       .arg(storeAmber().name(), padding)
                                 : QStringLiteral("QPushButton { background: rgba(255,255,255,77); color: white;"
                                                  " border: none; border-radius: 16px; padding: %1; }")
                                       .arg(padding));
  }
  orderTabs();
}

void SaravoPage::orderTabs() {
  // Chips and cards are built after the page bar below them: Tab reads
  // them in the order they are drawn.
  widgets::tabInOrder({chipRow_, gridHost_, pageBar_});
}

// Safe to call repeatedly: it derives everything from query_, category_ and the provider. Data
// counts only when it is not loading as well; a value that holds products while loading falls
// through to the spinner.
void SaravoPage::rebuild() {
  rebuildChips();
  const ProductDataValue& value = container_.read(productDataProvider);
  if (const models::ProductData* data = value.valueOrNull(); data && !value.isLoading()) {
    const std::vector<ProductPtr> matching = matchingProducts(data->products, query_, category_);
    // The phone keeps its empty grid and the page bar.
    if (matching.empty() && !mobile_) {
      message_->setText("No products found");
      area_->setCurrentWidget(message_);
      for (ProductCard* card : shown_) card->hide();
      shown_.clear();
      // Clearing matching_ makes the next non-empty result differ from it. Without that, three
      // matches, then a search with none, then the same three again would compare equal, and their
      // hidden cards would never be placed anew.
      matching_.clear();
      return;
    }
    // An unchanged result leaves the grid alone, along with the rows already added by scrolling.
    // columns_ starts at 0, so the first pass with products always places, even when the phone's
    // list is empty.
    if (matching != matching_ || columns_ != columns()) {
      matching_ = matching;
      placeCards();
    }
    area_->setCurrentWidget(area_->widget(2));
    return;
  }
  if (value.isError()) {
    const auto client = container_.read(httpClientProvider);
    // With no client or a blank server address the plain message is shown instead of the failure
    // view, so no Retry is offered.
    if (!client || client->backendUrl().trimmed().isEmpty()) {
      message_->setText(catalogueFailureText(container_, value, this));
      area_->setCurrentWidget(message_);
      return;
    }
    // One view per failure: a search typed meanwhile keeps it.
    if (!failure_ || failureShown_ != providers::errorIn(value)) {
      // Not deleted outright: a Retry that fails at once lands here from
      // inside the old view's own click.
      if (failure_) {
        // removeWidget() takes the view out of the stack but leaves it a child of area_, so it is
        // hidden too until the event loop deletes it.
        area_->removeWidget(failure_);
        failure_->hide();
        failure_->deleteLater();
      }
      // Two exception pointers are equal only when they refer to the same exception object. A
      // reload that fails again with a new exception therefore gets a new view, even if its
      // sentence is the same.
      failureShown_ = providers::errorIn(value);
      providers::ProviderContainer* container = &container_;
      failure_ = new widgets::LoadFailureView(providers::errorIn(value), [container] {
        container->notifier(productDataProvider).reload();
      }, area_);
      failure_->setOnDarkGround();
      failure_->probeWhileShown(container_);
      area_->addWidget(failure_);
    }
    // The message page is not shown here, but it gets the same sentence, so messageLabel() carries
    // the failure's text in both error cases.
    message_->setText(failure_->sentence()->text());
    area_->setCurrentWidget(failure_);
    return;
  }
  area_->setCurrentWidget(spinner_);
}

void SaravoPage::placeCards() {
  while (grid_->count() > 0) delete grid_->takeAt(0);
  // Emptying the layout deletes only its items; the cards live on as children of gridHost_ and
  // wait in cards_ for reuse. columns_ must be set before firstRows() and placeMore(), which
  // divide by it.
  columns_ = columns();
  if (mobile_) {
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(8);
  } else {
    // Gaps grow with the window: at 1200 by 800 they are 7 across and 8 down, with floors of 4 and
    // 6 for small windows.
    grid_->setHorizontalSpacing(std::max(4, window()->width() * 6 / 1000));
    grid_->setVerticalSpacing(std::max(6, window()->height() / 100));
  }
  // Goes through all 4 possible columns, not just those in use: after a change from 4 to 3, the
  // last column would otherwise keep its stretch and leave an empty strip.
  for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
  for (ProductCard* card : shown_) card->hide();
  shown_.clear();
  placeMore(firstRows() * columns_);
}

int SaravoPage::firstRows() const {
  // Enough rows to fill the window and a little more; the rest follow as
  // the page scrolls, so a large catalogue costs no more than one screen.
  const int cellW = std::max(100, window()->width() / std::max(1, columns_));
  const int cellH = mobile_ ? static_cast<int>(cellW / 0.55) : cellW + 160;
  // One screen of rows plus 2. On a desktop of 1200 by 800 with 4 columns a cell counts as 300 by
  // 460, so 800 / 460 is 1 and 3 rows are placed, 12 cards. On a phone of 390 by 844 a cell is 195
  // by 354, which gives 4 rows, 8 cards.
  return std::max(2, window()->height() / std::max(1, cellH) + 2);
}

void SaravoPage::placeMore(int count) {
  // shown_ is always the front part of matching_, so its size is also the index of the next
  // product to place. With 30 matches, 12 shown and a count of 12, cards 12 to 23 follow; with 13
  // matches only one does. A negative count places none.
  const std::size_t end = std::min(matching_.size(), shown_.size() + static_cast<std::size_t>(std::max(0, count)));
  for (std::size_t i = shown_.size(); i < end; ++i) {
    ProductCard* card = cardFor(matching_[i]);
    // Row and column come from the index: with 4 columns, card 13 goes to row 3, column 1. Batches
    // of whole rows therefore join without a gap.
    grid_->addWidget(card, static_cast<int>(i) / columns_, static_cast<int>(i) % columns_, Qt::AlignTop);
    card->show();
    shown_.push_back(card);
  }
  sizeCards();
  orderTabs();
}

void SaravoPage::placeNearBottom() {
  const QScrollBar* bar = scroll_->verticalScrollBar();
  // Acts one viewport before the end: with a maximum of 2000 and a viewport of 800, from the value
  // 1200 on. A range that is still 0 passes as well, which lets a short grid fill up.
  if (shown_.size() < matching_.size() && bar->value() >= bar->maximum() - scroll_->viewport()->height()) {
    placeMore(firstRows() * columns_);
  }
}

void SaravoPage::sizeCards() {
  // Desktop cards take their height from their content; only the phone's cells have a fixed shape.
  if (!mobile_) return;
  // Each phone cell is 0.55 times as wide as it is high.
  const int cell = std::max(60, (gridHost_->width() - grid_->horizontalSpacing()) / 2);
  // A grid 358 wide with a gap of 8 gives cells of 175, and 175 / 0.55 rounds to a height of 318.
  for (ProductCard* card : shown_) card->setFixedHeight(static_cast<int>(std::lround(cell / 0.55)));
}

void SaravoPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!mobile_) search_->setFixedWidth(std::max(200, window()->width() * 30 / 100));
  // columns_ is 0 until cards have been placed once, and there is nothing to move before that. A
  // real change of count, such as the window passing 900, starts the grid over with its first
  // batch.
  if (columns_ != 0 && columns_ != columns()) {
    placeCards();
  } else {
    sizeCards();
  }
}

bool SaravoPage::eventFilter(QObject* watched, QEvent* event) {
  // The grid can get its new width after the page's own resizeEvent() has run, so the heights are
  // worked out again here. They depend on the width alone, so a resize that changes only the
  // grid's height sets the same values.
  if (watched == gridHost_ && event->type() == QEvent::Resize) sizeCards();
  return QWidget::eventFilter(watched, event);
}

QString catalogueFailureText(providers::ProviderContainer& container, const ProductDataValue& value,
                             const QWidget* context) {
  // Without a server nothing can be fetched: the sentence every online
  // feature gives then.
  const auto client = container.read(httpClientProvider);
  // Tested before the stored error, so a missing server is named as the cause whatever exception
  // the value holds.
  if (!client || client->backendUrl().trimmed().isEmpty()) {
    return widgets::translated(QString::fromLatin1(network::kServerNotSetUpText), context);
  }
  return widgets::LoadFailureView::sentenceFor(providers::errorIn(value), context);
}

}  // namespace tarvano::store
