/*
 * Wraps another box and shares ownership of it: reads and watch go to the inner box, while the
 * calls that would change entries throw std::runtime_error before reaching it. Entries a test put
 * in the inner box beforehand therefore stay readable after a failed write.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "storage/box.h"

namespace tarvano::test {

// A box whose writes fail, for the holders' failure roads.
class FailingBox : public storage::Box {
 public:
  // inner must not be null: the reads call through it unchecked.
  explicit FailingBox(std::shared_ptr<storage::Box> inner) : inner_(std::move(inner)) {}
  const std::string& name() const override { return inner_->name(); }
  const storage::BoxKind& kind() const override { return inner_->kind(); }
  bool isOpen() const override { return inner_->isOpen(); }
  storage::Value get(const storage::BoxKey& key, const storage::Value& d = storage::Value()) const override {
    return inner_->get(key, d);
  }
  bool containsKey(const storage::BoxKey& key) const override { return inner_->containsKey(key); }
  std::vector<storage::BoxKey> keys() const override { return inner_->keys(); }
  std::vector<storage::Value> values() const override { return inner_->values(); }
  std::size_t length() const override { return inner_->length(); }
  storage::BoxEntries toMap() const override { return inner_->toMap(); }
  void put(const storage::BoxKey&, const storage::Value&) override { fail(); }
  void putAll(const storage::BoxEntries&) override { fail(); }
  // fail() throws, so the return below is never reached and no index is handed out.
  std::uint32_t add(const storage::Value&) override {
    fail();
    return 0;
  }
  void deleteKey(const storage::BoxKey&) override { fail(); }
  void deleteAll(const std::vector<storage::BoxKey>&) override { fail(); }
  std::size_t clear() override {
    fail();
    return 0;
  }
  // These three succeed without touching the inner box, so after close() isOpen() still gives the
  // inner box's own state.
  void compact() override {}
  void flush() override {}
  void close() override {}
  void deleteFromDisk() override { fail(); }
  // Listeners sit on the inner box, which a refused write never reaches.
  [[nodiscard]] storage::BoxSubscription watch(storage::BoxListener listener) override {
    return inner_->watch(std::move(listener));
  }

 private:
  [[noreturn]] static void fail() { throw std::runtime_error("The disk is full"); }
  std::shared_ptr<storage::Box> inner_;
};

}  // namespace tarvano::test
