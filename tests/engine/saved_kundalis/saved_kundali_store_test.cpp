// The saved-chart stores over real box files in the sandboxed profile: a
// store closed and opened again (an application restart) reads back every
// entry.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "features/saved_kundalis/saved_kundali_store.h"
#include "models/chart_record_adapters.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/store.h"

namespace tarvano::saved_kundalis {
namespace {

using models::KundaliDetailModel;
using models::KundaliDetailModelFields;
using models::KundaliDetailModelPtr;
using models::MatchMakingKundaliHiveModel;
using models::PersonalKundaliHiveModel;
using models::PersonalKundaliHiveModelPtr;

// Fills the text fields and the numeric fields from the same arguments, so the two forms of a
// birth moment agree. Two calls with equal arguments give separate objects with equal birth data,
// which the presence checks rely on.
KundaliDetailModelPtr birth(const std::string& name, int day, int month, int year, int hour, int minute,
                            const std::string& city = "Pune") {
  KundaliDetailModelFields f;
  f.name = name;
  // Day and month are padded to two digits: 5, 1, 1990 gives "05/01/1990".
  f.dob = (day < 10 ? "0" : "") + std::to_string(day) + "/" + (month < 10 ? "0" : "") + std::to_string(month) + "/" +
          std::to_string(year);
  // Hour and minute are not padded, so 5 and 30 give "5:30".
  f.tob = std::to_string(hour) + ":" + std::to_string(minute);
  f.country = "India";
  f.city = city;
  f.latitude = 18.52;
  f.longitude = 73.86;
  f.timezone = "Asia/Kolkata";
  // The time as decimal hours: 5:30 is 5 + 30 / 60.0 = 5.5. Dividing by 60.0 keeps the fraction
  // that integer division would drop.
  f.time = hour + minute / 60.0;
  f.day = day;
  f.month = month;
  f.year = year;
  f.hour = hour;
  f.minute = minute;
  f.isNorthHemisphere = true;
  return KundaliDetailModel::create(f);
}

// The id and the minute of saving are independent of the birth data, so a test can vary one and
// hold the others.
PersonalKundaliHiveModelPtr entry(const KundaliDetailModelPtr& details, const std::string& id, int minuteOfSave = 0) {
  return PersonalKundaliHiveModel::create(
      {.createdAt = DateTime(2026, 3, 2, 10, minuteOfSave, 0, 0), .kundaliDetailModel = details, .id = id});
}

// Reduces a list to names in list order, so one comparison checks both content and order. Entries
// must have their details, since the pointer is followed unchecked; a missing name becomes "".
std::vector<std::string> names(const PersonalKundalis& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e->kundaliDetailModel->name.value_or(""));
  return out;
}

// The male details must be present, while absent female details leave nothing after the "&".
std::vector<std::string> names(const MatchMakingKundalis& list) {
  std::vector<std::string> out;
  for (const auto& e : list)
    out.push_back(e->maleKundaliDetails->name.value_or("") + "&" +
                  (e->femaleKundaliDetails ? e->femaleKundaliDetails->name.value_or("") : ""));
  return out;
}

// One application run: a store over the profile's box folder.
class Profile {
 public:
  // Registering the adapters in the constructor puts them in place before box() can open a file
  // that holds chart records.
  explicit Profile(const std::string& folder) {
    store_.init(folder);
    models::registerChartRecordAdapters(store_);
  }
  std::shared_ptr<storage::Box> box(const char* name) { return store_.openBox(name); }

 private:
  // Held by value, so it ends with the Profile. Tests that restart close the first Profile's scope
  // before they build a second one over the same folder.
  storage::Store store_;
};

// Gives a test its own box folder, plus a log that the stores' message callbacks can append to.
class SavedKundaliStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the path, so tests do not share box files.
    folder = test::sandboxDir() + "/saved_kundalis/" + testing::UnitTest::GetInstance()->current_test_info()->name();
    // Entries left by an earlier run would break the exact lists expected below, so the folder is
    // cleared before it is created anew.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  std::string folder;
  std::vector<std::string> log;
};

TEST_F(SavedKundaliStoreTest, TwoPeopleBornAtTheSameClockTimeAreBothSavedAndSurviveARestart) {
  // Both are born at 5:30 but differ in name, date and city, so a comparison by clock time alone
  // would take them for one chart.
  const auto asha = entry(birth("Asha", 5, 1, 1990, 5, 30), "chart-a", 1);
  const auto ravi = entry(birth("Ravi", 17, 8, 1985, 5, 30, "Nashik"), "chart-b", 2);
  {
    // The inner scope destroys the store and then the Profile, so what is read afterwards must
    // come from the files.
    Profile run(folder);
    PersonalKundaliStore store(run.box(kPersonalKundaliBoxName));
    EXPECT_TRUE(store.kundalis().empty());
    EXPECT_FALSE(store.isKundaliPresent(*asha));
    store.addKundali(asha);
    // Same UTC hour and minute, another person: not the same chart.
    EXPECT_FALSE(store.isKundaliPresent(*ravi));
    store.addKundali(ravi);
    EXPECT_EQ(names(store.kundalis()), (std::vector<std::string>{"Asha", "Ravi"}));
  }
  Profile restarted(folder);
  PersonalKundaliStore store(restarted.box(kPersonalKundaliBoxName));
  // Stops the test here if the list is wrong, because the next checks index entry 1.
  ASSERT_EQ(names(store.kundalis()), (std::vector<std::string>{"Asha", "Ravi"}));
  // The moment of saving and the id must survive the round trip along with the birth data.
  EXPECT_EQ(store.kundalis()[1]->createdAt, ravi->createdAt);
  EXPECT_EQ(store.kundalis()[1]->id, "chart-b");
  // A chart opened again carries a fresh id but the same birth data.
  EXPECT_TRUE(store.isKundaliPresent(*entry(birth("Ravi", 17, 8, 1985, 5, 30, "Nashik"), "fresh-id")));
}

TEST_F(SavedKundaliStoreTest, PresenceComparesEveryPartOfTheBirthData) {
  Profile run(folder);
  PersonalKundaliStore store(run.box(kPersonalKundaliBoxName));
  // The saved id is "a" while the lookups below use "x", so a match cannot rest on the id.
  store.addKundali(entry(birth("Asha", 5, 1, 1990, 5, 30), "a"));
  struct Case {
    const char* what;
    KundaliDetailModelPtr details;
    bool present;
  };
  // Apart from the first, a case changes a single argument of the saved chart, so a failure points
  // to the part that was not compared.
  const std::vector<Case> cases = {
      {"the same", birth("Asha", 5, 1, 1990, 5, 30), true},
      {"another name", birth("Asha K", 5, 1, 1990, 5, 30), false},
      {"another day", birth("Asha", 6, 1, 1990, 5, 30), false},
      {"another year", birth("Asha", 5, 1, 1991, 5, 30), false},
      {"another minute", birth("Asha", 5, 1, 1990, 5, 31), false},
      {"another place", birth("Asha", 5, 1, 1990, 5, 30, "Mumbai"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(store.isKundaliPresent(*entry(c.details, "x")), c.present) << c.what;

  // A search in force does not hide saved entries from the presence test.
  EXPECT_TRUE(store.search("zzz").empty());
  // Runs while the search for "zzz" still matches nothing, so the lookup has to go through the
  // full list.
  EXPECT_TRUE(store.isKundaliPresent(*entry(birth("Asha", 5, 1, 1990, 5, 30), "x")));
}

TEST_F(SavedKundaliStoreTest, SearchIgnoresCaseAndPositionAndAnEmptyQueryKeepsAll) {
  Profile run(folder);
  PersonalKundaliStore store(run.box(kPersonalKundaliBoxName));
  store.addKundali(entry(birth("Asha Rao", 5, 1, 1990, 5, 30), "1"));
  store.addKundali(entry(birth("RAVI", 6, 1, 1990, 5, 30), "2"));
  store.addKundali(entry(birth("Meena", 7, 1, 1990, 5, 30), "3"));
  EXPECT_EQ(names(store.search("")), (std::vector<std::string>{"Asha Rao", "RAVI", "Meena"}));
  // "ra" is found at the start of the second word in "Asha Rao" and, ignoring case, in "RAVI";
  // "Meena" has no such pair of letters.
  EXPECT_EQ(names(store.search("ra")), (std::vector<std::string>{"Asha Rao", "RAVI"}));
  // Matches inside the name, not just at the start of a word.
  EXPECT_EQ(names(store.search("EEN")), (std::vector<std::string>{"Meena"}));
  // A blank is searched for literally and not trimmed to an empty query, so the one name
  // containing a space is found.
  EXPECT_EQ(names(store.search(" ")), (std::vector<std::string>{"Asha Rao"}));
  // Searching never narrows the full list.
  EXPECT_EQ(store.kundalis().size(), 3u);
  // The names searched follow the list as it changes.
  store.deleteKundali(entry(birth("Asha Rao", 5, 1, 1990, 5, 30), "1"));
  // With "Asha Rao" deleted and "Ravindra" added, a stale set of names would show either the
  // removed entry or miss the new one.
  store.addKundali(entry(birth("Ravindra", 8, 1, 1990, 5, 30), "4"));
  EXPECT_EQ(names(store.search("ra")), (std::vector<std::string>{"RAVI", "Ravindra"}));
}

TEST_F(SavedKundaliStoreTest, DeleteRemovesOnlyThatEntryAcrossARestart) {
  const auto asha = entry(birth("Asha", 5, 1, 1990, 5, 30), "a");
  const auto ravi = entry(birth("Ravi", 6, 1, 1990, 5, 30), "b");
  {
    Profile run(folder);
    PersonalKundaliStore store(run.box(kPersonalKundaliBoxName));
    store.addKundali(asha);
    store.addKundali(ravi);
    store.deleteKundali(asha);
    // An id no longer in the box changes nothing.
    store.deleteKundali(asha);
    // The list in memory already reflects the deletion; the reopened store below shows that it
    // reached the file too.
    EXPECT_EQ(names(store.kundalis()), (std::vector<std::string>{"Ravi"}));
  }
  Profile restarted(folder);
  PersonalKundaliStore store(restarted.box(kPersonalKundaliBoxName));
  EXPECT_EQ(names(store.kundalis()), (std::vector<std::string>{"Ravi"}));
  EXPECT_FALSE(store.isKundaliPresent(*asha));
}

// One entry that is no chart costs that entry only: the others are listed,
// it is kept aside (and in the box), and the list says it is not complete.
TEST_F(SavedKundaliStoreTest, AnEntryOfAnotherKindIsSetAsideAndTheOthersAreRead) {
  Profile run(folder);
  auto box = run.box(kPersonalKundaliBoxName);
  // Writes to the box directly, since the store's addKundali takes charts and could not produce
  // the foreign entry "b".
  box->put("a", storage::Value(entry(birth("Asha", 5, 1, 1990, 5, 30), "a")));
  box->put("b", storage::Value("not a chart"));
  box->put("c", storage::Value(entry(birth("Ravi", 6, 1, 1990, 5, 30), "c")));
  // The store reads the box while it is constructed, so the box must be filled first and the
  // callback passed in here to receive the error line.
  PersonalKundaliStore store(box, [&](const std::string& line) { log.push_back(line); });
  // The entry between the two charts is skipped without ending the read, and the order of the rest
  // is kept.
  EXPECT_EQ(names(store.kundalis()), (std::vector<std::string>{"Asha", "Ravi"}));
  EXPECT_FALSE(store.isComplete());
  ASSERT_EQ(store.unreadable().size(), 1u);
  // The key is reported in the text form that BoxKey gives it, so the expected value is built the
  // same way.
  EXPECT_EQ(store.unreadable()[0].key, storage::BoxKey("b").describe());
  ASSERT_EQ(log.size(), 1u);
  // rfind with position 0 can match at the very start only, which makes this a prefix test.
  EXPECT_EQ(log[0].rfind("Error: ", 0), 0u);
  EXPECT_EQ(box->get("b"), storage::Value("not a chart")) << "left in the box";

  // The same for pairs.
  auto pairs = run.box(kMatchMakingKundaliBoxName);
  pairs->put("p1", storage::Value(MatchMakingKundaliHiveModel::create(
                       {.createdAt = DateTime(2026, 1, 1, 0, 0, 0, 0),
                        .maleKundaliDetails = birth("Arjun", 1, 2, 1990, 5, 30),
                        .femaleKundaliDetails = birth("Sita", 1, 2, 1990, 5, 30),
                        .id = "p1"})));
  // A number this time, where the personal box held a string.
  pairs->put("p2", storage::Value(7));
  // Built without a message callback, which is optional; the unreadable entry must still be
  // noticed.
  MatchMakingKundaliStore pairStore(pairs);
  EXPECT_EQ(names(pairStore.kundalis()), (std::vector<std::string>{"Arjun&Sita"}));
  EXPECT_FALSE(pairStore.isComplete());

  // Removed behind the store's back, so getKundalis has to read the box again before the list
  // counts as complete.
  box->deleteKey("b");
  store.getKundalis();
  EXPECT_TRUE(store.isComplete());
}

TEST_F(SavedKundaliStoreTest, PairsAreFoundByEitherNameAndSurviveARestart) {
  // Both sides get the same birth data apart from the name, so names alone tell these pairs apart.
  auto pair = [](const char* male, const char* female, const char* id) {
    return MatchMakingKundaliHiveModel::create({.createdAt = DateTime(2026, 1, 1, 0, 0, 0, 0),
                                                .maleKundaliDetails = birth(male, 1, 2, 1990, 5, 30),
                                                .femaleKundaliDetails = birth(female, 1, 2, 1990, 5, 30),
                                                .id = id});
  };
  {
    Profile run(folder);
    MatchMakingKundaliStore store(run.box(kMatchMakingKundaliBoxName),
                                  [&](const std::string& line) { log.push_back(line); });
    store.addKundali(pair("Arjun", "Sita", "p1"));
    // Both sides born at the same time as the first pair, other people.
    EXPECT_FALSE(store.isKundaliPresent(*pair("Arjun", "Gita", "p2")));
    store.addKundali(pair("Arjun", "Gita", "p2"));
    // One line for each addition; opening the empty box and the presence test in between logged
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"Kundali Added", "Kundali Added"}));
  }
  Profile restarted(folder);
  MatchMakingKundaliStore store(restarted.box(kMatchMakingKundaliBoxName));
  EXPECT_EQ(names(store.kundalis()), (std::vector<std::string>{"Arjun&Sita", "Arjun&Gita"}));
  // Matches the female side regardless of case: "Gita" contains "git", while "Sita" and "Arjun" do
  // not.
  EXPECT_EQ(names(store.search("gIT")), (std::vector<std::string>{"Arjun&Gita"}));
  // Found under a different id, so for pairs too presence goes by the birth data.
  EXPECT_TRUE(store.isKundaliPresent(*pair("Arjun", "Sita", "other-id")));
  // A newly built pair with the same id and birth data is enough; the object held in the list is
  // not needed.
  store.deleteKundali(pair("Arjun", "Sita", "p1"));
  EXPECT_EQ(names(store.kundalis()), (std::vector<std::string>{"Arjun&Gita"}));
}

}  // namespace
}  // namespace tarvano::saved_kundalis
