#include "features/muhurta/muhurta_repository.h"

namespace tarvano::muhurta {

// --- cursor ---

MuhurtaScanCursor::MuhurtaScanCursor(MuhurtaDaySequence sequence, const Clock& clock)
    : sequence_(std::move(sequence)), clock_(&clock) {}

void MuhurtaScanCursor::loadMore(YieldToEventLoop yield, Done done) {
  if (loading_ || exhausted_) {
    if (done) done(nullptr);
    return;
  }
  loading_ = true;
  target_ = days_.size() + pageSize;
  runChunk(std::move(yield), std::move(done));
}

void MuhurtaScanCursor::runChunk(YieldToEventLoop yield, Done done) {
  const DateTime started = clock_->now();
  const auto turnIsDue = [&] { return clock_->now().difference(started) >= timeBudget; };
  const auto yieldTurn = [&] {
    YieldToEventLoop again = yield;
    yield([this, again = std::move(again), done = std::move(done)]() mutable {
      runChunk(std::move(again), std::move(done));
    });
  };
  try {
    // The lunar calendar of the range first, a day of its search at a time:
    // a year's new moons are tens of milliseconds.
    bool stepped = false;
    while (!sequence_.prepareStep()) {
      stepped = true;
      if (turnIsDue()) return yieldTurn();
    }
    // The days start on a turn of their own, with the whole budget.
    if (stepped) return yieldTurn();
    while (days_.size() < target_) {
      std::optional<MuhurtaDay> day = sequence_.next();
      if (!day) {
        exhausted_ = true;
        break;
      }
      days_.push_back(std::move(*day));
      // The dates scanned to reach a day are never interrupted; the turn
      // comes after the day, and only when more days are wanted.
      if (days_.size() < target_ && turnIsDue()) return yieldTurn();
    }
  } catch (...) {
    loading_ = false;
    if (done) done(std::current_exception());
    return;
  }
  loading_ = false;
  if (done) done(nullptr);
}

// --- state and key ---

MuhurtaScanState MuhurtaScanState::copyWith(bool loadingNow, std::exception_ptr errorNow) const {
  MuhurtaScanState next;
  next.days = days;
  next.hasMore = hasMore;
  next.loading = loadingNow;
  next.error = std::move(errorNow);
  return next;
}

std::size_t MuhurtaScanKey::hashCode() const {
  std::size_t h = static_cast<std::size_t>(event) * 31 + static_cast<std::size_t>(convention);
  h = h * 1000003u ^ (month ? month->hashCode() + 1 : 0);
  return h;
}

// --- repository ---

MuhurtaRepository::MuhurtaRepository(MuhurtaScanner scanner, const Clock& clock)
    : scanner_(std::move(scanner)), clock_(&clock) {}

std::pair<DateTime, DateTime> MuhurtaRepository::_range(const DateTime& today, const std::optional<DateTime>& month) {
  const LocalFields t = today.fields();
  const DateTime day(t.year, t.month, t.day);
  if (!month) return {day, DateTime(t.year, t.month, t.day + 365)};
  const LocalFields m = month->fields();
  const DateTime first(m.year, m.month, 1);
  const DateTime last(m.year, m.month + 1, 0);
  return {first.isBefore(day) ? day : first, last};
}

std::string MuhurtaRepository::_keyText(MuhurtaEventType event, const DateTime& from, const DateTime& to,
                                        LunarConvention convention) {
  std::string key(name(event));
  key += '|';
  key += from.toIso8601String();
  key += '|';
  key += to.toIso8601String();
  key += '|';
  key += panchang::name(convention);
  return key;
}

MuhurtaScanCursor& MuhurtaRepository::openScan(MuhurtaEventType event, LunarConvention convention,
                                               const std::optional<DateTime>& month) {
  const auto [from, to] = _range(clock_->now().toLocal(), month);
  const std::string key = _keyText(event, from, to, convention);
  auto it = cursors_.find(key);
  if (it == cursors_.end()) {
    auto cursor = std::make_unique<MuhurtaScanCursor>(scanner_.scanRangeFast(convention, event, from, to), *clock_);
    it = cursors_.emplace(key, std::move(cursor)).first;
  }
  return *it->second;
}

}  // namespace tarvano::muhurta
