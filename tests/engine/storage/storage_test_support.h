#pragma once

// Shared by the storage tests: a record kind with its adapter, a file system
// that can fail on demand and small byte helpers.

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sandbox.h"
#include "storage/file_system.h"
#include "storage/storage_error.h"
#include "storage/type_adapter.h"
#include "storage/value.h"
#include "text/ids.h"

namespace storage_test {

using namespace tarvano::storage;

// A place the user keeps: a stored object, like the application's own places.
struct TestPlace : StoredObject {
  std::string name;
  double latitude = 0;
  double longitude = 0;
  std::string timeZone;
};

class TestPlaceAdapter : public RecordAdapter<TestPlace> {
 public:
  explicit TestPlaceAdapter(int typeId = 15) : typeId_(typeId) {}
  int typeId() const override { return typeId_; }
  RecordPtr read(RecordReader& reader) const override {
    const RecordFields fields = reader.readFields();
    auto place = std::make_shared<TestPlace>();
    place->name = fields.required<std::string>(0);
    place->latitude = fields.required<double>(1);
    place->longitude = fields.required<double>(2);
    place->timeZone = fields.required<std::string>(3);
    return place;
  }

 protected:
  void writeRecord(RecordWriter& writer, const TestPlace& place) const override {
    writer.writeFields({{0, place.name}, {1, place.latitude}, {2, place.longitude}, {3, place.timeZone}});
  }

 private:
  int typeId_;
};

inline std::shared_ptr<TestPlace> makePlace(std::string name, double latitude = 18.5, double longitude = 73.75,
                                            std::string zone = "Asia/Kolkata") {
  auto place = std::make_shared<TestPlace>();
  place->name = std::move(name);
  place->latitude = latitude;
  place->longitude = longitude;
  place->timeZone = std::move(zone);
  return place;
}

// A record kind nobody registers.
struct UnregisteredNote : Record {
  std::string text;
};

inline Bytes hex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A whole frame around the key and value bytes, with its length and a
// checksum that holds: what a crafted file would carry.
inline Bytes checksummedFrame(const Bytes& keyAndValue) {
  Bytes frame(4, 0);
  frame.insert(frame.end(), keyAndValue.begin(), keyAndValue.end());
  const auto length = static_cast<std::uint32_t>(frame.size() + 4);
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
  const std::uint32_t crc = tarvano::text::crc32(frame.data(), frame.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return frame;
}

// The value encoding of lists nested `depth` deep around a null.
inline Bytes nestedLists(int depth) {
  Bytes out;
  out.reserve(static_cast<std::size_t>(depth) * 5 + 1);
  for (int i = 0; i < depth; ++i) out.insert(out.end(), {0x0a, 0x01, 0x00, 0x00, 0x00});
  out.push_back(0x00);
  return out;
}

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder per test inside the sandbox.
inline std::string freshFolder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::string path = tarvano::test::sandboxDir() + "/boxes/" + name;
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// The real file system, with faults on demand: a disk that fills up after
// a number of bytes (the write that crosses the limit writes what fits and
// then fails, as a real full disk does), and any operation failing by name.
class FaultyFileSystem : public FileSystem {
 public:
  std::optional<std::uint64_t> freeBytes;
  // Called with the operation ("open", "rename", "remove", "list", "write",
  // "truncate", "sync", "syncDirectory") and the path; returning an errno
  // makes that call fail.
  std::function<int(const std::string& operation, const std::string& path)> fault;

  bool exists(const std::string& path) override { return real_->exists(path); }
  bool isDirectory(const std::string& path) override { return real_->isDirectory(path); }
  void createDirectories(const std::string& path) override {
    check("createDirectories", path);
    real_->createDirectories(path);
  }
  std::unique_ptr<File> open(const std::string& path, bool truncate) override {
    check("open", path);
    return std::make_unique<FaultyFile>(*this, real_->open(path, truncate), path);
  }
  std::unique_ptr<File> openLock(const std::string& path) override {
    check("open", path);
    return std::make_unique<FaultyFile>(*this, real_->openLock(path), path);
  }
  bool isLockHeld(const std::string& path) override { return real_->isLockHeld(path); }
  void syncDirectory(const std::string& path) override {
    check("syncDirectory", path);
    real_->syncDirectory(path);
  }
  void makePrivate(const std::string& path) override { real_->makePrivate(path); }
  void rename(const std::string& from, const std::string& to) override {
    check("rename", from);
    real_->rename(from, to);
  }
  bool remove(const std::string& path) override {
    check("remove", path);
    return real_->remove(path);
  }
  std::vector<Entry> list(const std::string& folder) override {
    check("list", folder);
    return real_->list(folder);
  }

 private:
  class FaultyFile : public File {
   public:
    FaultyFile(FaultyFileSystem& fs, std::unique_ptr<File> file, std::string path)
        : fs_(fs), file_(std::move(file)), path_(std::move(path)) {}
    std::uint64_t size() override { return file_->size(); }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
      return file_->readAt(offset, data, size);
    }
    void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
      fs_.check("write", path_);
      if (fs_.freeBytes && size > *fs_.freeBytes) {
        const auto fits = static_cast<std::size_t>(*fs_.freeBytes);
        file_->writeAt(offset, data, fits);
        *fs_.freeBytes = 0;
        throw FileSystemError("write", path_, ENOSPC);
      }
      if (fs_.freeBytes) *fs_.freeBytes -= size;
      file_->writeAt(offset, data, size);
    }
    void truncate(std::uint64_t size) override {
      fs_.check("truncate", path_);
      file_->truncate(size);
    }
    void flush() override { file_->flush(); }
    void sync() override {
      fs_.check("sync", path_);
      file_->sync();
    }
    void lockExclusive() override { file_->lockExclusive(); }
    void close() override { file_->close(); }

   private:
    FaultyFileSystem& fs_;
    std::unique_ptr<File> file_;
    std::string path_;
  };

  void check(const std::string& operation, const std::string& path) {
    if (!fault) return;
    if (const int error = fault(operation, path)) throw FileSystemError(operation, path, error);
  }

  std::shared_ptr<FileSystem> real_ = localFileSystem();
};

}  // namespace storage_test
