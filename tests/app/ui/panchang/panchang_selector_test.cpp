#include "panchang_test_support.h"

namespace tarvano::panchang::test {
namespace {

using ConventionSelectorTest = PanchangUiTest;

PanchangConventionSelector* showSelector(providers::ProviderContainer& c, QWidget* window) {
  auto* selector = new PanchangConventionSelector(c, true, window);
  window->layout()->addWidget(selector);
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  settle();
  return selector;
}

TEST_F(ConventionSelectorTest, AChoiceIsStoredShownAndKeptAcrossARestart) {
  PanchangConventionSelector* selector = showSelector(*container, window.get());
  EXPECT_TRUE(selector->amantaSegment()->isSelected());
  EXPECT_FALSE(selector->purnimantaSegment()->isSelected());
  EXPECT_EQ(selector->footnote()->text(), "Maharashtra, South India, Gujarat");

  QTest::mouseClick(selector->purnimantaSegment(), Qt::LeftButton);
  EXPECT_EQ(prefsBox->get("convention").as<std::string>(), "purnimanta");
  EXPECT_TRUE(selector->purnimantaSegment()->isSelected());
  EXPECT_EQ(selector->footnote()->text(), "UP, MP, Bihar, Rajasthan, Punjab");
  EXPECT_EQ(refreshes, 1);
  // The current convention again still writes and refreshes.
  QTest::mouseClick(selector->purnimantaSegment(), Qt::LeftButton);
  EXPECT_EQ(refreshes, 2);

  // A restart reads the box.
  window.reset();
  settle();
  container = makeContainer();
  window = std::make_unique<QWidget>();
  window->setLayout(new QVBoxLayout());
  selector = showSelector(*container, window.get());
  EXPECT_TRUE(selector->purnimantaSegment()->isSelected());
  EXPECT_EQ(selector->footnote()->text(), "UP, MP, Bihar, Rajasthan, Punjab");
}

TEST_F(ConventionSelectorTest, OnlyTheExactStoredNameReadsAsPurnimanta) {
  prefsBox->put("convention", storage::Value(std::string("PURNIMANTA")));
  PanchangConventionSelector* selector = showSelector(*container, window.get());
  EXPECT_TRUE(selector->amantaSegment()->isSelected());
  EXPECT_EQ(container->read(panchangPreferencesProvider).convention, LunarConvention::amanta);
}

TEST_F(ConventionSelectorTest, TheInformationButtonExplainsBothSystems) {
  PanchangConventionSelector* selector = showSelector(*container, window.get());
  QTest::mouseClick(selector->infoButton(), Qt::LeftButton);
  settle();
  auto* title = window->findChild<QLabel*>(QStringLiteral("dialogTitle"));
  auto* message = window->findChild<QLabel*>(QStringLiteral("dialogMessage"));
  ASSERT_TRUE(title && message);
  EXPECT_EQ(title->text(), "Panchang system");
  EXPECT_TRUE(message->text().contains("\"Shravan Krishna Ashtami\" in Amanta and \"Bhadrapada Krishna Ashtami\" in "
                                       "Purnimanta \u2014 same day, different label."));
  auto* button = window->findChild<widgets::CommonButton*>(QStringLiteral("dialogButton"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->label(), "Got it");
}

}  // namespace
}  // namespace tarvano::panchang::test

#include "routing/route_pages.h"
#include "shell/panchang_routes.h"

namespace tarvano::panchang::test {
namespace {

TEST(PanchangRoutes, BothPageNamesOfTheRouteTableGetABuilder) {
  routing::RoutePages pages;
  registerPanchangPages(pages);
  EXPECT_TRUE(pages.hasBuilder("PanchangPage"));
  EXPECT_TRUE(pages.hasBuilder("PanchangPageMobile"));
}

}  // namespace
}  // namespace tarvano::panchang::test
