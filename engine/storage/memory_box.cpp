/*
 * Runs BoxBase with no file beneath it: the hooks for appending, flushing, truncating and
 * releasing do nothing, so a box's content is only what BoxBase keeps in memory. makeMemoryBox
 * puts names through the same check and lower-casing as the store.
 */
#include "storage/memory_box.h"

#include "storage/box_base.h"
#include "storage/store.h"

namespace tarvano::storage {

namespace {

class MemoryBox final : public BoxBase {
 public:
  MemoryBox(std::string name, BoxKind kind, std::shared_ptr<const TypeRegistry> registry)
      : BoxBase(std::move(name), kind, std::move(registry)) {}

 protected:
  std::uint64_t writePosition() const override { return 0; }
  void append(const Bytes&) override {}
  void flushFile() override {}
  void truncateFile() override {}
  // Gives one offset per live entry, each 0 like writePosition: three entries yield {0, 0, 0}.
  std::vector<std::uint64_t> rewriteFile(const std::vector<const Entry*>& live) override {
    return std::vector<std::uint64_t>(live.size(), 0);
  }
  void releaseFiles(bool) override {}
};

}  // namespace

std::shared_ptr<Box> makeMemoryBox(const std::string& name, BoxKind kind,
                                   std::shared_ptr<const TypeRegistry> registry) {
  if (!registry) registry = std::make_shared<TypeRegistry>();
  return std::make_shared<MemoryBox>(Store::normalizeBoxName(name), kind, std::move(registry));
}

}  // namespace tarvano::storage
