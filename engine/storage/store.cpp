/*
 * Keeps the open boxes in a map keyed by normalised name, so "Chats" and "chats" reach the same
 * box. openBox and adoptBox put a box in, and the callback they hang on it takes it out when it
 * closes. init must set the folder before a box is opened, read, probed for its lock or deleted
 * while not open. Repairs made by openings gather in one list.
 */
#include "storage/store.h"

#include "storage/file_box.h"
#include "storage/storage_error.h"

namespace tarvano::storage {

Store::Store(std::shared_ptr<FileSystem> fileSystem)
    : fs_(std::move(fileSystem)), repairs_(std::make_shared<std::vector<BoxRepair>>()) {}

const std::vector<BoxRepair>& Store::repairs() const { return *repairs_; }

// Works on a map moved out of open_, with the callbacks cleared, so closing a box cannot erase
// entries during the walk. A box that fails to close does not keep the rest from closing.
Store::~Store() {
  auto boxes = std::move(open_);
  for (auto& [name, box] : boxes) {
    box->setOnClosed(nullptr);
    try {
      box->close();
    } catch (...) {
    }
  }
}

void Store::init(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  folder_ = path;
}

void Store::ensureInitialised() const {
  if (folder_.empty()) throw StorageError("The box store has no folder yet: call init first.");
}

void Store::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
  registry_->registerAdapter(std::move(adapter));
}

std::string Store::normalizeBoxName(const std::string& name) {
  const auto invalid = [&name](const char* why) {
    throw StorageError("Invalid box name \"" + name + "\": " + why + ".");
  };
  if (name.empty()) invalid("it is empty");
  if (name.size() > 255) invalid("box names hold at most 255 characters");
  std::string lower;
  lower.reserve(name.size());
  for (char c : name) {
    // Holds whether char is signed or not: byte 0xC3 is -61 and falls below 0x20, or 195 and lies
    // above 0x7E.
    if (c < 0x20 || c > 0x7E) invalid("box names are printable ASCII");
    if (c == '/' || c == '\\') invalid("box names cannot hold a path separator");
    lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  if (lower == "." || lower == "..") invalid("it names a folder");
  return lower;
}

std::shared_ptr<Box> Store::openBox(const std::string& name, BoxKind kind) {
  const std::string key = normalizeBoxName(name);
  // An open box is returned before the folder is checked; box() throws if its kind differs.
  if (open_.count(key) != 0) return box(name, kind);
  ensureInitialised();
  std::shared_ptr<FileBox> file = FileBox::open(fs_, folder_, key, kind, registry_, clock_);
  if (file->repair()) repairs_->push_back(*file->repair());
  std::shared_ptr<BoxBase> opened = file;
  // The callback holds a bare this, so it must not outlive the store; the destructor clears it on
  // boxes still in open_.
  opened->setOnClosed([this, key] { open_.erase(key); });
  open_.emplace(key, opened);
  return opened;
}

std::function<std::shared_ptr<Box>()> Store::boxReader(const std::string& name, BoxKind kind) const {
  const std::string key = normalizeBoxName(name);
  // Checked now, when the reader is made, so the reader has a folder to work with; a later init or
  // setClock does not reach it.
  ensureInitialised();
  // Copies of what the read needs: the store may go on meanwhile.
  return [fs = fs_, folder = folder_, key, kind, registry = std::shared_ptr<const TypeRegistry>(registry_),
          clock = clock_]() -> std::shared_ptr<Box> { return FileBox::open(fs, folder, key, kind, registry, clock); };
}

std::shared_ptr<Box> Store::adoptBox(std::shared_ptr<Box> read) {
  // A null pointer, or a box of another class such as one from makeMemoryBox, casts to null and is
  // refused.
  std::shared_ptr<FileBox> file = std::dynamic_pointer_cast<FileBox>(read);
  if (!file) throw StorageError("Only a box this store's reader read can be adopted.");
  const std::string key = file->name();
  if (open_.count(key) != 0) throw StorageError("The box \"" + key + "\" is open already.");
  if (file->repair()) repairs_->push_back(*file->repair());
  std::shared_ptr<BoxBase> opened = file;
  opened->setOnClosed([this, key] { open_.erase(key); });
  open_.emplace(key, opened);
  return opened;
}

std::shared_ptr<Box> Store::box(const std::string& name, BoxKind kind) const {
  const std::string key = normalizeBoxName(name);
  const auto it = open_.find(key);
  if (it == open_.end()) throw StorageError("Box not found. Did you forget to call openBox(\"" + name + "\")?");
  if (it->second->kind() != kind) {
    throw StorageError("The box \"" + key + "\" is already open with another record kind: it holds " +
                       it->second->kind().describe(*registry_) + ", not " + kind.describe(*registry_) + ".");
  }
  return it->second;
}

bool Store::isBoxOpen(const std::string& name) const { return open_.count(normalizeBoxName(name)) != 0; }

bool Store::isBoxHeldElsewhere(const std::string& name) const {
  ensureInitialised();
  return fs_->isLockHeld(BoxFiles::of(folder_, normalizeBoxName(name)).lock);
}

void Store::deleteBoxFromDisk(const std::string& name) {
  const std::string key = normalizeBoxName(name);
  if (const auto it = open_.find(key); it != open_.end()) {
    // This copy keeps the box alive while its closing erases the map entry.
    std::shared_ptr<BoxBase> box = it->second;
    box->deleteFromDisk();
    return;
  }
  ensureInitialised();
  const BoxFiles files = BoxFiles::of(folder_, key);
  if (!fs_->exists(files.data) && !fs_->exists(files.compaction)) return;
  // Both files are removed while the lock is held; the lock file itself is not removed.
  std::unique_ptr<File> lock = fs_->openLock(files.lock);
  lock->lockExclusive();
  fs_->remove(files.data);
  fs_->remove(files.compaction);
  lock->close();
}

}  // namespace tarvano::storage
