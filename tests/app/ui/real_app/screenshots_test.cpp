// Pictures of every route page as the running app draws them, in light and
// dark, in English, German and Tamil, for a person to look at. Run by hand:
//   TARVANO_SHOTS_DIR=/some/folder build/tests/app_ui_real_app_tests --gtest_filter='RouteScreenshots.*'
// Without the variable there is nothing to write and the test is skipped.
#include <QDir>
#include <QTest>

#include "real_app_fixture.h"
#include "route_pages_walk.h"

namespace tarvano::real_app {
namespace {

class RouteScreenshots : public RealAppTest {};

TEST_F(RouteScreenshots, EveryRoutePageInBothThemesAndThreeLanguages) {
  const QString folder = qEnvironmentVariable("TARVANO_SHOTS_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "TARVANO_SHOTS_DIR names no folder";
  QDir().mkpath(folder);
  const QString only = qEnvironmentVariable("TARVANO_SHOTS_ONLY");  // e.g. "dark_ta"
  const RouteWalk walk = routePagesToWalk();
  const auto name = [](const QString& location) {
    QString n = location.mid(1);
    n.replace(QLatin1Char('/'), QLatin1Char('_'));
    return n;
  };
  const auto shoot = [&](const QString& set, const QString& location) {
    go(location);
    QTest::qWait(200);
    settle();
    EXPECT_TRUE(window->grab().save(folder + "/" + set + "_" + name(location) + ".png")) << location.toStdString();
  };
  for (const char* language : {"en", "de", "ta"}) {
    for (const bool dark : {false, true}) {
      const QString set = QString::fromLatin1(dark ? "dark_" : "light_") + QString::fromLatin1(language);
      if (!only.isEmpty() && !set.startsWith(only)) continue;
      start();
      if (dark) setDark();
      setLanguage(language);
      for (const QString& location : walk.firstRun) shoot(set, location);
      finishFirstRun();
      giveChart();
      for (const QString& location : walk.afterFirstRun) shoot(set, location);
      stop();
      // Each set from a fresh profile: the first run and the chart again.
      QDir(profile).removeRecursively();
    }
  }
}

}  // namespace
}  // namespace tarvano::real_app
