/*
 * Keeps the adapters in two views: an array indexed by type id, which shares ownership, and a list
 * in registration order, which settles who writes a record when several adapters accept it.
 */
#include "storage/type_registry.h"

#include <string>

#include "storage/storage_error.h"

namespace tarvano::storage {

void TypeRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
  if (!adapter) throw StorageError("Cannot register a missing TypeAdapter.");
  const int id = adapter->typeId();
  if (id < 0 || id > kMaxTypeId) throw StorageError("TypeId " + std::to_string(id) + " not allowed.");
  if (byId_[id]) throw StorageError("There is already a TypeAdapter for typeId " + std::to_string(id) + ".");
  // The raw pointer has to be taken before the move empties `adapter`; the array entry then keeps
  // it alive.
  inOrder_.push_back(adapter.get());
  byId_[id] = std::move(adapter);
}

bool TypeRegistry::isRegistered(int typeId) const { return adapterForTypeId(typeId) != nullptr; }

const TypeAdapter* TypeRegistry::adapterForTypeId(int typeId) const {
  if (typeId < 0 || typeId > kMaxTypeId) return nullptr;
  return byId_[typeId].get();
}

const TypeAdapter* TypeRegistry::adapterFor(const Record& record) const {
  const std::type_info& type = typeid(record);
  // Exact classes are tried across the whole list first, so a base-class adapter registered
  // earlier cannot claim a subclass that has its own.
  for (const TypeAdapter* adapter : inOrder_) {
    if (adapter->recordType() == type) return adapter;
  }
  for (const TypeAdapter* adapter : inOrder_) {
    if (adapter->accepts(record)) return adapter;
  }
  return nullptr;
}

}  // namespace tarvano::storage
