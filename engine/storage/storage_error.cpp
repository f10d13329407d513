/*
 * Composes the file error's text at construction, with strerror wording the number, and keeps path
 * and number apart for callers.
 */
#include "storage/storage_error.h"

#include <cstring>

namespace tarvano::storage {

FileSystemError::FileSystemError(const std::string& operation, const std::string& path, int osError)
    : StorageError(operation + " failed, path = '" + path + "' (OS Error: " + std::strerror(osError) +
                   ", errno = " + std::to_string(osError) + ")"),
      path_(path),
      osError_(osError) {}

}  // namespace tarvano::storage
