/*
 * Keeps a box's entries in an ordered index in memory, in step with a file of appended frames.
 * Puts and deletes all go through write, which encodes, updates the index, appends, tells the
 * watchers and then compacts if enough frames are dead. On loading, loadFrame replays decoded
 * frames into the same index. Stored objects carry the id and key of their box; bind and unbind
 * must follow each change of the index, or later storability checks would judge by stale
 * ownership.
 */
#include "storage/box_base.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "storage/storage_error.h"
#include "storage/store_log.h"

namespace tarvano::storage {

namespace {

// Counting starts at 1 because unbind uses 0 for an object that is in no box.
std::uint64_t nextBoxId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

// Gives nullptr for values that are not records and for records not derived from StoredObject;
// those are not tied to one box or key.
const StoredObject* storedObjectOf(const Value& value) {
  if (!value.is<RecordPtr>()) return nullptr;
  return dynamic_cast<const StoredObject*>(value.as<RecordPtr>().get());
}

}  // namespace

namespace detail {

std::uint64_t WatchHub::add(BoxListener listener) {
  const std::uint64_t id = nextId_++;
  // Sharing the listener lets the snapshot in emit keep it alive when it cancels itself while
  // running.
  listeners_.emplace_back(id, std::make_shared<BoxListener>(std::move(listener)));
  return id;
}

void WatchHub::remove(std::uint64_t id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void WatchHub::emit(const BoxEvent& event) {
  // A listener may cancel itself or others while it runs.
  const auto snapshot = listeners_;
  // A listener added during the loop is not in the snapshot and first hears of the next event; one
  // removed meanwhile is skipped by the check below.
  for (const auto& [id, listener] : snapshot) {
    const bool stillListening = std::any_of(listeners_.begin(), listeners_.end(),
                                            [id = id](const auto& entry) { return entry.first == id; });
    if (!stillListening) continue;
    try {
      (*listener)(event);
    } catch (const std::exception& e) {
      // The change is already written; a failing listener must not undo it.
      logWarning("A box listener failed", {{"key", event.key.describe()}, {"error", e.what()}});
    }
  }
}

}  // namespace detail

BoxBase::BoxBase(std::string name, BoxKind kind, std::shared_ptr<const TypeRegistry> registry)
    : name_(std::move(name)), kind_(kind), registry_(std::move(registry)), id_(nextBoxId()) {}

BoxBase::~BoxBase() = default;

void BoxBase::ensureOpen() const {
  if (!open_) throw StorageError("Box has already been closed.");
}

Value BoxBase::get(const BoxKey& key, const Value& defaultValue) const {
  ensureOpen();
  const auto it = index_.find(key);
  return it == index_.end() ? defaultValue : it->second.value;
}

bool BoxBase::containsKey(const BoxKey& key) const {
  ensureOpen();
  return index_.count(key) != 0;
}

std::vector<BoxKey> BoxBase::keys() const {
  ensureOpen();
  std::vector<BoxKey> out;
  out.reserve(index_.size());
  for (const auto& [key, entry] : index_) out.push_back(key);
  return out;
}

std::vector<Value> BoxBase::values() const {
  ensureOpen();
  std::vector<Value> out;
  out.reserve(index_.size());
  for (const auto& [key, entry] : index_) out.push_back(entry.value);
  return out;
}

std::size_t BoxBase::length() const {
  ensureOpen();
  return index_.size();
}

BoxEntries BoxBase::toMap() const {
  ensureOpen();
  BoxEntries out;
  out.reserve(index_.size());
  for (const auto& [key, entry] : index_) out.emplace_back(key, entry.value);
  return out;
}

// The change holds only a pointer to the value, and a null pointer means deletion, as in
// deleteKey. The value must stay alive until write returns.
void BoxBase::put(const BoxKey& key, const Value& value) { write({{key, &value}}); }

void BoxBase::putAll(const BoxEntries& entries) {
  std::vector<Change> changes;
  changes.reserve(entries.size());
  for (const auto& [key, value] : entries) changes.push_back({key, &value});
  write(changes);
}

std::uint32_t BoxBase::add(const Value& value) {
  ensureOpen();
  // The counter is wider than a key, so after key 4294967295 it can stand at 4294967296 and be
  // refused here instead of wrapping to 0.
  if (nextAutoKey_ > BoxKey::kMaxInteger) {
    throw StorageError("No automatic key is left: integer keys end at 4294967295.");
  }
  const auto key = static_cast<std::uint32_t>(nextAutoKey_);
  put(key, value);
  return key;
}

void BoxBase::deleteKey(const BoxKey& key) { write({{key, nullptr}}); }

void BoxBase::deleteAll(const std::vector<BoxKey>& keys) {
  std::vector<Change> changes;
  changes.reserve(keys.size());
  for (const BoxKey& key : keys) changes.push_back({key, nullptr});
  write(changes);
}

// Throws unless the value fits the box's kind and, for a stored object, is free or already stored
// here under this same key. Storing an object again under its own key is therefore allowed.
void BoxBase::checkStorable(const BoxKey& key, const Value& value, const std::vector<Change>& planned) const {
  if (!kind_.accepts(value, *registry_)) {
    std::string found(Value::kindName(value.kind()));
    if (value.is<RecordPtr>()) found += " (" + value.as<RecordPtr>()->typeName() + ")";
    throw StorageError("The box \"" + name_ + "\" holds only " + kind_.describe(*registry_) + "; cannot store " +
                       found + ".");
  }
  const StoredObject* object = storedObjectOf(value);
  if (!object) return;
  if (object->isInBox() && object->boxId_ != id_) {
    throw StorageError("The same instance of a stored object cannot be stored in two different boxes.");
  }
  const auto differentKey = [&](const BoxKey& other) {
    throw StorageError("The same instance of a stored object cannot be stored with two different keys (" +
                       other.describe() + " and " + key.describe() + ").");
  };
  if (object->isInBox() && *object->key_ != key) differentKey(*object->key_);
  // Objects are bound only after the whole batch is encoded, so one instance given under two keys
  // in a single putAll shows up only among the planned changes.
  for (const Change& change : planned) {
    if (change.value && storedObjectOf(*change.value) == object && change.key != key) differentKey(change.key);
  }
}

void BoxBase::bind(const BoxKey& key, const Value& value) {
  if (const StoredObject* object = storedObjectOf(value)) {
    object->boxId_ = id_;
    object->boxName_ = name_;
    object->key_ = key;
  }
}

void BoxBase::unbind(const Value& value) {
  const StoredObject* object = storedObjectOf(value);
  // An object bound to a different box keeps its binding.
  if (object && object->boxId_ == id_) {
    object->boxId_ = 0;
    object->boxName_.clear();
    object->key_.reset();
  }
}

// Applies a batch as a whole: a failure while encoding leaves memory untouched, and a failed
// append is undone before the exception goes on. Watchers and compaction come after the append, so
// neither can cause a rollback.
void BoxBase::write(const std::vector<Change>& changes) {
  ensureOpen();

  // Encode first: whatever cannot be written fails before memory changes.
  Bytes frames;
  frames.reserve(4096);
  std::vector<Change> planned;
  std::vector<std::uint32_t> lengths;
  planned.reserve(changes.size());
  lengths.reserve(changes.size());
  for (const Change& change : changes) {
    if (change.value) {
      checkStorable(change.key, *change.value, planned);
    } else {
      // The index still holds a key that this batch is about to delete, so only the planned list
      // reveals a repeated key; it gets one frame.
      const bool alreadyDeleted = std::any_of(planned.begin(), planned.end(),
                                              [&](const Change& c) { return c.key == change.key; });
      if (alreadyDeleted || index_.count(change.key) == 0) continue;
    }
    lengths.push_back(encodeFrame(frames, change.key, change.value, *registry_));
    planned.push_back(change);
  }
  if (planned.empty()) return;

  // Memory next, remembering what each frame replaced.
  const std::uint64_t savedDeleted = deletedEntries_;
  const std::uint64_t savedNextKey = nextAutoKey_;
  std::vector<Undo> undo;
  undo.reserve(planned.size());
  // Each frame starts where the previous one ends: from position 100, lengths 20 and 30 give
  // offsets 100 and 120. The offsets are right only if append writes at this position.
  std::uint64_t offset = writePosition();
  for (std::size_t i = 0; i < planned.size(); ++i) {
    const Change& change = planned[i];
    auto it = index_.lower_bound(change.key);
    Undo step{change.key, it != index_.end() && it->first == change.key, {}};
    if (step.existed) {
      step.previous = it->second;
      // Counts the frame being replaced or deleted, which is dead from now on.
      ++deletedEntries_;
      // Must come before bind below: when the same object is put again under its key, the reverse
      // order would wipe the new binding.
      unbind(it->second.value);
    }
    if (change.value) {
      Entry entry{*change.value, offset, lengths[i]};
      if (step.existed) {
        it->second = std::move(entry);
      } else {
        index_.emplace_hint(it, change.key, std::move(entry));
      }
      bind(change.key, *change.value);
      if (change.key.isInteger()) {
        // The counter never moves back here: putting key 5 makes it 6, and a later put at key 2
        // leaves it at 6. The sum is done in 64 bits so that the largest key does not wrap.
        nextAutoKey_ = std::max<std::uint64_t>(nextAutoKey_, std::uint64_t{change.key.integer()} + 1);
      }
    } else if (step.existed) {
      index_.erase(it);
    }
    undo.push_back(std::move(step));
    offset += lengths[i];
  }

  try {
    append(frames);
  } catch (...) {
    // Undone backwards because a key may occur twice in a batch. If key 7 held A and the batch
    // puts B and then C, the steps remember A and B; going back restores B first and ends at A.
    for (auto step = undo.rbegin(); step != undo.rend(); ++step) {
      auto it = index_.find(step->key);
      if (it != index_.end()) {
        unbind(it->second.value);
        index_.erase(it);
      }
      if (step->existed) {
        bind(step->key, step->previous.value);
        index_.emplace(step->key, std::move(step->previous));
      }
    }
    deletedEntries_ = savedDeleted;
    nextAutoKey_ = savedNextKey;
    throw;
  }

  // A skipped frame of the same key is dead now that a newer one follows it.
  for (const Change& change : planned) {
    // Skipped keys are not in the index, so the loop above did not count their frames.
    if (skipped_.erase(change.key) != 0) ++deletedEntries_;
  }

  // Watchers hear of a change once it is written, so a listener that writes
  // to the box appends behind these frames.
  const auto watchers = watchers_;
  for (const Change& change : planned) {
    watchers->emit({change.key, change.value ? *change.value : Value(), change.value == nullptr});
  }

  // A listener may have closed the box during the events, hence the second look at open_.
  if (open_ && compactionDue()) {
    try {
      compactNow();
      if (compactionFailing_) detail::logInfo("Compaction of box \"" + name_ + "\" succeeded again");
      compactionFailing_ = false;
    } catch (const std::exception& e) {
      // The entries are written; the next write that meets the thresholds
      // tries again, quietly until one succeeds.
      if (!compactionFailing_) detail::logWarning("Compaction of box \"" + name_ + "\" failed", {{"error", e.what()}});
      compactionFailing_ = true;
    }
  }
}

bool BoxBase::compactionDue() const {
  // Both thresholds must be exceeded. With an empty index the floating-point division gives
  // infinity, so the count alone decides.
  return deletedEntries_ > kCompactionDeletedEntries &&
         static_cast<double>(deletedEntries_) / static_cast<double>(index_.size()) > kCompactionRatio;
}

// Applies one frame read from the file. Frames must come in file order, since a later one for the
// same key replaces or removes the earlier. A frame with neither a value nor one of the two flags
// is a deletion.
void BoxBase::loadFrame(DecodedFrame&& frame) {
  if (skipped_.erase(frame.key) != 0) ++deletedEntries_;
  // One search serves both the lookup and the insertion.
  auto it = index_.lower_bound(frame.key);
  const bool existed = it != index_.end() && it->first == frame.key;
  if (existed) {
    ++deletedEntries_;
    unbind(it->second.value);
  }
  if (frame.key.isInteger() && (frame.value || frame.unknownTypeByte || frame.lost)) {
    // A skipped integer key is still taken: add() must not replace it.
    nextAutoKey_ = std::max<std::uint64_t>(nextAutoKey_, std::uint64_t{frame.key.integer()} + 1);
  }
  if (frame.lost) {
    // Its latest record is gone: an older value is no current one.
    if (existed) index_.erase(it);
    return;
  }
  if (frame.unknownTypeByte) {
    if (existed) index_.erase(it);
    // The offset and length are kept although the value cannot be read, so that compaction can
    // carry the frame over instead of losing it.
    skipped_.emplace(std::move(frame.key), Entry{Value(), frame.offset, frame.length});
    return;
  }
  if (frame.value) {
    Entry entry{std::move(*frame.value), frame.offset, frame.length};
    bind(frame.key, entry.value);
    if (existed) {
      it->second = std::move(entry);
    } else {
      index_.emplace_hint(it, std::move(frame.key), std::move(entry));
    }
  } else if (existed) {
    index_.erase(it);
  }
}

void BoxBase::discardMemory() {
  // Objects the caller still holds become free to be stored in another box.
  for (const auto& [key, entry] : index_) unbind(entry.value);
  index_.clear();
  skipped_.clear();
  deletedEntries_ = 0;
  nextAutoKey_ = 0;
}

std::size_t BoxBase::clear() {
  ensureOpen();
  // The file goes first: if truncating throws, the entries in memory are still there.
  truncateFile();
  std::map<BoxKey, Entry> removed;
  // After the swap the box is already empty when listeners run, while the old entries stay
  // available for the events. A listener may write to the box without disturbing this loop.
  removed.swap(index_);
  skipped_.clear();
  deletedEntries_ = 0;
  nextAutoKey_ = 0;
  for (const auto& [key, entry] : removed) unbind(entry.value);
  const auto watchers = watchers_;
  for (const auto& [key, entry] : removed) watchers->emit({key, Value(), true});
  return removed.size();
}

void BoxBase::compact() {
  ensureOpen();
  // Ignores the thresholds used after a write, and lets a failure reach the caller.
  if (deletedEntries_ == 0) return;
  compactNow();
}

void BoxBase::compactNow() {
  std::vector<Entry*> live;
  live.reserve(index_.size() + skipped_.size());
  for (auto& [key, entry] : index_) live.push_back(&entry);
  for (auto& [key, entry] : skipped_) live.push_back(&entry);
  // Frames are handed over in file order, skipped ones in their place among the live ones.
  std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });
  const std::vector<const Entry*> frames(live.begin(), live.end());
  const std::vector<std::uint64_t> offsets = rewriteFile(frames);
  // The result is matched by position, one new offset per frame. Offsets and the dead count change
  // only after the rewrite has returned, so a throw leaves them describing the old file.
  for (std::size_t i = 0; i < live.size(); ++i) live[i]->offset = offsets[i];
  deletedEntries_ = 0;
}

void BoxBase::flush() {
  ensureOpen();
  flushFile();
}

void BoxBase::close() {
  if (!open_) return;
  shutDown(false);
}

void BoxBase::deleteFromDisk() {
  ensureOpen();
  shutDown(true);
}

// The box counts as closed before anything else happens, so a call made from the callback finds it
// closed. The callback is moved out to a local first, and the files are released last.
void BoxBase::shutDown(bool deleteData) {
  open_ = false;
  discardMemory();
  if (auto onClosed = std::move(onClosed_)) onClosed();
  releaseFiles(deleteData);
}

BoxSubscription BoxBase::watch(BoxListener listener) {
  ensureOpen();
  // The listener stays attached only as long as the returned subscription lives.
  return BoxSubscription(watchers_, watchers_->add(std::move(listener)));
}

}  // namespace tarvano::storage
