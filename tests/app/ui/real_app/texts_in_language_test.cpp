// Texts of the running app in the screen's language: the German home tells
// the time on the 24-hour clock its panchang and muhurta use, in Hindi
// and Tamil the sign-in page's "or" and home's card asking for the birth
// details are no longer English, dates and clock times of home, the diary
// and the notifications follow Tamil and German, and the panchang page and
// the diary's day panel each say the moment their nakshatra pada is for.
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <sstream>

#include "common_widgets/translate.h"
#include "features/panchang/panchang_details_rows.h"
#include "features/panchang/panchang_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "real_app_fixture.h"
#include "ui/calendar_crm/diary_screens.h"
#include "ui/notification/notification_page.h"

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
  // The visible label texts inside `root`.
  static QStringList labelTexts(const QWidget* root) {
    QStringList texts;
    for (QLabel* l : root->findChildren<QLabel*>()) {
      if (l->isVisible()) texts << l->text();
    }
    return texts;
  }
  static QString containing(const QStringList& texts, const QString& part) {
    for (const QString& t : texts) {
      if (t.contains(part)) return t;
    }
    return {};
  }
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

TEST_F(TextsInLanguageTest, DatesAndClockTimesFollowTheScreensLanguage) {
  const QRegularExpression englishDate(QStringLiteral("\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d"));
  const QRegularExpression englishHalf(QStringLiteral("\\d (AM|PM)\\b"));
  start(1440, 900);
  finishFirstRun();
  giveChart();
  for (const char* language : {"ta", "de"}) {
    SCOPED_TRACE(language);
    setLanguage(language);
    const QLocale locale{QString::fromLatin1(language)};
    // Home's western sun sign, Capricorn: 22 December to 19 January.
    go(QStringLiteral("/home"));
    QWidget* signs = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (signs = window->findChild<QWidget*>(QStringLiteral("SunSignSummary"))) != nullptr && signs->isVisible(); }, 20000));
    const QStringList home = labelTexts(signs);
    const QString range = containing(home, QString::fromUtf8(" \u2013 "));
    EXPECT_TRUE(range.contains(locale.monthName(12, QLocale::ShortFormat)) && range.contains(locale.monthName(1, QLocale::ShortFormat)))
        << range.toStdString();
    EXPECT_FALSE(englishDate.match(range).hasMatch()) << range.toStdString();
    // The diary's day panel: the day's bands on the place's clock.
    // (On the page, so it takes the screen's language.)
    std::unique_ptr<calendar_crm::DayDetailContent> day(
        new calendar_crm::DayDetailContent(container(), container().read(kundali::clockProvider)->now(), {}, {}, page()));
    day->resize(380, 900);
    day->show();
    ASSERT_TRUE(waitUntil([&] { return window->findChild<QWidget*>(QStringLiteral("panchangDivider")) != nullptr; }, 20000));
    QTest::qWait(300);
    settle();
    for (const QString& t : labelTexts(day.get())) EXPECT_FALSE(englishHalf.match(t).hasMatch()) << t.toStdString();
    day.reset();
    // The notification times.
    go(QStringLiteral("/notifications"));
    for (auto* b : window->findChildren<notifications::TimePickerButton*>()) {
      if (b->isVisible()) EXPECT_FALSE(englishHalf.match(b->text()).hasMatch()) << b->text().toStdString();
    }
  }
}

// The pada changes within a day: the panchang page says it for its chart's
// moment, the diary's day panel for the moment of its day's panchang.
TEST_F(TextsInLanguageTest, ThePanchangPageAndTheDiarySayTheMomentOfTheirPada) {
  start(1440, 900);
  finishFirstRun();
  const utils::TranslateFn tr = widgets::translatorFor(window.get());
  go(QStringLiteral("/panchang"));
  panchang::setUpPanchang(container(), {});
  const QString pada = QString::fromStdString(tr("Pada")) + QStringLiteral(" - ");
  QString row;
  ASSERT_TRUE(waitUntil([&] { return !(row = containing(labelTexts(page()), pada)).isEmpty(); }, 20000));
  EXPECT_TRUE(row.endsWith(QStringLiteral("(") + QString::fromStdString(panchang::atMomentText("06:00 AM", tr)) + ")"))
      << row.toStdString();

  std::unique_ptr<calendar_crm::DayDetailContent> day(
      new calendar_crm::DayDetailContent(container(), container().read(kundali::clockProvider)->now(), {}, {}, page()));
  day->resize(380, 900);
  day->show();
  const QString moment = QString::fromStdString(panchang::atMomentText(calendar_crm::kDayPanchangTimeText, tr));
  QString cell;
  ASSERT_TRUE(waitUntil([&] { return !(cell = containing(labelTexts(day.get()), moment)).isEmpty(); }, 20000))
      << labelTexts(day.get()).join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(cell.contains(QString::fromStdString(tr("Pada")))) << cell.toStdString();
}

}  // namespace
}  // namespace tarvano::real_app
