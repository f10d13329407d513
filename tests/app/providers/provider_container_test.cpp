/*
 * Exercises ProviderContainer, which builds the state of globally defined providers on demand and
 * tracks who watches whom. Counters record how often builds and clean-ups run, so the tests can
 * tell a cached value from a rebuilt one, and a recording observer shows the order of events. The
 * definitions form small graphs around one counter, plus providers that fail, drop themselves or
 * watch each other in a circle. Automatic disposal is queued, so tests that expect it run the
 * event loop through settle() first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/state/provider_container.h"

using namespace tarvano::providers;

namespace {

// Records every observer call as one line.
class RecordingObserver : public ProviderObserver {
 public:
  std::vector<std::string> calls;

  // Tries the kinds of state in turn: a failed build has no value and gives "none", an int gives
  // its digits, and an AsyncValue<int> gives its state. Error is asked before loading. Other types
  // give "?".
  static std::string text(const ProviderValue& v) {
    if (v.empty()) return "none";
    if (const int* i = v.as<int>()) return std::to_string(*i);
    if (const auto* a = v.as<AsyncValue<int>>()) return a->isError() ? "error" : a->isLoading() ? "loading" : "data";
    return "?";
  }
  void didAddProvider(const ProviderBase& p, const ProviderValue& v, ProviderContainer&) override {
    calls.push_back("add " + p.displayName() + " " + text(v));
  }
  void didUpdateProvider(const ProviderBase& p, const ProviderValue& prev, const ProviderValue& next,
                         ProviderContainer&) override {
    calls.push_back("update " + p.displayName() + " " + text(prev) + "->" + text(next));
  }
  void didDisposeProvider(const ProviderBase& p, ProviderContainer&) override {
    calls.push_back("dispose " + p.displayName());
  }
  // Records the message without the error's type, as in "fail failingProvider source down".
  void providerDidFail(const ProviderBase& p, const std::exception_ptr& e, ProviderContainer&) override {
    calls.push_back("fail " + p.displayName() + " " + ErrorDescription::of(e).message);
  }
};

// Per-test counters, reset by the fixture: the providers below are globals,
// as in the App, but their state lives in each test's own container.
std::map<std::string, int> builds;
std::map<std::string, int> disposals;
// Read while a provider builds, so flipping it does not change a result the container already
// holds; the tests invalidate the provider to make the new setting count.
bool sourceFails = false;

class CounterNotifier : public Notifier<int> {
 public:
  // Starts from 0 on every run, so invalidating the provider loses the count.
  int build() override {
    ++builds["counter"];
    return 0;
  }
  // Goes through setState, which is what publishes the change to listeners and dependents.
  void increment() { setState(state() + 1); }
};

const NotifierProvider<CounterNotifier> counterProvider("counterProvider");

// The clean-up is registered anew by every build, so disposals["doubled"] counts the built values
// that were dropped. The watch makes the counter a dependency, and a change there makes this value
// stale.
const Provider<int> doubledProvider("doubledProvider", [](Ref& ref) {
  ++builds["doubled"];
  ref.onDispose([] { ++disposals["doubled"]; });
  return ref.watch(counterProvider) * 2;
});

const Provider<int> plusOneProvider("plusOneProvider", [](Ref& ref) {
  ++builds["plusOne"];
  return ref.watch(counterProvider) + 1;
});

// Watches the counter through two paths.
const Provider<int> sumProvider("sumProvider", [](Ref& ref) {
  ++builds["sum"];
  return ref.watch(doubledProvider) + ref.watch(plusOneProvider);
});

// Counts builds and clean-ups separately, because a value that was dropped and built anew reads as
// the same 7.
const Provider<int> temporaryProvider(
    "temporaryProvider",
    [](Ref& ref) {
      ++builds["temporary"];
      ref.onDispose([] { ++disposals["temporary"]; });
      return 7;
    },
    Lifetime::autoDispose);

// Has the default lifetime, so it stays without a listener and its watch holds temporaryProvider
// in place.
const Provider<int> usesTemporaryProvider("usesTemporaryProvider", [](Ref& ref) {
  return ref.watch(temporaryProvider) + 1;
});

// Counts the build before it can throw, so failed builds are counted too.
const Provider<int> failingProvider("failingProvider", [](Ref&) -> int {
  ++builds["failing"];
  if (sourceFails) throw std::runtime_error("source down");
  return 5;
});

const Provider<int> afterFailingProvider("afterFailingProvider", [](Ref& ref) { return ref.watch(failingProvider) * 10; });

// Throws from build() like failingProvider, but its state type can hold an error, so the container
// stores the failure as a state and read() does not throw.
class LoadNotifier : public Notifier<AsyncValue<int>> {
 public:
  AsyncValue<int> build() override {
    if (sourceFails) throw std::out_of_range("no such chart");
    return AsyncValue<int>::data(1);
  }
};
const NotifierProvider<LoadNotifier> loadProvider("loadProvider");

// The inner provider is given no name and takes the family's. One counter serves all arguments, so
// building members 3 and 4 brings it to 2.
const ProviderFamily<Provider<std::string>, int> labelProvider("labelProvider", [](const int& n) {
  return Provider<std::string>([n](Ref&) {
    ++builds["label"];
    return "label " + std::to_string(n);
  });
});

// Keyed by text and disposed of automatically, so two arguments give two members that can be
// dropped independently.
const ProviderFamily<Provider<int>, std::string> lengthProvider(
    "lengthProvider",
    [](const std::string& s) {
      return Provider<int>([s](Ref& ref) {
        ref.onDispose([] { ++disposals["length"]; });
        return static_cast<int>(s.size());
      });
    },
    Lifetime::autoDispose);

// Declared ahead of its definition because the two providers refer to each other. The lambdas
// touch the other provider when they are run, by which time both objects have been constructed.
extern const Provider<int> loopBProvider;
const Provider<int> loopAProvider("loopAProvider", [](Ref& ref) { return ref.watch(loopBProvider); });
const Provider<int> loopBProvider("loopBProvider", [](Ref& ref) { return ref.watch(loopAProvider); });

const StateProvider<std::string> nameProvider("nameProvider", [](Ref&) { return std::string("Asha"); });

class ProviderContainerTest : public ::testing::Test {
 protected:
  // The counters and the flag are globals that outlast a test, so without this reset the exact
  // counts would depend on which tests ran earlier.
  void SetUp() override {
    builds.clear();
    disposals.clear();
    sourceFails = false;
  }
  // Lets queued disposals run.
  static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(ProviderContainerTest, BuildsOnFirstReadOnceAndKeepsStatePerContainer) {
  ProviderContainer a;
  EXPECT_FALSE(a.exists(doubledProvider));
  EXPECT_EQ(a.read(doubledProvider), 0);
  EXPECT_EQ(a.read(doubledProvider), 0);
  settle();
  EXPECT_EQ(builds["doubled"], 1);
  EXPECT_EQ(builds["counter"], 1);  // read through the watch, once
  EXPECT_TRUE(a.exists(doubledProvider));

  // Changes the state in the first container alone; the second, created afterwards, still has to
  // start at 0.
  a.notifier(counterProvider).increment();
  ProviderContainer b;
  EXPECT_EQ(b.read(counterProvider), 0) << "a second container starts from scratch";
  EXPECT_EQ(a.read(counterProvider), 1);
}

TEST_F(ProviderContainerTest, SetStateReplacesTheStateEmitsChangedAndCallsListeners) {
  ProviderContainer c;
  CounterNotifier& counter = c.notifier(counterProvider);
  QSignalSpy changed(&counter, &NotifierBase::changed);
  std::vector<int> heard;
  // Listening does not report the present value: two increments from 0 give {1, 2}, with no
  // leading 0.
  ProviderSubscription sub = c.listen(counterProvider, [&](const int& v) { heard.push_back(v); });

  counter.increment();
  counter.increment();

  EXPECT_EQ(c.read(counterProvider), 2);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  EXPECT_EQ(&c.notifier(counterProvider), &counter) << "one notifier object for the container's life";

  sub.close();
  EXPECT_FALSE(sub.isActive());
  // The state still moves on to 3; the closed subscription just no longer hears it.
  counter.increment();
  EXPECT_EQ(heard.size(), 2u);
}

// A listener kept for as long as the container itself lives: the
// container's end drops it with everything else and reads no state of its
// own after it has gone (this read freed memory under valgrind).
TEST_F(ProviderContainerTest, AListenerWhoseContextIsTheContainerGoesWithIt) {
  std::vector<int> heard;
  {
    auto c = std::make_unique<ProviderContainer>();
    // With the container as its own context, the listener has no earlier end, so removing it falls
    // within the container's destruction.
    c->listen(counterProvider, c.get(), [&](const int& v) { heard.push_back(v); });
    c->notifier(counterProvider).increment();
    c.reset();
  }
  EXPECT_EQ(heard, std::vector<int>{1});
}

TEST_F(ProviderContainerTest, StateProviderSetsAnyValue) {
  ProviderContainer c;
  EXPECT_EQ(c.read(nameProvider), "Asha");
  c.notifier(nameProvider).setState("Ravi");
  EXPECT_EQ(c.read(nameProvider), "Ravi");
}

TEST_F(ProviderContainerTest, DependentsRebuildLazilyUnlessListenedTo) {
  ProviderContainer c;
  EXPECT_EQ(c.read(doubledProvider), 0);
  // Marks the doubled value stale without computing it. The next read does the work and gives 1 *
  // 2 = 2.
  c.notifier(counterProvider).increment();
  EXPECT_EQ(builds["doubled"], 1) << "nobody listens: no rebuild yet";
  EXPECT_EQ(disposals["doubled"], 1) << "the stale value's clean-up ran at once";
  EXPECT_EQ(c.read(doubledProvider), 2);
  EXPECT_EQ(builds["doubled"], 2);

  // With a listener the rebuild no longer waits for a read: the counter goes to 2, the third build
  // runs within increment(), and 4 is heard.
  std::vector<int> heard;
  ProviderSubscription sub = c.listen(doubledProvider, [&](const int& v) { heard.push_back(v); });
  c.notifier(counterProvider).increment();
  EXPECT_EQ(builds["doubled"], 3);
  EXPECT_EQ(heard, std::vector<int>{4});
}

TEST_F(ProviderContainerTest, DiamondRebuildsEachProviderOncePerChange) {
  ProviderContainer c;
  std::vector<int> heard;
  ProviderSubscription sub = c.listen(sumProvider, [&](const int& v) { heard.push_back(v); });
  EXPECT_EQ(c.read(sumProvider), 1);  // 0 * 2 + 0 + 1

  c.notifier(counterProvider).increment();

  // A sum rebuilt after just one of its inputs would show up here as an extra value: 2 + 1 = 3
  // with only the doubled side new, or 0 + 2 = 2 with only the other.
  EXPECT_EQ(heard, std::vector<int>{4});  // 1 * 2 + 1 + 1
  EXPECT_EQ(builds["sum"], 2);
  EXPECT_EQ(builds["doubled"], 2);
  EXPECT_EQ(builds["plusOne"], 2);
}

TEST_F(ProviderContainerTest, FamilyMembersAreKeyedByArgument) {
  // Compares addresses: the same argument must return the same provider object, or a later read
  // would not find the state stored for it.
  EXPECT_EQ(&labelProvider(3), &labelProvider(3));
  EXPECT_NE(&labelProvider(3), &labelProvider(4));
  EXPECT_EQ(labelProvider(3).name(), "labelProvider");
  EXPECT_EQ(labelProvider(3).family(), &labelProvider);

  ProviderContainer c;
  EXPECT_EQ(c.read(labelProvider(3)), "label 3");
  EXPECT_EQ(c.read(labelProvider(4)), "label 4");
  EXPECT_EQ(c.read(labelProvider(3)), "label 3");
  EXPECT_EQ(builds["label"], 2);

  c.invalidate(labelProvider);  // the whole family
  // Both built members were invalidated, but just this one is read again, so the count goes from 2
  // to 3 and not to 4.
  EXPECT_EQ(c.read(labelProvider(4)), "label 4");
  EXPECT_EQ(builds["label"], 3);
  // Asking for a member defines it without building any state.
  EXPECT_FALSE(c.exists(labelProvider(5)));
}

TEST_F(ProviderContainerTest, AutoDisposeDropsStateOnceUnused) {
  ProviderContainer c;

  // Read without listening: dropped on the next turn of the event loop.
  EXPECT_EQ(c.read(temporaryProvider), 7);
  // Still there, because the disposal is queued and the event loop has not turned yet.
  EXPECT_TRUE(c.exists(temporaryProvider));
  settle();
  EXPECT_FALSE(c.exists(temporaryProvider));
  EXPECT_EQ(disposals["temporary"], 1);

  // Kept while a subscription is open, dropped after it closes.
  {
    ProviderSubscription sub = c.listen(temporaryProvider, [](const int&) {});
    settle();
    EXPECT_TRUE(c.exists(temporaryProvider));
  }
  settle();
  EXPECT_FALSE(c.exists(temporaryProvider));
  // One build for the plain read and one for the subscription.
  EXPECT_EQ(builds["temporary"], 2) << "built anew after being dropped";

  // Kept while a keep-alive provider watches it.
  EXPECT_EQ(c.read(usesTemporaryProvider), 8);
  // Nobody listens to either provider here; the watch alone has to keep the value.
  settle();
  EXPECT_TRUE(c.exists(temporaryProvider));

  // Kept while a screen lives.
  ProviderContainer d;
  // Held by pointer so that the test can end the screen while the container lives on.
  auto screen = std::make_unique<QObject>();
  d.listen(temporaryProvider, screen.get(), [](const int&) {});
  settle();
  EXPECT_TRUE(d.exists(temporaryProvider));
  screen.reset();
  settle();
  EXPECT_FALSE(d.exists(temporaryProvider));
}

TEST_F(ProviderContainerTest, AutoDisposeFamilyMembersGoOneByOne) {
  ProviderContainer c;
  ProviderSubscription keep = c.listen(lengthProvider("moon"), [](const int&) {});
  // Read without a subscription, so this member goes at the next turn of the loop while the one
  // listened to stays.
  EXPECT_EQ(c.read(lengthProvider("sun")), 3);
  settle();
  EXPECT_TRUE(c.exists(lengthProvider("moon")));
  EXPECT_FALSE(c.exists(lengthProvider("sun")));
  EXPECT_EQ(disposals["length"], 1);
}

TEST_F(ProviderContainerTest, InvalidateRebuildsAndKeepsTheNotifierObject) {
  ProviderContainer c;
  c.invalidate(doubledProvider);  // never read: nothing happens
  EXPECT_FALSE(c.exists(doubledProvider));

  EXPECT_EQ(c.read(doubledProvider), 0);
  c.invalidate(doubledProvider);
  // The clean-up has run before anyone reads the provider again.
  EXPECT_EQ(disposals["doubled"], 1);
  EXPECT_EQ(c.read(doubledProvider), 0);
  EXPECT_EQ(builds["doubled"], 2);

  CounterNotifier& counter = c.notifier(counterProvider);
  counter.increment();
  QPointer<CounterNotifier> kept(&counter);
  // Attached after the increment, so the one signal counted below comes from the invalidation that
  // takes the state from 1 back to 0.
  QSignalSpy changed(&counter, &NotifierBase::changed);
  c.invalidate(counterProvider);
  EXPECT_EQ(changed.count(), 1) << "build() ran again at once and was published";
  EXPECT_EQ(kept.data(), &c.notifier(counterProvider));
  EXPECT_EQ(c.read(counterProvider), 0);
  // The first build came from the doubled provider's watch, the second from the invalidation.
  EXPECT_EQ(builds["counter"], 2);
  EXPECT_EQ(c.read(doubledProvider), 0);
}

TEST_F(ProviderContainerTest, ObserverSeesAddUpdateFailAndDispose) {
  // Declared outside the block because the container reports disposals while it is being destroyed
  // and needs the observer alive until then.
  RecordingObserver observer;
  {
    ProviderContainer c({&observer});
    c.read(doubledProvider);
    c.notifier(counterProvider).increment();
    c.read(doubledProvider);
    sourceFails = true;
    EXPECT_THROW(c.read(failingProvider), std::runtime_error);
    c.read(temporaryProvider);
    settle();
    // The counter is added first because the doubled provider's build reads it before it has a
    // value of its own. With no listener, the doubled update appears at the second read and not at
    // the increment. A failed build is reported twice: added without a value, then failed.
    EXPECT_EQ(observer.calls, (std::vector<std::string>{
                                  "add counterProvider 0",
                                  "add doubledProvider 0",
                                  "update counterProvider 0->1",
                                  "update doubledProvider 0->2",
                                  "add failingProvider none",
                                  "fail failingProvider source down",
                                  "add temporaryProvider 7",
                                  "dispose temporaryProvider",
                              }));
    // Leaves just what the container's end reports. The temporary provider is already gone, so
    // three disposals remain.
    observer.calls.clear();
  }
  // The container's end drops everything, dependents before what they watch.
  ASSERT_EQ(observer.calls.size(), 3u);
  // A call that was not recorded gets the index 3, the size of the list, so comparing with 3 below
  // checks that the disposal was reported at all.
  auto pos = [&](const std::string& call) {
    return std::find(observer.calls.begin(), observer.calls.end(), call) - observer.calls.begin();
  };
  EXPECT_LT(pos("dispose doubledProvider"), pos("dispose counterProvider"));
  EXPECT_LT(pos("dispose failingProvider"), 3);
}

TEST_F(ProviderContainerTest, FailedBuildRethrowsUntilInvalidatedAndPropagatesToDependents) {
  RecordingObserver observer;
  ProviderContainer c({&observer});
  sourceFails = true;

  // Keeps the address alone, to compare after the catch block has ended; it is not dereferenced.
  const std::runtime_error* first = nullptr;
  try {
    c.read(failingProvider);
  } catch (const std::runtime_error& e) {
    first = &e;
  }
  ASSERT_NE(first, nullptr);
  try {
    c.read(failingProvider);
    FAIL() << "second read must rethrow";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(&e, first) << "the same exception object, not a new build";
  }
  // Checked before the dependent is read: two reads, one build, so the failure itself is cached.
  EXPECT_EQ(builds["failing"], 1);
  EXPECT_THROW(c.read(afterFailingProvider), std::runtime_error);

  // Clearing the flag is not enough, since the container holds on to the failure until it is
  // invalidated. The dependent is not invalidated by hand, yet it must give 5 * 10 = 50.
  sourceFails = false;
  c.invalidate(failingProvider);
  EXPECT_EQ(c.read(afterFailingProvider), 50) << "the dependent recovers with its dependency";
  // Searching backwards from position 0 can match only at the start, so this counts the lines that
  // begin with "fail ".
  EXPECT_EQ(std::count_if(observer.calls.begin(), observer.calls.end(),
                          [](const std::string& s) { return s.rfind("fail ", 0) == 0; }),
            2);  // failingProvider and afterFailingProvider, once each
}

TEST_F(ProviderContainerTest, AsyncStateTurnsAFailedBuildIntoTheErrorState) {
  RecordingObserver observer;
  ProviderContainer c({&observer});
  sourceFails = true;

  const AsyncValue<int>& state = c.read(loadProvider);
  EXPECT_TRUE(state.isError());
  EXPECT_FALSE(state.hasValue());
  EXPECT_EQ(state.errorType(), "std::out_of_range");
  EXPECT_EQ(state.errorMessage(), "no such chart");
  EXPECT_EQ(observer.calls,
            (std::vector<std::string>{"add loadProvider error", "fail loadProvider no such chart"}));

  sourceFails = false;
  // Attached after the failed build, so it counts the successful rebuild alone; the read that
  // follows adds no signal.
  QSignalSpy changed(&c.notifier(loadProvider), &NotifierBase::changed);
  c.invalidate(loadProvider);
  EXPECT_EQ(c.read(loadProvider).value(), 1);
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(ProviderContainerTest, ObserverSeesTheAsyncViewOfAnyState) {
  class AsyncSpy : public ProviderObserver {
   public:
    std::vector<std::string> seen;
    void didUpdateProvider(const ProviderBase&, const ProviderValue&, const ProviderValue& next,
                           ProviderContainer&) override {
      // The async view is present for states that are AsyncValue; the counter's int has none and
      // is recorded as "plain".
      seen.push_back(next.async ? (next.async->hasError() ? next.async->errorType() : "async") : "plain");
    }
  } spy;
  ProviderContainer c({&spy});
  c.read(counterProvider);
  c.notifier(counterProvider).increment();
  c.read(loadProvider);
  c.notifier(loadProvider).setState(AsyncValue<int>::errorOf(std::invalid_argument("bad")));
  // The loading state takes over the error from the state it replaces, so the observer sees the
  // same error type a second time.
  c.notifier(loadProvider).setState(AsyncValue<int>::loading().copyWithPrevious(c.read(loadProvider)));
  EXPECT_EQ(spy.seen, (std::vector<std::string>{"plain", "std::invalid_argument", "std::invalid_argument"}));
}

TEST_F(ProviderContainerTest, CircularDependencyFailsInsteadOfRecursing) {
  ProviderContainer c;
  // Building the first provider reads the second, which asks for the first again while it is still
  // being built; that has to end in an exception, not in endless recursion.
  EXPECT_THROW(c.read(loopAProvider), std::logic_error);
  EXPECT_THROW(c.read(loopBProvider), std::logic_error);
}

TEST_F(ProviderContainerTest, OverridesReplaceADefinitionBeforeFirstRead) {
  ProviderContainer c;
  c.overrideWith(doubledProvider, Provider<int>([](Ref&) { return 99; }));
  EXPECT_EQ(c.read(doubledProvider), 99);
  // The replaced definition's function never ran; the 99 came from the override alone.
  EXPECT_EQ(builds["doubled"], 0);
  // Refused because the provider has been read in this container and already has state there.
  EXPECT_THROW(c.overrideWith(doubledProvider, Provider<int>([](Ref&) { return 1; })), std::logic_error);

  ProviderContainer plain;
  EXPECT_EQ(plain.read(doubledProvider), 0) << "the override belongs to one container";
}

TEST_F(ProviderContainerTest, ContainerEndDeletesNotifiersAndLeavesSubscriptionsHarmless) {
  auto c = std::make_unique<ProviderContainer>();
  // Becomes null when the notifier is deleted, so the test can check for that without touching the
  // freed object.
  QPointer<CounterNotifier> counter(&c->notifier(counterProvider));
  ProviderSubscription sub = c->listen(counterProvider, [](const int&) {});
  EXPECT_TRUE(sub.isActive());
  c.reset();
  EXPECT_TRUE(counter.isNull());
  // The subscription outlives its container and has to notice, so that closing it afterwards does
  // nothing.
  EXPECT_FALSE(sub.isActive());
  sub.close();  // no crash
}

TEST_F(ProviderContainerTest, DisplayNameFallsBackToTheRuntimeType) {
  // Created without a name, so displayName() has only the type to go by.
  const Provider<int> unnamed([](Ref&) { return 1; });
  EXPECT_EQ(unnamed.displayName(), "tarvano::providers::Provider<int>");
  EXPECT_EQ(counterProvider.displayName(), "counterProvider");
}

}  // namespace
