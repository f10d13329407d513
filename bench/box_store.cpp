// Box store against plain file I/O on the same bytes: opening a box of
// 10,000 entries, and writing 10,000 entries one call each. A write is
// acknowledged only after fdatasync; the durable/fast pairs show what that
// costs per write and per compaction. /tmp is often a memory file system
// where a sync costs nothing: point TARVANO_BENCH_DIR at a folder on a disk
// to see the real price.
//
//   cmake -B build -DTARVANO_BENCH=ON && cmake --build build --target bench_box_store
//   TARVANO_BENCH_DIR=$HOME/tmp build/bin/bench_box_store

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/frame_codec.h"
#include "storage/store.h"
#include "storage/type_registry.h"

namespace {

using namespace tarvano::storage;
namespace fs = std::filesystem;

constexpr int kEntries = 10'000;

const std::string& benchFolder() {
  static const std::string folder = [] {
    const char* chosen = std::getenv("TARVANO_BENCH_DIR");
    const fs::path root = chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path();
    const std::string path = (root / ("box_store_bench_" + std::to_string(::getpid()))).string();
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

BoxKey keyOf(int i) { return BoxKey("entry-" + std::to_string(i)); }

// A small settings-like value: a map of a text, a real and an integer.
Value valueOf(int i) {
  return Value(ValueMap{{Value("name"), Value("Person number " + std::to_string(i))},
                        {Value("time"), Value(12.5 + i)},
                        {Value("count"), Value(i)}});
}

// The frames the box writes for the entries, one buffer per entry.
const std::vector<Bytes>& frames() {
  static const std::vector<Bytes> all = [] {
    const TypeRegistry registry;
    std::vector<Bytes> out(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      const Value v = valueOf(i);
      encodeFrame(out[i], keyOf(i), &v, registry);
    }
    return out;
  }();
  return all;
}

std::int64_t totalBytes() {
  std::int64_t n = 0;
  for (const Bytes& f : frames()) n += static_cast<std::int64_t>(f.size());
  return n;
}

void writeFullBox(const std::string& name) {
  Store store;
  store.init(benchFolder());
  store.deleteBoxFromDisk(name);
  auto box = store.openBox(name);
  BoxEntries entries;
  for (int i = 0; i < kEntries; ++i) entries.emplace_back(keyOf(i), valueOf(i));
  box->putAll(entries);
}

void BM_OpenBoxOf10000Entries(benchmark::State& state) {
  writeFullBox("open_bench");
  for (auto _ : state) {
    Store store;
    store.init(benchFolder());
    auto box = store.openBox("open_bench");
    benchmark::DoNotOptimize(box->length());
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_OpenBoxOf10000Entries)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfTheSameFile(benchmark::State& state) {
  writeFullBox("open_bench");
  const std::string path = benchFolder() + "/open_bench.hive";
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<unsigned char> bytes(fs::file_size(path));
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_PlainReadOfTheSameFile)->Unit(benchmark::kMillisecond);

void BM_Write10000EntriesOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Store store;
    store.init(benchFolder());
    store.deleteBoxFromDisk("write_bench");
    auto box = store.openBox("write_bench");
    state.ResumeTiming();
    for (int i = 0; i < kEntries; ++i) box->put(keyOf(i), valueOf(i));
    state.PauseTiming();
    box->close();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_Write10000EntriesOneByOne)->Unit(benchmark::kMillisecond);

// The same frames appended with one write(2) each.
void BM_PlainWriteOfTheSameFramesOneByOne(benchmark::State& state) {
  const std::string path = benchFolder() + "/plain_write.bin";
  frames();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (const Bytes& frame : frames()) benchmark::DoNotOptimize(::write(fd, frame.data(), frame.size()));
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_PlainWriteOfTheSameFramesOneByOne)->Unit(benchmark::kMillisecond);

// The real file system with every sync left out: what the store cost
// before writes were made durable.
class NoSyncFileSystem final : public FileSystem {
 public:
  bool exists(const std::string& path) override { return real_->exists(path); }
  bool isDirectory(const std::string& path) override { return real_->isDirectory(path); }
  void createDirectories(const std::string& path) override { real_->createDirectories(path); }
  std::unique_ptr<File> open(const std::string& path, bool truncate) override {
    return std::make_unique<NoSyncFile>(real_->open(path, truncate));
  }
  std::unique_ptr<File> openLock(const std::string& path) override {
    return std::make_unique<NoSyncFile>(real_->openLock(path));
  }
  void rename(const std::string& from, const std::string& to) override { real_->rename(from, to); }
  bool remove(const std::string& path) override { return real_->remove(path); }
  std::vector<Entry> list(const std::string& folder) override { return real_->list(folder); }

 private:
  class NoSyncFile final : public File {
   public:
    explicit NoSyncFile(std::unique_ptr<File> file) : file_(std::move(file)) {}
    std::uint64_t size() override { return file_->size(); }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
      return file_->readAt(offset, data, size);
    }
    void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
      file_->writeAt(offset, data, size);
    }
    void truncate(std::uint64_t size) override { file_->truncate(size); }
    void flush() override {}
    void sync() override {}
    void lockExclusive() override { file_->lockExclusive(); }
    void close() override { file_->close(); }

   private:
    std::unique_ptr<File> file_;
  };
  std::shared_ptr<FileSystem> real_ = localFileSystem();
};

std::shared_ptr<FileSystem> fileSystemFor(const benchmark::State& state) {
  return state.range(0) != 0 ? localFileSystem() : std::make_shared<NoSyncFileSystem>();
}

// One acknowledged put: arg 1 syncs the data (as the store does), arg 0
// leaves it to the operating system.
void BM_PutOneEntry(benchmark::State& state) {
  Store store(fileSystemFor(state));
  store.init(benchFolder());
  store.deleteBoxFromDisk("put_bench");
  auto box = store.openBox("put_bench");
  int i = 0;
  for (auto _ : state) box->put(keyOf(i++ % 100), valueOf(i));
  state.SetLabel(state.range(0) != 0 ? "durable" : "no sync");
}
BENCHMARK(BM_PutOneEntry)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Compacting 10,000 live entries with 50 overwritten: the new file is
// synced before its rename and the folder after it (arg 1), or neither.
void BM_CompactBoxOf10000Entries(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Store store(fileSystemFor(state));
    store.init(benchFolder());
    store.deleteBoxFromDisk("compact_bench");
    auto box = store.openBox("compact_bench");
    BoxEntries entries;
    for (int i = 0; i < kEntries; ++i) entries.emplace_back(keyOf(i), valueOf(i));
    box->putAll(entries);
    // 50 dead frames stay below the automatic compaction.
    for (int i = 0; i < 50; ++i) box->put(keyOf(i), valueOf(i + 1));
    state.ResumeTiming();
    box->compact();
  }
  state.SetLabel(state.range(0) != 0 ? "durable" : "no sync");
}
BENCHMARK(BM_CompactBoxOf10000Entries)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
