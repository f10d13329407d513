// Behaviour shared by the file-backed box and the in-memory box.

#include <gtest/gtest.h>

#include "storage/box.h"
#include "storage/memory_box.h"
#include "storage/store.h"
#include "storage_test_support.h"

using namespace storage_test;

namespace {

// Runs one set of expectations against two box implementations, so that callers can swap a
// file-backed box for an in-memory one. Each test body runs once per backing: the fixture prepares
// a fresh store, its open() picks the implementation from the test parameter, and the test then
// works only through the Box interface. The store is set up for the memory case too, because both
// kinds of box share its adapter registry. Failure texts are compared word for word, so both
// implementations must word their errors alike.
enum class Backing { file, memory };

class BoxSemantics : public testing::TestWithParam<Backing> {
 protected:
  void SetUp() override {
    store_.init(freshFolder());
    store_.registerAdapter(std::make_shared<TestPlaceAdapter>());
  }

  // Only the file case goes through the store's openBox; a memory box is built directly and
  // borrows just the registry, which is what lets it name and check TestPlace records.
  std::shared_ptr<Box> open(const std::string& name, BoxKind kind = BoxKind::any()) {
    if (GetParam() == Backing::file) return store_.openBox(name, kind);
    return makeMemoryBox(name, kind, store_.sharedRegistry());
  }

  Store store_;
};

// Returns a marker text when nothing is thrown, so a missing error shows up as a readable
// mismatch. Exceptions other than StorageError pass through to the test.
std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const StorageError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

// The generator replaces the default numeric suffixes, so test names end in /File or /Memory.
INSTANTIATE_TEST_SUITE_P(Backings, BoxSemantics, testing::Values(Backing::file, Backing::memory),
                         [](const auto& info) { return info.param == Backing::file ? "File" : "Memory"; });

TEST_P(BoxSemantics, ReadsComeFromAnOrderedIndex) {
  auto box = open("Settings");
  EXPECT_EQ(box->name(), "settings");
  EXPECT_TRUE(box->isEmpty());
  // Written out of order on purpose: integer keys must come back first in numeric order, then text
  // keys, giving 0, 7, "a", "b".
  box->putAll({{"b", Value(2)}, {7, Value("seven")}, {"a", Value(1)}, {0, Value()}});
  EXPECT_EQ(box->keys(), (std::vector<BoxKey>{0, 7, "a", "b"}));
  EXPECT_EQ(box->values(), (std::vector<Value>{Value(), Value("seven"), Value(1), Value(2)}));
  EXPECT_EQ(box->length(), 4u);
  EXPECT_TRUE(box->isNotEmpty());
  EXPECT_TRUE(box->containsKey(0)) << "a null value is still an entry";
  EXPECT_FALSE(box->containsKey("c"));
  EXPECT_EQ(box->get("c", Value("fallback")), Value("fallback"));
  EXPECT_EQ(box->get("a"), Value(1));
  EXPECT_EQ(box->toMap().front(), (std::pair<BoxKey, Value>{0, Value()}));
}

TEST_P(BoxSemantics, AutomaticKeysFollowTheLargestIntegerKey) {
  auto box = open("auto");
  EXPECT_EQ(box->add(Value("a")), 0u);
  EXPECT_EQ(box->add(Value("b")), 1u);
  box->put(10, Value("ten"));
  box->put("text", Value("keys do not count"));
  // The largest integer key so far is 10, so the next is 11; the text key plays no part.
  EXPECT_EQ(box->add(Value("c")), 11u);
  box->deleteKey(11);
  EXPECT_EQ(box->add(Value("d")), 12u) << "a deleted key is not reused";
  EXPECT_EQ(box->get(12), Value("d"));
  box->clear();
  // Clearing restarts the numbering at 0, unlike deleting a single key.
  EXPECT_EQ(box->add(Value("e")), 0u);
}

TEST_P(BoxSemantics, WatchersHearEveryFrame) {
  auto box = open("watched");
  box->put("kept", Value(1));
  std::vector<BoxEvent> events;
  BoxSubscription subscription = box->watch([&](const BoxEvent& e) { events.push_back(e); });

  box->put("a", Value("x"));
  box->putAll({{"b", Value(2)}, {"a", Value("y")}});
  box->deleteKey("missing");  // nothing written, nothing heard
  // The repeated "b" and the missing key add nothing, so this makes one event. With one from put
  // and two from putAll, the total is four.
  box->deleteAll({"b", "missing", "b"});
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].key, BoxKey("a"));
  EXPECT_EQ(events[0].value, Value("x"));
  EXPECT_FALSE(events[0].deleted);
  // Index 2 is "a", the second entry of the batch: events follow the order given, not key order.
  EXPECT_EQ(events[2].value, Value("y"));
  EXPECT_EQ(events[3].key, BoxKey("b"));
  EXPECT_TRUE(events[3].deleted);
  EXPECT_TRUE(events[3].value.isNull());

  events.clear();
  // "kept" and "a" are the two entries left at this point.
  EXPECT_EQ(box->clear(), 2u);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].deleted && events[1].deleted);

  subscription.cancel();
  box->put("c", Value(3));
  EXPECT_EQ(events.size(), 2u);
  {
    BoxSubscription scoped = box->watch([&](const BoxEvent& e) { events.push_back(e); });
  }
  box->put("d", Value(4));
  EXPECT_EQ(events.size(), 2u) << "a destroyed subscription stops listening";
}

TEST_P(BoxSemantics, WritesThatCannotBeEncodedChangeNothing) {
  auto box = open("rejects");
  box->put("k", Value("old"));
  std::vector<BoxEvent> events;
  auto subscription = box->watch([&](const BoxEvent& e) { events.push_back(e); });

  // One byte over the 255-byte limit.
  const std::string longKey(256, 'x');
  EXPECT_EQ(errorOf([&] { box->put(longKey, Value(1)); }),
            "A text key holds at most 255 bytes of UTF-8; this one has 256.");
  // The valid entries come before the bad one, so a box that wrote entry by entry would leave
  // "fine" and a changed "k" behind.
  EXPECT_THROW(box->putAll({{"fine", Value(1)}, {"k", Value("new")}, {longKey, Value(2)}}), StorageError);
  EXPECT_THROW(box->putAll({{"k", Value("new")}, {"note", Value(std::make_shared<UnregisteredNote>())}}),
               StorageError);
  // The byte 0xff cannot occur in valid UTF-8.
  EXPECT_THROW(box->put("bad", Value("\xff")), StorageError);
  EXPECT_EQ(box->toMap(), (BoxEntries{{"k", Value("old")}}));
  EXPECT_TRUE(events.empty());
  // The rejected writes used up no automatic key, so numbering still starts at 0.
  EXPECT_EQ(box->add(Value(1)), 0u);
}

TEST_P(BoxSemantics, TypedBoxesHoldTheirKindOnly) {
  auto texts = open("chat_history", BoxKind::text());
  texts->put(0, Value("hello"));
  EXPECT_EQ(errorOf([&] { texts->put(1, Value(5)); }),
            "The box \"chat_history\" holds only texts; cannot store an integer.");

  auto places = open("custom_places", BoxKind::record(15));
  places->add(Value(makePlace("Pune")));
  EXPECT_EQ(errorOf([&] { places->put(1, Value("Pune")); }),
            "The box \"custom_places\" holds only records of typeId 15 (TestPlace); cannot store a text.");
  EXPECT_EQ(places->length(), 1u);
}

TEST_P(BoxSemantics, StoredObjectsKnowTheirBoxAndKey) {
  auto places = open("custom_places", BoxKind::record(15));
  // Opened without a kind, so the refusal further down comes from the object's binding to its
  // first box and not from a type check.
  auto other = open("other_places");
  auto pune = makePlace("Pune");
  EXPECT_FALSE(pune->isInBox());

  places->put(1, Value(pune));
  EXPECT_TRUE(pune->isInBox());
  EXPECT_EQ(pune->boxName(), "custom_places");
  EXPECT_EQ(pune->key(), BoxKey(1));
  places->put(1, Value(pune));  // the same key again is fine
  EXPECT_EQ(pune->key(), BoxKey(1));

  EXPECT_EQ(errorOf([&] { places->put(2, Value(pune)); }),
            "The same instance of a stored object cannot be stored with two different keys (1 and 2).");
  EXPECT_EQ(errorOf([&] { other->put(1, Value(pune)); }),
            "The same instance of a stored object cannot be stored in two different boxes.");
  auto goa = makePlace("Goa");
  // Both entries are new, so the clash exists only within the batch. The whole batch must fail and
  // leave the object unbound, not tied to key 5.
  EXPECT_EQ(errorOf([&] { places->putAll({{5, Value(goa)}, {6, Value(goa)}}); }),
            "The same instance of a stored object cannot be stored with two different keys (5 and 6).");
  EXPECT_FALSE(goa->isInBox());
  EXPECT_FALSE(places->containsKey(5));

  places->put(1, Value(goa));  // replacing the entry unbinds the old object
  EXPECT_FALSE(pune->isInBox());
  EXPECT_EQ(goa->key(), BoxKey(1));
  places->deleteKey(1);
  EXPECT_FALSE(goa->isInBox());

  // A copy is a new instance.
  places->put(3, Value(pune));
  // The original is bound to key 3 here; the copy must not inherit that binding, or storing it
  // under key 4 would be refused.
  auto copy = std::make_shared<TestPlace>(*pune);
  EXPECT_FALSE(copy->isInBox());
  places->put(4, Value(copy));
  EXPECT_EQ(pune->key(), BoxKey(3));
  places->clear();
  EXPECT_FALSE(pune->isInBox());
}

TEST_P(BoxSemantics, EveryCallOnAClosedBoxFails) {
  auto box = open("closing");
  box->put("k", Value(1));
  box->close();
  EXPECT_FALSE(box->isOpen());
  EXPECT_NO_THROW(box->close());
  const std::function<void()> calls[] = {
      [&] { box->get("k"); },
      [&] { box->containsKey("k"); },
      [&] { box->keys(); },
      [&] { box->values(); },
      [&] { box->length(); },
      [&] { box->isEmpty(); },
      [&] { box->toMap(); },
      [&] { box->put("k", Value(2)); },
      [&] { box->putAll({{"k", Value(2)}}); },
      [&] { box->add(Value(2)); },
      [&] { box->deleteKey("k"); },
      [&] { box->deleteAll({"k"}); },
      [&] { box->clear(); },
      [&] { box->compact(); },
      [&] { box->flush(); },
      [&] { box->deleteFromDisk(); },
      [&] { (void)box->watch([](const BoxEvent&) {}); },
  };
  // Reads, writes, maintenance calls and watch must all give this same message, for the memory box
  // as well.
  for (const auto& call : calls) EXPECT_EQ(errorOf(call), "Box has already been closed.");
}
