// What a reader hears of a card pressed as a whole does not depend on the
// order in which the card was made: marked chosen before or after it was
// made pressable, asked about before either, or made plain again.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>

#include <functional>
#include <string>
#include <vector>

#include "common_widgets/accessibility.h"
#include "common_widgets/muhurta_widgets.h"

namespace {

using tarvano::muhurta::RoundedBox;

struct Order {
  std::string what;
  std::vector<std::function<void(RoundedBox*)>> steps;
  bool pressable;
};

QAccessibleInterface* readerOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

TEST(AccessibleOrder, ACardsRoleNameAndStateFollowWhatItIsNotTheOrderItWasMadeIn) {
  tarvano::widgets::installAccessibility();
  const auto ask = [](RoundedBox* b) { (void)readerOf(b)->role(); };
  const auto chosen = [](RoundedBox* b) { tarvano::widgets::setAccessibleSelected(b, true); };
  const auto pressable = [](RoundedBox* b) { b->setOnTap([] {}); };
  const auto plain = [](RoundedBox* b) { b->setOnTap({}); };
  const std::vector<Order> orders = {
      {"chosen, then pressable", {chosen, pressable}, true},
      {"pressable, then chosen", {pressable, chosen}, true},
      {"asked, chosen, then pressable", {ask, chosen, ask, pressable}, true},
      {"pressable, asked, then plain again", {chosen, pressable, ask, plain}, false},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.what);
    QWidget host;
    auto* card = new RoundedBox(&host);
    auto* row = new QHBoxLayout(card);
    row->addWidget(new QLabel(QStringLiteral("Marriage"), card));
    for (const auto& step : order.steps) step(card);
    QAccessibleInterface* iface = readerOf(card);
    ASSERT_NE(iface, nullptr);
    if (order.pressable) {
      EXPECT_EQ(iface->role(), QAccessible::Button);
      EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Marriage"));
      EXPECT_TRUE(iface->state().selectable);
      EXPECT_TRUE(iface->state().selected);
      EXPECT_TRUE(iface->actionInterface() != nullptr);
    } else {
      EXPECT_NE(iface->role(), QAccessible::Button);
    }
  }
}

}  // namespace
