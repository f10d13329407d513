#include "features/yoga/yoga_widget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLocale>
#include <memory>

#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "sandbox.h"
#include "time/clock.h"

namespace {

using namespace tarvano;

struct Body {
  const char* name;
  std::optional<int> sign;
};

models::KundaliModelPtr chartOf(int lagna, std::vector<Body> bodies) {
  models::PlanetsList rows;
  models::PlanetsFields ascendant;
  ascendant.name = "Ascendant";
  ascendant.zodiacNumber = lagna;
  rows.push_back(models::Planets::create(ascendant));
  for (const Body& body : bodies) {
    models::PlanetsFields fields;
    fields.name = body.name;
    if (body.sign) {
      fields.zodiacNumber = *body.sign;
      fields.rawPosition = (*body.sign - 1) * 30.0 + 15.0;
    }
    rows.push_back(models::Planets::create(fields));
  }
  const FixedClock clock;
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  fields.ascendantPlanets = std::make_shared<const models::PlanetsList>(rows);
  return models::KundaliModel::create(std::move(fields));
}

// Lagna Aries: the Sun and Venus exchange Taurus and Leo, Mars and Mercury
// Virgo and Scorpio; the Moon in Gemini with Ketu and nothing beside it.
std::vector<Body> richBodies() {
  return {{"Sun", 2},      {"Moon", 3},    {"Mercury", 8}, {"Venus", 5}, {"Mars", 6},
          {"Jupiter", 12}, {"Saturn", 11}, {"Rahu", 9},    {"Ketu", 3}};
}

class YogaWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    localization::FolderAssetReader reader(test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
  }

  // Runs the event loop until the widget has built its last card.
  static void finish(const yoga::YogaWidget& widget) {
    for (int turn = 0; turn < 1000 && !widget.isComplete(); ++turn) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(widget.isComplete());
  }

  static QStringList texts(const QWidget& widget, const char* name) {
    QStringList out;
    for (const QLabel* label : widget.findChildren<QLabel*>(name)) out << label->text();
    return out;
  }
};

TEST_F(YogaWidgetTest, ChartWithoutAViewSaysNoneAndHasNoDisclaimer) {
  std::vector<Body> bodies = richBodies();
  bodies.back().sign = std::nullopt;  // Ketu without a sign
  yoga::YogaWidget widget(chartOf(1, bodies));
  finish(widget);
  EXPECT_EQ(texts(widget, "yogaTitle"), QStringList{"Yogas"});
  EXPECT_EQ(texts(widget, "yogaSubtitle"), QStringList{"No classical yogas were found in this chart."});
  EXPECT_TRUE(texts(widget, "yogaDisclaimer").isEmpty());
  EXPECT_TRUE(texts(widget, "yogaCardName").isEmpty());
}

TEST_F(YogaWidgetTest, SectionsGroupsAndCardsInOrder) {
  yoga::YogaWidget widget(chartOf(1, richBodies()));
  finish(widget);
  EXPECT_EQ(texts(widget, "yogaSectionHeading"),
            (QStringList{"Most Auspicious Yogas", "Other Auspicious Yogas", "Challenging Yogas"}));
  // Only groups of more than one yoga carry a heading and a count.
  EXPECT_EQ(texts(widget, "yogaGroupHeading"),
            (QStringList{"Raja Yogas", "Vipareeta Raja Yogas", "Dhana Yogas", "Challenging Combinations"}));
  EXPECT_EQ(texts(widget, "yogaGroupCount"), (QStringList{"2 yogas", "3 yogas", "3 yogas", "2 yogas"}));
  const QStringList names = texts(widget, "yogaCardName");
  ASSERT_EQ(names.size(), 15);
  EXPECT_EQ(names.front(), "Lagna-Navamesha Raja Yoga");
  EXPECT_EQ(names[11], "Kemadruma Yoga");
  EXPECT_EQ(names.back(), "Lagnesha Arishta");
  EXPECT_EQ(texts(widget, "yogaSectionNoteText").size(), 1);
  EXPECT_EQ(texts(widget, "yogaDisclaimer").size(), 1);
  EXPECT_TRUE(texts(widget, "yogaBlockLine").contains("Moon is with Ketu in the 3rd house."));
}

// The first cards show at once, the rest follow on the next turns of the
// event loop; a change of language meanwhile starts over, and the slices of
// the content it replaced add nothing to the new one.
TEST_F(YogaWidgetTest, LaterCardsFollowWithoutDoublesAfterARebuild) {
  yoga::YogaWidget widget(chartOf(1, richBodies()));
  EXPECT_FALSE(widget.isComplete());
  EXPECT_EQ(texts(widget, "yogaTitle"), QStringList{"Yogas"});
  const QStringList first = texts(widget, "yogaCardName");
  EXPECT_FALSE(first.isEmpty());
  EXPECT_LT(first.size(), 15);
  EXPECT_EQ(first.front(), "Lagna-Navamesha Raja Yoga");
  EXPECT_TRUE(texts(widget, "yogaDisclaimer").isEmpty());

  widget.setLocale(QLocale(QLocale::Hindi, QLocale::India));
  widget.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  finish(widget);
  const QStringList names = texts(widget, "yogaCardName");
  ASSERT_EQ(names.size(), 15);
  EXPECT_EQ(names.front(), "Lagna-Navamesha Raja Yoga");
  EXPECT_EQ(names.back(), "Lagnesha Arishta");
  EXPECT_EQ(texts(widget, "yogaSectionHeading").size(), 3);
  EXPECT_EQ(texts(widget, "yogaDisclaimer").size(), 1);
}

// On screen the cards after the first ones are built on later turns but join
// the section's column together: until the last is built the column holds
// the first cards only; then it holds every card once, in order, each shown,
// with the disclaimer below the section, also after a rebuild meanwhile.
TEST_F(YogaWidgetTest, LaterCardsJoinTheColumnTogetherInOrder) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* widget = new yoga::YogaWidget(chartOf(1, richBodies()), &window);
  column->addWidget(widget);
  window.resize(1160, 720);
  window.show();

  // With `shown`, every card in the column is also expected on screen.
  const auto cardsInColumn = [widget](bool shown = false) {
    QStringList names;
    const QLayout* sections = widget->findChild<QFrame*>("yogaFrame")->layout();
    for (int i = 0; i < sections->count(); ++i) {
      const QWidget* item = sections->itemAt(i)->widget();
      if (!item || item->objectName() != "yogaCard") continue;
      if (shown) EXPECT_TRUE(item->isVisibleTo(widget)) << i;
      names << item->findChild<QLabel*>("yogaCardName")->text();
    }
    return names;
  };
  const QStringList first = cardsInColumn();
  EXPECT_FALSE(first.isEmpty());
  EXPECT_LT(first.size(), 15);

  for (const bool rebuild : {false, true}) {
    if (rebuild) {
      widget->setLocale(QLocale(QLocale::Hindi, QLocale::India));
      widget->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
      EXPECT_EQ(cardsInColumn(), first);
    }
    finish(*widget);
    // The cards that joined show on the turn after.
    QCoreApplication::processEvents();
    const QStringList names = cardsInColumn(true);
    ASSERT_EQ(names.size(), 15) << rebuild;
    EXPECT_EQ(names, texts(*widget, "yogaCardName")) << rebuild;
    EXPECT_EQ(names.front(), "Lagna-Navamesha Raja Yoga");
    EXPECT_EQ(names.back(), "Lagnesha Arishta");
    QLayout* root = widget->layout();
    ASSERT_GT(root->count(), 0);
    EXPECT_EQ(root->itemAt(root->count() - 1)->widget()->objectName(), "yogaDisclaimer") << rebuild;
  }
}

}  // namespace
