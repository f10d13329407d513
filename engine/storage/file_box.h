#pragma once

// The box kept in a data file of the store folder (created by Store).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "storage/box_base.h"
#include "storage/box_repair.h"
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
  // Locks, restores or creates the data file, loads every sound frame and
  // repairs what is damaged: a torn tail is cut off; damaged stretches and
  // undecodable frames further in are copied beside the box first (named
  // after the clock's time), then the file is rewritten with the sound
  // frames. Throws on failure (a copy that cannot be written changes
  // nothing), with every handle it opened closed again.
  static std::shared_ptr<FileBox> open(std::shared_ptr<FileSystem> fs, const std::string& folder,
                                       const std::string& name, BoxKind kind,
                                       std::shared_ptr<const TypeRegistry> registry,
                                       std::shared_ptr<const Clock> clock);

  FileBox(std::shared_ptr<FileSystem> fs, std::string folder, BoxFiles files, const std::string& name, BoxKind kind,
          std::shared_ptr<const TypeRegistry> registry, std::shared_ptr<const Clock> clock);
  ~FileBox() override;

  // Set when the opening repaired the file.
  const std::optional<BoxRepair>& repair() const { return repair_; }

  static constexpr std::uint64_t kMaxDamagedCopyBytes = 64ull << 20;
  static constexpr int kKeptCopies = 3;

 protected:
  std::uint64_t writePosition() const override { return writePosition_; }
  void append(const Bytes& frames) override;
  void flushFile() override;
  void truncateFile() override;
  std::vector<std::uint64_t> rewriteFile(const std::vector<const Entry*>& live) override;
  void releaseFiles(bool deleteData) override;

 private:
  void load();
  void repairFile(const Bytes& bytes, const FrameScan& scan, std::uint64_t fileSize, std::size_t lostRecords);
  // A new file beside the box named after the tag and the clock's time,
  // filled and synced; returns its name. On failure nothing is left.
  std::string writeAside(const std::string& tag, const std::function<void(File&)>& fill);
  // Removes all but the newest kKeptCopies files of the tag.
  void pruneCopies(const std::string& tag);
  void syncFolder();

  std::shared_ptr<FileSystem> fs_;
  std::string folder_;
  BoxFiles files_;
  std::shared_ptr<const Clock> clock_;
  std::unique_ptr<File> lock_;
  std::unique_ptr<File> data_;
  std::uint64_t writePosition_ = 0;
  std::optional<BoxRepair> repair_;
};

}  // namespace tarvano::storage
