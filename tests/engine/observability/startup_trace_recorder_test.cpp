#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "observability/startup_trace_recorder.h"
#include "time/clock.h"

using namespace tarvano::observability;
using tarvano::DateTime;
using tarvano::Duration;
using tarvano::FixedClock;

namespace {

class StartupTraceTest : public ::testing::Test {
 protected:
  void advance(std::int64_t ms) { clock->advance(Duration::milliseconds(ms)); }

  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 10));
  StartupTraceRecorder trace{clock};
};

}  // namespace

TEST_F(StartupTraceTest, MarkLinesAreTimedFromTheFirstUse) {
  advance(5000);  // before the first use: not counted
  trace.mark("bindings initialised");
  advance(1234);
  trace.mark("runApp");
  advance(1234567 - 1234);
  trace.mark("late");
  EXPECT_EQ(trace.marks(), (std::vector<std::string>{"     0 ms  bindings initialised", "  1234 ms  runApp",
                                                     "1234567 ms  late"}));
  EXPECT_EQ(StartupTraceRecorder::markLine(123456, "x"), "123456 ms  x");
}

TEST_F(StartupTraceTest, MarksGoToTheDeveloperLogToo) {
  std::vector<std::string> log;
  trace.setDeveloperLog([&](const std::string& line) { log.push_back(line); });
  trace.mark("a");
  EXPECT_EQ(log, trace.marks());
}

TEST_F(StartupTraceTest, StallThreshold) {
  trace.mark("start");
  ASSERT_TRUE(trace.startStallWatch());
  EXPECT_FALSE(trace.startStallWatch()) << "a second start does nothing";

  advance(250 + 749);  // 749 ms late
  trace.stallTick();
  EXPECT_EQ(trace.worstStallMs(), 0);
  EXPECT_EQ(trace.marks().size(), 1u);

  advance(250);  // on time
  trace.stallTick();
  advance(250 + 750);
  trace.stallTick();
  EXPECT_EQ(trace.worstStallMs(), 750);
  EXPECT_EQ(trace.marks().back(), "  2249 ms  STALL: UI thread blocked for 750ms");

  advance(250 + 900);
  trace.stallTick();
  advance(250 + 800);
  trace.stallTick();
  EXPECT_EQ(trace.worstStallMs(), 900) << "only a longer stall raises the worst";
  EXPECT_EQ(trace.marks().size(), 4u);
}

// The developer's watch marks a lateness of 40 ms on its 10 ms tick, and
// says its own threshold when nothing was marked.
TEST_F(StartupTraceTest, FineStallWatch) {
  trace.setStallWatch(StartupTraceRecorder::fineStallTickMs, StartupTraceRecorder::fineStallReportMs);
  ASSERT_TRUE(trace.startStallWatch());
  advance(10 + 39);
  trace.stallTick();
  EXPECT_EQ(trace.worstStallMs(), 0);
  EXPECT_NE(trace.traceText(DateTime::utc(2026, 1, 1), "os", "1").find("no stall over 40ms observed"),
            std::string::npos);
  advance(10 + 40);
  trace.stallTick();
  EXPECT_EQ(trace.worstStallMs(), 40);
  EXPECT_EQ(trace.marks().size(), 1u);
}

TEST_F(StartupTraceTest, ErrorCounting) {
  for (int i = 0; i < 5; ++i) trace.markError("Bad state:\n\t  widget   disposed ");
  ASSERT_EQ(trace.errorCounts().size(), 1u);
  EXPECT_EQ(trace.errorCounts()[0], (std::pair<std::string, int>{"Bad state: widget disposed", 5}));
  EXPECT_EQ(trace.marks(), (std::vector<std::string>{"     0 ms  ERROR Bad state: widget disposed"}));

  const std::string longText(300, 'x');
  trace.markError(longText);
  EXPECT_EQ(trace.errorCounts()[1].first, std::string(160, 'x') + "\u2026");
  EXPECT_EQ(trace.marks().back(), "     0 ms  ERROR " + std::string(160, 'x') + "\u2026");
  // The shortened text is the key: the same long text again is a repeat.
  trace.markError(longText + " tail");
  EXPECT_EQ(trace.errorCounts()[1].second, 2);
}

TEST_F(StartupTraceTest, AtMostFortyErrorTexts) {
  for (int i = 1; i <= 41; ++i) trace.markError("error " + std::to_string(i));
  EXPECT_EQ(trace.errorCounts().size(), 40u);
  EXPECT_EQ(trace.marks().size(), 40u);
  EXPECT_EQ(trace.marks().back(), "     0 ms  ERROR error 40");
  trace.markError("error 41");
  EXPECT_EQ(trace.errorCounts().size(), 40u);
  trace.markError("error 1");
  EXPECT_EQ(trace.errorCounts()[0].second, 2) << "known texts still count";
}

TEST_F(StartupTraceTest, TimeMarksSuccessAndFailure) {
  trace.mark("start");
  const int v = trace.time("load translations", [&] {
    advance(42);
    return 7;
  });
  EXPECT_EQ(v, 7);
  EXPECT_THROW(trace.time("open boxes",
                          [&]() -> int {
                            advance(8);
                            throw std::runtime_error("locked");
                          }),
               std::runtime_error);
  EXPECT_EQ(trace.marks()[1], "    42 ms  load translations took 42ms");
  EXPECT_EQ(trace.marks()[2], "    50 ms  open boxes took 8ms");
}

TEST_F(StartupTraceTest, TraceFileWithoutStallOrRepeats) {
  trace.mark("bindings initialised");
  advance(1234);
  trace.mark("runApp");
  trace.markError("once only");
  const std::string rule(60, '-');
  EXPECT_EQ(trace.traceText(DateTime(2026, 3, 2, 15, 30, 5), "linux", "6.1.0-18-amd64"),
            "Veltrana startup trace \u2014 2026-03-02T15:30:05.000\n"
            "linux 6.1.0-18-amd64\n" +
                rule + "\n" +
                "     0 ms  bindings initialised\n"
                "  1234 ms  runApp\n"
                "  1234 ms  ERROR once only\n" +
                rule + "\n" + "UI thread: no stall over 750ms observed\n");
}

TEST_F(StartupTraceTest, TraceFileWithStallAndRepeatedErrors) {
  trace.startStallWatch();
  advance(250 + 800);
  trace.stallTick();
  for (int i = 0; i < 2; ++i) trace.markError("twice");
  trace.markError("once");
  for (int i = 0; i < 5; ++i) trace.markError("five times");
  for (int i = 0; i < 2; ++i) trace.markError("twice too");
  const std::string text = trace.traceText(DateTime::utc(2026, 3, 2, 10).toLocal(), "linux", "6.1");
  const std::string rule(60, '-');
  const std::string tail = rule + "\nUI thread: worst stall 800ms\n\n" + rule +
                           "\nrepeated errors\n"
                           "     5 x  five times\n"
                           "     2 x  twice\n"
                           "     2 x  twice too\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}
