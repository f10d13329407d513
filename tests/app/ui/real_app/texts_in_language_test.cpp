// Texts of the running app in the screen's language: the German home tells
// the time on the 24-hour clock its panchang and muhurta use, and in Hindi
// and Tamil the sign-in page's "or" and home's card asking for the birth
// details are no longer English.
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <sstream>

#include "common_widgets/translate.h"
#include "real_app_fixture.h"

namespace tarvano::real_app {
namespace {

class TextsInLanguageTest : public RealAppTest {
 protected:
  QLabel* shownLabel(const QString& name) const {
    for (QLabel* l : window->findChildren<QLabel*>(name)) {
      if (l->isVisible()) return l;
    }
    return nullptr;
  }
  QString text(const char* key) const { return widgets::translated(QLatin1String(key), window.get()); }
};

TEST_F(TextsInLanguageTest, TheGermanHomeTellsTheTimeOnTheTwentyFourHourClock) {
  start(1440, 900);
  finishFirstRun();
  giveChart();
  setLanguage("de");
  go(QStringLiteral("/home"));
  ASSERT_TRUE(waitUntil([&] { return shownLabel(QStringLiteral("muhuratTime")) != nullptr; }, 20000));
  settle();
  const QRegularExpression dayHalf(QStringLiteral("\\d\\s*(AM|PM)\\b"));
  std::ostringstream out;
  bool sunrise = false;
  for (QLabel* l : page()->findChildren<QLabel*>()) {
    if (!l->isVisible()) continue;
    if (dayHalf.match(l->text()).hasMatch()) out << "\n  \"" << l->text().toStdString() << "\"";
    if (l->text().contains(QStringLiteral("Sonnenaufgang "))) {
      sunrise = true;
      EXPECT_TRUE(l->text().contains(QRegularExpression(QStringLiteral("Sonnenaufgang \\d\\d:\\d\\d"))))
          << l->text().toStdString();
    }
  }
  EXPECT_TRUE(sunrise) << "no sunrise shown";
  EXPECT_TRUE(out.str().empty()) << "12-hour times on the German home:" << out.str();
  const QString window = shownLabel(QStringLiteral("muhuratTime"))->text();
  EXPECT_TRUE(window.contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d \u2013 \\d\\d:\\d\\d$"))))
      << window.toStdString();
}

TEST_F(TextsInLanguageTest, InHindiAndTamilTheSignInOrAndTheBirthDetailsCardAreTranslated) {
  for (const char* language : {"hi", "ta"}) {
    SCOPED_TRACE(language);
    start(1440, 900);
    setLanguage(language);
    go(QStringLiteral("/onboarding/login"));
    QWidget* divider = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("orDivider"))) {
        if (w->isVisible()) divider = w;
      }
      return divider != nullptr;
    }));
    EXPECT_EQ(divider->accessibleName(), text("auth_or"));
    EXPECT_NE(divider->accessibleName(), QStringLiteral("or"));

    // No birth details yet: home asks for them.
    finishFirstRun();
    go(QStringLiteral("/home"));
    ASSERT_TRUE(waitUntil([&] { return shownLabel(QStringLiteral("setDetailsTitle")) != nullptr; }, 20000));
    EXPECT_EQ(shownLabel(QStringLiteral("setDetailsTitle"))->text(), text("home_set_details_title"));
    EXPECT_NE(shownLabel(QStringLiteral("setDetailsTitle"))->text(), QStringLiteral("Set your birth details"));
    EXPECT_EQ(shownLabel(QStringLiteral("setDetailsBody"))->text(), text("home_set_details_body"));
    stop();
    QDir(profile).removeRecursively();
  }
}

}  // namespace
}  // namespace tarvano::real_app
