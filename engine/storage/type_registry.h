#pragma once

#include <array>
#include <memory>
#include <vector>

#include "storage/type_adapter.h"

namespace tarvano::storage {

// The record kinds a store can read and write, by type id. Date-times and
// large integers are built in (type bytes 16, 17 and 18); every other record
// kind needs its adapter registered before a box holding it is opened.
class TypeRegistry {
 public:
  static constexpr int kMaxTypeId = 223;
  // Stored type byte of a record kind: kRecordTypeOffset + type id.
  static constexpr int kRecordTypeOffset = 32;

  // Throws StorageError "TypeId N not allowed." for an id outside 0 .. 223
  // and "There is already a TypeAdapter for typeId N." for a taken id.
  void registerAdapter(std::shared_ptr<const TypeAdapter> adapter);

  bool isRegistered(int typeId) const;
  // The adapter of the type id, or null.
  const TypeAdapter* adapterForTypeId(int typeId) const;
  // The adapter that writes the record: the one registered for its exact
  // class, else the first registered (in registration order) that accepts
  // it; null when none does.
  const TypeAdapter* adapterFor(const Record& record) const;

 private:
  std::array<std::shared_ptr<const TypeAdapter>, kMaxTypeId + 1> byId_{};
  std::vector<const TypeAdapter*> inOrder_;
};

}  // namespace tarvano::storage
