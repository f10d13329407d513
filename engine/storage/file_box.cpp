#include "storage/file_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "storage/storage_error.h"
#include "storage/store_log.h"

namespace tarvano::storage {

namespace {

// Compaction streams the old file through buffers of this size.
constexpr std::size_t kCompactionChunk = 64000;
// Damaged copies and the search for a zero tail go in chunks of this size.
constexpr std::size_t kCopyChunk = 1 << 20;
// Bytes read past the last non-zero one: a sound frame may end in zeros.
constexpr std::uint64_t kZeroTailMargin = 64 * 1024;
// "20260302T100000Z"
constexpr std::size_t kStampLength = 16;

bool allZero(const std::uint8_t* data, std::size_t size) {
  return size == 0 || (data[0] == 0 && std::memcmp(data, data + 1, size - 1) == 0);
}

// The offset after the last non-zero byte of the file.
std::uint64_t endOfData(File& file, std::uint64_t size) {
  // No bigger than the file: most boxes hold a few records, and a zeroed
  // megabyte for each of them made opening the boxes a good part of the
  // start-up.
  Bytes chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, size)));
  std::uint64_t end = size;
  while (end > 0) {
    const std::uint64_t start = end > kCopyChunk ? end - kCopyChunk : 0;
    const std::size_t n = file.readAt(start, chunk.data(), end - start);
    if (!allZero(chunk.data(), n)) {
      std::size_t last = n;
      while (chunk[last - 1] == 0) --last;
      return start + last;
    }
    end = start;
  }
  return 0;
}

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
  const std::uint64_t fileSize = data_->size();
  // A zero tail (space a crash left allocated) holds no frame: only the
  // bytes before it are read, however long it is.
  const std::uint64_t readEnd = std::min(fileSize, endOfData(*data_, fileSize) + kZeroTailMargin);
  Bytes bytes(readEnd);
  bytes.resize(data_->readAt(0, bytes.data(), bytes.size()));
  std::vector<int> skippedTypes;
  std::size_t lostRecords = 0;
  FrameScan scan = parseFrames(bytes.data(), bytes.size(), registry(), [&](DecodedFrame&& frame) {
    if (frame.unknownTypeByte) skippedTypes.push_back(*frame.unknownTypeByte);
    if (frame.lost) ++lostRecords;
    loadFrame(std::move(frame));
  });
  if (bytes.size() < fileSize) {
    if (!scan.damaged.empty() && scan.damaged.back().atEnd) {
      scan.damaged.back().length = fileSize - scan.damaged.back().offset;
    } else {
      scan.damaged.push_back({bytes.size(), fileSize - bytes.size(), std::nullopt, true});
    }
  }
  writePosition_ = fileSize;
  if (!skippedTypes.empty()) {
    detail::logError("Skipped entries of record kinds without an adapter",
                     {{"box", name()}, {"entries", skippedTypes.size()}, {"typeIds", skippedTypes}});
  }
  if (!scan.damaged.empty() || !scan.unreadable.empty()) repairFile(bytes, scan, fileSize, lostRecords);
}

void FileBox::repairFile(const Bytes& bytes, const FrameScan& scan, std::uint64_t fileSize,
                         std::size_t lostRecords) {
  BoxRepair repair;
  repair.box = name();
  repair.folder = folder_;
  repair.lostRecords = lostRecords;
  repair.unreadableFrames = scan.unreadable.size();
  repair.tornTailOnly = scan.unreadable.empty() && scan.damaged.size() == 1 && scan.damaged.front().atEnd;
  for (const DamagedStretch& stretch : scan.damaged) repair.damagedBytes += stretch.length;

  // Nothing is dropped before its copy is safe beside the box.
  if (!scan.damaged.empty()) {
    const std::uint64_t from = scan.damaged.front().offset;
    const std::uint64_t length = std::min(fileSize - from, kMaxDamagedCopyBytes);
    repair.damagedCopy = writeAside("damaged", [&](File& copy) {
      Bytes chunk(kCopyChunk);
      for (std::uint64_t done = 0; done < length;) {
        const std::size_t n = data_->readAt(from + done, chunk.data(), std::min<std::uint64_t>(kCopyChunk, length - done));
        if (n == 0) break;
        // Zero runs stay holes in the copy.
        if (!allZero(chunk.data(), n)) copy.writeAt(done, chunk.data(), n);
        done += n;
      }
      copy.truncate(length);
    });
  }
  if (!scan.unreadable.empty()) {
    repair.unreadableCopy = writeAside("unreadable", [&](File& copy) {
      std::uint64_t written = 0;
      for (const UnreadableFrame& frame : scan.unreadable) {
        copy.writeAt(written, bytes.data() + frame.offset, frame.length);
        written += frame.length;
      }
    });
  }
  std::vector<std::string> errors;
  for (const UnreadableFrame& frame : scan.unreadable) {
    if (errors.size() < 5) errors.push_back(frame.error);
  }
  detail::logError("Recovering corrupted box.", {{"box", name()},
                                                 {"offset", scan.damaged.empty() ? scan.unreadable.front().offset
                                                                                 : scan.damaged.front().offset},
                                                 {"damagedBytes", repair.damagedBytes},
                                                 {"damagedStretches", scan.damaged.size()},
                                                 {"lostRecords", repair.lostRecords},
                                                 {"unreadableFrames", repair.unreadableFrames},
                                                 {"errors", errors},
                                                 {"damagedCopy", repair.damagedCopy},
                                                 {"unreadableCopy", repair.unreadableCopy}});

  if (!scan.damaged.empty() && scan.damaged.back().atEnd) {
    data_->truncate(scan.damaged.back().offset);
    data_->sync();
    writePosition_ = scan.damaged.back().offset;
  }
  if (!repair.tornTailOnly) {
    try {
      compactNow();
    } catch (const std::exception& e) {
      // The sound frames are read and the damage is copied; appending after
      // it is safe, and the next opening repairs the file again.
      detail::logWarning("The damaged box \"" + name() + "\" could not be rewritten", {{"error", e.what()}});
    }
  }
  for (const char* tag : {"damaged", "unreadable"}) {
    try {
      pruneCopies(tag);
    } catch (const std::exception& e) {
      detail::logWarning("Old copies of box \"" + name() + "\" could not be removed", {{"error", e.what()}});
    }
  }
  repair_ = std::move(repair);
}

std::string FileBox::writeAside(const std::string& tag, const std::function<void(File&)>& fill) {
  const DateTime now = clock_->now().toUtc();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", now.year(), now.month(), now.day(), now.hour(),
                now.minute(), now.second());
  const std::string base = files_.data + "." + tag + "-" + stamp;
  std::string path = base;
  for (int n = 2; fs_->exists(path); ++n) path = base + "-" + std::to_string(n);
  std::unique_ptr<File> copy = fs_->open(path, true);
  try {
    fill(*copy);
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

void FileBox::pruneCopies(const std::string& tag) {
  const std::string dataName = files_.data.substr(files_.data.find_last_of('/') + 1);
  const std::string prefix = dataName + "." + tag + "-";
  // Newest last: by the time in the name, then by the number after it.
  std::vector<std::pair<std::pair<std::string, long>, std::string>> copies;
  for (const FileSystem::Entry& entry : fs_->list(folder_)) {
    if (!entry.isFile || !entry.name.starts_with(prefix)) continue;
    const std::string rest = entry.name.substr(prefix.size());
    const std::string stamp = rest.substr(0, kStampLength);
    if (stamp.size() != kStampLength) continue;
    long number = 1;
    if (rest.size() > kStampLength) {
      if (rest[kStampLength] != '-') continue;
      const std::string digits = rest.substr(kStampLength + 1);
      if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      number = std::stol(digits);
    }
    copies.push_back({{stamp, number}, entry.name});
  }
  if (copies.size() <= static_cast<std::size_t>(kKeptCopies)) return;
  std::sort(copies.begin(), copies.end());
  for (std::size_t i = 0; i + kKeptCopies < copies.size(); ++i) fs_->remove(joinPath(folder_, copies[i].second));
  syncFolder();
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
