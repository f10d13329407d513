#pragma once

#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace tarvano::storage {

// Writes `bytes` as the file at `path`, replacing one there only once the
// new content is whole on the disk: a temporary file beside it is written,
// synced and renamed over the target, then the folder is synced. On any
// failure the temporary file is removed, an older file at `path` stays as it
// was, and the FileSystemError (with its errno) is rethrown.
void replaceFile(FileSystem& fs, const std::string& path, std::string_view bytes);

}  // namespace tarvano::storage
