// Reading the translation files: what the start-up waits for (English and
// the start language), all twelve as the tests and a second load read them,
// and for comparison the English file decoded into an ordered JSON tree, the
// way the files were read before (each member found by a linear search of
// those before it). Reads <build>/assets/translations.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "bench_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"

namespace {

using namespace tarvano;

std::string assetsRoot() { return bench::assetsPath("", "TARVANO_ASSETS_DIR").string(); }

void BM_StartLanguages(benchmark::State& state, const char* start) {
  auto reader = std::make_shared<localization::FolderAssetReader>(assetsRoot());
  for (auto _ : state) {
    localization::TranslationsManager manager;
    manager.loadTranslations(reader, start);
    benchmark::DoNotOptimize(manager.getTranslationsForLanguage(start).size());
  }
}
BENCHMARK_CAPTURE(BM_StartLanguages, english, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartLanguages, english_and_tamil, "ta")->Unit(benchmark::kMillisecond);

void BM_AllTwelve(benchmark::State& state) {
  const localization::FolderAssetReader reader(assetsRoot());
  for (auto _ : state) {
    localization::TranslationsManager manager;
    manager.loadAllTranslations(reader);
    benchmark::DoNotOptimize(manager.getTranslationsForLanguage("fr").size());
  }
}
BENCHMARK(BM_AllTwelve)->Unit(benchmark::kMillisecond);

void BM_EnglishAsOrderedJsonTree(benchmark::State& state) {
  const std::string text = localization::FolderAssetReader(assetsRoot()).readText("translations/en.json");
  for (auto _ : state) {
    const nlohmann::ordered_json decoded = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(decoded.size());
  }
}
BENCHMARK(BM_EnglishAsOrderedJsonTree)->Unit(benchmark::kMillisecond);

}  // namespace
