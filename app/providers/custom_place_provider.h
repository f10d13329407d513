#pragma once

// The user's custom places, kept in the box "custom_places" under automatic
// keys (so in the order of adding) and published as a list.

#include <memory>
#include <vector>

#include "app_export.h"
#include "models/custom_place.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::kundali {

inline constexpr const char* kCustomPlacesBoxName = "custom_places";

// The open "custom_places" box. Start-up overrides it with the box it opened;
// until then an in-memory box typed for CustomPlace, so places work but are
// not kept across runs.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> customPlacesBoxProvider;

using CustomPlaces = std::vector<models::CustomPlacePtr>;

class APP_EXPORT CustomPlacesNotifier : public providers::Notifier<CustomPlaces> {
 public:
  CustomPlaces build() override { return {}; }

  // Publishes every place of the box, in key order; a box that cannot be
  // read is logged and leaves the list as it is.
  void loadCustomPlacesFromHive();
  // Stores the place under the next automatic key, then publishes the list
  // with it appended. A failed write throws to the caller and publishes
  // nothing.
  void addCustomPlace(const models::CustomPlacePtr& place);
};

extern APP_EXPORT const providers::NotifierProvider<CustomPlacesNotifier> customPlacesProvider;

}  // namespace tarvano::kundali
