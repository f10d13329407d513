/*
 * Takes the store from bare folders to open boxes. Call initStoreDirectory first, then
 * registerRecordKinds, then open: a box needs the folder, and its records need their adapters to
 * be decoded. Boxes open either directly through openStoreBox or in two halves, a reader run on a
 * worker and then adoptStoreBox; both ways share one retry loop and end in _openedBoxes, which
 * keeps the boxes referenced.
 */
#include "storage/store_boot.h"

#include <algorithm>

#include <chrono>
#include <exception>
#include <filesystem>
#include <thread>

#include "storage/file_system.h"
#include "storage/storage_error.h"
#include "storage/store.h"
#include "storage/store_log.h"

namespace tarvano::storage {

namespace {

constexpr std::string_view kDataExtension = ".hive";
// A copy in progress; never taken for a box file.
constexpr std::string_view kCopySuffix = ".migrating";
constexpr std::size_t kCopyChunk = 64 * 1024;

// Compares text only and touches no disk, so links are not followed: "/data/./app/" and
// "/data/app" are equal.
bool samePath(const std::string& a, const std::string& b) {
  const auto normal = [](const std::string& path) {
    std::string text = std::filesystem::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  return normal(a) == normal(b);
}

// The strict length test refuses a bare ".hive"; "a.hivec" and "a.hive.migrating" fail on the
// ending.
bool isBoxDataFile(const std::string& name) {
  return name.size() > kDataExtension.size() && name.ends_with(kDataExtension);
}

}  // namespace

// Both sides are normalised, as the table holds mixed-case names; a name that normalizeBoxName
// refuses throws here too.
bool isCacheBox(std::string_view name) {
  const std::string lowered = Store::normalizeBoxName(std::string(name));
  for (const StoreBoxEntry& entry : kStoreBoxes) {
    if (entry.cache && Store::normalizeBoxName(std::string(entry.name)) == lowered) return true;
  }
  return false;
}

Sleeper blockingSleeper() {
  return [](Duration d) { std::this_thread::sleep_for(std::chrono::microseconds(d.inMicroseconds())); };
}

StoreBoot::StoreBoot(Store& store, Sleeper sleeper) : store_(store), sleeper_(std::move(sleeper)) {}

void StoreBoot::initStoreDirectory(const StoreFolders& folders) {
  if (folders.applicationSupport.empty()) throw StorageError("The application-support folder is unknown.");
  store_.fileSystem().createDirectories(folders.applicationSupport);
  // A folder an older version created readable by everyone is closed now.
  store_.fileSystem().makePrivate(folders.applicationSupport);
  // Runs before init, so legacy files are in place before the store is pointed at the folder.
  _migrateLegacyBoxes(folders.applicationSupport, folders.applicationDocuments);
  store_.init(folders.applicationSupport);
}

void StoreBoot::_migrateLegacyBoxes(const std::string& storeFolder, const std::string& documentsFolder) {
  FileSystem& fs = store_.fileSystem();
  try {
    const std::string marker = joinPath(storeFolder, std::string(kMigrationMarker));
    if (fs.exists(marker)) return;
    if (!documentsFolder.empty() && !samePath(documentsFolder, storeFolder) && fs.isDirectory(documentsFolder)) {
      for (const FileSystem::Entry& entry : fs.list(documentsFolder)) {
        if (!entry.isFile || !isBoxDataFile(entry.name)) continue;
        const std::string target = joinPath(storeFolder, entry.name);
        if (fs.exists(target)) continue;  // the store folder's file wins
        copyThroughTemporary(joinPath(documentsFolder, entry.name), target);
      }
    }
    // Reached also when there was nothing to copy. After a failed copy it is not, and the next
    // start passes over files already in the store folder.
    fs.open(marker, false)->close();
  } catch (const std::exception& e) {
    detail::logWarning("Box migration skipped", {{"error", e.what()}});
  }
}

// An interrupted copy leaves only the temporary file, which is neither taken
// for a box nor counted as migrated.
void StoreBoot::copyThroughTemporary(const std::string& from, const std::string& to) {
  FileSystem& fs = store_.fileSystem();
  const std::string temporary = to + std::string(kCopySuffix);
  try {
    std::unique_ptr<File> source = fs.open(from, false);
    std::unique_ptr<File> copy = fs.open(temporary, true);
    Bytes chunk(kCopyChunk);
    std::uint64_t offset = 0;
    // Advances by what was actually read, so short reads do no harm: 150000 bytes can go as 65536,
    // 65536 and 18928, then a read of 0 ends the loop.
    while (true) {
      const std::size_t n = source->readAt(offset, chunk.data(), chunk.size());
      if (n == 0) break;
      copy->writeAt(offset, chunk.data(), n);
      offset += n;
    }
    // The content is synced before the rename, so the box's name does not come to stand for a
    // half-written file; syncing the folder then makes the new name durable.
    copy->sync();
    copy->close();
    source->close();
    fs.rename(temporary, to);
    fs.syncDirectory(to.substr(0, to.find_last_of('/')));
  } catch (...) {
    // A failing removal is swallowed so that the first error is the one rethrown.
    try {
      fs.remove(temporary);
    } catch (...) {
    }
    throw;
  }
}

void StoreBoot::registerRecordKinds(const std::vector<std::shared_ptr<const TypeAdapter>>& adapters) {
  for (const auto& adapter : adapters) store_.registerAdapter(adapter);
}

namespace {

// Opens the box, trying kOpenAttempts times, waiting 150 ms, then 300 ms,
// while another process may release its lock. The last failure is thrown.
std::shared_ptr<Box> openWithAttempts(const std::string& name, const Sleeper& sleeper,
                                      const std::function<std::shared_ptr<Box>()>& open) {
  for (int attempt = 1;; ++attempt) {
    try {
      return open();
    } catch (const std::exception& e) {
      // The last attempt rethrows without logging or waiting. Any std::exception counts as a
      // failed attempt, not only a held lock.
      if (attempt == StoreBoot::kOpenAttempts) throw;
      detail::logWarning("Box \"" + name + "\" is locked, retry " + std::to_string(attempt) + "/" +
                             std::to_string(StoreBoot::kOpenAttempts) + ": " + e.what(),
                         {{"box", name}, {"attempt", attempt}});
      sleeper(Duration::milliseconds(150 * attempt));
    }
  }
}

}  // namespace

std::shared_ptr<Box> StoreBoot::openStoreBox(BoxKind kind, const std::string& name) {
  std::shared_ptr<Box> box = openWithAttempts(name, sleeper_, [&] { return store_.openBox(name, kind); });
  _openedBoxes[name] = box;
  return box;
}

// A box that cannot be opened ends the loop with its exception; those before it stay open.
void StoreBoot::openStoreBoxes(const std::vector<std::string>& apart) {
  for (const StoreBoxEntry& entry : kStoreBoxes) {
    if (std::find(apart.begin(), apart.end(), entry.name) != apart.end()) continue;
    openStoreBox(entry.kind, std::string(entry.name));
  }
}

// The name must match the table's spelling exactly, and init must have run, since boxReader checks
// the folder at once.
std::function<std::shared_ptr<Box>()> StoreBoot::storeBoxReader(const std::string& name) {
  for (const StoreBoxEntry& entry : kStoreBoxes) {
    if (entry.name == name) {
      // Read on a worker, tried as often as the boxes opened here.
      return [name, sleeper = sleeper_, read = store_.boxReader(name, entry.kind)] {
        return openWithAttempts(name, sleeper, read);
      };
    }
  }
  throw StorageError("\"" + name + "\" is no box of the store.");
}

std::shared_ptr<Box> StoreBoot::adoptStoreBox(const std::string& name, std::shared_ptr<Box> read) {
  // Adopting comes first, so a refused box is not recorded.
  std::shared_ptr<Box> box = store_.adoptBox(std::move(read));
  _openedBoxes[name] = box;
  return box;
}

}  // namespace tarvano::storage
