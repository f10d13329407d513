// The assets folder is read by workers (chart pictures, PDF assets) while
// the window's thread may set it.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

#include "extensions/app_assets.h"

namespace tarvano::test {
namespace {

TEST(AppAssets, WorkersReadTheFolderWhileItIsSet) {
  const QString before = AppAssets::root();
  // Long texts, so each is its own allocation, freed when replaced.
  const QString first = QStringLiteral("/tmp/assets-first-") + QString(200, QLatin1Char('a'));
  const QString second = QStringLiteral("/tmp/assets-second-") + QString(200, QLatin1Char('b'));
  AppAssets::setRoot(first);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i) {
    workers.emplace_back([&] {
      while (!stop) {
        const QString path = AppAssets::path(QStringLiteral("emp/seas_18.se1"));
        if (path != first + QStringLiteral("/emp/seas_18.se1") && path != second + QStringLiteral("/emp/seas_18.se1")) ++wrong;
      }
    });
  }
  QElapsedTimer timer;
  timer.start();
  for (int n = 0; timer.elapsed() < 500; ++n) AppAssets::setRoot(n % 2 ? first : second);
  stop = true;
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(wrong, 0);
  AppAssets::setRoot(before);
}

}  // namespace
}  // namespace tarvano::test
