#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>

#include "incoming_links.h"
#include "main_window.h"
#include "updater_bridge.h"

namespace veltrana {
namespace {

QString serverIn(const char* name) { return QDir(QDir::tempPath()).filePath(QString::fromLatin1(name)); }

// The visible widget of that name and type, or null.
template <class W>
W* shown(QWidget& window, const char* name) {
  for (W* w : window.findChildren<W*>(QString::fromLatin1(name)))
    if (w->isVisible()) return w;
  return nullptr;
}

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
                                               "&t=6:15&lat=28.61&lon=77.21&tz=Asia%2FKolkata&city=Delhi")},
        // As long as a second launch waits for a busy instance.
        IncomingLinks::kAnswerTimeoutMs * 5);
  });
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return launch.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
  ASSERT_EQ(launch.get(), IncomingLinks::HandOver::Delivered);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownName(window) == QStringLiteral("Ravi"); }, 30000));
  EXPECT_TRUE(links.pendingLinks().isEmpty());
  // Nothing lies below the view a link opened: its back control, and
  // Escape, lead home, in the whole shell.
  const std::function<void()> leaves[] = {
      [&] { QTest::mouseClick(shown<QAbstractButton>(window, "linkBackButton"), Qt::LeftButton); },
      [&] {
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
      },
  };
  int run = 0;
  for (const auto& leave : leaves) {
    SCOPED_TRACE(run++);
    // A link without a city: its place is its coordinates.
    links.deliver(QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Mira&d=1985-11-02"
                                 "&t=6:15&lat=28.61&lon=77.21&tz=Asia%2FKolkata"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownName(window) == QStringLiteral("Mira"); }, 30000));
    EXPECT_EQ(shown<QLabel>(window, "chartFacts")->text(),
              QStringLiteral("02/11/1985 \u00B7 06:15 \u00B7 28.61\u00B0 N, 77.21\u00B0 E"));
    ASSERT_NE(shown<QAbstractButton>(window, "linkBackButton"), nullptr);
    window.activateWindow();
    QTest::qWaitForWindowActive(&window);
    leave();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown<QWidget>(window, "HomePage") != nullptr; }, 30000));
    EXPECT_EQ(shown<QWidget>(window, "linkDeliveryView"), nullptr);
    // Home stands in the whole shell again: the frame with the rail or the
    // drawer button, not the link's bare view.
    EXPECT_NE(shown<QWidget>(window, "pageArea"), nullptr);
  }
}

}  // namespace
}  // namespace veltrana
