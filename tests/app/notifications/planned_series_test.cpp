#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

#include "notification_test_support.h"

namespace tarvano::notifications {
namespace {

using test::NotificationHarness;

// Every pending request in id order, one line each: what the desktop is
// asked to show, and when.
std::vector<std::string> plannedLines(NotificationHarness& h) {
  std::vector<PendingNotification> pending = h.service().pendingRequests();
  std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  std::vector<std::string> lines;
  for (const PendingNotification& n : pending) {
    lines.push_back(std::to_string(n.id) + " " + n.when.toUtc().toIso8601String() + " " + n.payload + " | " +
                    n.title + " | " + n.body);
  }
  return lines;
}

// The sections of the fixture file: "# <name>" then the lines.
std::vector<std::string> expectedLines(const std::string& section) {
  QFile file(QStringLiteral(TARVANO_SOURCE_DIR "/tests/app/notifications/planned_series.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {"cannot read planned_series.txt"};
  std::vector<std::string> lines;
  bool inSection = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const std::string line = raw.toStdString();
    if (line.rfind("# ", 0) == 0) {
      inSection = line.substr(2) == section;
    } else if (inSection && !line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

struct PlanCase {
  const char* name;
  const char* zone;
  LocalFields now;
};

// A refresh of every channel over the user's chart plans exactly the
// recorded requests: the same days, instants (across a clock change in
// Berlin), texts and ids, however the work is spread over the event loop.
TEST(PlannedSeriesTest, ARefreshPlansTheRecordedRequests) {
  const PlanCase cases[] = {
      {"kolkata", "Asia/Kolkata", {2026, 3, 2, 6, 0}},
      {"berlin-clock-change", "Europe/Berlin", {2026, 3, 20, 10, 0}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    NotificationHarness h(c.zone, c.now);
    h.giveChart();
    auto triggers = std::dynamic_pointer_cast<LocalLifecycleTriggers>(
        h.container->read(engagement::lifecycleTriggersProvider));
    ASSERT_TRUE(triggers);
    triggers->noteAppOpen();
    h.refresh();
    EXPECT_EQ(plannedLines(h), expectedLines(c.name));
  }
}

}  // namespace
}  // namespace tarvano::notifications
