#include "storage/file_box.h"

#include <algorithm>
#include <exception>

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
                                       std::shared_ptr<const TypeRegistry> registry) {
  fs->createDirectories(folder);
  auto box = std::make_shared<FileBox>(fs, BoxFiles::of(folder, name), name, kind, std::move(registry));
  box->load();  // on failure the box and the handles it opened are dropped here
  return box;
}

FileBox::FileBox(std::shared_ptr<FileSystem> fs, BoxFiles files, const std::string& name, BoxKind kind,
                 std::shared_ptr<const TypeRegistry> registry)
    : BoxBase(name, kind, std::move(registry)), fs_(std::move(fs)), files_(std::move(files)) {}

FileBox::~FileBox() = default;

void FileBox::load() {
  // The lock comes first, so that nothing of a box another process has open
  // (its data file, a compaction in progress) is touched. A lock file held
  // by someone else stays as it is.
  lock_ = fs_->open(files_.lock, true);
  lock_->lockExclusive();

  if (fs_->exists(files_.data)) {
    // An unfinished compaction: the data file is still the good one.
    if (fs_->exists(files_.compaction)) fs_->remove(files_.compaction);
  } else if (fs_->exists(files_.compaction)) {
    // A finished compaction whose rename was interrupted.
    detail::logInfo("Restoring compacted file.", {{"box", name()}});
    fs_->rename(files_.compaction, files_.data);
  }

  data_ = fs_->open(files_.data, false);
  Bytes bytes(data_->size());
  bytes.resize(data_->readAt(0, bytes.data(), bytes.size()));
  const auto bad = parseFrames(bytes.data(), bytes.size(), registry(),
                               [this](DecodedFrame&& frame) { loadFrame(std::move(frame)); });
  writePosition_ = bytes.size();
  if (bad) {
    // A torn or damaged tail: keep every frame before it, drop the rest.
    detail::logInfo("Recovering corrupted box.",
                    {{"box", name()}, {"offset", *bad}, {"droppedBytes", bytes.size() - *bad}});
    data_->truncate(*bad);
    writePosition_ = *bad;
  }
}

void FileBox::append(const Bytes& frames) {
  try {
    data_->writeAt(writePosition_, frames.data(), frames.size());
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
  // The lock file is emptied and kept: deleting it would let one process
  // lock a fresh file while another still holds the old one.
  if (lock_) {
    attempt([&] { lock_->truncate(0); });
    attempt([&] { lock_->close(); });
  }
  lock_.reset();
  if (error) std::rethrow_exception(error);
}

}  // namespace tarvano::storage
