#include "storage/replace_file.h"

#include <cstdint>
#include <memory>

#include "text/ids.h"

namespace tarvano::storage {

void replaceFile(FileSystem& fs, const std::string& path, std::string_view bytes) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  // A short hidden name of its own, whatever the length of the target's.
  const std::string temporary = joinPath(folder, "." + text::uuidV4().substr(0, 8) + ".part");
  try {
    std::unique_ptr<File> file = fs.open(temporary, true);
    file->writeAt(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    file->sync();
    file->close();
    fs.rename(temporary, path);
  } catch (...) {
    try {
      fs.remove(temporary);
    } catch (...) {
    }
    throw;
  }
  // The rename is done; a folder that cannot be synced does not undo it.
  try {
    fs.syncDirectory(folder);
  } catch (...) {
  }
}

}  // namespace tarvano::storage
