#include "utils/system_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tarvano::utils {

void* SystemLibrary::address(const char* name) {
  std::call_once(loadOnce_, [this] {
    handle_ = dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* reason = dlerror();
      loadError_ = reason ? reason : "unknown reason";
    }
  });
  if (!handle_) throw std::runtime_error("Cannot load " + fileName_ + ": " + loadError_);
  // dlerror() is per thread: cleared first, so a null answer's reason is
  // this lookup's.
  dlerror();
  void* found = dlsym(handle_, name);
  if (!found) {
    const char* reason = dlerror();
    throw std::runtime_error(std::string("No ") + name + " in " + fileName_ + ": " + (reason ? reason : "not found"));
  }
  return found;
}

}  // namespace tarvano::utils
