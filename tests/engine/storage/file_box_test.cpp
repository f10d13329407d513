// The file-backed box: what reaches the disk, repair, failed writes,
// compaction, locks and the store's names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "log_capture.h"
#include "storage/box.h"
#include "storage/file_box.h"
#include "storage/frame_codec.h"
#include "storage/store.h"
#include "storage_test_support.h"

using namespace storage_test;
using tarvano::DateTime;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const StorageError& e) {
    return e.what();
  }
  return "(no error)";
}

int count(const std::vector<std::string>& messages, const std::string& message) {
  return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

class FileBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = freshFolder();
    store_ = newStore();
  }

  std::unique_ptr<Store> newStore(std::shared_ptr<FileSystem> fileSystem = localFileSystem()) {
    auto store = std::make_unique<Store>(std::move(fileSystem));
    store->init(folder_);
    store->setClock(clock_);
    store->registerAdapter(std::make_shared<TestPlaceAdapter>());
    return store;
  }

  // Closes every box (as a process end does) and opens the box again in a
  // fresh store.
  std::shared_ptr<Box> reopen(const std::string& name, BoxKind kind = BoxKind::any()) {
    store_.reset();
    store_ = newStore();
    return store_->openBox(name, kind);
  }

  std::string path(const std::string& file) const { return folder_ + "/" + file; }
  std::uint64_t sizeOf(const std::string& file) const { return fs::file_size(path(file)); }

  std::uint32_t frameSize(const BoxKey& key, const Value* value) const {
    Bytes out;
    return encodeFrame(out, key, value, store_->registry());
  }
  std::uint32_t frameSize(const BoxKey& key, const Value& value) const { return frameSize(key, &value); }

  std::string folder_;
  std::shared_ptr<tarvano::FixedClock> clock_ =
      std::make_shared<tarvano::FixedClock>(DateTime::parse("2026-03-02T10:00:00Z"));
  std::unique_ptr<Store> store_;
};

}  // namespace

TEST_F(FileBoxTest, WritesAppendFrames) {
  auto box = store_->openBox("theme_prefs");
  EXPECT_TRUE(fs::exists(path("theme_prefs.hive")));
  EXPECT_EQ(sizeOf("theme_prefs.hive"), 0u);

  box->put("themeMode", Value("dark"));
  const Bytes dark = hex("1c 00 00 00 01 09 74 68 65 6d 65 4d 6f 64 65 04 04 00 00 00 64 61 72 6b b0 79 dc ea");
  EXPECT_EQ(readFile(path("theme_prefs.hive")), dark);

  box->deleteKey("themeMode");
  EXPECT_EQ(readFile(path("theme_prefs.hive")),
            dark + hex("13 00 00 00 01 09 74 68 65 6d 65 4d 6f 64 65 7e 9b 9c 3b"));
  box->deleteKey("themeMode");
  box->deleteAll({"ghost"});
  EXPECT_EQ(sizeOf("theme_prefs.hive"), dark.size() + 19) << "deleting a missing key writes nothing";
}

TEST_F(FileBoxTest, EveryValueTypeRoundTripsAcrossAReopen) {
  const BoxEntries entries = {
      {0, Value()},
      {1, Value(-42)},
      {2, Value(std::int64_t{1} << 53)},
      {3, Value(0.1)},
      {4, Value(true)},
      {5, Value("\u0928\u092e\u0938\u094d\u0924\u0947 \U0001F600")},
      {6, Value(Bytes{0, 1, 254, 255})},
      {7, Value(std::vector<std::int64_t>{-1, 0, 1990})},
      {8, Value(std::vector<double>{-0.5, 1e300})},
      {9, Value(std::vector<bool>{true, false, true})},
      {10, Value(std::vector<std::string>{"", "two"})},
      {11, Value(ValueList{Value(1), Value("x"), Value(), Value(ValueList{Value(false)})})},
      {12, Value(ValueMap{{Value("k"), Value(1.5)}, {Value(3), Value(ValueMap{})}, {Value(), Value("null key")}})},
      {13, Value(StoredObjectList{"custom_places", {0, 7, "x"}})},
      {14, Value(BigInt{"123456789012345678901234567890"})},
      {15, Value(DateTime::fromMillisecondsSinceEpoch(1772445600000, true))},
      {16, Value(DateTime::fromMillisecondsSinceEpoch(-86400000, false))},
      {4294967295u, Value("largest integer key")},
      {std::string(255, 'k'), Value("longest text key")},
      {"", Value("empty key")},
  };
  auto box = store_->openBox("everything");
  box->putAll(entries);
  box->put("place", Value(makePlace("Pune", 18.52, 73.86)));
  box->put("places", Value(ValueList{Value(makePlace("A")), Value(makePlace("B"))}));
  box->put("micro", Value(DateTime::fromMicrosecondsSinceEpoch(1'500'250, true)));

  box = reopen("everything");
  EXPECT_EQ(box->length(), entries.size() + 3);
  for (const auto& [key, value] : entries) EXPECT_EQ(box->get(key), value) << key.describe();
  const auto place = box->get("place").record<TestPlace>();
  EXPECT_EQ(place->name, "Pune");
  EXPECT_EQ(place->latitude, 18.52);
  EXPECT_EQ(place->longitude, 73.86);
  EXPECT_EQ(place->timeZone, "Asia/Kolkata");
  EXPECT_EQ(place->key(), BoxKey("place")) << "a stored object read from the file knows its key";
  const Value places = box->get("places");
  const auto& list = places.as<ValueList>();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].record<TestPlace>()->name, "B");
  // Date-times are stored to the millisecond.
  EXPECT_EQ(box->get("micro"), Value(DateTime::fromMicrosecondsSinceEpoch(1'500'000, true)));
  EXPECT_EQ(errorOf([&] { box->add(Value("next")); }), "No automatic key is left: integer keys end at 4294967295.");
}

TEST_F(FileBoxTest, AutomaticKeysResumeAfterAReopen) {
  auto box = store_->openBox("numbered");
  box->add(Value("a"));
  box->put(41, Value("b"));
  box->deleteKey(41);
  box = reopen("numbered");
  EXPECT_EQ(box->add(Value("c")), 42u) << "the deleted key 41 was seen in the file";
}

// A torn or damaged tail is cut off; damage further in costs only the
// frames it hit, the sound frames after it are kept.
TEST_F(FileBoxTest, DamageIsCutOutAndTheSoundFramesAroundItAreKept) {
  const Value a("first"), b("second"), c("third");
  const std::uint64_t endA = frameSize("a", a), endB = endA + frameSize("b", b);
  const std::uint64_t endC = endB + frameSize("c", c);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::vector<BoxKey> survivors;
    std::uint64_t goodLength;
    std::uint64_t damagedFrom;
  };
  const Case cases[] = {
      {"last frame cut in the middle", [&](Bytes& f) { f.resize(endC - 3); }, {"a", "b"}, endB, endB},
      {"only half a length field left", [&](Bytes& f) { f.resize(endB + 2); }, {"a", "b"}, endB, endB},
      {"one flipped bit in the middle frame's value", [&](Bytes& f) { f[endA + 12] ^= 0x04; }, {"a", "c"},
       endA + (endC - endB), endA},
      {"one flipped bit in the middle frame's length", [&](Bytes& f) { f[endA + 1] ^= 0x40; }, {"a", "c"},
       endA + (endC - endB), endA},
      {"garbage after the last frame", [&](Bytes& f) { f.insert(f.end(), {0xde, 0xad, 0xbe, 0xef, 0}); },
       {"a", "b", "c"}, endC, endC},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    const std::string name = "torn";
    store_->deleteBoxFromDisk(name);
    {
      auto box = store_->openBox(name);
      box->put("a", a);
      box->put("b", b);
      box->put("c", c);
      box->close();
    }
    Bytes file = readFile(path("torn.hive"));
    ASSERT_EQ(file.size(), endC);
    tc.damage(file);
    writeFile(path("torn.hive"), file);

    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with("torn.hive.damaged-")) fs::remove(entry.path());
    }

    LogCapture log;
    auto box = store_->openBox(name);
    EXPECT_EQ(box->keys(), tc.survivors);
    EXPECT_EQ(sizeOf("torn.hive"), tc.goodLength);
    EXPECT_EQ(count(log.messages(), "Recovering corrupted box."), 1);
    // The file from its first damaged byte on is kept beside the box first,
    // and the repair is an error that names the copy.
    EXPECT_EQ(readFile(path("torn.hive.damaged-20260302T100000Z")),
              Bytes(file.begin() + static_cast<std::ptrdiff_t>(tc.damagedFrom), file.end()));
    for (const auto& record : log.records()) {
      if (record.message != "Recovering corrupted box.") continue;
      EXPECT_EQ(record.level, tarvano::observability::LogLevel::error);
      EXPECT_EQ(record.data.value("damagedCopy", ""), "torn.hive.damaged-20260302T100000Z");
    }

    // The repaired file takes new frames where the good ones end.
    box->put("d", Value("after repair"));
    box = reopen(name);
    std::vector<BoxKey> expected = tc.survivors;
    expected.push_back("d");
    EXPECT_EQ(box->keys(), expected);
    EXPECT_EQ(count(log.messages(), "Recovering corrupted box."), 1);
    box->close();
  }
}

// Any one flipped bit in a box of many records and overwrites costs the
// record it hit and nothing else; that record's older value does not come
// back as current.
TEST_F(FileBoxTest, OneFlippedBitCostsOneRecord) {
  // Two rounds of writes over 40 keys (too few dead frames to compact): each
  // key's older value lies before its latest frame.
  std::vector<std::uint64_t> latestFrameOf(40);
  std::uint64_t end = 0;
  {
    auto box = store_->openBox("worn");
    for (int round = 0; round < 2; ++round) {
      for (std::uint32_t key = 0; key < 40; ++key) {
        const Value value("round " + std::to_string(round) + " of " + std::to_string(key));
        latestFrameOf[key] = end;
        end += frameSize(key, value);
        box->put(key, value);
      }
    }
  }
  store_.reset();
  const Bytes sound = readFile(path("worn.hive"));
  ASSERT_EQ(sound.size(), end);

  for (const std::uint32_t hit : {0u, 17u, 39u}) {
    // Bits in the length field, in the key (its kind byte and its number),
    // in the value and in the checksum; the last key's frame ends the file,
    // a torn write that leaves its older value (its write never completed).
    const std::uint64_t frame = latestFrameOf[hit];
    const std::uint64_t frameEnd = hit == 39 ? end : latestFrameOf[hit + 1];
    for (const std::uint64_t at : {frame + 1, frame + 4, frame + 5, frame + 14, frameEnd - 2}) {
      SCOPED_TRACE("key " + std::to_string(hit) + ", byte " + std::to_string(at - frame));
      Bytes file = sound;
      file[at] ^= 0x10;
      writeFile(path("worn.hive"), file);
      store_ = newStore();
      auto box = store_->openBox("worn");
      for (std::uint32_t key = 0; key < 40; ++key) {
        if (key == hit && hit != 39) {
          EXPECT_FALSE(box->containsKey(key)) << "lost, not rolled back";
        } else if (key == hit) {
          EXPECT_EQ(box->get(key), Value("round 0 of 39"));
        } else {
          EXPECT_EQ(box->get(key), Value("round 1 of " + std::to_string(key))) << key;
        }
      }
      // The repaired file reads the same without a further repair.
      const BoxEntries repaired = box->toMap();
      box = reopen("worn");
      EXPECT_EQ(box->toMap(), repaired);
      EXPECT_TRUE(store_->repairs().empty());
      store_.reset();
      for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) fs::remove(entry.path());
      }
    }
  }
  store_ = newStore();
}

// A preallocated or zeroed tail of any length holds no frame: it is cut off
// without being read whole, its copy holds at most 64 MB (and no blocks on
// disk), and only the three newest copies of a box are kept.
TEST_F(FileBoxTest, AZeroTailIsCutOffWithABoundedCopyAndOldCopiesGo) {
  constexpr std::uint64_t kTail = 300ull << 20;
  std::uint64_t good = 0;
  {
    auto box = store_->openBox("tail");
    box->putAll({{"a", Value(1)}, {"b", Value("two")}});
    good = sizeOf("tail.hive");
  }
  store_.reset();
  for (int repair = 0; repair < 5; ++repair) {
    SCOPED_TRACE(repair);
    fs::resize_file(path("tail.hive"), good + kTail);  // sparse: holes read as zeros
    if (repair > 0) clock_->advance(tarvano::Duration::minutes(1));
    store_ = newStore();
    auto box = store_->openBox("tail");
    EXPECT_EQ(box->toMap(), (BoxEntries{{"a", Value(1)}, {"b", Value("two")}}));
    EXPECT_EQ(sizeOf("tail.hive"), good);
    ASSERT_EQ(store_->repairs().size(), 1u);
    const BoxRepair& r = store_->repairs().front();
    EXPECT_TRUE(r.tornTailOnly);
    EXPECT_EQ(r.lostRecords, 0u);
    EXPECT_EQ(sizeOf(r.damagedCopy), FileBox::kMaxDamagedCopyBytes);
    store_.reset();
  }
  std::vector<std::string> copies;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("tail.hive.damaged-")) copies.push_back(file);
  }
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"tail.hive.damaged-20260302T100200Z",
                                              "tail.hive.damaged-20260302T100300Z",
                                              "tail.hive.damaged-20260302T100400Z"}));
  store_ = newStore();
}

TEST_F(FileBoxTest, AFailedWriteLeavesTheOldValueInMemoryAndOnDisk) {
  auto disk = std::make_shared<FaultyFileSystem>();
  store_ = newStore(disk);
  auto box = store_->openBox("user_box");
  box->put("user", Value("old"));
  const Bytes before = readFile(path("user_box.hive"));
  std::vector<BoxEvent> events;
  auto subscription = box->watch([&](const BoxEvent& e) { events.push_back(e); });

  disk->freeBytes = 5;  // the next frame fits only partly
  try {
    box->put("user", Value("new"));
    FAIL() << "a full disk must fail the write";
  } catch (const FileSystemError& e) {
    EXPECT_EQ(e.osError(), ENOSPC);
  }
  EXPECT_EQ(box->get("user"), Value("old"));
  EXPECT_EQ(readFile(path("user_box.hive")), before);
  EXPECT_THROW(box->putAll({{"user", Value("new")}, {"extra", Value(1)}}), FileSystemError);
  EXPECT_THROW(box->add(Value("added")), FileSystemError);
  EXPECT_THROW(box->deleteKey("user"), FileSystemError);
  EXPECT_EQ(box->toMap(), (BoxEntries{{"user", Value("old")}}));
  EXPECT_EQ(readFile(path("user_box.hive")), before);
  EXPECT_TRUE(events.empty()) << "watchers hear only of changes that were written";

  // Even when the cut-back fails too, the partial frame is covered by the
  // next write and never sits in front of good frames.
  disk->freeBytes = 5;
  disk->fault = [](const std::string& op, const std::string&) { return op == "truncate" ? EIO : 0; };
  EXPECT_THROW(box->put("user", Value("new")), FileSystemError);
  EXPECT_EQ(sizeOf("user_box.hive"), before.size() + 5);
  disk->freeBytes.reset();
  disk->fault = nullptr;
  EXPECT_EQ(box->add(Value("added")), 0u) << "the failed add's key is free again";

  LogCapture log;
  box = reopen("user_box");
  EXPECT_EQ(box->toMap(), (BoxEntries{{0, Value("added")}, {"user", Value("old")}}));
  EXPECT_EQ(count(log.messages(), "Recovering corrupted box."), 0);
}

TEST_F(FileBoxTest, ADeadFrameCountAbove60AndAbove15PercentCompactsTheFile) {
  struct Case {
    std::size_t live;
    int overwrites;
    bool compacts;
  };
  // live counts the overwritten entry too.
  const Case cases[] = {
      {10, 60, false}, {10, 61, true}, {500, 61, false}, {406, 61, true}, {407, 61, false}, {1, 61, true},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.live << " live entries, " << c.overwrites << " overwrites");
    const std::string name = "compaction" + std::to_string(run++);
    auto box = store_->openBox(name);
    BoxEntries entries;
    for (std::size_t i = 0; i + 1 < c.live; ++i) entries.emplace_back(BoxKey(i), Value("entry " + std::to_string(i)));
    box->putAll(entries);
    box->put("counter", Value(0));
    const std::uint64_t before = sizeOf(name + ".hive");
    for (int n = 1; n <= c.overwrites; ++n) box->put("counter", Value(n));

    std::uint64_t compacted = 0;
    for (const auto& [key, value] : box->toMap()) compacted += frameSize(key, value);
    const std::uint64_t appended = before + c.overwrites * frameSize("counter", Value(1));
    EXPECT_EQ(sizeOf(name + ".hive"), c.compacts ? compacted : appended);
    EXPECT_FALSE(fs::exists(path(name + ".hivec")));

    // Nothing is lost either way, and the moved frames are found again.
    entries.emplace_back("counter", Value(c.overwrites));
    box = reopen(name);
    EXPECT_EQ(box->toMap().size(), entries.size());
    for (const auto& [key, value] : entries) EXPECT_EQ(box->get(key), value) << key.describe();
  }
}

TEST_F(FileBoxTest, DeletionsCountAsDeadFramesToo) {
  auto box = store_->openBox("shrinking");
  BoxEntries entries;
  for (int i = 0; i < 71; ++i) entries.emplace_back(BoxKey(i), Value(i));
  box->putAll(entries);
  for (int i = 0; i < 60; ++i) box->deleteKey(i);
  EXPECT_GT(sizeOf("shrinking.hive"), 71u * frameSize(0, Value(0)));
  box->deleteKey(60);  // 61 dead frames, 10 live
  EXPECT_EQ(sizeOf("shrinking.hive"), 10u * frameSize(0, Value(0)));
}

TEST_F(FileBoxTest, CompactionStreamsLargeFramesAndKeepsOffsetsRight) {
  auto box = store_->openBox("big");
  const Bytes large(150'000, 0xAB);
  box->putAll({{"small", Value(1)}, {"large", Value(large)}, {"other", Value(Bytes(70'000, 0x01))}});
  box->put("small", Value(2));
  box->put("other", Value(Bytes(10, 0x02)));
  box->compact();
  const std::uint64_t once = sizeOf("big.hive");
  EXPECT_EQ(once, frameSize("small", Value(2)) + frameSize("large", Value(large)) +
                      frameSize("other", Value(Bytes(10, 0x02))));
  // A second compaction after more writes reads the frames at their new
  // offsets.
  box->put("small", Value(3));
  box->compact();
  box->compact();  // nothing dead: nothing to do
  box = reopen("big");
  EXPECT_EQ(box->toMap(),
            (BoxEntries{{"large", Value(large)}, {"other", Value(Bytes(10, 0x02))}, {"small", Value(3)}}));
}

TEST_F(FileBoxTest, ACompactionThatCannotReadAFrameLeavesTheDataFile) {
  auto box = store_->openBox("damaged");
  box->putAll({{"a", Value(1)}, {"b", Value(2)}});
  box->put("a", Value(3));
  fs::resize_file(path("damaged.hive"), sizeOf("damaged.hive") - 2);
  const Bytes damaged = readFile(path("damaged.hive"));
  EXPECT_EQ(errorOf([&] { box->compact(); }), "Could not compact box: Unexpected EOF.");
  EXPECT_EQ(readFile(path("damaged.hive")), damaged);
  EXPECT_FALSE(fs::exists(path("damaged.hive" "c")));
  EXPECT_EQ(box->get("a"), Value(3));
}

TEST_F(FileBoxTest, LeftoverCompactionFiles) {
  Bytes one, two;
  const Value v1(1), v2(2);
  encodeFrame(one, "a", &v1, store_->registry());
  encodeFrame(two, "a", &v2, store_->registry());

  // A finished compaction whose rename was interrupted: the compaction file
  // becomes the data file.
  writeFile(path("restored.hivec"), two);
  LogCapture log;
  EXPECT_EQ(store_->openBox("restored")->get("a"), Value(2));
  EXPECT_EQ(count(log.messages(), "Restoring compacted file."), 1);
  EXPECT_EQ(readFile(path("restored.hive")), two);
  EXPECT_FALSE(fs::exists(path("restored.hivec")));

  // An unfinished compaction next to its data file is dropped.
  writeFile(path("unfinished.hive"), one);
  writeFile(path("unfinished.hivec"), two);
  EXPECT_EQ(store_->openBox("unfinished")->get("a"), Value(1));
  EXPECT_FALSE(fs::exists(path("unfinished.hivec")));
  EXPECT_EQ(count(log.messages(), "Restoring compacted file."), 1);
}

// A frame whose checksum holds but whose value cannot be decoded (a crafted
// file, a value nested too deep) is set aside in a copy beside the box; the
// box opens with everything else, and the key it held is gone rather than
// back at an older value.
TEST_F(FileBoxTest, AnIntactFrameThatCannotBeDecodedIsSetAsideAndTheBoxOpens) {
  struct Case {
    const char* what;
    Bytes frame;
    const char* error;
    bool keyRead;  // else the key "k" it may have held keeps its value
  };
  const Case cases[] = {
      {"a value nested 8,000 deep", checksummedFrame(hex("01 01 6b") + nestedLists(8000)),
       "Cannot read a value nested deeper than 512 levels.", true},
      {"malformed UTF-8", checksummedFrame(hex("01 01 6b 04 02 00 00 00 ff fe")), "Malformed UTF-8 in a stored text.",
       true},
      {"an unknown key kind", checksummedFrame(hex("07 01 6b 00")), "Unsupported key type. Frame might be corrupted.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store_.reset();
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
    store_ = newStore();
    const Value before("before"), older("older");
    Bytes olderFrame, kept;
    encodeFrame(olderFrame, "k", &older, store_->registry());
    encodeFrame(kept, "a", &before, store_->registry());
    writeFile(path("crafted.hive"), olderFrame + kept + c.frame);

    LogCapture log;
    auto box = store_->openBox("crafted");
    if (c.keyRead) {
      EXPECT_EQ(box->toMap(), (BoxEntries{{"a", before}}));
      EXPECT_EQ(readFile(path("crafted.hive")), kept);
    } else {
      EXPECT_EQ(box->toMap(), (BoxEntries{{"a", before}, {"k", older}}));
      EXPECT_EQ(readFile(path("crafted.hive")), olderFrame + kept);
    }
    ASSERT_EQ(store_->repairs().size(), 1u);
    const BoxRepair& repair = store_->repairs().front();
    EXPECT_EQ(repair.unreadableFrames, 1u);
    EXPECT_EQ(repair.unreadableCopy, "crafted.hive.unreadable-20260302T100000Z");
    EXPECT_EQ(readFile(path(repair.unreadableCopy)), c.frame);
    EXPECT_EQ(repair.folder, folder_);
    const auto records = log.records();
    const auto logged = std::find_if(records.begin(), records.end(),
                                     [](const auto& r) { return r.message == "Recovering corrupted box."; });
    ASSERT_NE(logged, records.end());
    EXPECT_EQ(logged->data["errors"], nlohmann::json::array({c.error}));
  }
}

// Entries of a record kind this build has no adapter for (a newer version
// wrote them) are skipped when reading, with an error logged, and stay on
// disk untouched, through compactions too, until the key is written again.
TEST_F(FileBoxTest, EntriesOfAnUnregisteredKindAreSkippedAndKept) {
  const std::uint32_t noteFrame = frameSize("note", Value(1));
  {
    auto box = store_->openBox("places");
    box->add(Value(makePlace("Pune")));
    box->put("replaced", Value(makePlace("Old")));
    box->put("note", Value("kept"));
  }
  store_.reset();
  const Bytes file = readFile(path("places.hive"));

  {
    LogCapture log;
    Store bare;
    bare.init(folder_);
    auto box = bare.openBox("places");
    EXPECT_EQ(box->toMap(), (BoxEntries{{"note", Value("kept")}}));
    EXPECT_EQ(readFile(path("places.hive")), file);
    const auto records = log.records();
    const auto skipped = std::find_if(records.begin(), records.end(), [](const auto& r) {
      return r.message == "Skipped entries of record kinds without an adapter";
    });
    ASSERT_NE(skipped, records.end());
    EXPECT_EQ(skipped->level, tarvano::observability::LogLevel::error);
    EXPECT_EQ(skipped->data["entries"], 2);

    EXPECT_EQ(box->add(Value("added")), 1u) << "the skipped key 0 is still taken";
    box->put("replaced", Value("new"));
    box->deleteKey("unknown");  // nothing to delete: no frame
    for (int i = 0; i < 70; ++i) box->put("note", Value(i));  // compacts
    EXPECT_LT(sizeOf("places.hive"), file.size() + 70 * noteFrame);
  }

  auto box = reopen("places");
  EXPECT_EQ(box->get(0).record<TestPlace>()->name, "Pune");
  EXPECT_EQ(box->toMap().size(), 4u);
  EXPECT_EQ(box->get("replaced"), Value("new"));
  EXPECT_EQ(box->get("note"), Value(69));
  EXPECT_EQ(box->get(1), Value("added"));
}

TEST_F(FileBoxTest, ALockedBoxFailsToOpenElsewhereAndTheLockFileIsKept) {
  auto second = newStore();
  // A box nobody opened yet has no lock file: asking makes none.
  EXPECT_FALSE(second->isBoxHeldElsewhere("kundaliBox"));
  EXPECT_FALSE(fs::exists(path("kundalibox.lock")));
  auto box = store_->openBox("kundaliBox", BoxKind::record(4));
  // What a launch asks before it starts a second instance.
  EXPECT_TRUE(second->isBoxHeldElsewhere("kundaliBox"));
  EXPECT_TRUE(store_->isBoxHeldElsewhere("KundaliBox"));
  try {
    second->openBox("kundaliBox", BoxKind::record(4));
    FAIL() << "the second opening must fail";
  } catch (const FileSystemError& e) {
    EXPECT_EQ(e.osError(), EWOULDBLOCK);
    EXPECT_THAT(e.what(), HasSubstr("lock failed, path = '" + path("kundalibox.lock") + "'"));
  }
  EXPECT_FALSE(second->isBoxOpen("kundaliBox"));
  EXPECT_TRUE(box->isOpen());
  EXPECT_THROW(second->deleteBoxFromDisk("kundaliBox"), FileSystemError);
  EXPECT_TRUE(fs::exists(path("kundalibox.hive")));

  box->close();
  EXPECT_FALSE(second->isBoxHeldElsewhere("kundaliBox"));
  EXPECT_TRUE(fs::exists(path("kundalibox.lock")));
  EXPECT_EQ(sizeOf("kundalibox.lock"), 0u);
  EXPECT_NO_THROW(second->openBox("kundaliBox", BoxKind::record(4)));
}

TEST_F(FileBoxTest, AnotherProcessCannotOpenALockedBox) {
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte = 0;
    int status = 1;
    try {
      Store other;
      other.init(folder_);
      other.openBox("shared")->put("owner", Value("child"));
      status = 0;
      // Hold the box open until the parent has tried.
      if (write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1) status = 2;
    } catch (...) {
    }
    _exit(status);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_THROW(store_->openBox("shared"), FileSystemError);
  ASSERT_EQ(write(release[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(store_->openBox("shared")->get("owner"), Value("child"));
}

TEST_F(FileBoxTest, StoreNamesAndKinds) {
  auto box = store_->openBox("chartTypeBox");
  EXPECT_TRUE(fs::exists(path("charttypebox.hive")));
  EXPECT_EQ(store_->box("CHARTTYPEBOX"), box);
  EXPECT_EQ(store_->openBox("ChartTypeBox"), box);
  EXPECT_TRUE(store_->isBoxOpen("charttypebox"));

  EXPECT_EQ(errorOf([&] { store_->box("nope"); }), "Box not found. Did you forget to call openBox(\"nope\")?");
  const std::string otherKind =
      "The box \"charttypebox\" is already open with another record kind: it holds any values, not texts.";
  EXPECT_EQ(errorOf([&] { store_->box("chartTypeBox", BoxKind::text()); }), otherKind);
  EXPECT_EQ(errorOf([&] { store_->openBox("chartTypeBox", BoxKind::text()); }), otherKind);

  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../escape", "a/b", "tab\there", "caf\xc3\xa9", std::string(256, 'a')}) {
    EXPECT_THROW(store_->openBox(bad), StorageError) << bad;
  }
  Store uninitialised;
  EXPECT_EQ(errorOf([&] { uninitialised.openBox("x"); }), "The box store has no folder yet: call init first.");
}

TEST_F(FileBoxTest, CloseClearAndDelete) {
  auto box = store_->openBox("reports");
  box->putAll({{"a", Value(1)}, {"b", Value(2)}, {"c", Value(3)}});
  EXPECT_EQ(box->clear(), 3u);
  EXPECT_EQ(sizeOf("reports.hive"), 0u);
  box->put("d", Value(4));
  box->close();
  EXPECT_FALSE(store_->isBoxOpen("reports"));

  auto again = store_->openBox("reports");
  EXPECT_NE(again, box);
  EXPECT_EQ(again->toMap(), (BoxEntries{{"d", Value(4)}}));
  again->deleteFromDisk();
  EXPECT_FALSE(again->isOpen());
  EXPECT_FALSE(store_->isBoxOpen("reports"));
  EXPECT_FALSE(fs::exists(path("reports.hive")));
  EXPECT_TRUE(fs::exists(path("reports.lock")));

  store_->openBox("reports")->put("e", Value(5));
  store_->box("reports")->close();
  writeFile(path("reports.hivec"), Bytes{1, 2, 3});
  store_->deleteBoxFromDisk("reports");
  EXPECT_FALSE(fs::exists(path("reports.hive")));
  EXPECT_FALSE(fs::exists(path("reports.hivec")));
  EXPECT_TRUE(store_->openBox("reports")->isEmpty());
}

// Box files hold birth data: the folders the store creates are its owner's
// only, and so are the files, also those an older version left open.
TEST_F(FileBoxTest, FoldersAndFilesAreTheOwnersOnly) {
  const auto mode = [](const std::string& p) { return fs::status(p).permissions() & fs::perms::mask; };
  const std::string nested = folder_ + "/new/store";
  Store store;
  store.init(nested);
  writeFile(folder_ + "/old.hive", {});
  fs::permissions(folder_ + "/old.hive", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                             fs::perms::others_read);
  store.openBox("fresh")->put("a", Value(1));
  Store here;
  here.init(folder_);
  here.openBox("old");
  EXPECT_EQ(mode(folder_ + "/new"), fs::perms::owner_all);
  EXPECT_EQ(mode(nested), fs::perms::owner_all);
  for (const std::string& file : {nested + "/fresh.hive", nested + "/fresh.lock", folder_ + "/old.hive"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(mode(file), fs::perms::owner_read | fs::perms::owner_write);
  }
}

// The lock path is never followed to another file nor emptied: a symbolic
// link there fails the opening, a hard link's other name keeps its bytes.
TEST_F(FileBoxTest, ALockPathLinkedElsewhereLeavesTheOtherFileAlone) {
  const Bytes precious = ascii("precious bytes");
  writeFile(path("precious.txt"), precious);
  fs::create_symlink(path("precious.txt"), path("linked.lock"));
  EXPECT_THROW(store_->openBox("linked"), FileSystemError);
  EXPECT_FALSE(store_->isBoxOpen("linked"));
  EXPECT_EQ(readFile(path("precious.txt")), precious);

  fs::create_hard_link(path("precious.txt"), path("hard.lock"));
  store_->openBox("hard")->put("a", Value(1));
  store_->box("hard")->close();
  store_->deleteBoxFromDisk("hard");
  EXPECT_EQ(readFile(path("precious.txt")), precious);
}

// A write is acknowledged only once it is on the disk; a compaction's new
// file reaches the disk before its rename, and the folder after it.
TEST_F(FileBoxTest, WritesAndCompactionsReachTheDiskBeforeTheyComplete) {
  auto disk = std::make_shared<FaultyFileSystem>();
  store_ = newStore(disk);
  auto box = store_->openBox("durable");
  box->put("a", Value(1));

  disk->fault = [](const std::string& op, const std::string&) { return op == "sync" ? EIO : 0; };
  EXPECT_THROW(box->put("a", Value(2)), FileSystemError);
  EXPECT_EQ(box->get("a"), Value(1)) << "a write that may not be on the disk is not acknowledged";
  disk->fault = nullptr;
  box->put("a", Value(2));

  std::vector<std::string> operations;
  disk->fault = [&](const std::string& op, const std::string& p) {
    if (op == "sync" || op == "rename" || op == "syncDirectory" || op == "write") {
      operations.push_back(op + " " + fs::path(p).filename().string());
    }
    return 0;
  };
  box->put("b", Value(3));
  EXPECT_EQ(operations, (std::vector<std::string>{"write durable.hive", "sync durable.hive"}));
  operations.clear();
  box->compact();
  const std::string folderName = fs::path(folder_).filename().string();
  EXPECT_EQ(operations, (std::vector<std::string>{"write durable.hivec", "sync durable.hivec", "rename durable.hivec",
                                                  "syncDirectory " + folderName}));
  box = reopen("durable");
  EXPECT_EQ(box->toMap(), (BoxEntries{{"a", Value(2)}, {"b", Value(3)}}));
}

// Without a copy of the damaged file nothing is cut off: the opening fails
// and the file stays whole for the next attempt.
TEST_F(FileBoxTest, ADamagedBoxIsNotCutWhenItsCopyCannotBeKept) {
  store_->openBox("fragile")->putAll({{"a", Value(1)}, {"b", Value(2)}});
  store_.reset();
  Bytes file = readFile(path("fragile.hive"));
  file[10] ^= 0x01;
  writeFile(path("fragile.hive"), file);

  auto disk = std::make_shared<FaultyFileSystem>();
  disk->fault = [](const std::string& op, const std::string& p) {
    return op == "write" && p.find(".damaged-") != std::string::npos ? ENOSPC : 0;
  };
  store_ = newStore(disk);
  EXPECT_THROW(store_->openBox("fragile"), FileSystemError);
  EXPECT_EQ(readFile(path("fragile.hive")), file);
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr(".damaged-")));
  }
}

// On a full disk every write past the thresholds retries the compaction and
// fails alike: one warning (one crash-report event) per streak of failures.
TEST_F(FileBoxTest, AFailingCompactionWarnsOncePerStreak) {
  auto disk = std::make_shared<FaultyFileSystem>();
  store_ = newStore(disk);
  auto box = store_->openBox("full");
  box->putAll({{"a", Value(1)}, {"b", Value(2)}});
  bool diskFull = true;
  disk->fault = [&](const std::string& op, const std::string& p) {
    return diskFull && op == "open" && p.ends_with(".hivec") ? ENOSPC : 0;
  };
  LogCapture log;
  const auto warnings = [&] {
    int n = 0;
    for (const auto& r : log.records()) n += r.level == tarvano::observability::LogLevel::warn;
    return n;
  };
  for (int i = 0; i < 70; ++i) box->put("a", Value(i));  // 9 failed compactions
  EXPECT_EQ(warnings(), 1);
  diskFull = false;
  box->put("a", Value(100));
  EXPECT_EQ(sizeOf("full.hive"), frameSize("b", Value(2)) + frameSize("a", Value(100))) << "compacted";
  diskFull = true;
  for (int i = 0; i < 70; ++i) box->put("b", Value(i));
  EXPECT_EQ(warnings(), 2) << "a new streak is reported again";
  box = reopen("full");
  EXPECT_EQ(box->toMap(), (BoxEntries{{"a", Value(100)}, {"b", Value(69)}}));
}

// A process killed in the middle of its writes loses nothing it was told
// was written: every acknowledged record is there when the box opens again,
// whatever the kill left of the frame being written.
TEST_F(FileBoxTest, AKilledWriterLosesNoAcknowledgedRecord) {
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(acks[0]);
    try {
      Store other;
      other.init(folder_);
      auto box = other.openBox("killed");
      const std::string padding(3000, 'x');  // frames large enough to be cut
      for (std::uint32_t i = 0;; ++i) {
        box->put(i, Value("record " + std::to_string(i) + padding));
        if (write(acks[1], &i, sizeof i) != sizeof i) break;
      }
    } catch (...) {
    }
    _exit(1);
  }
  close(acks[1]);
  std::uint32_t acknowledged = 0, last = 0;
  while (acknowledged < 40 && read(acks[0], &last, sizeof last) == sizeof last) acknowledged = last + 1;
  ASSERT_GT(child, 0);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  while (read(acks[0], &last, sizeof last) == sizeof last) acknowledged = last + 1;
  close(acks[0]);

  auto box = store_->openBox("killed");
  ASSERT_GE(box->length(), acknowledged);
  for (std::uint32_t i = 0; i < acknowledged; ++i) {
    ASSERT_EQ(box->get(i), Value("record " + std::to_string(i) + std::string(3000, 'x'))) << i;
  }
}
