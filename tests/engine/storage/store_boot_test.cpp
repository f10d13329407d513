/*
 * Runs the start of the application's storage against real folders: copying box files from the
 * documents folder to the store folder, opening boxes with retries while a lock is held, and
 * taking in a box read on another thread. A test lays out files below a fresh folder, lets
 * StoreBoot work on a Store, then inspects the disk, the store and the map of opened boxes.
 * initStoreDirectory comes before any box is opened through StoreBoot. Failures come from a
 * FaultyFileSystem, and the wait between attempts is a callback, so retries run without sleeping.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "log_capture.h"
#include "storage/frame_codec.h"
#include "storage/storage_error.h"
#include "storage/store.h"
#include "storage/store_boot.h"
#include "storage/type_registry.h"
#include "storage_test_support.h"

using namespace storage_test;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// The bytes of a box file holding a single frame. An empty registry is enough as long as the value
// is not a record, which would need an adapter.
Bytes boxFile(const BoxKey& key, const Value& value) {
  Bytes out;
  encodeFrame(out, key, &value, TypeRegistry());
  return out;
}

// Looks at the top level of the folder only, and throws if the folder does not exist, so callers
// need a start that got as far as creating it.
bool anyEndsWith(const std::string& folder, const std::string& suffix) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().string().ends_with(suffix)) return true;
  }
  return false;
}

class StoreBootTest : public testing::Test {
 protected:
  // Creates the documents folder but not the store folder, whose two missing levels are left for
  // initStoreDirectory to create.
  void SetUp() override {
    const std::string root = freshFolder();
    folders_ = {root + "/support/tarvano", root + "/Documents"};
    fs::create_directories(folders_.applicationDocuments);
  }

  std::string support(const std::string& file) const { return folders_.applicationSupport + "/" + file; }
  std::string documents(const std::string& file) const { return folders_.applicationDocuments + "/" + file; }

  // One application start: a fresh store over the given file system.
  void start(std::shared_ptr<FileSystem> fileSystem = localFileSystem()) {
    // The store lives only for this call, so a second start() shares nothing with the first except
    // what is on disk.
    Store store(std::move(fileSystem));
    StoreBoot boot(store, [](tarvano::Duration) {});
    boot.initStoreDirectory(folders_);
  }

  // support() and documents() read this at each call, so a test that reassigns it also redirects
  // both helpers.
  StoreFolders folders_;
};

}  // namespace

TEST_F(StoreBootTest, TheFirstStartCopiesTopLevelLegacyBoxFilesOnce) {
  const Bytes user = boxFile("user", Value("old profile"));
  const Bytes theme = boxFile("themeMode", Value("dark"));
  writeFile(documents("user_box.hive"), user);
  writeFile(documents("theme_prefs.hive"), theme);
  // From here on come near misses that must stay behind: another suffix, a suffix that merely
  // begins with ".hive", an unrelated file, and a box file one folder too deep.
  writeFile(documents("user_box.lock"), {});
  writeFile(documents("user_box.hivec"), theme);
  writeFile(documents("notes.txt"), theme);
  fs::create_directories(documents("nested"));
  writeFile(documents("nested/inner.hive"), theme);

  // Built by hand instead of through start(), because the store is still needed afterwards to
  // check its folder and open a copied box.
  Store store;
  StoreBoot boot(store, [](tarvano::Duration) {});
  boot.initStoreDirectory(folders_);
  EXPECT_EQ(store.folder(), folders_.applicationSupport);
  EXPECT_EQ(readFile(support("user_box.hive")), user);
  EXPECT_EQ(readFile(support("theme_prefs.hive")), theme);
  for (const char* absent : {"user_box.lock", "user_box.hivec", "notes.txt", "nested", "inner.hive"}) {
    EXPECT_FALSE(fs::exists(support(absent))) << absent;
  }
  EXPECT_TRUE(fs::exists(support(".boxes_migrated")));
  EXPECT_TRUE(fs::exists(documents("user_box.hive"))) << "the sources stay";
  EXPECT_FALSE(anyEndsWith(folders_.applicationSupport, ".migrating"));
  EXPECT_EQ(boot.openStoreBox(BoxKind::any(), "user_box")->get("user"), Value("old profile"));

  // Later files in the documents folder are not copied.
  writeFile(documents("later.hive"), theme);
  // The marker from the first start is in place now, so this one must leave later.hive alone
  // although its name would have qualified.
  start();
  EXPECT_FALSE(fs::exists(support("later.hive")));
}

// The store folder and the copies are its owner's only, also when an older
// version created the folder readable by everyone; the documents folder
// keeps its own access.
TEST_F(StoreBootTest, TheStoreFolderAndTheCopiesAreTheOwnersOnly) {
  // The mask keeps the permission bits and the set-id and sticky bits, so the comparisons below
  // demand an exact mode and not just the absence of some bits.
  const auto mode = [](const std::string& p) { return fs::status(p).permissions() & fs::perms::mask; };
  fs::create_directories(folders_.applicationSupport);
  // The folder starts as 0755 and must end as 0700; the source file starts as 0604 and its copy
  // must end as 0600, so neither may simply keep the access it had.
  fs::permissions(folders_.applicationSupport, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
  writeFile(documents("user_box.hive"), boxFile("user", Value("old profile")));
  fs::permissions(documents("user_box.hive"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const fs::perms documentsMode = mode(folders_.applicationDocuments);
  start();
  EXPECT_EQ(mode(folders_.applicationSupport), fs::perms::owner_all);
  EXPECT_EQ(mode(support("user_box.hive")), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode(folders_.applicationDocuments), documentsMode);
}

// A box file already in the store folder is not overwritten by the one of the same name in the
// documents folder, and the migration still counts as done.
TEST_F(StoreBootTest, TheStoreFoldersOwnFilesWin) {
  fs::create_directories(folders_.applicationSupport);
  const Bytes current = boxFile("user", Value("current"));
  writeFile(support("user_box.hive"), current);
  writeFile(documents("user_box.hive"), boxFile("user", Value("older")));
  start();
  EXPECT_EQ(readFile(support("user_box.hive")), current);
  EXPECT_TRUE(fs::exists(support(".boxes_migrated")));
}

TEST_F(StoreBootTest, NothingToCopyStillMarksTheMigrationDone) {
  // The documents folder is the store folder (spelled differently), or does
  // not exist.
  writeFile(documents("user_box.hive"), boxFile("user", Value("x")));
  // The trailing "/./" makes the two paths differ as text while they name one folder, so comparing
  // the strings would not notice. The marker is then looked up through documents(), which is the
  // same place.
  folders_.applicationSupport = folders_.applicationDocuments + "/./";
  start();
  EXPECT_TRUE(fs::exists(documents(".boxes_migrated")));

  // Both new paths are built from the old documents path before the assignment replaces it.
  // Neither folder exists yet: the start creates support2, while "missing" stays absent and must
  // not count as a failure.
  folders_ = {folders_.applicationDocuments + "/../support2", folders_.applicationDocuments + "/../missing"};
  start();
  EXPECT_TRUE(fs::exists(support(".boxes_migrated")));
}

// A migration that fails must not stop the start. It leaves one log message and no marker, and the
// missing marker is what lets the next start try again.
TEST_F(StoreBootTest, AFailedMigrationIsLoggedAndRunsAgainAtTheNextStart) {
  struct Case {
    const char* what;
    std::function<int(const std::string&, const std::string&)> fault;
  };
  // The faults hit successive stages: listing the sources, writing the temporary copy, renaming it
  // to the box's name, and writing the marker. In the last case the box file may already be
  // complete under its final name.
  const Case cases[] = {
      {"documents folder cannot be listed",
       [](const std::string& op, const std::string&) { return op == "list" ? EACCES : 0; }},
      {"copy interrupted by a full disk",
       [](const std::string& op, const std::string& path) {
         // Limited to the temporary files, so the copy fails while other writes go through.
         return op == "write" && path.ends_with(".migrating") ? ENOSPC : 0;
       }},
      {"copy finished but not renamed",
       [](const std::string& op, const std::string&) { return op == "rename" ? EIO : 0; }},
      {"marker cannot be written",
       [](const std::string& op, const std::string& path) {
         return op == "open" && path.ends_with(".boxes_migrated") ? EACCES : 0;
       }},
  };
  const Bytes user = boxFile("user", Value("old profile"));
  writeFile(documents("user_box.hive"), user);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the marker and the copy that the previous case's second start left, without
    // which this case would have nothing to migrate.
    fs::remove_all(folders_.applicationSupport);
    auto faulty = std::make_shared<FaultyFileSystem>();
    faulty->fault = c.fault;
    // Created per case, so the exact match on a single message sees no record from an earlier
    // case.
    LogCapture log;
    EXPECT_NO_THROW(start(faulty));
    EXPECT_THAT(log.messages(), ElementsAre("Box migration skipped"));
    EXPECT_FALSE(fs::exists(support(".boxes_migrated")));
    EXPECT_FALSE(anyEndsWith(folders_.applicationSupport, ".migrating"));
    // A half-copied file is never left under the box's name.
    EXPECT_TRUE(!fs::exists(support("user_box.hive")) || readFile(support("user_box.hive")) == user);

    // The same folders over the real file system: the retry has to cope with whatever the failed
    // start left there.
    start();
    EXPECT_TRUE(fs::exists(support(".boxes_migrated")));
    EXPECT_EQ(readFile(support("user_box.hive")), user);
  }
}

// Unlike a failed migration, which is logged and passed over, a missing store folder leaves
// nowhere to keep boxes, so the error reaches the caller.
TEST_F(StoreBootTest, AStoreFolderThatCannotBeCreatedStopsTheStart) {
  auto faulty = std::make_shared<FaultyFileSystem>();
  faulty->fault = [](const std::string& op, const std::string&) { return op == "createDirectories" ? EACCES : 0; };
  EXPECT_THROW(start(faulty), FileSystemError);
}

TEST_F(StoreBootTest, ALockedBoxIsTriedThreeTimesThenFails) {
  Store holder;
  holder.init(folders_.applicationSupport);
  // Keeping this box open holds its lock file, which the second store below then runs into.
  auto held = holder.openBox("kundaliBox", BoxKind::record(4));

  Store store;
  std::vector<std::int64_t> waits;
  // Records each requested wait instead of sleeping.
  StoreBoot boot(store, [&](tarvano::Duration d) { waits.push_back(d.inMilliseconds()); });
  boot.initStoreDirectory(folders_);
  boot.openStoreBox(BoxKind::any(), "theme_prefs");

  // Starts after theme_prefs was opened, so only messages about the locked box are counted.
  LogCapture log;
  EXPECT_THROW(boot.openStoreBox(BoxKind::record(4), "kundaliBox"), FileSystemError);
  // Three attempts have two gaps between them: 150 ms after the first failure, 300 ms after the
  // second. The third failure throws at once, which is why there are two messages and no "retry
  // 3/3".
  EXPECT_THAT(waits, ElementsAre(150, 300));
  const auto messages = log.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_THAT(messages[0], HasSubstr("Box \"kundaliBox\" is locked, retry 1/3: lock failed"));
  EXPECT_THAT(messages[1], HasSubstr("Box \"kundaliBox\" is locked, retry 2/3"));
  EXPECT_EQ(boot.openedBoxes().count("kundaliBox"), 0u);
  EXPECT_TRUE(boot.openedBoxes().at("theme_prefs")->isOpen()) << "boxes opened before stay open";

  // A holder that lets go during the wait: the next attempt succeeds.
  waits.clear();
  // The callback runs between the first and second attempt and closes the holder's box there, so
  // the second attempt gets the lock and one wait of 150 ms is recorded.
  StoreBoot patient(store, [&](tarvano::Duration d) {
    waits.push_back(d.inMilliseconds());
    held->close();
  });
  EXPECT_TRUE(patient.openStoreBox(BoxKind::record(4), "kundaliBox")->isOpen());
  EXPECT_THAT(waits, ElementsAre(150));
}

TEST_F(StoreBootTest, EveryBoxOpensInOrderAndIsRememberedByItsGivenName) {
  auto recorder = std::make_shared<FaultyFileSystem>();
  std::vector<std::string> locked;
  // The fault hook serves as a recorder here: it returns 0, so nothing fails, and it notes the
  // lock files in the order they are opened.
  recorder->fault = [&](const std::string& op, const std::string& path) {
    if (op == "open" && path.ends_with(".lock")) locked.push_back(fs::path(path).filename().string());
    return 0;
  };
  Store store(recorder);
  StoreBoot boot(store, [](tarvano::Duration) {});
  boot.initStoreDirectory(folders_);
  // Two adapters for the same type: if the registry sorted by id instead of keeping the given
  // order, 0 would be chosen below and not 15.
  boot.registerRecordKinds({std::make_shared<TestPlaceAdapter>(15), std::make_shared<TestPlaceAdapter>(0)});
  EXPECT_EQ(store.registry().adapterFor(TestPlace())->typeId(), 15) << "registration order is kept";
  boot.openStoreBoxes();

  std::vector<std::string> expectedLocks;
  for (const StoreBoxEntry& entry : kStoreBoxes) {
    std::string file(entry.name);
    // Files carry the box name in lower case, while the map of opened boxes keeps the name as
    // given. The cast to unsigned char is needed because std::tolower is undefined for negative
    // values.
    for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    expectedLocks.push_back(file + ".lock");
    EXPECT_TRUE(fs::exists(support(file + ".hive"))) << file;
    const auto& box = boot.openedBoxes().at(std::string(entry.name));
    EXPECT_EQ(box->kind(), entry.kind);
    EXPECT_EQ(store.box(std::string(entry.name), entry.kind), box);
  }
  // Equal lists mean one lock per box, taken in the order of kStoreBoxes.
  EXPECT_EQ(locked, expectedLocks);
  EXPECT_EQ(boot.openedBoxes().size(), kStoreBoxes.size());
  EXPECT_EQ(boot.openedBoxes().count("charttypebox"), 0u) << "kept under the name as given";

  boot.openedBoxes().at("custom_places")->add(Value(makePlace("Pune")));
  // The box has a kind of its own that an integer does not fit, whereas custom_places above
  // accepts a record because its adapter was registered first.
  EXPECT_THROW(boot.openedBoxes().at("chat_history")->add(Value(1)), StorageError);
  EXPECT_THROW(boot.registerRecordKinds({std::make_shared<TestPlaceAdapter>(15)}), StorageError);
}

// The boxes that grow with the user's data are read apart: on another
// thread, while the store's thread opens the rest and goes on, and then taken
// into the store as if opened there. Until then the store does not have
// them, and their lock keeps a second reader out.
TEST_F(StoreBootTest, ABoxReadOnAnotherThreadIsTakenInAsIfOpenedHere) {
  {
    // Scoped so that this store is gone, and its lock released, before the reader below needs the
    // same box.
    Store earlier;
    StoreBoot boot(earlier, [](tarvano::Duration) {});
    boot.initStoreDirectory(folders_);
    boot.openStoreBox(BoxKind::any(), "personal_kundali")->put("a", Value("chart a"));
  }
  Store store;
  StoreBoot boot(store, [](tarvano::Duration) {});
  boot.initStoreDirectory(folders_);
  // The names passed in are the boxes to leave out; the others are opened right away.
  boot.openStoreBoxes({"personal_kundali", "match_making_kundali"});
  EXPECT_FALSE(store.isBoxOpen("personal_kundali"));
  EXPECT_TRUE(store.isBoxOpen("theme_prefs"));
  EXPECT_EQ(boot.openedBoxes().count("personal_kundali"), 0u);

  std::shared_ptr<Box> read;
  // storeBoxReader runs on this thread, while the capture is built; only the returned function
  // runs on the worker. The result is written through a reference, so it may not be looked at
  // before join().
  std::thread worker([reader = boot.storeBoxReader("personal_kundali"), &read] { read = reader(); });
  worker.join();
  ASSERT_TRUE(read);
  EXPECT_FALSE(store.isBoxOpen("personal_kundali")) << "nothing of the store changed on the worker";
  EXPECT_TRUE(store.isBoxHeldElsewhere("personal_kundali"));
  // Asking for a second reader works; calling it is what fails.
  EXPECT_THROW(boot.storeBoxReader("personal_kundali")(), std::exception) << "its lock is held";

  const std::shared_ptr<Box> adopted = boot.adoptStoreBox("personal_kundali", read);
  EXPECT_EQ(adopted->get("a"), Value("chart a"));
  EXPECT_EQ(store.box("personal_kundali"), adopted);
  EXPECT_EQ(boot.openedBoxes().at("personal_kundali"), adopted);
  adopted->put("b", Value("chart b"));
  EXPECT_THROW(boot.adoptStoreBox("personal_kundali", read), StorageError);
  // An unknown name already fails when the reader is requested, before anything is called.
  EXPECT_THROW(boot.storeBoxReader("no_such_box"), StorageError);

  // Closed, it leaves the store like any box, and the next start reads both.
  adopted->close();
  EXPECT_FALSE(store.isBoxOpen("personal_kundali"));
  // Reopening reads the file again, so this shows that the put made after adoption reached the
  // disk.
  EXPECT_EQ(boot.openStoreBox(BoxKind::any(), "personal_kundali")->get("b"), Value("chart b"));
}
