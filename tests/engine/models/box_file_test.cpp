// Every record through a real box file: written by one store, read by a
// fresh one after the first has closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "models/custom_place.h"
#include "models/match_making_kundali_hive_model.h"
#include "models/personal_kundali_hive_model.h"
#include "models/saved_chat_report_model.h"
#include "models/user_kundali.h"
#include "models_test_support.h"
#include "sandbox.h"
#include "storage/file_box.h"
#include "storage/store.h"
#include "storage/type_registry.h"

using namespace models_test;
using storage::BoxKind;
using storage::Store;

namespace {

// Takes the folder name from the running test, so it must be called inside a test body; outside
// one, current_test_info() is null. Clearing the folder first keeps a box file left by an earlier
// run from being read as this run's output.
std::string freshFolder() {
  const std::string path =
      tarvano::test::sandboxDir() + "/models/" + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// Registers the adapters in the constructor, so they are in place before a test can open a box.
// The store is a plain member, so the end of the enclosing scope ends it too.
struct ChartStore {
  explicit ChartStore(const std::string& folder) {
    store.init(folder);
    registerChartRecordAdapters(store);
  }
  Store store;
};

}  // namespace

TEST(BoxFile, EveryRecordSurvivesAReopen) {
  const std::string folder = freshFolder();
  // The 250 milliseconds are there on purpose: a stored time cut to whole seconds would fail the
  // createdAt check at the end.
  const DateTime saved(2026, 3, 2, 10, 15, 30, 250);
  const auto details = sampleDetails();
  const auto chart = sampleChart();
  const auto personal =
      PersonalKundaliHiveModel::create({.createdAt = saved, .kundaliDetailModel = details, .id = *chart->id});
  const auto pair = MatchMakingKundaliHiveModel::create({.createdAt = saved,
                                                         .maleKundaliDetails = details,
                                                         .femaleKundaliDetails = sampleDetails("Ravi"),
                                                         .id = *chart->id});
  const auto place = CustomPlace::create("Lonavala", 18.75, 73.4, "Asia/Kolkata");
  const auto report = SavedChatReportModel::create({.id = "report_1772446530250",
                                                    .kundaliKey = "Asha|1990-01-05T05:00:00.000Z",
                                                    .name = "Asha",
                                                    .title = "Career",
                                                    .content = "Two paragraphs\nof text.",
                                                    .createdAt = saved,
                                                    .isComplete = false});
  const auto user = UserKundali::create({.createdAt = saved, .kundaliDetailModel = details, .kundaliModel = chart});
  // These go under text keys into one box opened without a record kind, so records of different
  // types sit side by side. The list entry also covers records nested in a list, both created with
  // no fields given.
  const std::vector<std::pair<std::string, Value>> loose = {
      {"planets", Value(Planets::create({.name = "Moon", .rawPosition = 12.0}))},
      {"panchang", Value(samplePanchang())},
      {"details", Value(details)},
      {"chart", Value(chart)},
      {"list", Value(storage::ValueList{Value(Planets::create()), Value(KundaliDetailModel::create())})},
  };

  // Declared outside the block because add picks the key itself, and the second store needs that
  // key to find the place again.
  std::uint32_t placeKey = 0;
  {
    // The block ends this store before the second one opens the same folder, so what is read below
    // comes from the file and not from objects still in memory.
    ChartStore first(folder);
    first.store.openBox("personal_kundali")->put(personal->id, Value(personal));
    first.store.openBox("match_making_kundali")->put(pair->id, Value(pair));
    // The number given to BoxKind::record is the type id of the record's adapter: 15 for a place,
    // 16 for a chat report, 17 for a user chart. The second store opens each box with the same
    // kind.
    placeKey = first.store.openBox("custom_places", BoxKind::record(15))->add(Value(place));
    first.store.openBox("saved_chat_reports", BoxKind::record(16))->put(report->id, Value(report));
    first.store.openBox("user_kundali", BoxKind::record(17))->put("primary", Value(user));
    auto any = first.store.openBox("records");
    for (const auto& [key, value] : loose) any->put(key, value);
    EXPECT_TRUE(place->isInBox());
  }

  ChartStore second(folder);
  // A reopened record is a new object, so comparing pointers would fail. Comparing the encoded
  // bytes covers each stored field at once, nested records included.
  const auto same = [](const Value& read, const Value& written) { EXPECT_EQ(encode(read), encode(written)); };
  same(second.store.openBox("personal_kundali")->get(personal->id), Value(personal));
  same(second.store.openBox("match_making_kundali")->get(pair->id), Value(pair));
  same(second.store.openBox("saved_chat_reports", BoxKind::record(16))->get(report->id), Value(report));
  auto userBox = second.store.openBox("user_kundali", BoxKind::record(17));
  same(userBox->get("primary"), Value(user));
  auto records = second.store.openBox("records");
  for (const auto& [key, value] : loose) same(records->get(key), value);

  // A place learns its box name and key from the box, so the reopened object must carry both,
  // although its JSON is compared separately.
  const auto readPlace =
      second.store.openBox("custom_places", BoxKind::record(15))->get(placeKey).record<CustomPlace>();
  EXPECT_EQ(readPlace->toJson(), place->toJson());
  EXPECT_EQ(readPlace->boxName(), "custom_places");
  EXPECT_EQ(readPlace->key(), std::optional<storage::BoxKey>(placeKey));

  // The byte comparison alone would pass if an adapter skipped a field both when writing and when
  // reading. These checks look at a few decoded fields directly.
  const auto readUser = userBox->get("primary").record<UserKundali>();
  EXPECT_EQ(readUser->createdAt, saved);
  EXPECT_EQ(readUser->kundaliModel->id, chart->id);
  EXPECT_EQ(readUser->kundaliModel->kpCuspDegrees(), chart->kpCuspDegrees());
  EXPECT_FALSE(second.store.openBox("saved_chat_reports", BoxKind::record(16))
                   ->get(report->id)
                   .record<SavedChatReportModel>()
                   ->isComplete);
}

TEST(BoxFile, AMalformedStoredRecordIsSetAsideAndTheBoxOpens) {
  const std::string folder = freshFolder();
  // One frame with a correct checksum around a place whose latitude is an
  // integer: not a torn write, but no place either. It is moved to a copy
  // beside the box, which opens without it.
  Bytes frame = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The record begins with type byte 47 (32 + 15) and the count 4. Field 1 is the latitude,
  // written from the integer 18 where CustomPlace holds a double such as 18.75.
  append(frame, storedRecord(15, {{0, encode(Value("A"))},
                                  {1, encode(Value(18))},
                                  {2, encode(Value(73.75))},
                                  {3, encode(Value("Asia/Kolkata"))}}));
  // The length counts the whole frame: its own four bytes, already there as zeros, and the four
  // checksum bytes still to be appended, hence the + 4.
  const auto length = static_cast<std::uint32_t>(frame.size() + 4);
  // Lowest byte first: a length of 300 would be written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
  // Must come after the length is filled in, because the checksum covers those bytes, and before
  // its own four bytes are appended.
  const std::uint32_t crc = text::crc32(frame.data(), frame.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  const std::string file = folder + "/custom_places.hive";
  {
    // The inner block closes the stream, so the bytes have reached the file before the store opens
    // it.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
  }

  ChartStore store(folder);
  const auto box = store.store.openBox("custom_places", BoxKind::record(15));
  // The only frame was moved out, so the box has no entries and its file shrinks to nothing.
  EXPECT_EQ(box->length(), 0u);
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  // An assertion that stops the test, since front() on an empty list is undefined.
  ASSERT_EQ(store.store.repairs().size(), 1u);
  const std::string copy = folder + "/" + store.store.repairs().front().unreadableCopy;
  ASSERT_TRUE(copy.find("custom_places.hive.unreadable-") != std::string::npos) << copy;
  EXPECT_EQ(std::filesystem::file_size(copy), frame.size()) << "the frame is kept as it was";
}

TEST(BoxFile, AdaptersRegisterInStartUpOrderOnce) {
  // The order matters beyond this comparison: type id 2 comes first, so a second registration is
  // refused at 2, the number in the message expected below.
  std::vector<int> ids;
  for (const auto& adapter : chartRecordAdapters()) ids.push_back(adapter->typeId());
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 1, 4, 12, 13, 15, 16, 17}));
  EXPECT_EQ(chartRecordAdapter(4)->typeId(), 4);
  EXPECT_EQ(chartRecordAdapter(5), nullptr) << "the user profile's adapter lives elsewhere";

  storage::TypeRegistry registry;
  registerChartRecordAdapters(registry);
  for (int id : ids) EXPECT_TRUE(registry.isRegistered(id));
  try {
    registerChartRecordAdapters(registry);
    FAIL() << "registered twice";
  } catch (const storage::StorageError& e) {
    EXPECT_STREQ(e.what(), "There is already a TypeAdapter for typeId 2.");
  }
}
