#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/box.h"
#include "storage/file_system.h"
#include "storage/type_registry.h"
#include "time/clock.h"

namespace tarvano::storage {

class BoxBase;
struct BoxRepair;

// The box store: one folder holding every box file, the record registry and
// the open boxes by (lower-cased) name. A box's files are <name>.hive (the
// data file), <name>.hivec (a compaction in progress) and <name>.lock. Used
// from one thread.
class Store {
 public:
  explicit Store(std::shared_ptr<FileSystem> fileSystem = localFileSystem());
  // Closes the boxes that are still open (their locks are released).
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The folder of the box files; a trailing "/" is ignored. It is created
  // when the first box opens.
  void init(const std::string& folder);
  const std::string& folder() const { return folder_; }
  // Names the copy a repair keeps of a damaged box file; the real clock
  // unless set.
  void setClock(std::shared_ptr<const Clock> clock) { clock_ = std::move(clock); }
  FileSystem& fileSystem() { return *fs_; }

  // See TypeRegistry::registerAdapter for the errors.
  void registerAdapter(std::shared_ptr<const TypeAdapter> adapter);
  bool isAdapterRegistered(int typeId) const { return registry_->isRegistered(typeId); }
  const TypeRegistry& registry() const { return *registry_; }
  std::shared_ptr<const TypeRegistry> sharedRegistry() const { return registry_; }

  // Opens the box, or returns it when it is open already (with the same
  // kind; another kind throws). Fails when another process has it open.
  std::shared_ptr<Box> openBox(const std::string& name, BoxKind kind = BoxKind::any());
  // Opening in two halves, for a box that grows with the user's data: the
  // reader reads and checks the box's file (the long part) without touching
  // the store, so a worker thread may run it while the store's thread goes
  // on; adoptBox then takes the box it gave into the store, as openBox would
  // have. The box's lock is held from the read on. A box open already, or
  // adopted in between, makes adoptBox throw.
  std::function<std::shared_ptr<Box>()> boxReader(const std::string& name, BoxKind kind = BoxKind::any()) const;
  std::shared_ptr<Box> adoptBox(std::shared_ptr<Box> read);
  // An open box by name; throws when it is not open, or is open with another
  // kind.
  std::shared_ptr<Box> box(const std::string& name, BoxKind kind = BoxKind::any()) const;
  bool isBoxOpen(const std::string& name) const;
  // Whether the box's lock is held now: a process (this one included) has
  // it open. Creates nothing.
  bool isBoxHeldElsewhere(const std::string& name) const;
  // Deletes the box's data file (closing the box when it is open). A box
  // that is not open is locked first, so the files of a box another process
  // has open are never deleted under it.
  void deleteBoxFromDisk(const std::string& name);

  // Lower-cases the name; throws StorageError for a name that cannot name a
  // file: empty, longer than 255 characters, not printable ASCII, holding
  // "/" or "\", or "." or "..".
  static std::string normalizeBoxName(const std::string& name);

  // What the openings of this store repaired, in the order they ran.
  const std::vector<BoxRepair>& repairs() const;

 private:
  void ensureInitialised() const;

  std::shared_ptr<FileSystem> fs_;
  std::shared_ptr<TypeRegistry> registry_ = std::make_shared<TypeRegistry>();
  std::string folder_;
  std::shared_ptr<const Clock> clock_ = std::make_shared<SystemClock>();
  std::map<std::string, std::shared_ptr<BoxBase>> open_;
  std::shared_ptr<std::vector<BoxRepair>> repairs_;
};

}  // namespace tarvano::storage
