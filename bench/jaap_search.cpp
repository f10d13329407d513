// The mantra library's search over the whole catalogue, as each keystroke
// runs it: every entry's texts looked up in the app's translations (loaded
// from <build>/assets/translations, or TARVANO_ASSETS_DIR) the way the
// library screen's translator does, then lower-cased and searched. In
// English and in Hindi, where every lookup finds a text of its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_assets.h"
#include "features/jaap/jaap_mantra.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"

namespace {

using namespace tarvano;

const localization::TranslationsManager& translations() {
  static const auto manager = [] {
    auto loaded = std::make_unique<localization::TranslationsManager>();
    loaded->loadAllTranslations(
        localization::FolderAssetReader(bench::assetsPath("", "TARVANO_ASSETS_DIR").string()));
    return loaded;
  }();
  return *manager;
}

void BM_MatchesQueryOverTheCatalogue(benchmark::State& state, const char* language) {
  const localization::TranslationsManager& manager = translations();
  const utils::TranslateFn translate = [&manager, language](const std::string& keyOrText) {
    if (keyOrText.empty()) return keyOrText;
    return manager.getTranslation(keyOrText, language);
  };
  for (auto _ : state) {
    int matches = 0;
    for (const auto& m : jaap::jaapMantras()) matches += m.matchesQuery("Shanti", translate) ? 1 : 0;
    benchmark::DoNotOptimize(matches);
  }
}
// Budget: 2 ms for the 160 entries.
BENCHMARK_CAPTURE(BM_MatchesQueryOverTheCatalogue, english, "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MatchesQueryOverTheCatalogue, hindi, "hi")->Unit(benchmark::kMicrosecond);

}  // namespace
