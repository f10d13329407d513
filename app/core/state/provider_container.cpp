/*
 * Builds provider values on demand, caches them as nodes in a dependency graph and spreads changes
 * through that graph. A read goes through nodeFor, which builds a missing or stale node; watching
 * another provider during the build records an edge. A replaced state or an invalidation marks
 * everything downstream stale, and only nodes that something may be observing are rebuilt at once.
 * Auto-dispose nodes left without listeners and dependents are dropped by a sweep queued on the
 * event loop. Nodes are keyed by the address of the provider definition, so a definition has to
 * outlive its use in the container.
 */
#include "core/state/provider_container.h"

#include <QMetaObject>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/async/context_thread.h"

namespace tarvano::providers {

namespace detail {

// The container's bookkeeping for one provider.
struct Node {
  Node(ProviderContainer* container, const ProviderBase* key) : provider(key), ref(container, this) {}

  const ProviderBase* provider;  // the provider as read (not an override)
  std::unique_ptr<Element> element;
  Ref ref;
  std::exception_ptr error;  // the last build threw this
  bool built = false;        // has been built at least once
  bool dirty = false;        // must be built again before its next read
  // Set while the element's build runs; a read that meets it has found a cycle.
  bool building = false;
  std::vector<std::function<void()>> disposeCallbacks;
  // Each edge is held twice, here and in the other node's dependents, and both sides have to
  // change together.
  std::vector<Node*> dependencies;  // nodes this one watches
  std::vector<Node*> dependents;    // nodes watching this one
  std::vector<std::pair<std::uint64_t, std::function<void(const ProviderValue&)>>> listeners;
};

Element::~Element() = default;

}  // namespace detail

using detail::Node;

ProviderBase::~ProviderBase() = default;
// typeid on a polymorphic object gives the most derived type, not ProviderBase.
std::string ProviderBase::typeName() const { return typeNameOf(typeid(*this)); }
FamilyBase::~FamilyBase() = default;

ProviderObserver::~ProviderObserver() = default;
void ProviderObserver::didAddProvider(const ProviderBase&, const ProviderValue&, ProviderContainer&) {}
void ProviderObserver::didUpdateProvider(const ProviderBase&, const ProviderValue&, const ProviderValue&,
                                         ProviderContainer&) {}
void ProviderObserver::didDisposeProvider(const ProviderBase&, ProviderContainer&) {}
void ProviderObserver::providerDidFail(const ProviderBase&, const std::exception_ptr&, ProviderContainer&) {}

struct ProviderContainer::Impl {
  explicit Impl(ProviderContainer* q, std::vector<ProviderObserver*> obs) : self(q), observers(std::move(obs)) {}

  ProviderContainer* self;
  // Not owned; the container's destructor still notifies them through dispose, so they have to
  // outlive it.
  std::vector<ProviderObserver*> observers;
  // Nodes sit behind unique_ptr because nested builds insert into the map while callers hold a
  // Node&; a rehash leaves those references valid.
  std::unordered_map<const ProviderBase*, std::unique_ptr<Node>> nodes;
  std::unordered_map<const ProviderBase*, std::unique_ptr<ProviderBase>> overrides;
  std::uint64_t nextListenerId = 1;
  bool sweepPending = false;

  Node* find(const ProviderBase* provider) const {
    auto it = nodes.find(provider);
    return it == nodes.end() ? nullptr : it->second.get();
  }

  // A node being built is exempt: its reader is linked as a dependent only after the build
  // returns.
  static bool unused(const Node& n) {
    return n.provider->isAutoDispose() && n.listeners.empty() && n.dependents.empty() && !n.building;
  }

  // Stale nodes that something observes are built again at once; the rest
  // wait for their next read.
  static bool eager(const Node& n) { return !n.listeners.empty() || n.element->notifierObject() != nullptr; }

  void reportFailure(Node& n, const std::exception_ptr& error) {
    for (ProviderObserver* o : observers) o->providerDidFail(*n.provider, error, *self);
  }

  void runDisposeCallbacks(Node& n) {
    // The list is moved out first, so each callback runs once and anything registered meanwhile
    // waits for the next round.
    auto callbacks = std::move(n.disposeCallbacks);
    n.disposeCallbacks.clear();
    for (auto& cb : callbacks) {
      try {
        cb();
      } catch (...) {
        // A throwing callback is reported to the observers and the remaining ones still run.
        reportFailure(n, std::current_exception());
      }
    }
  }

  static void erase(std::vector<Node*>& list, Node* n) { list.erase(std::remove(list.begin(), list.end(), n), list.end()); }

  // Unlinks the node from everything it watched; the next build records the edges afresh, so
  // dependencies can differ from one build to the next.
  void clearDependencies(Node& n) {
    for (Node* dep : n.dependencies) {
      erase(dep->dependents, &n);
      if (unused(*dep)) scheduleSweep();
    }
    n.dependencies.clear();
  }

  static void addDependency(Node& dependent, Node& dependency) {
    // Watching the same provider twice in one build keeps a single edge.
    if (std::find(dependent.dependencies.begin(), dependent.dependencies.end(), &dependency) !=
        dependent.dependencies.end())
      return;
    dependent.dependencies.push_back(&dependency);
    dependency.dependents.push_back(&dependent);
  }

  // Marks the node and everything that watches it, directly or not, stale.
  // Appends the nodes it marked, upstream before downstream.
  void markDirty(Node& n, std::vector<Node*>& marked) {
    // The dirty check ends the walk where paths meet: if B and C both watch A and D watches both,
    // D is marked once. A node in the middle of its build is left alone.
    if (n.dirty || n.building) return;
    n.dirty = true;
    marked.push_back(&n);
    runDisposeCallbacks(n);
    clearDependencies(n);
    // A copy, because marking a dependent clears its dependencies and so erases it from
    // n.dependents during the loop.
    const std::vector<Node*> dependents = n.dependents;
    for (Node* d : dependents) markDirty(*d, marked);
  }

  void rebuildEager(const std::vector<Node*>& marked) {
    for (Node* n : marked) {
      // A listener or an earlier rebuild may have read this node already, which built it and
      // cleared dirty.
      if (n->dirty && !n->building && eager(*n)) build(*n);
    }
  }

  // A new value replaced the old one: observers, then stale dependents,
  // then listeners and changed(), then the dependents that rebuild at once.
  void publish(Node& n, const ProviderValue& previous, const ProviderValue& next) {
    TARVANO_REQUIRE_WINDOW_THREAD("ProviderContainer publish");
    for (ProviderObserver* o : observers) o->didUpdateProvider(*n.provider, previous, next, *self);
    std::vector<Node*> marked;
    const std::vector<Node*> dependents = n.dependents;
    // Marked before any listener runs, so a listener that reads a dependent gets it rebuilt from
    // the new value rather than the old one.
    for (Node* d : dependents) markDirty(*d, marked);
    // Copied so that listeners may add or remove entries while the round runs; one added now is
    // first called for the next change.
    const auto listeners = n.listeners;
    for (const auto& [id, listener] : listeners) {
      // A listener removed by an earlier one in this round is not called.
      if (std::any_of(n.listeners.begin(), n.listeners.end(), [&](const auto& l) { return l.first == id; }))
        listener(next);
    }
    if (NotifierBase* notifier = n.element->notifierObject()) Q_EMIT notifier->changed();
    rebuildEager(marked);
  }

  void build(Node& n) {
    const bool first = !n.built;
    n.building = true;
    // Clears the outcome of the last build, so an old failure is neither reported again nor
    // rethrown after a success.
    n.error = nullptr;
    n.element->absorbedFailure = nullptr;
    try {
      n.element->build(n.ref);
    } catch (...) {
      n.error = std::current_exception();
    }
    // Lowered before anyone is notified: an observer or listener that reads this provider would
    // otherwise be told that it depends on itself.
    n.building = false;
    n.dirty = false;
    n.built = true;

    // Either the build threw, or an AsyncValue state absorbed the throw; the second case still has
    // a value to publish.
    const std::exception_ptr failure = n.error ? n.error : n.element->absorbedFailure;
    if (first) {
      const ProviderValue value = n.error ? ProviderValue{} : n.element->value();
      for (ProviderObserver* o : observers) o->didAddProvider(*n.provider, value, *self);
    }
    if (failure) reportFailure(n, failure);
    // A rebuild that threw publishes nothing; the error stays in the node and elementFor throws it
    // on a read.
    if (!first && !n.error) publish(n, n.element->previous(), n.element->value());
    // Only after publish, because the previous ProviderValue points into the element.
    n.element->dropPrevious();
    if (unused(n)) scheduleSweep();
  }

  Node& nodeFor(const ProviderBase& provider) {
    if (Node* n = find(&provider)) {
      if (n->building)
        throw std::logic_error("provider " + provider.displayName() + " depends on itself");
      if (n->dirty) build(*n);
      return *n;
    }
    auto node = std::make_unique<Node>(self, &provider);
    auto ov = overrides.find(&provider);
    // An override only supplies the element; the node stays keyed by the original provider, which
    // is also what observers see.
    node->element = (ov != overrides.end() ? ov->second.get() : &provider)->createElement();
    Node& n = *node;
    // Inserted before building, so if A watches B and B watches A, the second lookup of A finds it
    // building and throws instead of recursing without end.
    nodes.emplace(&provider, std::move(node));
    build(n);
    return n;
  }

  void dispose(Node& n) {
    // Callbacks run while the node is still in the map and its value is still alive.
    runDisposeCallbacks(n);
    for (ProviderObserver* o : observers) o->didDisposeProvider(*n.provider, *self);
    clearDependencies(n);
    for (Node* d : n.dependents) erase(d->dependencies, &n);
    n.dependents.clear();
    // Out of the map before it is destroyed: a notifier's destructor may
    // still talk to the container.
    auto it = nodes.find(n.provider);
    std::unique_ptr<Node> owned = std::move(it->second);
    nodes.erase(it);
  }

  // The delay lets a caller read an auto-dispose provider and attach a listener before control
  // returns to the event loop. Requests made meanwhile share one sweep.
  void scheduleSweep() {
    if (sweepPending) return;
    sweepPending = true;
    QMetaObject::invokeMethod(self, [this] { sweep(); }, Qt::QueuedConnection);
  }

  // Drops every auto-dispose provider that nothing uses, until none is left
  // (dropping one can leave its dependencies unused).
  void sweep() {
    sweepPending = false;
    for (;;) {
      // Collected first, since dispose erases from the map being iterated. If A watches B and both
      // are unobserved, the first pass drops A and the next one B.
      std::vector<Node*> idle;
      for (auto& [key, node] : nodes) {
        if (unused(*node)) idle.push_back(node.get());
      }
      if (idle.empty()) return;
      for (Node* n : idle) {
        // Checked again, as clean-up run for an earlier node may have put this one to use.
        if (unused(*n)) dispose(*n);
      }
    }
  }
};

ProviderContainer::ProviderContainer(std::vector<ProviderObserver*> observers, QObject* parent)
    : QObject(parent), d_(std::make_unique<Impl>(this, std::move(observers))) {}

ProviderContainer::~ProviderContainer() {
  // Dependents go before what they watch.
  while (!d_->nodes.empty()) {
    Node* next = nullptr;
    for (auto& [key, node] : d_->nodes) {
      if (node->dependents.empty()) {
        next = node.get();
        break;
      }
    }
    // With no free node left, take any one, so that each pass still removes a node and the loop
    // can end.
    if (!next) next = d_->nodes.begin()->second.get();
    d_->dispose(*next);
  }
}

detail::Node& ProviderContainer::nodeFor(const ProviderBase& provider) { return d_->nodeFor(provider); }

detail::Element& ProviderContainer::elementFor(const ProviderBase& provider) {
  Node& n = d_->nodeFor(provider);
  // The stored error is thrown on each read without building again, until the node is marked
  // stale.
  if (n.error) std::rethrow_exception(n.error);
  return *n.element;
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
  Node* n = d_->find(&provider);
  // A provider that was never read has nothing to discard.
  if (!n) return;
  std::vector<Node*> marked;
  d_->markDirty(*n, marked);
  d_->rebuildEager(marked);
}

void ProviderContainer::invalidate(const FamilyBase& family) {
  std::vector<Node*> marked;
  // Collected before marking, because dispose callbacks may read providers and insert into the
  // map. All members are marked before any is rebuilt, so no rebuild reads a sibling's old value.
  std::vector<Node*> members;
  for (auto& [key, node] : d_->nodes) {
    if (key->family() == &family) members.push_back(node.get());
  }
  for (Node* n : members) d_->markDirty(*n, marked);
  d_->rebuildEager(marked);
}

bool ProviderContainer::exists(const ProviderBase& provider) const { return d_->find(&provider) != nullptr; }

std::uint64_t ProviderContainer::addListener(const ProviderBase& provider,
                                             std::function<void(const ProviderValue&)> listener) {
  // Builds the provider if needed. A failed build does not throw here: the listener is attached
  // and hears of a later successful rebuild.
  Node& n = d_->nodeFor(provider);
  const std::uint64_t id = d_->nextListenerId++;
  n.listeners.emplace_back(id, std::move(listener));
  return id;
}

void ProviderContainer::removeListener(const ProviderBase* provider, std::uint64_t id) {
  Node* n = d_->find(provider);
  if (!n) return;
  auto& l = n->listeners;
  l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& entry) { return entry.first == id; }), l.end());
  if (Impl::unused(*n)) d_->scheduleSweep();
}

bool ProviderContainer::hasListener(const ProviderBase* provider, std::uint64_t id) const {
  Node* n = d_->find(provider);
  return n && std::any_of(n->listeners.begin(), n->listeners.end(), [id](const auto& e) { return e.first == id; });
}

void ProviderContainer::removeListenerWith(QObject* context, const ProviderBase& provider, std::uint64_t id) {
  // The container as its own context: its end drops every listener anyway,
  // and its destroyed() comes after its state has gone.
  if (!context || context == this) return;
  const ProviderBase* key = &provider;
  // The container is the receiver, so Qt drops the connection if it goes first. Ids are not
  // reused, so a listener already removed makes this a no-op.
  connect(context, &QObject::destroyed, this, [this, key, id] { removeListener(key, id); });
}

void ProviderContainer::addOverride(const ProviderBase& provider, std::unique_ptr<ProviderBase> replacement) {
  // An existing node already holds an element from the original definition and would go on
  // ignoring the override.
  if (d_->find(&provider))
    throw std::logic_error("provider " + provider.displayName() + " was read before it was overridden");
  d_->overrides[&provider] = std::move(replacement);
}

void ProviderContainer::stateReplaced(detail::Node* node, const ProviderValue& previous, const ProviderValue& next) {
  // The initial state comes from build(), not from setState.
  if (node->building) return;
  d_->publish(*node, previous, next);
}

// --- Ref

const ProviderBase& Ref::provider() const { return *node_->provider; }

void Ref::onDispose(std::function<void()> callback) { node_->disposeCallbacks.push_back(std::move(callback)); }

detail::Element& Ref::watchElement(const ProviderBase& provider) {
  Node& dependency = container_->nodeFor(provider);
  // Recorded before a failure is rethrown, so a failed dependency that
  // recovers builds this provider again.
  ProviderContainer::Impl::addDependency(*node_, dependency);
  // Leaves the watching provider's build with the same exception, unless that build catches it.
  if (dependency.error) std::rethrow_exception(dependency.error);
  return *dependency.element;
}

// --- NotifierBase

NotifierBase::~NotifierBase() = default;

// NotifierElement sets ref_ once the object is made, so this works from the first build() on but
// not in the notifier's constructor.
Ref& NotifierBase::ref() const {
  if (!ref_) throw std::logic_error("Notifier: not made by a ProviderContainer");
  return *ref_;
}

void NotifierBase::publishReplaced(const ProviderValue& previous, const ProviderValue& next) {
  // Every setState comes through here: checked once, out of the header.
  TARVANO_REQUIRE_WINDOW_THREAD("Notifier::setState");
  if (ref_) {
    // The container emits changed() itself, in its order of notifications.
    ref_->container_->stateReplaced(ref_->node_, previous, next);
    return;
  }
  Q_EMIT changed();
}

// --- ProviderSubscription

ProviderSubscription::ProviderSubscription(ProviderContainer* container, const ProviderBase* provider,
                                           std::uint64_t id)
    : container_(container), provider_(provider), id_(id) {}

ProviderSubscription::ProviderSubscription(ProviderSubscription&& other) noexcept
    : container_(std::move(other.container_)), provider_(other.provider_), id_(other.id_) {
  // The source is emptied so that its destructor does not remove the listener now held here.
  other.container_.clear();
  other.provider_ = nullptr;
  other.id_ = 0;
}

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept {
  if (this != &other) {
    // Drops the listener held so far before taking over the other one.
    close();
    container_ = std::move(other.container_);
    provider_ = other.provider_;
    id_ = other.id_;
    other.container_.clear();
    other.provider_ = nullptr;
    other.id_ = 0;
  }
  return *this;
}

ProviderSubscription::~ProviderSubscription() { close(); }

// Clearing the fields makes a second call, or the destructor after it, do nothing.
void ProviderSubscription::close() {
  if (container_ && provider_) container_->removeListener(provider_, id_);
  container_.clear();
  provider_ = nullptr;
  id_ = 0;
}

// Asks the container rather than trusting the fields, since the listener may have gone with its
// context or with the node.
bool ProviderSubscription::isActive() const { return container_ && provider_ && container_->hasListener(provider_, id_); }

}  // namespace tarvano::providers
