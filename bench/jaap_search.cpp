// The mantra library's search over the whole catalogue, as each keystroke
// runs it: the translation lookup answers keys as texts, so the measure is
// the lower-casing and containment of the catalogue's own work.
#include <benchmark/benchmark.h>

#include <string>

#include "features/jaap/jaap_mantra.h"

namespace {

void BM_MatchesQueryOverTheCatalogue(benchmark::State& state) {
  const tarvano::utils::TranslateFn translate = [](const std::string& key) { return key; };
  for (auto _ : state) {
    int matches = 0;
    for (const auto& m : tarvano::jaap::jaapMantras()) matches += m.matchesQuery("Shanti", translate) ? 1 : 0;
    benchmark::DoNotOptimize(matches);
  }
}
// Budget: 2 ms for the 160 entries.
BENCHMARK(BM_MatchesQueryOverTheCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
