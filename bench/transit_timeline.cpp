// The slow-planet transit timeline over the Swiss Ephemeris: the default
// five-year span, a thirty-year span, and the sign scan of one body with and
// without its speed bound. Reads the ephemeris files from <build>/assets/emp
// or TARVANO_EPHE_DIR.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"

#include "ephemeris/swiss_ephemeris.h"
#include "features/transits/transit_timeline.h"
#include "time/date_time.h"

namespace {

namespace eph = tarvano::ephemeris;
using tarvano::DateTime;
using tarvano::transits::TransitBody;
using tarvano::transits::TransitTimeline;
using tarvano::transits::TransitTimelineCalculator;

eph::SwissEphemeris& ephemeris() {
  static eph::SwissEphemeris* instance = [] {
    eph::SwissEphemeris::setDataPath(tarvano::bench::ephemerisDir());
    return new eph::SwissEphemeris;
  }();
  return *instance;
}

void computeTimeline(benchmark::State& state, int days) {
  const TransitTimelineCalculator calculator(ephemeris());
  const DateTime from = DateTime::utc(2026, 3, 2, 10, 30);
  std::size_t ingresses = 0;
  for (auto _ : state) {
    const TransitTimeline t = days > 0 ? calculator.compute(from, 4, 10, eph::ayanamsa::lahiri, days)
                                       : calculator.compute(from, 4, 10, eph::ayanamsa::lahiri);
    ingresses = t.ingresses.size();
    benchmark::DoNotOptimize(t.doubleTransitFromMoon.data());
  }
  state.counters["ingresses"] = static_cast<double>(ingresses);
}

void BM_TransitTimelineFiveYears(benchmark::State& state) { computeTimeline(state, 0); }
BENCHMARK(BM_TransitTimelineFiveYears)->Unit(benchmark::kMillisecond);

void BM_TransitTimelineThirtyYears(benchmark::State& state) { computeTimeline(state, 30 * 365 + 8); }
BENCHMARK(BM_TransitTimelineThirtyYears)->Unit(benchmark::kMillisecond);

// Saturn over thirty years, sampled every day (bound 0) or skipping the
// samples its speed bound rules out.
void BM_SaturnScanThirtyYears(benchmark::State& state) {
  eph::SwissEphemeris& e = ephemeris();
  const auto session = e.session();
  e.setSiderealMode(eph::ayanamsa::lahiri, 0, 0);
  const double start = eph::julianDay(2026, 3, 2, 10.5);
  const double bound = state.range(0) ? tarvano::transits::maxDegreesPerDay(TransitBody::saturn) : 0.0;
  long calls = 0;
  const tarvano::transits::LongitudeAt saturn = [&](double jd) {
    ++calls;
    return e.calcUt(jd, eph::body::saturn, eph::flag::sidereal).longitude;
  };
  for (auto _ : state) {
    calls = 0;
    benchmark::DoNotOptimize(TransitTimelineCalculator::scanIngresses(saturn, start, start + 30 * 365.25, 1.0, bound));
  }
  state.counters["ephemeris_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_SaturnScanThirtyYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
