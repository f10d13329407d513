/*
 * Loads the lunar-month choice from its box on construction and writes it back on each change, box
 * first and memory second.
 */
#include "features/panchang/panchang_preferences.h"

#include <string>

#include "storage/box.h"

namespace tarvano::panchang {

// `box` is already moved from when the state is read, so _read uses box_, which must stay declared
// before state_ and must not be null.
PanchangPreferencesNotifier::PanchangPreferencesNotifier(std::shared_ptr<storage::Box> box,
                                                         RefreshNotifications refresh)
    : box_(std::move(box)), refresh_(std::move(refresh)), state_(_read(*box_)) {}

PanchangPreferences PanchangPreferencesNotifier::_read(const storage::Box& box) {
  const storage::Value stored = box.get(conventionKey, storage::Value("amanta"));
  const std::string& text = stored.as<std::string>();
  return PanchangPreferences{text == "purnimanta" ? LunarConvention::purnimanta : LunarConvention::amanta};
}

void PanchangPreferencesNotifier::setConvention(LunarConvention convention) {
  box_->put(conventionKey, storage::Value(std::string(name(convention))));
  state_ = state_.copyWith(convention);
  if (listener_) listener_(state_);
  if (refresh_) refresh_();
}

}  // namespace tarvano::panchang
