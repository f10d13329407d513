// Box store against plain file I/O on the same bytes: opening a box of
// 10,000 entries, and writing 10,000 entries one call each.
//
//   cmake -B build -DTARVANO_BENCH=ON && cmake --build build --target bench_box_store
//   build/bin/bench_box_store

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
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
    const std::string path = (fs::temp_directory_path() / ("box_store_bench_" + std::to_string(::getpid()))).string();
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

}  // namespace
