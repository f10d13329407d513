#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QRegularExpression>
#include <QScrollArea>

#include <QAbstractButton>
#include <QBuffer>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "common_widgets/load_failure_view.h"
#include "providers/load_recovery.h"
#include "../../providers/outage_support.h"
#include "../../store/store_test_support.h"
#include "checkout_test_support.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/accessibility.h"
#include "providers/auth_providers/auth_providers.h"
#include "ui/saravo/cart_page.h"
#include "ui/saravo/orders_page.h"
#include "ui/saravo/saravo_page.h"
#include "ui/saravo/store_widgets.h"
#include "styles/app_colors.h"
#include "styles/styles.h"

namespace tarvano::store::test {
namespace {

// Where the pages went.
struct Trail {
  std::vector<QString> pushed;
  std::vector<QString> gone;
  std::vector<QWidget*> pages;
  StoreNavigation nav(QWidget* host) {
    StoreNavigation n;
    n.push = [this](const QString& l) { pushed.push_back(l); };
    n.go = [this](const QString& l) { gone.push_back(l); };
    n.pushPage = [this, host](std::function<QWidget*(QWidget*)> build) { pages.push_back(build(host)); };
    n.canPop = [] { return true; };
    n.pop = [] {};
    n.pushAndWait = [this](const QString& l, std::function<void()>) { pushed.push_back(l); };
    return n;
  }
};


QPushButton* chipNamed(SaravoPage& page, const QString& name) {
  for (QPushButton* chip : page.chips()) {
    if (chip->text() == name) return chip;
  }
  return nullptr;
}

QStringList chipNames(SaravoPage& page) {
  QStringList out;
  for (QPushButton* chip : page.chips()) out << chip->text();
  return out;
}

class StoreScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadTranslationsOnce();
    server.products = {productRow("p1", "Rudraksha Mala", 500, 450, "Malas", "2024-03-01"),
                       productRow("p2", "Sri Yantra", 300, 0, "Yantras", "2024-05-01"),
                       productRow("p3", "Tulsi Mala", 200, 0, "Malas", "2024-04-01")};
    for (const char* id : {"p1", "p2", "p3"}) server.serveLine(id);
    server.hasCart = true;
    window.resize(1440, 900);
  }

  // Pages stay alive side by side; the one in front is shown.
  void front(QWidget* page) {
    if (!stack) {
      stack = new QStackedWidget;
      window.setCentralWidget(stack);
    }
    if (stack->indexOf(page) < 0) stack->addWidget(page);
    stack->setCurrentWidget(page);
    window.show();
  }
  void shoot(QWidget* page, const char* name, int width) {
    window.resize(width, 900);
    front(page);
    QTest::qWait(300);
    saveShot(page->grab().toImage(), QStringLiteral("store_%1_%2.png").arg(name).arg(width));
  }

  StoreBackend server;
  QMainWindow window;
  QStackedWidget* stack = nullptr;
};

TEST_F(StoreScreensTest, BrowseAddChangeRemoveAndFilterOrders) {
  StoreRun run(server);
  run.sessionToken = "access-1";
  run.userToken = "access-1";
  settleAuth(run.container, accounts::AuthState::authenticated);
  Trail trail;
  auto* page = new SaravoPage(run.container, trail.nav(&window));
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->visibleCards().size() == 3; }));
  EXPECT_EQ(chipNames(*page), (QStringList{"All", "Yantras", "Malas"}));

  // Search narrows the grid and the chips at each keystroke.
  QTest::keyClicks(page->searchField(), "  MALA ");
  EXPECT_EQ(page->visibleCards().size(), 2u);
  EXPECT_EQ(chipNames(*page), (QStringList{"All", "Malas"}));
  page->searchField()->clear();
  QTest::mouseClick(chipNamed(*page, "Yantras"), Qt::LeftButton);
  ASSERT_EQ(page->visibleCards().size(), 1u);
  EXPECT_EQ(page->visibleCards()[0]->product()->id, "p2");
  QTest::keyClicks(page->searchField(), "tulsi");
  EXPECT_EQ(page->messageLabel()->text(), "No products found");
  EXPECT_FALSE(page->messageLabel()->parentWidget()->isHidden());
  page->searchField()->clear();
  QTest::mouseClick(chipNamed(*page, "All"), Qt::LeftButton);
  ASSERT_EQ(page->visibleCards().size(), 3u);

  // Two products into the cart, each confirmed once the server said so.
  for (std::size_t i : {0u, 1u}) {
    QTest::mouseClick(page->visibleCards()[i]->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Product added to cart"; }));
    widgets::CommonSnackBar::dismiss();
  }
  EXPECT_EQ(page->cartButton()->count(), 2);
  shoot(page, "catalogue", 1440);
  shoot(page, "catalogue", 500);
  window.resize(1440, 900);

  // A card's body opens the product's page.
  QTest::mouseClick(page->visibleCards()[2], Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_EQ(trail.pages.size(), 1u);
  ASSERT_TRUE(qobject_cast<SaravoProductDetail*>(trail.pages[0]));
  shoot(trail.pages[0], "detail", 1440);
  QTest::mouseClick(page->cartButton(), Qt::LeftButton);
  EXPECT_EQ(trail.pushed.back(), "/cart");

  // The cart: one more of the first, then the second removed.
  std::vector<std::pair<double, std::string>> checkouts;
  auto* cart = new CartPage(run.container, trail.nav(&window),
                            [&](double total, const std::string& id) { checkouts.emplace_back(total, id); });
  shoot(cart, "cart", 1440);
  ASSERT_EQ(cart->rows().size(), 2u);
  EXPECT_EQ(cart->rows()[0]->priceLabel()->text(), "450 Rs");
  EXPECT_EQ(cart->checkoutButton()->text(), QStringLiteral("Checkout  ₹750.00"));
  QTest::mouseClick(cart->rows()[0]->plusButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return server.cart["p1"] == 2; }));
  ASSERT_TRUE(waitUntil([&] { return cart->rows().size() == 2 && cart->rows()[0]->quantityLabel()->text() == "2"; }));
  EXPECT_EQ(cart->checkoutButton()->text(), QStringLiteral("Checkout  ₹1200.00"));
  QTest::mouseClick(cart->rows()[1]->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return cart->rows().size() == 1; }));
  EXPECT_EQ(snackText(), "item deleted successfully");
  EXPECT_EQ(server.cart.count("p2"), 0u);
  shoot(cart, "cart", 500);
  QTest::mouseClick(cart->checkoutButton(), Qt::LeftButton);
  ASSERT_EQ(checkouts.size(), 1u);
  EXPECT_DOUBLE_EQ(checkouts[0].first, 900);
  EXPECT_EQ(checkouts[0].second, "cart-1");

  // Orders: three days, one kept by the range of its own day.
  server.orders = Json::array();
  for (const char* at : {"2024-03-09T23:00:00", "2024-03-10T12:00:00", "2024-03-11T00:00:00"}) {
    server.orders.push_back({{"_id", std::string("o-") + at},
                             {"status", "Placed"},
                             {"createdAt", at},
                             {"items", {{{"productId", productObject(server.products[0])}, {"quantity", 1}, {"price", 450}}}}});
  }
  run.container.notifier(myOrdersProvider).fetchOrders();
  auto* orders = new OrdersPageMac(run.container, trail.nav(&window));
  ASSERT_TRUE(waitUntil([&] { return orders->shownOrders().size() == 3; }));
  shoot(orders, "orders", 1440);
  {
    // A reader walking down from the page meets each order's card by its id.
    QStringList read;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
      if (node == nullptr || depth > 40 || node->state().invisible) return;
      read << node->text(QAccessible::Name);
      for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(orders), 0);
    for (const char* at : {"2024-03-09T23:00:00", "2024-03-10T12:00:00", "2024-03-11T00:00:00"}) {
      const QString id = QStringLiteral("o-") + QLatin1String(at);
      EXPECT_FALSE(read.filter(id).isEmpty()) << id.toStdString() << " not read in: " << read.join(" | ").toStdString();
    }
  }
  orders->filter()->setPicker([](QWidget*) { return DayRange{{2024, 3, 10}, {2024, 3, 10}}; });
  QTest::mouseClick(orders->filter()->calendarButton(), Qt::LeftButton);
  ASSERT_EQ(orders->shownOrders().size(), 1u);
  EXPECT_EQ(orders->shownOrders()[0].createdAt, "2024-03-10T12:00:00");
  EXPECT_EQ(orders->filter()->rangeLabel()->text(), "10 Mar - 10 Mar");
  QTest::mouseClick(orders->filter()->clearButton(), Qt::LeftButton);
  EXPECT_EQ(orders->shownOrders().size(), 3u);
  QTest::keyClicks(orders->searchField(), "nothing like it");
  EXPECT_TRUE(orders->shownOrders().empty());
  EXPECT_TRUE(orders->emptyLabel()->isHidden() || orders->emptyLabel()->parentWidget() == nullptr ||
              !orders->emptyLabel()->isVisible());
  shoot(orders, "orders", 500);
}

// A long description ends its second line in an ellipsis instead of being
// cut through a line; a product's page shows every one of its pictures;
// My Orders is dark in the dark theme as the store is.
// What a reader and the keys meet in the catalogue: its scroll areas are
// named, the page buttons named by what they do and large enough to hit,
// the chosen category says so, and Tab reads chips, cards and the page bar
// in the order they are drawn (the page bar, built first, comes last).
TEST_F(StoreScreensTest, TheCatalogueIsNamedChosenAndTabbedAsDrawn) {
  StoreRun run(server);
  Trail trail;
  widgets::KeyboardFocus::install();
  auto* page = new SaravoPage(run.container, trail.nav(&window));
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->visibleCards().size() == 3; }));
  for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
    if (area->isVisible()) EXPECT_FALSE(widgets::accessibleNameOf(area).isEmpty()) << area->objectName().toStdString();
  }
  const QList<QPushButton*> pagers = page->pageBar()->findChildren<QPushButton*>();
  ASSERT_EQ(pagers.size(), 3);
  for (QPushButton* b : pagers) {
    const QString name = widgets::accessibleNameOf(b);
    EXPECT_TRUE(name.contains(QRegularExpression(QStringLiteral("\\p{L}")))) << b->text().toStdString();
    EXPECT_GE(b->width(), 24) << name.toStdString();
    EXPECT_GE(b->height(), 24) << name.toStdString();
  }
  QTest::mouseClick(chipNamed(*page, "Malas"), Qt::LeftButton);
  // A chip row drawn again is shown on the next turn of the event loop.
  ASSERT_TRUE(waitUntil([&] {
    const std::vector<QPushButton*> all = page->chips();
    return std::all_of(all.begin(), all.end(), [](QPushButton* c) { return c->isVisible(); });
  }));
  for (QPushButton* chip : page->chips()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(chip);
    EXPECT_EQ(iface->state().selected, chip->text() == "Malas") << chip->text().toStdString();
  }
  // Tab from the search field, as the keys go: the chip row is one stop,
  // entered at the chosen category, before the first card; every card
  // comes before the page bar.
  std::vector<QWidget*> order;
  page->searchField()->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 60; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (!now || now == page->searchField() || !page->isAncestorOf(now)) break;
    order.push_back(now);
  }
  const auto at = [&](QWidget* x) { return std::find(order.begin(), order.end(), x) - order.begin(); };
  const auto pagerAt = at(pagers.front());
  for (QPushButton* chip : page->chips()) {
    if (chip->text() == "Malas") {
      EXPECT_LT(at(chip), at(page->visibleCards().front()->addButton()));
    } else {
      EXPECT_EQ(at(chip), static_cast<std::ptrdiff_t>(order.size())) << chip->text().toStdString();
    }
  }
  for (ProductCard* card : page->visibleCards()) EXPECT_LT(at(card->addButton()), pagerAt);
}

TEST_F(StoreScreensTest, CardsEllipsisPicturesAndDarkOrders) {
  server.products[0]["description"] =
      "A string of one hundred and eight beads of five-faced rudraksha, knotted by hand on red silk, energised at the "
      "temple and sent with a small booklet of its mantras and the way to wear it.";
  server.products[0]["images"] = Json::array({"http://127.0.0.1:1/a.jpg", "http://127.0.0.1:1/b.jpg"});
  StoreRun run(server);
  Trail trail;
  auto* page = new SaravoPage(run.container, trail.nav(&window));
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->visibleCards().size() == 3; }));
  ProductCard* card = nullptr;
  for (ProductCard* c : page->visibleCards()) {
    if (c->product()->id == "p1") card = c;
  }
  ASSERT_NE(card, nullptr);
  // The grid sizes a card once its pictures' height is known: a tap
  // lands on what the window shows after that.
  ASSERT_TRUE(waitUntil([&] { return card->findChild<QLabel*>("name")->height() > 0; }));
  auto* description = card->findChild<QLabel*>("description");
  ASSERT_NE(description, nullptr);
  const QStringList lines = description->text().split(QLatin1Char('\n'));
  EXPECT_EQ(lines.size(), 2) << description->text().toStdString();
  EXPECT_TRUE(description->text().endsWith(QStringLiteral("\u2026"))) << description->text().toStdString();
  for (const QString& line : lines) EXPECT_LE(description->fontMetrics().horizontalAdvance(line), description->width());
  EXPECT_GE(description->height(), 2 * description->fontMetrics().lineSpacing());

  // A tap on its name (the pictures take their own swipes).
  QTest::mouseClick(card, Qt::LeftButton, {}, card->findChild<QLabel*>("name")->geometry().center());
  ASSERT_EQ(trail.pages.size(), 1u);
  auto* pictures = trail.pages[0]->findChild<ImageCarousel*>();
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->count(), 2);

  struct Restore {
    ~Restore() { styles::Styles::apply(styles::Styles().setWhiteTheme("en")); }
  } restore;
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    auto* orders = new OrdersPageMac(run.container, trail.nav(&window));
    front(orders);
    QTest::qWait(50);
    const QImage shot = orders->grab().toImage();
    const QColor ground = shot.pixelColor(4, shot.height() - 4);
    EXPECT_EQ(ground.lightness() < 100, dark) << ground.name().toStdString();
    // The header card and its back arrow: a dark card with light ink in dark.
    auto* header = orders->findChild<QWidget*>("ordersHeader");
    ASSERT_NE(header, nullptr);
    const QPoint inHeader = header->mapTo(orders, QPoint(header->width() / 2, 3));
    EXPECT_EQ(shot.pixelColor(inHeader).lightness() < 100, dark);
    EXPECT_EQ(orders->backButton()->styleSheet().contains(styles::AppColors::textPrimary().name()), dark);
  }
}

// A picture of the size: its fill inside a frame 16 pixels wide, as PNG.
QByteArray framedPicture(QSize size, const QColor& fill, const QColor& frame) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(frame);
  QPainter(&image).fillRect(QRect(QPoint(), size).adjusted(16, 16, -16, -16), fill);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// The desktop product page shows its picture whole in its own proportions
// on the black ground: a square picture is not drawn out into the column's
// tall box, and its frame, which cutting would lose, shows on all sides.
TEST_F(StoreScreensTest, TheProductPageShowsItsPictureWholeInItsOwnProportions) {
  const QByteArray png = framedPicture({200, 200}, Qt::red, Qt::green);
  server.backend.on("GET /pictures/square.png", [png](const FakeRequest&) { return FakeReply{200, png, false, "image/png"}; });
  server.products[0]["images"] = Json::array({server.backend.url().toStdString() + "/pictures/square.png"});
  StoreRun run(server);
  Trail trail;
  auto* page = new SaravoProductDetail(run.container, trail.nav(&window), models::Product::fromTable(server.products[0]));
  auto* carousel = page->findChild<ImageCarousel*>(QStringLiteral("productPictures"));
  ASSERT_NE(carousel, nullptr);
  NetworkImage* picture = carousel->image();
  for (const int width : {1440, 1000}) {
    SCOPED_TRACE(width);
    window.resize(width, 900);
    front(page);
    ASSERT_TRUE(waitUntil([&] { return !picture->image().isNull(); }));
    QTest::qWait(50);
    const QImage shot = page->grab().toImage();
    saveShot(shot, QStringLiteral("store_product_picture_%1.png").arg(width));
    const QRectF drawn = picture->pictureRect();
    const QRect at(picture->mapTo(page, drawn.topLeft().toPoint()), drawn.size().toSize());
    ASSERT_TRUE(page->rect().contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    EXPECT_GE(at.width(), 150);
    EXPECT_NEAR(double(at.width()) / at.height(), 1.0, 0.03);
    EXPECT_TRUE(near(shot.pixelColor(at.center()), Qt::red));
    for (const QPoint edge : {QPoint(at.left() + 3, at.center().y()), QPoint(at.right() - 3, at.center().y()),
                              QPoint(at.center().x(), at.top() + 3), QPoint(at.center().x(), at.bottom() - 3)}) {
      EXPECT_TRUE(near(shot.pixelColor(edge), Qt::green))
          << edge.x() << "," << edge.y() << " " << shot.pixelColor(edge).name().toStdString();
    }
  }
}

TEST_F(StoreScreensTest, AnAddTheServerRefusesSaysSo) {
  server.backend.reply("POST /functions/v1/cart", 500, R"({"message":"down"})");
  StoreRun run(server);
  run.sessionToken = "access-1";
  Trail trail;
  auto* page = new SaravoPage(run.container, trail.nav(&window));
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->visibleCards().size() == 3; }));
  QTest::mouseClick(page->visibleCards()[0]->addButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
  EXPECT_EQ(snackText(), "The product could not be added to the cart. Please try again.");
  EXPECT_TRUE(widgets::CommonSnackBar::current()->isError());
  EXPECT_EQ(page->cartButton()->count(), 0);
  widgets::CommonSnackBar::dismiss();
}

const QString kServerErrorText =
    QStringLiteral("The server ran into an error. This loads again by itself once the server is working again.");
const QString kNoAnswerText =
    QStringLiteral("The server is not answering right now. This loads again by itself as soon as it answers.");

TEST_F(StoreScreensTest, CatalogueFailuresShowTheirSentence) {
  server.backend.reply("GET /rest/v1/products", 500, "{}");
  StoreRun run(server);
  Trail trail;
  auto* page = new SaravoPage(run.container, trail.nav(&window));
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->messageLabel()->text() == kServerErrorText; }));
  ASSERT_NE(page->failureView(), nullptr);
  EXPECT_TRUE(page->failureView()->isVisible());
  EXPECT_EQ(page->failureView()->sentence()->text(), kServerErrorText);
  EXPECT_EQ(chipNames(*page), QStringList{"All"});
}

// The server stopped while the store opened: the catalogue says so, and
// comes back by itself once the server answers again, with no restart,
// no click and no new visit.
TEST_F(StoreScreensTest, TheCatalogueComesBackByItselfWhenTheServerReturns) {
  StoreRun run(server);
  run.container.read(providers::loadRecoveryProvider)->setProbeDelaysMs(50, 200);
  server.backend.stop();
  Trail trail;
  auto* page = new SaravoPage(run.container, trail.nav(&window));
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->failureView() && page->failureView()->isVisible(); }));
  EXPECT_EQ(page->failureView()->sentence()->text(), kNoAnswerText);
  EXPECT_TRUE(page->failureView()->retryButton()->isVisible());
  shoot(page, "catalogue_no_answer", 1440);
  ASSERT_TRUE(server.backend.start());
  ASSERT_TRUE(waitUntil([&] { return page->visibleCards().size() == 3; }));
  EXPECT_FALSE(run.container.read(providers::loadRecoveryProvider)->isWaiting(&run.container.notifier(productDataProvider)));
}

// After a long outage the catalogue is back within seconds of the
// server's return: while it says it failed, the probes keep to the short
// pause.
TEST_F(StoreScreensTest, AfterALongOutageTheCatalogueIsBackSoonAfterTheServer) {
  StoreRun run(server);
  server.backend.stop();
  Trail trail;
  auto* page = new SaravoPage(run.container, trail.nav(&window));
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->failureView() && page->failureView()->isVisible(); }));
  ASSERT_TRUE(providers::test::outlastAtSpeed(*run.container.read(providers::loadRecoveryProvider)));
  EXPECT_TRUE(page->failureView()->isVisible());
  ASSERT_TRUE(server.backend.start());
  // From the moment the server answers.
  EXPECT_TRUE(waitUntil([&] { return page->visibleCards().size() == 3; }, 10000));
}

// Opening the cart and the orders asks the server once each, also when
// another holder starts the same load at once (a sign-in's sync as the
// cart is first read; an order's confirmation as the orders are).
TEST_F(StoreScreensTest, TheCartAndTheOrdersAreAskedForOnceWhenTheyOpen) {
  StoreRun run(server);
  run.sessionToken = "access-1";
  run.userToken = "cached-1";
  settleAuth(run.container, accounts::AuthState::authenticated);
  server.cart = {{"p1", 1}};
  Trail trail;
  (void)run.container.notifier(cartProvider).syncLocalCartWithRemote();
  (void)run.container.notifier(myOrdersProvider).fetchOrders();
  auto* cart = new CartPage(run.container, trail.nav(&window), [](double, const std::string&) {});
  front(cart);
  ASSERT_TRUE(waitUntil([&] { return cart->rows().size() == 1; }));
  auto* orders = new OrdersPageMac(run.container, trail.nav(&window));
  front(orders);
  ASSERT_TRUE(waitUntil([&] { return !orders->showsSpinner(); }));
  QTest::qWait(200);
  EXPECT_EQ(server.backend.to("/functions/v1/cart").size(), 1u);
  EXPECT_EQ(server.backend.to("/functions/v1/orders").size(), 1u);
}

// A server error waits for the user's retry, or for the page to be shown
// again: each asks for the catalogue once more.
TEST_F(StoreScreensTest, RetryAndComingBackToTheStoreLoadTheCatalogueAgain) {
  server.backend.reply("GET /rest/v1/products", 503, "{}");
  StoreRun run(server);
  // The probes wait far longer than this test does.
  run.container.read(providers::loadRecoveryProvider)->setProbeDelaysMs(600000, 600000, 600000);
  Trail trail;
  auto* page = new SaravoPage(run.container, trail.nav(&window));
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->failureView() && page->failureView()->isVisible(); }));
  ASSERT_EQ(server.backend.to("/rest/v1/products").size(), 1u);
  QTest::mouseClick(page->failureView()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return server.backend.to("/rest/v1/products").size() == 2 && page->failureView() &&
                                     page->failureView()->isVisible(); }));
  // Away to another page and back: the catalogue is asked again, and this
  // time it comes.
  server.products.pop_back();
  server.backend.on("GET /rest/v1/products", [this](const FakeRequest&) {
    Json rows = Json::array();
    for (const Json& row : server.products) rows.push_back(row);
    return FakeReply{200, QByteArray::fromStdString(rows.dump())};
  });
  auto* other = new QWidget;
  front(other);
  QApplication::processEvents();
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->visibleCards().size() == 2; }));
  EXPECT_EQ(server.backend.to("/rest/v1/products").size(), 3u);
}

TEST_F(StoreScreensTest, ACheckoutWithoutCartIdOrSignInGoesNowhere) {
  StoreRun run(server);
  settleAuth(run.container, accounts::AuthState::unauthenticated);
  Trail trail;
  bool opened = false;
  CartNotifier& cart = run.loadedCart();
  ASSERT_TRUE(finish(cart.addToCart(models::Product::fromTable(server.products[1]))));
  auto* page = new CartPage(run.container, trail.nav(&window), [&](double, const std::string&) { opened = true; });
  front(page);
  QTest::mouseClick(page->checkoutButton(), Qt::LeftButton);
  EXPECT_EQ(trail.pushed, std::vector<QString>{"/auth"});
  EXPECT_FALSE(opened);
}

TEST_F(StoreScreensTest, OrderDetailsPriceAnOrderWithoutSubtotalAgain) {
  StoreRun run(server);
  Trail trail;
  const models::OrderModel order = models::OrderModel::fromJson(Json::parse(R"({"_id":"o1","createdAt":"2024-03-05T10:00:00Z",
      "totalAmount":1000,"subtotal":0,"address":{"name":"","phone":"98","addressLine1":"MG Road","city":"Pune","state":""},
      "items":[{"productId":{"_id":"p1","name":"Mala","description":""},"quantity":2,"price":500}]})"));
  auto* page = new OrderDetailsPageMac(run.container, trail.nav(&window), order, &window);
  shoot(page, "order_details", 1440);
  const QStringList texts = page->texts();
  EXPECT_TRUE(texts.contains("Ordered on: 05 Mar 2024"));
  EXPECT_TRUE(texts.contains("Deliver to: 98, MG Road, Pune"));
  EXPECT_TRUE(texts.contains("No description"));
  EXPECT_EQ(texts.count(QStringLiteral("₹1180.00")), 3);  // the card, the share, the total
  EXPECT_EQ(texts.count(QStringLiteral("₹90.00")), 2);
  EXPECT_FALSE(texts.contains("Shipping"));
  EXPECT_TRUE(texts.contains("Mala (x2)"));
  QTest::mouseClick(page->orderAgainButtons().at(0), Qt::LeftButton);
  ASSERT_EQ(trail.pages.size(), 1u);
  EXPECT_TRUE(qobject_cast<SaravoProductDetail*>(trail.pages[0]));
}

// The orders filter's two calendars wear the app's month look: no week
// numbers, a brand-coloured month bar, no stock (green) arrows.
TEST(OrdersDateRangeDialogTest, ItsCalendarsHaveTheAppsLook) {
  QWidget window;
  window.resize(1000, 700);
  window.show();
  DateRangeDialog dialog(&window);
  dialog.show();
  QCoreApplication::processEvents();
  const auto calendars = dialog.findChildren<QCalendarWidget*>();
  ASSERT_EQ(calendars.size(), 2);
  for (QCalendarWidget* calendar : calendars) {
    EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    auto* bar = calendar->findChild<QWidget*>("qt_calendar_navigationbar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->grab().toImage().pixelColor(bar->width() / 2, 2).name(), styles::AppColors::brand().name());
    auto* next = calendar->findChild<QAbstractButton*>("qt_calendar_nextmonth");
    ASSERT_TRUE(next);
    const QImage arrow = next->grab().toImage();
    int green = 0;
    for (int y = 0; y < arrow.height(); ++y) {
      for (int x = 0; x < arrow.width(); ++x) {
        const QColor c = arrow.pixelColor(x, y);
        if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++green;
      }
    }
    EXPECT_EQ(green, 0);
  }
}

}  // namespace
}  // namespace tarvano::store::test
