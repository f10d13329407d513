// The diary's list work on the sizes its screens and sync meet: a merge of
// a full pull, a search per keystroke, and the grouping a calendar redraw
// does.

#include <benchmark/benchmark.h>

#include "features/calendar_crm/booking_search.h"
#include "features/calendar_crm/pooja_records.h"
#include "features/calendar_crm/sync_record.h"

namespace {

using namespace tarvano;
using namespace tarvano::calendar_crm;

std::vector<PoojaBooking> bookings(int n, int offset, std::int64_t stamp) {
  std::vector<PoojaBooking> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    PoojaBooking b;
    b.id = std::to_string(offset + i);
    b.title = i % 3 ? "Satyanarayan Katha" : "Griha Pravesh";
    b.clientName = "Client " + std::to_string(i);
    b.phone = "+91 98" + std::to_string(100000 + i);
    b.location = "Kothrud, Pune";
    b.notes = "bring flowers and a coconut";
    b.date = DateTime(2025, 1 + i % 12, 1 + i % 28);
    b.time = {i % 24, i % 60};
    b.createdAt = i;
    b.updatedAt = DateTime::fromMicrosecondsSinceEpoch(stamp + i);
    out.push_back(std::move(b));
  }
  return out;
}

void BM_MergeTenThousandRemoteIntoTenThousandLocal(benchmark::State& state) {
  const auto local = bookings(10000, 0, 1'000'000);
  const auto remote = bookings(10000, 5000, 2'000'000);  // half new, half newer
  const DateTime now(2025, 6, 1);
  for (auto _ : state) benchmark::DoNotOptimize(prune(mergeLww(local, remote), now));
}
BENCHMARK(BM_MergeTenThousandRemoteIntoTenThousandLocal)->Unit(benchmark::kMillisecond);

void BM_SearchTenThousandBookings(benchmark::State& state) {
  const auto list = bookings(10000, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(searchBookings(list, "client 12 9810"));
}
BENCHMARK(BM_SearchTenThousandBookings)->Unit(benchmark::kMillisecond);

void BM_GroupAThousandBookingsForAMonth(benchmark::State& state) {
  const auto list = bookings(1000, 0, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bookingsByDay(list));
    benchmark::DoNotOptimize(monthRange(DateTime(2025, 3, 1)));
  }
}
BENCHMARK(BM_GroupAThousandBookingsForAMonth)->Unit(benchmark::kMillisecond);

}  // namespace
