#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "features/panchang/lunar_calendar.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::panchang {

// The user's lunar-month convention, for the whole application.
struct PanchangPreferences {
  LunarConvention convention = LunarConvention::amanta;

  PanchangPreferences copyWith(LunarConvention next) const { return PanchangPreferences{next}; }
  bool operator==(const PanchangPreferences&) const = default;
};

// The state holder of PanchangPreferences over the box "panchang_prefs"
// (key "convention", "amanta" or "purnimanta"; an absent key is amanta).
// An App-side notifier wraps it and publishes each new state.
class PanchangPreferencesNotifier {
 public:
  using Listener = std::function<void(const PanchangPreferences&)>;
  // Rebuilds the scheduled notifications, whose texts name lunar months.
  using RefreshNotifications = std::function<void()>;

  static constexpr const char* boxName = "panchang_prefs";
  static constexpr const char* conventionKey = "convention";

  // Reads the first state from the box at once; throws (StorageError) when
  // the stored value is not text.
  PanchangPreferencesNotifier(std::shared_ptr<storage::Box> box, RefreshNotifications refresh = {});

  const PanchangPreferences& state() const { return state_; }
  // Told of every state published by setConvention.
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // Stores the convention's name, then publishes the new state, then asks
  // for the notification refresh. A failed write throws and leaves the
  // state as it was; the refresh is then not asked for. Choosing the
  // current convention again still writes, publishes and refreshes.
  void setConvention(LunarConvention convention);

  // "purnimanta" (exactly) is purnimanta; anything else, or nothing, amanta.
  static PanchangPreferences _read(const storage::Box& box);

 private:
  std::shared_ptr<storage::Box> box_;
  RefreshNotifications refresh_;
  Listener listener_;
  PanchangPreferences state_;
};

}  // namespace tarvano::panchang
