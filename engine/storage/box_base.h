#pragma once

// The in-memory side shared by the file-backed and the in-memory box: the
// ordered index, watchers, automatic keys, stored-object bindings, the
// dead-frame count and the write path. Subclasses supply the persistence.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/box.h"
#include "storage/frame_codec.h"
#include "storage/type_registry.h"

namespace tarvano::storage {

namespace detail {

class WatchHub {
 public:
  std::uint64_t add(BoxListener listener);
  void remove(std::uint64_t id);
  void emit(const BoxEvent& event);

 private:
  std::vector<std::pair<std::uint64_t, std::shared_ptr<BoxListener>>> listeners_;
  std::uint64_t nextId_ = 1;
};

}  // namespace detail

class BoxBase : public Box {
 public:
  // Dead frames above this count, and above this share of the live
  // entries, compact the file after a write.
  static constexpr std::uint64_t kCompactionDeletedEntries = 60;
  static constexpr double kCompactionRatio = 0.15;

  ~BoxBase() override;

  const std::string& name() const final { return name_; }
  const BoxKind& kind() const final { return kind_; }
  bool isOpen() const final { return open_; }

  Value get(const BoxKey& key, const Value& defaultValue = Value()) const final;
  bool containsKey(const BoxKey& key) const final;
  std::vector<BoxKey> keys() const final;
  std::vector<Value> values() const final;
  std::size_t length() const final;
  BoxEntries toMap() const final;

  void put(const BoxKey& key, const Value& value) final;
  void putAll(const BoxEntries& entries) final;
  std::uint32_t add(const Value& value) final;
  void deleteKey(const BoxKey& key) final;
  void deleteAll(const std::vector<BoxKey>& keys) final;
  std::size_t clear() final;
  void compact() final;
  void flush() final;
  void close() final;
  void deleteFromDisk() final;
  BoxSubscription watch(BoxListener listener) final;

  // Frames in the file that no longer hold a live entry.
  std::uint64_t deletedEntries() const { return deletedEntries_; }
  // Intact frames of record kinds no adapter is registered for: kept on
  // disk (compaction copies them) until a write of the same key replaces
  // them, but never shown.
  std::size_t skippedEntries() const { return skipped_.size(); }

  // Called once when the box closes (the store drops it from its open boxes).
  void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

 protected:
  struct Entry {
    Value value;
    std::uint64_t offset = 0;  // of its frame in the data file
    std::uint32_t length = 0;
  };

  BoxBase(std::string name, BoxKind kind, std::shared_ptr<const TypeRegistry> registry);

  const TypeRegistry& registry() const { return *registry_; }
  // Applies a frame read from the data file (no events); a frame of an
  // unregistered record kind is remembered as skipped.
  void loadFrame(DecodedFrame&& frame);
  // Drops the whole in-memory state without events (an opening that failed).
  void discardMemory();
  // Rewrites the data file with the live frames only (also the repair of a
  // damaged file, whose dead and damaged bytes go with it).
  void compactNow();

  // ---- persistence ----
  // Where the next frame will start.
  virtual std::uint64_t writePosition() const = 0;
  // Appends the frames with one write. On failure the file must be back at
  // its previous end before the error is rethrown.
  virtual void append(const Bytes& frames) = 0;
  virtual void flushFile() = 0;
  // Empties the data file.
  virtual void truncateFile() = 0;
  // Rewrites the file with only these frames, in this order (ascending
  // offset), and returns their new offsets.
  virtual std::vector<std::uint64_t> rewriteFile(const std::vector<const Entry*>& live) = 0;
  // Closes the file handles; deleteData also removes the data file.
  virtual void releaseFiles(bool deleteData) = 0;

 private:
  struct Change {
    BoxKey key;
    const Value* value;  // null: deletion
  };
  struct Undo {
    BoxKey key;
    bool existed;
    Entry previous;
  };

  void ensureOpen() const;
  void write(const std::vector<Change>& changes);
  bool compactionDue() const;
  void checkStorable(const BoxKey& key, const Value& value, const std::vector<Change>& planned) const;
  void bind(const BoxKey& key, const Value& value);
  void unbind(const Value& value);
  void shutDown(bool deleteData);

  std::string name_;
  BoxKind kind_;
  std::shared_ptr<const TypeRegistry> registry_;
  std::uint64_t id_;
  std::map<BoxKey, Entry> index_;
  std::map<BoxKey, Entry> skipped_;  // values left unread
  std::uint64_t deletedEntries_ = 0;
  std::uint64_t nextAutoKey_ = 0;
  bool open_ = true;
  // A compaction failed and none has succeeded since: on a full disk every
  // later write fails the same way, and one report per streak is enough.
  bool compactionFailing_ = false;
  std::shared_ptr<detail::WatchHub> watchers_ = std::make_shared<detail::WatchHub>();
  std::function<void()> onClosed_;
};

}  // namespace tarvano::storage
