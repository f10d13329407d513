/*
 * Exercises a notifier that holds the lunar month convention and keeps it in a box under the key
 * "convention". Building one reads the box, and setConvention writes the name there, publishes the
 * new state to the listener and then calls the refresh callback. The tests record those callbacks
 * in order and build a second notifier on the same box to stand for a restart. They also pin down
 * what absent, inexact and non-text stored values give, and what a failed write leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/panchang/panchang_preferences.h"
#include "storage/memory_box.h"
#include "storage/storage_error.h"

namespace tarvano::panchang {
namespace {

using storage::Value;

class PanchangPreferencesTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with an empty box. Shared
  // ownership lets several notifiers work on the same stored data.
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox("panchang_prefs");
  std::vector<std::string> events;
};

TEST_F(PanchangPreferencesTest, AFreshInstallationIsAmanta) {
  PanchangPreferencesNotifier n(box);
  EXPECT_EQ(n.state().convention, LunarConvention::amanta);
  // Falling back to the default must not write it: the box stays empty until a choice is made.
  EXPECT_TRUE(box->isEmpty());
}

TEST_F(PanchangPreferencesTest, ChoosingStoresPublishesThenRefreshesAndSurvivesARestart) {
  PanchangPreferencesNotifier n(box, [&] {
    // The state is published and stored before the refresh is asked for.
    events.push_back("refresh:" + std::string(name(n.state().convention)) + ":" + box->get("convention").as<std::string>());
  });
  n.setListener([&](const PanchangPreferences& p) { events.push_back("state:" + std::string(name(p.convention))); });

  n.setConvention(LunarConvention::purnimanta);
  EXPECT_EQ(n.state().convention, LunarConvention::purnimanta);
  EXPECT_EQ(box->get("convention"), Value("purnimanta"));
  EXPECT_EQ(box->keys(), (std::vector<storage::BoxKey>{"convention"}));

  // The current choice again still writes, publishes and refreshes.
  n.setConvention(LunarConvention::purnimanta);
  // Two calls give two full rounds, so equal values are not filtered out, and within each round
  // the state comes before the refresh.
  EXPECT_EQ(events, (std::vector<std::string>{"state:purnimanta", "refresh:purnimanta:purnimanta", "state:purnimanta",
                                              "refresh:purnimanta:purnimanta"}));

  // After a restart the stored choice is read back.
  EXPECT_EQ(PanchangPreferencesNotifier(box).state().convention, LunarConvention::purnimanta);
  n.setConvention(LunarConvention::amanta);
  EXPECT_EQ(box->get("convention"), Value("amanta"));
  EXPECT_EQ(PanchangPreferencesNotifier(box).state().convention, LunarConvention::amanta);
}

TEST_F(PanchangPreferencesTest, OnlyTheExactStoredNameReadsAsPurnimanta) {
  const struct {
    const char* stored;
    LunarConvention expected;
  } cases[] = {{"purnimanta", LunarConvention::purnimanta}, {"amanta", LunarConvention::amanta},
               {"Purnimanta", LunarConvention::amanta},     {"PURNIMANTA", LunarConvention::amanta},
               {"purnimanta ", LunarConvention::amanta},    {"", LunarConvention::amanta}};
  // Each round overwrites the same key, and the match is exact: a capital letter or a trailing
  // space is enough to fall back to amanta.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    box->put("convention", Value(c.stored));
    EXPECT_EQ(PanchangPreferencesNotifier::_read(*box).convention, c.expected);
  }
}

TEST_F(PanchangPreferencesTest, AStoredValueThatIsNotTextFailsTheRead) {
  for (const Value& v : {Value(1), Value(true), Value(std::vector<std::string>{"purnimanta"})}) {
    box->put("convention", v);
    // Unknown text falls back quietly, but a value of another type makes the constructor itself
    // throw, even a list that holds the right word.
    EXPECT_THROW(PanchangPreferencesNotifier{box}, storage::StorageError);
  }
}

TEST_F(PanchangPreferencesTest, AFailedWriteKeepsTheStateAndAsksForNoRefresh) {
  int refreshes = 0;
  int published = 0;
  PanchangPreferencesNotifier n(box, [&] { ++refreshes; });
  n.setListener([&](const PanchangPreferences&) { ++published; });
  // Closing the box after construction makes only the write fail. Since the write comes first, the
  // exception leaves state, listener and refresh untouched.
  box->close();
  EXPECT_THROW(n.setConvention(LunarConvention::purnimanta), storage::StorageError);
  EXPECT_EQ(n.state().convention, LunarConvention::amanta);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(published, 0);
}

TEST(PanchangPreferencesValue, CopyWith) {
  const PanchangPreferences p;
  EXPECT_EQ(p.convention, LunarConvention::amanta);
  EXPECT_EQ(p.copyWith(LunarConvention::purnimanta).convention, LunarConvention::purnimanta);
  EXPECT_EQ(p.convention, LunarConvention::amanta);
}

}  // namespace
}  // namespace tarvano::panchang
