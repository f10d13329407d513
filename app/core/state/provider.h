#pragma once

// Provider definitions of the reactive state container.
//
// A provider is a definition, usually a global constant: it says how a value
// is made. The value itself lives in a ProviderContainer, which makes it on
// the first read and keeps it for its own life (or, for an auto-dispose
// provider, until nothing listens to it any more). Everything runs on the UI
// thread.
//
//   const Provider<int> answerProvider("answerProvider", [](Ref&) { return 42; });
//   const ProviderFamily<Provider<int>, int> squareProvider("squareProvider",
//       [](const int& n) { return Provider<int>([n](Ref&) { return n * n; }); });
//
// See provider_container.h for reading and listening, notifier.h for state
// that changes.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "app_export.h"
#include "core/state/async_value.h"

namespace tarvano::providers {

class ProviderContainer;
class ProviderBase;
class FamilyBase;
class Ref;
class NotifierBase;
template <class N>
class NotifierProvider;

enum class Lifetime {
  keepAlive,    // kept for the container's life
  autoDispose,  // dropped once nothing listens to or watches it
};

// A type-erased view of a provider's state, as observers see it. `data`
// points at the value (valid only during the call that hands it out).
struct ProviderValue {
  const void* data = nullptr;
  const std::type_info* type = nullptr;
  // Set when the state is an AsyncValue<...>.
  const AsyncValueBase* async = nullptr;

  bool empty() const { return data == nullptr; }

  template <class T>
  const T* as() const {
    return type && *type == typeid(T) ? static_cast<const T*>(data) : nullptr;
  }

  template <class T>
  static ProviderValue of(const T& value) {
    ProviderValue v;
    v.data = &value;
    v.type = &typeid(T);
    if constexpr (std::is_base_of_v<AsyncValueBase, T>) v.async = &value;
    return v;
  }
};

namespace detail {

struct Node;

// The state half of a provider inside one container. The container keeps the
// bookkeeping (dependencies, listeners); an element only builds and holds.
class APP_EXPORT Element {
 public:
  virtual ~Element();

  // Makes a new value; the old one stays reachable through previous() until
  // dropPrevious(). May throw.
  virtual void build(Ref& ref) = 0;
  virtual ProviderValue value() const = 0;
  virtual ProviderValue previous() const = 0;
  virtual void dropPrevious() = 0;
  virtual NotifierBase* notifierObject() const { return nullptr; }

  // Set by build() when a provider whose state is an AsyncValue caught a
  // failure and turned it into its error state: still a failure to report.
  std::exception_ptr absorbedFailure;
};

template <class T>
inline constexpr bool isAsyncValue = std::is_base_of_v<AsyncValueBase, T>;

// Runs make(); for an asynchronous state a throw becomes the error state.
template <class T, class F>
T buildState(F&& make, std::exception_ptr& absorbed) {
  if constexpr (isAsyncValue<T>) {
    try {
      return make();
    } catch (...) {
      absorbed = std::current_exception();
      return T::error(absorbed);
    }
  } else {
    return make();
  }
}

template <class T>
class ValueElement final : public Element {
 public:
  explicit ValueElement(std::function<T(Ref&)> create) : create_(std::move(create)) {}

  void build(Ref& ref) override {
    previous_ = std::move(value_);
    value_.reset();
    value_.emplace(buildState<T>([&] { return create_(ref); }, absorbedFailure));
  }
  ProviderValue value() const override { return value_ ? ProviderValue::of(*value_) : ProviderValue{}; }
  ProviderValue previous() const override { return previous_ ? ProviderValue::of(*previous_) : ProviderValue{}; }
  void dropPrevious() override { previous_.reset(); }

  const T& get() const { return *value_; }

 private:
  std::function<T(Ref&)> create_;
  std::optional<T> value_;
  std::optional<T> previous_;
};

}  // namespace detail

// What every provider has: a declared name (may be empty), a lifetime, and
// for family members the family.
class APP_EXPORT ProviderBase {
 public:
  virtual ~ProviderBase();

  const std::string& name() const { return name_; }
  // The demangled runtime type, e.g. "tarvano::providers::Provider<int>".
  std::string typeName() const;
  // The declared name, or the runtime type when there is none.
  std::string displayName() const { return name_.empty() ? typeName() : name_; }
  bool isAutoDispose() const { return lifetime_ == Lifetime::autoDispose; }
  const FamilyBase* family() const { return family_; }

  virtual std::unique_ptr<detail::Element> createElement() const = 0;

 protected:
  ProviderBase(std::string name, Lifetime lifetime) : name_(std::move(name)), lifetime_(lifetime) {}
  ProviderBase(const ProviderBase&) = default;
  ProviderBase& operator=(const ProviderBase&) = default;

 private:
  friend class FamilyBase;
  std::string name_;
  Lifetime lifetime_;
  const FamilyBase* family_ = nullptr;
};

// Handed to a provider while it builds (and kept by notifiers): reads other
// providers and registers clean-up.
class APP_EXPORT Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // The value of another provider; when that one changes, this provider is
  // built again (a notifier's build() runs again on the same object).
  template <class P>
  const typename P::Value& watch(const P& provider);
  // The value of another provider, without depending on it.
  template <class P>
  const typename P::Value& read(const P& provider);
  // The notifier object of a notifier provider, without depending on it.
  template <class N>
  N& notifier(const NotifierProvider<N>& provider);

  // Runs before the value is dropped: on invalidation, before a rebuild
  // caused by a watched provider, and on disposal.
  void onDispose(std::function<void()> callback);

  ProviderContainer& container() const { return *container_; }
  const ProviderBase& provider() const;

 private:
  friend struct detail::Node;
  friend class NotifierBase;
  friend class ProviderContainer;
  Ref(ProviderContainer* container, detail::Node* node) : container_(container), node_(node) {}
  detail::Element& watchElement(const ProviderBase& provider);

  ProviderContainer* container_;
  detail::Node* node_;
};

// A value computed from other providers; it changes only by being built
// again (a watched provider changed, or it was invalidated).
template <class T>
class Provider : public ProviderBase {
 public:
  using Value = T;
  using ElementType = detail::ValueElement<T>;
  using Create = std::function<T(Ref&)>;

  explicit Provider(Create create, Lifetime lifetime = Lifetime::keepAlive)
      : Provider(std::string(), std::move(create), lifetime) {}
  Provider(std::string name, Create create, Lifetime lifetime = Lifetime::keepAlive)
      : ProviderBase(std::move(name), lifetime), create_(std::move(create)) {}

  std::unique_ptr<detail::Element> createElement() const override { return std::make_unique<ElementType>(create_); }

 private:
  Create create_;
};

class APP_EXPORT FamilyBase {
 public:
  virtual ~FamilyBase();
  const std::string& name() const { return name_; }
  bool isAutoDispose() const { return lifetime_ == Lifetime::autoDispose; }

 protected:
  FamilyBase(std::string name, Lifetime lifetime) : name_(std::move(name)), lifetime_(lifetime) {}
  FamilyBase(const FamilyBase&) = delete;
  FamilyBase& operator=(const FamilyBase&) = delete;
  // Members carry the family's name and lifetime.
  void adopt(ProviderBase& member) const {
    member.name_ = name_;
    member.lifetime_ = lifetime_;
    member.family_ = this;
  }

 private:
  std::string name_;
  Lifetime lifetime_;
};

// Providers keyed by an argument: family(arg) is one provider per distinct
// argument (compared with <), the same object for the same argument. The
// family keeps the member definitions (not their state, which lives in each
// container), so a member is as cheap as a global provider.
template <class P, class Arg>
class ProviderFamily : public FamilyBase {
 public:
  using Make = std::function<P(const Arg&)>;

  ProviderFamily(std::string name, Make make, Lifetime lifetime = Lifetime::keepAlive)
      : FamilyBase(std::move(name), lifetime), make_(std::move(make)) {}

  const P& operator()(const Arg& arg) const {
    auto it = members_.find(arg);
    if (it == members_.end()) {
      auto member = std::make_unique<P>(make_(arg));
      adopt(*member);
      it = members_.emplace(arg, std::move(member)).first;
    }
    return *it->second;
  }

 private:
  Make make_;
  mutable std::map<Arg, std::unique_ptr<P>> members_;
};

}  // namespace tarvano::providers
