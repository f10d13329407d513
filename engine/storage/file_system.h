#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The file operations the box store needs, behind an interface so that tests
// can inject a full disk, a failed write or an unreadable folder. Every
// failure throws FileSystemError (storage/storage_error.h).
namespace tarvano::storage {

// An open file, read and written at explicit offsets.
class File {
 public:
  virtual ~File() = default;

  virtual std::uint64_t size() = 0;
  // Reads up to size bytes at offset; fewer only at the end of the file.
  virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) = 0;
  // Writes all the bytes at offset or throws; a failure may leave part of
  // them written.
  virtual void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) = 0;
  virtual void truncate(std::uint64_t size) = 0;
  // Hands buffered writes to the operating system.
  virtual void flush() = 0;
  // Waits until the data is on the storage device (before a file is renamed
  // over another, so a crash cannot leave an empty file behind).
  virtual void sync() = 0;
  // Takes an exclusive lock without waiting; throws when another holder has
  // it (another process, or another open handle of the same file).
  virtual void lockExclusive() = 0;
  // Releases a lock and the handle; further calls are not allowed.
  virtual void close() = 0;
};

class FileSystem {
 public:
  struct Entry {
    std::string name;  // file name without folder
    bool isFile = false;
  };

  virtual ~FileSystem() = default;

  virtual bool exists(const std::string& path) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  // Creates the folder and its parents, each missing one accessible by its
  // owner only; nothing when it exists.
  virtual void createDirectories(const std::string& path) = 0;
  // Opens for reading and writing, creating the file when missing (readable
  // by its owner only); truncate empties it.
  virtual std::unique_ptr<File> open(const std::string& path, bool truncate) = 0;
  // Opens or creates a lock file without truncating it and without
  // following a symbolic link at the path (a link there fails the call), so
  // a planted link cannot make the store empty or lock another file.
  virtual std::unique_ptr<File> openLock(const std::string& path) { return open(path, false); }
  // Whether another holder has the lock of the lock file at the path now;
  // a missing file is not held. Creates nothing and takes nothing.
  virtual bool isLockHeld(const std::string& path) {
    (void)path;
    return false;
  }
  // Waits until the folder's entries (a rename, a new file) are on the
  // storage device.
  virtual void syncDirectory(const std::string& path) { (void)path; }
  // Takes the access of the group and of others away from a file or folder
  // that an older version created more open.
  virtual void makePrivate(const std::string& path) { (void)path; }
  // Replaces `to` when it exists.
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // Returns false when there was nothing to remove.
  virtual bool remove(const std::string& path) = 0;
  // The top-level entries of a folder.
  virtual std::vector<Entry> list(const std::string& folder) = 0;
};

// The real file system (POSIX calls; locks are flock locks, so a second
// handle conflicts even inside one process). Folders it creates are 0700,
// files 0600: they hold birth data.
std::shared_ptr<FileSystem> localFileSystem();

// folder + "/" + name, ignoring a trailing "/" of the folder.
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace tarvano::storage
