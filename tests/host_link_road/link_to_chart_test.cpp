#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <future>

#include "incoming_links.h"
#include "main_window.h"
#include "updater_bridge.h"

namespace veltrana {
namespace {

QString serverIn(const char* name) { return QDir(QDir::tempPath()).filePath(QString::fromLatin1(name)); }

QString shownName(QWidget& window) {
  for (QLabel* label : window.findChildren<QLabel*>(QStringLiteral("chartName")))
    if (label->isVisible()) return label->text();
  return {};
}

// The whole road of a link: the desktop hands it to the host, the host to
// App, App opens the quick-kundali page, builds the chart and shows it.
TEST(LinkToChart, ALinkShowsItsChartWhenTheAppStartsWithItAndWhileItRuns) {
  IncomingLinks links;
  ASSERT_TRUE(links.listen(serverIn("links-e2e")));
  // The link the program was started with.
  links.deliver(QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Asha+Rao&d=1990-05-14&t=11:00"
                               "&lat=19.07609&lon=72.87766&tz=Asia%2FKolkata&city=Mumbai"));
  MainWindow window(&links);
  UpdaterBridge bridge;
  const AppLoadResult loaded = window.setUp(QStringLiteral(TARVANO_APP_LIBRARY), &bridge);
  ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownName(window) == QStringLiteral("Asha Rao"); }, 30000));

  // A second launch with another link while the app runs (in a process of
  // its own, here a thread: the running instance answers on this one).
  auto launch = std::async(std::launch::async, [] {
    return IncomingLinks::handOver(
        serverIn("links-e2e"), {QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Ravi&d=1985-11-02"
                                               "&t=6:15&lat=28.61&lon=77.21&tz=Asia%2FKolkata&city=Delhi")});
  });
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return launch.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
  ASSERT_EQ(launch.get(), IncomingLinks::HandOver::Delivered);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownName(window) == QStringLiteral("Ravi"); }, 30000));
  EXPECT_TRUE(links.pendingLinks().isEmpty());
}

}  // namespace
}  // namespace veltrana
