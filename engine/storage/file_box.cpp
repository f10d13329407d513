#include "storage/file_box.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

#include "storage/storage_error.h"
#include "storage/store_log.h"

namespace tarvano::storage {

namespace {

// Compaction streams the old file through buffers of this size.
constexpr std::size_t kCompactionChunk = 64000;

}  // namespace

BoxFiles BoxFiles::of(const std::string& folder, const std::string& name) {
  const std::string base = joinPath(folder, name);
  return {base + ".hive", base + ".hivec", base + ".lock"};
}

std::shared_ptr<FileBox> FileBox::open(std::shared_ptr<FileSystem> fs, const std::string& folder,
                                       const std::string& name, BoxKind kind,
                                       std::shared_ptr<const TypeRegistry> registry,
                                       std::shared_ptr<const Clock> clock) {
  fs->createDirectories(folder);
  auto box = std::make_shared<FileBox>(fs, folder, BoxFiles::of(folder, name), name, kind, std::move(registry),
                                       std::move(clock));
  box->load();  // on failure the box and the handles it opened are dropped here
  return box;
}

FileBox::FileBox(std::shared_ptr<FileSystem> fs, std::string folder, BoxFiles files, const std::string& name,
                 BoxKind kind, std::shared_ptr<const TypeRegistry> registry, std::shared_ptr<const Clock> clock)
    : BoxBase(name, kind, std::move(registry)),
      fs_(std::move(fs)),
      folder_(std::move(folder)),
      files_(std::move(files)),
      clock_(std::move(clock)) {}

FileBox::~FileBox() = default;

void FileBox::syncFolder() { fs_->syncDirectory(folder_); }

void FileBox::load() {
  // The lock comes first, so that nothing of a box another process has open
  // (its data file, a compaction in progress) is touched. A lock file held
  // by someone else stays as it is.
  lock_ = fs_->openLock(files_.lock);
  lock_->lockExclusive();

  const bool existed = fs_->exists(files_.data);
  if (existed) {
    // An unfinished compaction: the data file is still the good one.
    if (fs_->exists(files_.compaction)) fs_->remove(files_.compaction);
  } else if (fs_->exists(files_.compaction)) {
    // A finished compaction whose rename was interrupted.
    detail::logInfo("Restoring compacted file.", {{"box", name()}});
    fs_->rename(files_.compaction, files_.data);
    syncFolder();
  }

  data_ = fs_->open(files_.data, false);
  if (!existed) syncFolder();
  fs_->makePrivate(files_.data);
  Bytes bytes(data_->size());
  bytes.resize(data_->readAt(0, bytes.data(), bytes.size()));
  std::vector<int> skippedTypes;
  std::optional<std::uint64_t> bad;
  try {
    bad = parseFrames(bytes.data(), bytes.size(), registry(), [&](DecodedFrame&& frame) {
      if (frame.unknownTypeByte) skippedTypes.push_back(*frame.unknownTypeByte);
      loadFrame(std::move(frame));
    });
  } catch (const FileSystemError&) {
    throw;
  } catch (const StorageError& e) {
    // An intact frame that cannot be decoded: nothing is repaired or
    // dropped, the file stays as it is.
    const std::string file = files_.data.substr(files_.data.find_last_of('/') + 1);
    throw StorageError(std::string(e.what()) + " The box file \"" + file + "\" is unreadable.");
  }
  writePosition_ = bytes.size();
  if (!skippedTypes.empty()) {
    detail::logError("Skipped entries of record kinds without an adapter",
                     {{"box", name()}, {"entries", skippedTypes.size()}, {"typeIds", skippedTypes}});
  }
  if (bad) {
    // A torn or damaged tail: keep every frame before it, drop the rest, but
    // only once the whole file is safe beside the box. A bit flipped in the
    // middle drops every later frame, so this must not pass unnoticed.
    const std::string copy = keepDamagedCopy(bytes);
    detail::logError("Recovering corrupted box.", {{"box", name()},
                                                   {"offset", *bad},
                                                   {"droppedBytes", bytes.size() - *bad},
                                                   {"damagedCopy", copy}});
    data_->truncate(*bad);
    data_->sync();
    writePosition_ = *bad;
  }
}

std::string FileBox::keepDamagedCopy(const Bytes& bytes) {
  const DateTime now = clock_->now().toUtc();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", now.year(), now.month(), now.day(), now.hour(),
                now.minute(), now.second());
  std::string path = files_.data + ".damaged-" + stamp;
  for (int n = 2; fs_->exists(path); ++n) path = files_.data + ".damaged-" + stamp + "-" + std::to_string(n);
  std::unique_ptr<File> copy = fs_->open(path, true);
  try {
    copy->writeAt(0, bytes.data(), bytes.size());
    copy->sync();
    copy->close();
    syncFolder();
  } catch (...) {
    // Without a copy nothing is dropped: the opening fails instead.
    try {
      copy->close();
      fs_->remove(path);
    } catch (...) {
    }
    throw;
  }
  return path.substr(path.find_last_of('/') + 1);
}

void FileBox::append(const Bytes& frames) {
  try {
    data_->writeAt(writePosition_, frames.data(), frames.size());
    // Acknowledged means on the disk: a power loss must not take it back.
    data_->sync();
  } catch (...) {
    // No partly written frame may stay in front of later frames. If even
    // this fails, the next write starts at the same position and covers it,
    // and the next opening cuts off what is left.
    try {
      data_->truncate(writePosition_);
    } catch (...) {
    }
    throw;
  }
  writePosition_ += frames.size();
}

void FileBox::flushFile() { data_->flush(); }

void FileBox::truncateFile() {
  data_->truncate(0);
  writePosition_ = 0;
  data_->sync();
}

std::vector<std::uint64_t> FileBox::rewriteFile(const std::vector<const Entry*>& live) {
  std::unique_ptr<File> out = fs_->open(files_.compaction, true);
  std::vector<std::uint64_t> offsets;
  offsets.reserve(live.size());
  std::uint64_t newLength = 0;
  try {
    Bytes readBuffer;
    std::uint64_t readStart = 0;
    Bytes writeBuffer;
    writeBuffer.reserve(2 * kCompactionChunk);
    std::uint64_t written = 0;
    const auto flushWrites = [&] {
      out->writeAt(written, writeBuffer.data(), writeBuffer.size());
      written += writeBuffer.size();
      writeBuffer.clear();
    };
    for (const Entry* entry : live) {
      const bool buffered =
          entry->offset >= readStart && entry->offset + entry->length <= readStart + readBuffer.size();
      if (!buffered) {
        readBuffer.resize(std::max<std::size_t>(kCompactionChunk, entry->length));
        readBuffer.resize(data_->readAt(entry->offset, readBuffer.data(), readBuffer.size()));
        readStart = entry->offset;
        if (readBuffer.size() < entry->length) throw StorageError("Could not compact box: Unexpected EOF.");
      }
      const std::uint8_t* frame = readBuffer.data() + (entry->offset - readStart);
      writeBuffer.insert(writeBuffer.end(), frame, frame + entry->length);
      offsets.push_back(newLength);
      newLength += entry->length;
      if (writeBuffer.size() >= kCompactionChunk) flushWrites();
    }
    if (!writeBuffer.empty()) flushWrites();
    out->flush();
    out->sync();
    fs_->rename(files_.compaction, files_.data);
  } catch (...) {
    // The data file stays as it was.
    try {
      out->close();
      fs_->remove(files_.compaction);
    } catch (...) {
    }
    throw;
  }
  // The renamed compaction file is the data file now; keep its handle.
  try {
    data_->close();
  } catch (...) {
  }
  data_ = std::move(out);
  writePosition_ = newLength;
  try {
    syncFolder();
  } catch (const std::exception& e) {
    // The rename is done and the new file is on the disk; only its name may
    // be lost to a power cut, which leaves the old file with the same
    // entries.
    detail::logWarning("The folder of box \"" + name() + "\" could not be synced", {{"error", e.what()}});
  }
  return offsets;
}

void FileBox::releaseFiles(bool deleteData) {
  std::exception_ptr error;
  const auto attempt = [&error](auto&& step) {
    try {
      step();
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  };
  if (data_) attempt([&] { data_->close(); });
  data_.reset();
  if (deleteData) {
    attempt([&] { fs_->remove(files_.data); });
    attempt([&] { fs_->remove(files_.compaction); });
  }
  // The lock file is kept as it is: deleting it would let one process lock
  // a fresh file while another still holds the old one, and nothing is ever
  // written into it (a lock path linked to another file must not change it).
  if (lock_) attempt([&] { lock_->close(); });
  lock_.reset();
  if (error) std::rethrow_exception(error);
}

}  // namespace tarvano::storage
