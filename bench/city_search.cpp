// The city list as the place field uses it: parsing the generated files (the
// worker's job at first use) and one search per keystroke over the merged
// list. Reads <build>/assets/geonames (scripts/prepare_cities) or the folder
// in TARVANO_GEONAMES_DIR.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "places/city_files.h"
#include "places/city_search.h"

namespace {

using tarvano::models::CityData;
namespace places = tarvano::places;

// A set TARVANO_GEONAMES_DIR is taken as it stands. Otherwise the folder follows from the
// program's own path, whatever the working directory: /b/bench/city_search loses its file name and
// then its folder, which gives /b/assets/geonames.
std::filesystem::path geonamesDir() {
  if (const char* dir = std::getenv("TARVANO_GEONAMES_DIR")) return dir;
  char exe[4096];
  // readlink writes no terminating zero, so one byte of the buffer is held back for the one set
  // below.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) throw std::runtime_error("cannot locate the benchmark");
  exe[n] = '\0';
  return std::filesystem::path(exe).parent_path().parent_path() / "assets" / "geonames";
}

std::string readFile(const std::string& name) {
  const auto path = geonamesDir() / name;
  std::ifstream in(path, std::ios::binary);
  // Without this check a missing file would come back as an empty string and the cases would time
  // the parsing of nothing.
  if (!in) throw std::runtime_error(path.string() + " is missing: run scripts/prepare_cities");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The texts are read whole when the struct is built, in the order of the members; the first
// missing file throws out of the constructor.
struct Files {
  std::string cities = readFile("cities.json");
  std::string aliases = readFile("city_aliases.json");
  std::string towns = readFile("place-town.json");
};

const Files& files() {
  // Read once, at the first call; the cases call this before their loops, so that the disk stays
  // out of the timings.
  static const Files f;
  return f;
}

const std::vector<CityData>& mergedList() {
  // Parsed and merged at the first call only. The search cases share this one list and must not
  // change it.
  static const std::vector<CityData> merged = places::mergeAllCities(
      places::parseCities(files().cities, files().aliases), places::parsePlaceTowns(files().towns));
  return merged;
}

void BM_ParseWorldList(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    auto cities = places::parseCities(f.cities, f.aliases);
    benchmark::DoNotOptimize(cities.data());
    state.counters["cities"] = static_cast<double>(cities.size());
  }
}
BENCHMARK(BM_ParseWorldList)->Unit(benchmark::kMillisecond);

void BM_LoadMergedList(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    auto merged =
        places::mergeAllCities(places::parseCities(f.cities, f.aliases), places::parsePlaceTowns(f.towns));
    benchmark::DoNotOptimize(merged.data());
    state.counters["cities"] = static_cast<double>(merged.size());
  }
}
BENCHMARK(BM_LoadMergedList)->Unit(benchmark::kMillisecond);

// Typing "Bangalore" one letter at a time: argument = letters typed so far.
void BM_SearchKeystroke(benchmark::State& state) {
  const auto& cities = mergedList();
  // An argument of 3 searches for "Ban".
  const std::string query = std::string("Bangalore").substr(0, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto found = places::searchCities(cities, query, 50);
    benchmark::DoNotOptimize(found.data());
  }
  state.SetLabel(query);
}
// Both ends count: nine cases, from "B" to the whole nine-letter word.
BENCHMARK(BM_SearchKeystroke)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

void BM_SearchAccented(benchmark::State& state) {
  const auto& cities = mergedList();
  for (auto _ : state) {
    auto found = places::searchCities(cities, "Zürich", 50);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_SearchAccented)->Unit(benchmark::kMicrosecond);

// The zone of one online hit.
void BM_NearestCity(benchmark::State& state) {
  const auto& cities = mergedList();
  for (auto _ : state) {
    benchmark::DoNotOptimize(places::nearestCity(cities, 18.6, 73.9, "IN"));
  }
}
BENCHMARK(BM_NearestCity)->Unit(benchmark::kMicrosecond);

}  // namespace
