// The checkout's address book through its widgets: a delete that cannot be
// written keeps the address chosen, and a refused character keeps the
// cursor where it was typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTest>

#include <memory>
#include <vector>

#include "../../store/store_test_support.h"
#include "checkout_test_support.h"
#include "failing_box.h"
#include "ui/saravo/checkout_page.h"

namespace tarvano::store::test {
namespace {

class AddressBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadTranslationsOnce();
    server.products = {productRow("p1", "Rudraksha Mala", 500, 450, "Malas")};
    server.cart = {{"p1", 1}};
    server.hasCart = true;
    window.resize(1440, 900);
    stack = new QStackedWidget;
    window.setCentralWidget(stack);
    window.show();
  }

  // The book holds the given cities; writes fail when `failing`.
  CheckoutPageMac* open(const std::vector<const char*>& cities, bool failing) {
    inner = storage::makeMemoryBox(kAddressesBox, storage::BoxKind::record(0), addressRegistry());
    for (const char* city : cities) {
      auto a = std::make_shared<models::Address>();
      a->name = "Asha Rao";
      a->townOrCity = city;
      a->addressTitle = "Home";
      inner->add(storage::Value(models::AddressPtr(a)));
    }
    std::shared_ptr<storage::Box> book = inner;
    if (failing) book = std::make_shared<tarvano::test::FailingBox>(inner);
    run = std::make_unique<StoreRun>(server, nullptr, book);
    run->loadedCart();
    auto* page = new CheckoutPageMac(run->container, stackNavigation(stack, &gone), cartTotal(run->cart().state()),
                                     "cart-1");
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    return page;
  }

  // Taps the first card; the list is built again, with the page's answer
  // to the delete question.
  static void chooseFirst(CheckoutPageMac* page) {
    ASSERT_FALSE(page->list()->cards().empty());
    QTest::mouseClick(page->list()->cards()[0], Qt::LeftButton);
    QTest::mouseClick(page->list()->cards()[0]->editButton(), Qt::LeftButton);
    page->back();
    QApplication::processEvents();
  }

  StoreBackend server;
  std::shared_ptr<storage::Box> inner;
  std::unique_ptr<StoreRun> run;
  QMainWindow window;
  QStackedWidget* stack = nullptr;
  std::vector<QString> gone;
};

// The delete is answered "yes" and then cannot be written.
TEST_F(AddressBookTest, AFailedDeleteKeepsTheAddressListedAndChosen) {
  CheckoutPageMac* page = open({"Pune", "Delhi"}, true);
  page->setConfirm([](QWidget*) { return true; });
  chooseFirst(page);
  const SelectedAddress chosen = run->container.read(selectedAddressProvider);
  ASSERT_TRUE(chosen.key);
  AddressCard* card = page->list()->cards()[0];
  ASSERT_TRUE(card->isSelected());
  QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(snackText(), "The address could not be deleted. Please try again.");
  EXPECT_EQ(inner->length(), 2u);
  EXPECT_EQ(run->container.read(selectedAddressProvider).key, chosen.key);
  ASSERT_EQ(page->list()->cards().size(), 2u);
  EXPECT_TRUE(page->list()->cards()[0]->isSelected());
}

TEST_F(AddressBookTest, ADeleteThatIsWrittenDropsTheChoice) {
  CheckoutPageMac* page = open({"Pune", "Delhi"}, false);
  page->setConfirm([](QWidget*) { return true; });
  chooseFirst(page);
  ASSERT_TRUE(run->container.read(selectedAddressProvider).key);
  QTest::mouseClick(page->list()->cards()[0]->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(inner->length(), 1u);
  EXPECT_FALSE(run->container.read(selectedAddressProvider).key);
}

// A letter typed into the middle of the phone number is dropped and the
// cursor stays behind the digit before it; a paste keeps its place too.
TEST_F(AddressBookTest, ARefusedCharacterLeavesTheCursorWhereItWasTyped) {
  CheckoutPageMac* page = open({}, false);
  ASSERT_EQ(page->shownStep(), CheckoutStep::addressForm);
  QLineEdit* phone = page->form()->field(AddressField::phone);
  phone->setFocus();
  QTest::keyClicks(phone, "98765");
  phone->setCursorPosition(2);
  QTest::keyClicks(phone, "x");
  EXPECT_EQ(phone->text(), "98765");
  EXPECT_EQ(phone->cursorPosition(), 2);
  QTest::keyClicks(phone, "1");
  EXPECT_EQ(phone->text(), "981765");
  EXPECT_EQ(phone->cursorPosition(), 3);
  phone->insert("a2b");
  EXPECT_EQ(phone->text(), "9812765");
  EXPECT_EQ(phone->cursorPosition(), 4);

  QLineEdit* name = page->form()->field(AddressField::name);
  QTest::keyClicks(name, "Asha Rao");
  name->setCursorPosition(4);
  QTest::keyClicks(name, "7");
  EXPECT_EQ(name->text(), "Asha Rao");
  EXPECT_EQ(name->cursorPosition(), 4);
}

}  // namespace
}  // namespace tarvano::store::test
