// Nothing is cut on any page of the route table: every route page opened
// through the running app at 1,000, 1,280 and 1,440 pixels, in the light
// and the dark theme, shows every label and button whole (cut_text.h says
// what counts as cut), and so does each section of the details page. One
// language per test, so each runs in a process of its own. The panchang page, whose rows and header are the tightest, is
// also read in every language at more widths, and at the screen scales of
// 1.5 and 2 (Qt takes the scale once, before the application starts, so
// those run in a process of their own, started by the test).
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <set>
#include <sstream>

#include "cut_text.h"
#include "features/panchang/panchang_providers.h"
#include "real_app_fixture.h"
#include "route_pages_walk.h"

namespace tarvano::real_app {
namespace {

constexpr const char* kScaleChild = "TARVANO_CUT_TEXT_SCALE_CHILD";

class CutTextTest : public RealAppTest {
 protected:
  // Records what is cut in the window now, once per widget and text.
  void collect(const QString& where) {
    settle();
    for (const CutText& cut : findCutText(window.get())) {
      const std::string key = where.section(QLatin1Char(' '), 0, 0).toStdString() + cut.where.toStdString() +
                              cut.text.toStdString();
      if (!reported_.insert(key).second) continue;
      out_ << "\n  " << where.toStdString() << ": \"" << cut.text.toStdString() << "\" " << cut.why.toStdString()
           << " (" << cut.where.toStdString() << ")";
    }
  }
  void resizeTo(int width) {
    window->resize(width, 900);
    settle();
  }
  void setTheme(bool dark) {
    container().notifier(styles::themeModeProvider).setMode(dark ? styles::ThemeMode::dark : styles::ThemeMode::light);
    settle();
  }
  // The pages at every width in both themes.
  void walk(const QStringList& locations, const std::vector<int>& widths, const QString& language) {
    for (const bool dark : {false, true}) {
      setTheme(dark);
      for (const int width : widths) {
        resizeTo(width);
        for (const QString& location : locations) {
          go(location);
          // Pages that load on a worker show their content shortly after.
          QTest::qWait(100);
          collect(QStringLiteral("%1 %2 %3 px %4").arg(location, language).arg(width).arg(dark ? "dark" : "light"));
        }
      }
    }
  }
  // The panchang page at the widths in every language the app offers.
  void walkPanchang(const std::vector<int>& widths, const QString& scale) {
    go(QStringLiteral("/panchang"));
    for (const char* language : {"en", "hi", "ta", "te", "kn", "mr", "gu", "bn", "de", "es", "fr", "nl"}) {
      setLanguage(language);
      for (const int width : widths) {
        resizeTo(width);
        go(QStringLiteral("/panchang"));
        QTest::qWait(50);
        collect(QStringLiteral("/panchang %1 %2 px scale %3").arg(QLatin1String(language)).arg(width).arg(scale));
      }
    }
  }
  // Today's panchang at the rail's place, as the rail's panchang item sets
  // it up: the page shows it, with the day's extras, on every visit.
  void givePanchang() {
    panchang::setUpPanchang(container(), {});
    ASSERT_TRUE(waitUntil([&] { return container().read(panchang::panchangDetailsProvider) != nullptr; }, 30000));
    go(QStringLiteral("/panchang"));
    ASSERT_TRUE(waitUntil([&] { return page()->findChild<QWidget*>(QStringLiteral("bandRow")) != nullptr; }, 30000));
    settle();
  }
  std::string cuts() const { return out_.str(); }

 private:
  std::set<std::string> reported_;
  std::ostringstream out_;
};

class CutTextInLanguage : public CutTextTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CutTextInLanguage, EveryRoutePageShowsItsTextWhole) {
  const QString language = QLatin1String(GetParam());
  const std::vector<int> widths = {1000, 1280, 1440};
  start(1440, 900);
  setLanguage(GetParam());
  const RouteWalk pages = routePagesToWalk();
  walk(pages.firstRun, widths, language);
  finishFirstRun();
  giveChart();
  givePanchang();
  walk(pages.afterFirstRun, widths, language);
  EXPECT_TRUE(cuts().empty()) << "cut text:" << cuts();
}

// The details page shows one section at a time: each of them, in light
// (the themes share one layout; the walk above reads both).
TEST_P(CutTextInLanguage, EveryDetailsSectionShowsItsTextWhole) {
  const QString language = QLatin1String(GetParam());
  start(1440, 900);
  setLanguage(GetParam());
  finishFirstRun();
  giveChart();
  go(QStringLiteral("/kundali/kundali-details"));
  for (const int width : {1000, 1280, 1440}) {
    resizeTo(width);
    for (int s = int(kundali::KundaliDetailsType::basic); s <= int(kundali::KundaliDetailsType::remedies); ++s) {
      container().notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType(s));
      settle();
      // Sections that compute on a worker show their content shortly after.
      QTest::qWait(150);
      collect(QStringLiteral("/kundali/kundali-details#%1 %2 %3 px").arg(s).arg(language).arg(width));
    }
  }
  EXPECT_TRUE(cuts().empty()) << "cut text:" << cuts();
}

INSTANTIATE_TEST_SUITE_P(Languages, CutTextInLanguage, ::testing::Values("en", "hi", "ta", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The widths the panchang page was cut at, and the ends of the range.
const std::vector<int> kPanchangWidths = {1000, 1100, 1200, 1278, 1300, 1366, 1440};

TEST_F(CutTextTest, ThePanchangPageShowsItsTextWholeInEveryLanguage) {
  start(1440, 900);
  finishFirstRun();
  givePanchang();
  walkPanchang(kPanchangWidths, QStringLiteral("1"));
  EXPECT_TRUE(cuts().empty()) << "cut text:" << cuts();
}

// Run only inside the process the next test starts, with the scale set.
TEST_F(CutTextTest, ThePanchangPageAtTheScaleOfItsProcess) {
  const QByteArray scale = qgetenv(kScaleChild);
  if (scale.isEmpty()) GTEST_SKIP() << "started by ThePanchangPageShowsItsTextWholeAtScreenScales";
  ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), scale);
  start(1440, 900);
  finishFirstRun();
  givePanchang();
  walkPanchang(kPanchangWidths, QString::fromLatin1(scale));
  EXPECT_TRUE(cuts().empty()) << "cut text:" << cuts();
}

TEST(CutTextAtScale, ThePanchangPageShowsItsTextWholeAtScreenScales) {
  for (const char* scale : {"1.5", "2"}) {
    SCOPED_TRACE(scale);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(scale));
    env.insert(QLatin1String(kScaleChild), QLatin1String(scale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CutTextTest.ThePanchangPageAtTheScaleOfItsProcess")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(240000));
    const QByteArray log = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << log.right(6000).toStdString();
    EXPECT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.right(6000).toStdString();
  }
}

}  // namespace
}  // namespace tarvano::real_app
