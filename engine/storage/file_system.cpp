/*
 * Carries out the store's file operations with POSIX calls on plain descriptors. The factory at
 * the end hands out one shared file system object, whose open calls wrap each descriptor in a file
 * object that owns it until it is closed. Failures become FileSystemError with the errno of the
 * failing call, so errno has to be read before another call can change it. Opening, reading,
 * writing, truncating, syncing and locking start again when a signal interrupts them.
 */
#include "storage/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "storage/storage_error.h"

namespace tarvano::storage {

namespace {

// Owns one descriptor; -1 in fd_ means it has been closed.
class PosixFile final : public File {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override {
    // A destructor cannot report a failed close, so a caller that must know calls close() first.
    if (fd_ >= 0) ::close(fd_);
  }

  std::uint64_t size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("stat");
    return static_cast<std::uint64_t>(st.st_size);
  }

  // One pread may return fewer bytes than asked, so the loop goes on until size is reached or a
  // read gives 0, the end of the file. Reading 8 bytes at offset 4 of a 10-byte file returns 6.
  std::size_t readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pread(fd_, data + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("read");
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  // pwrite may take only part of the data, so each round goes on at offset + done with what is
  // left.
  void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("write");
      }
      done += static_cast<std::size_t>(n);
    }
  }

  void truncate(std::uint64_t size) override {
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) fail("truncate");
    }
  }

  // Writes go straight to the operating system; nothing is buffered here.
  void flush() override {}

  // fdatasync covers the data and the file size needed to read it back, but not the folder entry
  // of a new file; that takes syncDirectory.
  void sync() override {
    while (::fdatasync(fd_) != 0) {
      if (errno != EINTR) fail("sync");
    }
  }

  // LOCK_NB turns a held lock into an immediate error instead of a wait. The lock belongs to this
  // open handle and ends when it is closed.
  void lockExclusive() override {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EINTR) fail("lock");
    }
  }

  void close() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before the call, so the destructor cannot close the same number again after the
    // system has given it to another file.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail("close");
  }

 private:
  // Reads errno itself, so it must directly follow the failed call.
  [[noreturn]] void fail(const char* operation) const { throw FileSystemError(operation, path_, errno); }

  int fd_;
  std::string path_;
};

class PosixFileSystem final : public FileSystem {
 public:
  // The mode 0600 counts only when the call creates the file; an existing one keeps its
  // permissions.
  static std::unique_ptr<File> openWith(const std::string& path, int flags) {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), flags, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileSystemError("open", path, errno);
    return std::make_unique<PosixFile>(fd, path);
  }

  bool exists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }

  bool isDirectory(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  void createDirectories(const std::string& path) override {
    if (path.empty()) throw FileSystemError("create directory", path, ENOENT);
    if (isDirectory(path)) return;
    // Parents first, each created 0700 (std::filesystem would use 0777
    // less the umask).
    const std::filesystem::path target = std::filesystem::path(path).lexically_normal();
    std::filesystem::path current;
    for (const auto& part : target) {
      current /= part;
      const std::string level = current.string();
      // A trailing "/" gives an empty last part, which names no folder of its own.
      if (part.empty() || isDirectory(level)) continue;
      // EEXIST is accepted because another process may create the folder after the check above; if
      // a plain file is in the way, a later mkdir or the final check throws.
      if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) throw FileSystemError("create directory", level, errno);
    }
    if (!isDirectory(path)) throw FileSystemError("create directory", path, ENOTDIR);
  }

  std::unique_ptr<File> open(const std::string& path, bool truncate) override {
    return openWith(path, O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0));
  }

  std::unique_ptr<File> openLock(const std::string& path) override {
    return openWith(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW);
  }

  bool isLockHeld(const std::string& path) override {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    // A lock file that cannot be opened, for whatever reason, counts as not held.
    if (fd < 0) return false;
    // A shared lock is refused only while someone holds the exclusive one,
    // and is given up at once, so a holder-to-be merely waits its turn.
    int result = 0;
    do {
      result = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    const bool held = result != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
  }

  void syncDirectory(const std::string& path) override {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileSystemError("sync", path, errno);
    int result = 0;
    while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; that is no failure of ours.
    if (result != 0 && error != EINVAL && error != EROFS) throw FileSystemError("sync", path, error);
  }

  void makePrivate(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw FileSystemError("stat", path, errno);
    if ((st.st_mode & 077) == 0) return;
    // Masking with 0700 keeps the owner's bits alone: 0644 becomes 0600 and 0755 becomes 0700.
    if (::chmod(path.c_str(), st.st_mode & 0700) != 0) throw FileSystemError("chmod", path, errno);
  }

  void rename(const std::string& from, const std::string& to) override {
    if (std::rename(from.c_str(), to.c_str()) != 0) throw FileSystemError("rename", from, errno);
  }

  bool remove(const std::string& path) override {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    throw FileSystemError("delete", path, errno);
  }

  std::vector<Entry> list(const std::string& folder) override {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) throw FileSystemError("list directory", folder, errno);
    std::vector<Entry> entries;
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // zeroed before the first call and again after stat, which may have set it.
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st {};
      // stat follows links, so a link to a regular file counts as a file; an entry that vanished
      // meanwhile is listed with isFile false.
      const bool isFile = ::stat(joinPath(folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
      entries.push_back({name, isFile});
      errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) throw FileSystemError("list directory", folder, error);
    return entries;
  }
};

}  // namespace

std::shared_ptr<FileSystem> localFileSystem() {
  static const std::shared_ptr<FileSystem> fs = std::make_shared<PosixFileSystem>();
  return fs;
}

// "/a//" and "b" give "/a/b", "/" and "b" give "/b", and an empty folder gives "b" alone.
std::string joinPath(const std::string& folder, const std::string& name) {
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.empty()) return name;
  if (base == "/") return "/" + name;
  return base + "/" + name;
}

}  // namespace tarvano::storage
