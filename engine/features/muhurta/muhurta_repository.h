#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/muhurta/event_loop_yield.h"
#include "features/muhurta/muhurta_scanner.h"
#include "time/clock.h"
#include "time/date_time.h"

namespace tarvano::muhurta {

// The paging state of one scan: the days pulled so far from the scanner's
// sequence. Owned by the repository; it never moves once created, so a pull
// that waits for the event loop can come back to it.
class MuhurtaScanCursor {
 public:
  static constexpr std::size_t pageSize = 10;
  // A pull gives the event loop a turn after a day once this much work has
  // passed since the last turn.
  static constexpr Duration timeBudget = Duration::milliseconds(8);

  // Called once when a pull has ended: null on success, else the error of
  // the sequence (the days pulled before it stay).
  using Done = std::function<void(std::exception_ptr error)>;

  // clock: the stopwatch's time source.
  MuhurtaScanCursor(MuhurtaDaySequence sequence, const Clock& clock);
  MuhurtaScanCursor(const MuhurtaScanCursor&) = delete;
  MuhurtaScanCursor& operator=(const MuhurtaScanCursor&) = delete;

  // Pulls up to pageSize more days. Ends at once (done(nullptr) before
  // returning) when a pull is already running or the scan is exhausted.
  // Between chunks the rest of the pull goes through `yield`; a turn comes
  // between steps of the lunar calendar's preparation or after a day was
  // appended, never inside a day's dates.
  void loadMore(YieldToEventLoop yield, Done done);

  const std::vector<MuhurtaDay>& days() const { return days_; }
  bool exhausted() const { return exhausted_; }
  bool loading() const { return loading_; }

 private:
  void runChunk(YieldToEventLoop yield, Done done);

  MuhurtaDaySequence sequence_;
  const Clock* clock_;
  std::vector<MuhurtaDay> days_;
  std::size_t target_ = 0;
  bool exhausted_ = false;
  bool loading_ = false;
};

// What a list shows of a scan; immutable.
struct MuhurtaScanState {
  std::vector<MuhurtaDay> days;
  bool loading = false;
  bool hasMore = true;
  std::exception_ptr error;  // of the last failed pull

  // Same days and hasMore, the given loading flag and error (none by default).
  MuhurtaScanState copyWith(bool loading, std::exception_ptr error = nullptr) const;
};

// The identity of a scan as the list asks for it.
struct MuhurtaScanKey {
  MuhurtaEventType event = MuhurtaEventType::grahaPravesh;
  std::optional<DateTime> month;  // local 00:00 of the month's first day; none: the year ahead
  LunarConvention convention = LunarConvention::amanta;

  bool operator==(const MuhurtaScanKey&) const = default;
  std::size_t hashCode() const;
};

// One per app run: opens one cursor per scan and keeps every cursor until
// the app quits (nothing bounds the cache; the key holds today's date, so a
// new day opens new scans).
class MuhurtaRepository {
 public:
  // clock: "today" of openScan and the cursors' stopwatch.
  MuhurtaRepository(MuhurtaScanner scanner, const Clock& clock);
  // The cursors' sequences point at the scanner held here.
  MuhurtaRepository(const MuhurtaRepository&) = delete;
  MuhurtaRepository& operator=(const MuhurtaRepository&) = delete;

  // The cursor of the event's scan from today (or the month's first day,
  // when later) to 365 days after today (or the month's last day); the
  // same cursor for the same key text.
  MuhurtaScanCursor& openScan(MuhurtaEventType event, LunarConvention convention,
                              const std::optional<DateTime>& month);

  const MuhurtaScanner& scanner() const { return scanner_; }

  // --- inner steps ---

  // The scanned range: local dates at 00:00.
  static std::pair<DateTime, DateTime> _range(const DateTime& today, const std::optional<DateTime>& month);
  // "marriage|2026-12-14T00:00:00.000|2027-12-14T00:00:00.000|purnimanta".
  static std::string _keyText(MuhurtaEventType event, const DateTime& from, const DateTime& to,
                              LunarConvention convention);

 private:
  MuhurtaScanner scanner_;
  const Clock* clock_;
  std::map<std::string, std::unique_ptr<MuhurtaScanCursor>> cursors_;
};

}  // namespace tarvano::muhurta

template <>
struct std::hash<tarvano::muhurta::MuhurtaScanKey> {
  std::size_t operator()(const tarvano::muhurta::MuhurtaScanKey& k) const noexcept { return k.hashCode(); }
};
