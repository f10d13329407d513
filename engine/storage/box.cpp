/*
 * Decides which values a box may hold, manages the lifetime of a listener's attachment, and
 * deletes groups of composite text keys. A subscription refers to its hub weakly, so it neither
 * keeps the hub alive nor needs it to exist when cancelled.
 */
#include "storage/box.h"

#include "storage/box_base.h"
#include "storage/type_registry.h"

namespace tarvano::storage {

bool BoxKind::accepts(const Value& value, const TypeRegistry& registry) const {
  switch (holds_) {
    case Holds::any:
      return true;
    case Holds::text:
      return value.is<std::string>();
    case Holds::record: {
      const TypeAdapter* adapter = registry.adapterForTypeId(typeId_);
      // Without a registered adapter for the type id, no value is accepted.
      return adapter && value.is<RecordPtr>() && adapter->accepts(*value.as<RecordPtr>());
    }
  }
  return false;
}

std::string BoxKind::describe(const TypeRegistry& registry) const {
  switch (holds_) {
    case Holds::any:
      return "any values";
    case Holds::text:
      return "texts";
    case Holds::record: {
      std::string text = "records of typeId " + std::to_string(typeId_);
      if (const TypeAdapter* adapter = registry.adapterForTypeId(typeId_)) {
        text += " (" + typeNameOf(adapter->recordType()) + ")";
      }
      return text;
    }
  }
  return "values";
}

BoxSubscription::BoxSubscription(BoxSubscription&& other) noexcept
    : hub_(std::move(other.hub_)), id_(std::exchange(other.id_, 0)) {}

BoxSubscription& BoxSubscription::operator=(BoxSubscription&& other) noexcept {
  if (this != &other) {
    // Detaches the listener held so far; overwriting the id first would leave it attached with
    // nothing to cancel it.
    cancel();
    hub_ = std::move(other.hub_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

BoxSubscription::~BoxSubscription() { cancel(); }

void BoxSubscription::cancel() {
  if (auto hub = hub_.lock()) hub->remove(id_);
  // Clearing both members makes a second cancel, such as the one from the destructor, do nothing.
  hub_.reset();
  id_ = 0;
}

std::size_t deleteBarKeysWhere(Box& box, const std::function<bool(std::string_view, std::string_view)>& drop) {
  std::vector<BoxKey> gone;
  for (const BoxKey& key : box.keys()) {
    if (!key.isText()) continue;
    const std::string_view text = key.text();
    // The last bar splits the key: "a|b|c" gives the head "a|b" and the tail "c".
    const std::size_t bar = text.rfind('|');
    if (bar == std::string_view::npos) continue;
    // Keys are only gathered here, so drop has judged them all before the single deletion; if it
    // throws, the box is unchanged.
    if (drop(text.substr(0, bar), text.substr(bar + 1))) gone.push_back(key);
  }
  if (!gone.empty()) box.deleteAll(gone);
  return gone.size();
}

}  // namespace tarvano::storage
