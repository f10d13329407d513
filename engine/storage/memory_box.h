#pragma once

#include <memory>
#include <string>

#include "storage/box.h"

namespace tarvano::storage {

class TypeRegistry;

// A box that lives in memory only, with the file box's semantics (ordered
// keys, automatic keys, watch events, typed boxes, stored objects, the same
// errors, values checked by the same encoder), for tests of code that takes
// a Box. Records need their adapter in the registry, as in a real store;
// without a registry an empty one is used.
std::shared_ptr<Box> makeMemoryBox(const std::string& name, BoxKind kind = BoxKind::any(),
                                   std::shared_ptr<const TypeRegistry> registry = nullptr);

}  // namespace tarvano::storage
