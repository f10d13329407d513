#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/box_key.h"
#include "storage/value.h"

namespace tarvano::storage {

class TypeRegistry;

// What a box holds: values of any kind, texts only, or records of one
// registered kind only.
class BoxKind {
 public:
  enum class Holds : std::uint8_t { any, text, record };

  static constexpr BoxKind any() { return BoxKind(Holds::any, -1); }
  static constexpr BoxKind text() { return BoxKind(Holds::text, -1); }
  static constexpr BoxKind record(int typeId) { return BoxKind(Holds::record, typeId); }

  constexpr Holds holds() const { return holds_; }
  constexpr int typeId() const { return typeId_; }  // record kinds only, else -1
  bool accepts(const Value& value, const TypeRegistry& registry) const;
  // "any values", "texts", "records of typeId 4 (KundaliModel)".
  std::string describe(const TypeRegistry& registry) const;

  constexpr bool operator==(const BoxKind&) const = default;

 private:
  constexpr BoxKind(Holds holds, int typeId) : holds_(holds), typeId_(typeId) {}
  Holds holds_;
  int typeId_;
};

// One change of a box: the key with its new value, or with deleted set.
struct BoxEvent {
  BoxKey key;
  Value value;
  bool deleted = false;
};
using BoxListener = std::function<void(const BoxEvent&)>;

namespace detail {
class WatchHub;
}

// Keeps a listener attached to its box until cancelled or destroyed.
class BoxSubscription {
 public:
  BoxSubscription() = default;
  BoxSubscription(std::weak_ptr<detail::WatchHub> hub, std::uint64_t id) : hub_(std::move(hub)), id_(id) {}
  BoxSubscription(BoxSubscription&& other) noexcept;
  BoxSubscription& operator=(BoxSubscription&& other) noexcept;
  BoxSubscription(const BoxSubscription&) = delete;
  BoxSubscription& operator=(const BoxSubscription&) = delete;
  ~BoxSubscription();

  void cancel();

 private:
  std::weak_ptr<detail::WatchHub> hub_;
  std::uint64_t id_ = 0;
};

using BoxEntries = std::vector<std::pair<BoxKey, Value>>;

// A named, persistent map from keys to values. The whole box is in memory:
// reads never touch the disk; each write call appends its frames in one
// write and has updated memory (and told the watchers) before it starts.
// A write that fails throws and leaves the box as it was before the call.
// Every call on a closed box throws "Box has already been closed." (close
// itself does nothing then). Boxes are used from one thread.
class Box {
 public:
  virtual ~Box() = default;

  // The box name, lower-cased (box names are case-insensitive).
  virtual const std::string& name() const = 0;
  virtual const BoxKind& kind() const = 0;
  virtual bool isOpen() const = 0;

  virtual Value get(const BoxKey& key, const Value& defaultValue = Value()) const = 0;
  virtual bool containsKey(const BoxKey& key) const = 0;
  // Integer keys ascending, then text keys by UTF-16 code units.
  virtual std::vector<BoxKey> keys() const = 0;
  virtual std::vector<Value> values() const = 0;
  virtual std::size_t length() const = 0;
  bool isEmpty() const { return length() == 0; }
  bool isNotEmpty() const { return length() != 0; }
  virtual BoxEntries toMap() const = 0;

  // A text key longer than 255 bytes of UTF-8, a value the box's kind does
  // not accept, or a value that cannot be written fails before anything
  // changes.
  virtual void put(const BoxKey& key, const Value& value) = 0;
  // One frame per entry, in order, in one append.
  virtual void putAll(const BoxEntries& entries) = 0;
  // Puts under the next automatic key (one above the largest integer key
  // seen since the box was opened or cleared) and returns it.
  virtual std::uint32_t add(const Value& value) = 0;
  // Deleting a key that does not exist writes nothing.
  virtual void deleteKey(const BoxKey& key) = 0;
  virtual void deleteAll(const std::vector<BoxKey>& keys) = 0;
  // Empties the box and its file; returns the number of entries removed.
  virtual std::size_t clear() = 0;
  // Rewrites the file without dead frames.
  virtual void compact() = 0;
  virtual void flush() = 0;
  virtual void close() = 0;
  // Closes the box and deletes its data file.
  virtual void deleteFromDisk() = 0;

  // Every change from now on, one event per frame written or removed.
  [[nodiscard]] virtual BoxSubscription watch(BoxListener listener) = 0;
};

// Deletes, in one write, the text keys "head|tail" (split at the last "|")
// for which drop(head, tail) holds; keys that are not texts or hold no "|"
// stay. The number of keys deleted; throws what the box throws.
std::size_t deleteBarKeysWhere(Box& box, const std::function<bool(std::string_view head, std::string_view tail)>& drop);

}  // namespace tarvano::storage
