#pragma once

#include <stdexcept>
#include <string>

namespace tarvano::storage {

// Every failure of the box store. The message is the text callers and logs
// see ("Box has already been closed.", "Not enough bytes available.", ...).
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value of a type byte no adapter is registered for. The frame around it
// is intact, so the box keeps it on disk and skips it when reading.
class UnknownTypeError : public StorageError {
 public:
  UnknownTypeError(const std::string& message, int typeByte) : StorageError(message), typeByte_(typeByte) {}
  int typeByte() const { return typeByte_; }

 private:
  int typeByte_;
};

// A failed call into the operating system's file layer, with its error
// number; the message reads like
//   lock failed, path = '/data/kundalibox.lock' (OS Error: Resource temporarily unavailable, errno = 11)
class FileSystemError : public StorageError {
 public:
  FileSystemError(const std::string& operation, const std::string& path, int osError);

  const std::string& path() const { return path_; }
  int osError() const { return osError_; }

 private:
  std::string path_;
  int osError_;
};

}  // namespace tarvano::storage
