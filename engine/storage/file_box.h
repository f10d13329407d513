#pragma once

// The box kept in a data file of the store folder (created by Store).

#include <memory>
#include <string>

#include "storage/box_base.h"
#include "storage/file_system.h"
#include "time/clock.h"

namespace tarvano::storage {

// Names of a box's files in the store folder.
struct BoxFiles {
  std::string data;        // <name>.hive
  std::string compaction;  // <name>.hivec
  std::string lock;        // <name>.lock

  static BoxFiles of(const std::string& folder, const std::string& name);
};

class FileBox final : public BoxBase {
 public:
  // Locks, restores or creates the data file, loads every frame and repairs
  // a torn or corrupt tail, keeping the damaged file beside the box first
  // (named after the clock's time). Throws on failure, with every handle it
  // opened closed again.
  static std::shared_ptr<FileBox> open(std::shared_ptr<FileSystem> fs, const std::string& folder,
                                       const std::string& name, BoxKind kind,
                                       std::shared_ptr<const TypeRegistry> registry,
                                       std::shared_ptr<const Clock> clock);

  FileBox(std::shared_ptr<FileSystem> fs, std::string folder, BoxFiles files, const std::string& name, BoxKind kind,
          std::shared_ptr<const TypeRegistry> registry, std::shared_ptr<const Clock> clock);
  ~FileBox() override;

 protected:
  std::uint64_t writePosition() const override { return writePosition_; }
  void append(const Bytes& frames) override;
  void flushFile() override;
  void truncateFile() override;
  std::vector<std::uint64_t> rewriteFile(const std::vector<const Entry*>& live) override;
  void releaseFiles(bool deleteData) override;

 private:
  void load();
  // Writes the bytes read at opening to a new file beside the box and
  // returns its name.
  std::string keepDamagedCopy(const Bytes& bytes);
  void syncFolder();

  std::shared_ptr<FileSystem> fs_;
  std::string folder_;
  BoxFiles files_;
  std::shared_ptr<const Clock> clock_;
  std::unique_ptr<File> lock_;
  std::unique_ptr<File> data_;
  std::uint64_t writePosition_ = 0;
};

}  // namespace tarvano::storage
