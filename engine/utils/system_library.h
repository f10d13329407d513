#pragma once

#include <mutex>
#include <string>

namespace tarvano::utils {

// A system library that is loaded the first time one of its functions is
// asked for, and stays loaded: a library the start-up does not need then
// costs it nothing. Any thread.
class SystemLibrary {
 public:
  // `fileName` as the dynamic loader takes it, e.g. "libcrypto.so.3".
  explicit SystemLibrary(std::string fileName) : fileName_(std::move(fileName)) {}
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  // The function, loading the library first; throws std::runtime_error
  // naming the library and the loader's reason when either is missing.
  template <class Function>
  Function function(const char* name) {
    return reinterpret_cast<Function>(address(name));
  }

 private:
  void* address(const char* name);

  const std::string fileName_;
  std::mutex loadMutex_;
  void* handle_ = nullptr;  // guarded by loadMutex_
};

}  // namespace tarvano::utils
