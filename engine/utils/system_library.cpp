#include "utils/system_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tarvano::utils {

void* SystemLibrary::address(const char* name) {
  void* handle = nullptr;
  {
    // A failed load is not kept: the next call tries again (the library may
    // have been installed since).
    const std::lock_guard<std::mutex> lock(loadMutex_);
    if (!handle_) {
      handle_ = dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle_) {
        const char* reason = dlerror();
        throw std::runtime_error("Cannot load " + fileName_ + ": " + (reason ? reason : "unknown reason"));
      }
    }
    handle = handle_;
  }
  // dlerror() is per thread: cleared first, so a null answer's reason is
  // this lookup's.
  dlerror();
  void* found = dlsym(handle, name);
  if (!found) {
    const char* reason = dlerror();
    throw std::runtime_error(std::string("No ") + name + " in " + fileName_ + ": " + (reason ? reason : "not found"));
  }
  return found;
}

}  // namespace tarvano::utils
