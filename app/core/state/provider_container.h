#pragma once

// The reactive state container. It holds the state of every provider read
// through it:
// - a provider is built on its first read and kept for the container's life,
//   unless it is auto-dispose: then it is dropped (on the next turn of the
//   event loop) once no listener and no other provider depends on it;
// - a provider that watched another is marked stale when that one changes;
//   it is built again at once when something listens to it (or it is a
//   notifier, whose object screens connect to), otherwise on its next read;
// - invalidate() drops a value the same way (onDispose callbacks run);
// - a build that throws leaves the provider failed: every read rethrows the
//   same exception until the provider is invalidated or a watched provider
//   changes. Providers with an AsyncValue state get the error state instead.
//
// The App has one container for its life; each test builds its own, so no
// state leaks between tests. UI thread only.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app_export.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "core/state/provider_observer.h"

namespace tarvano::providers {

// A listener registration; closing it (or destroying it) removes the
// listener. Move-only. Outliving the container is harmless.
class APP_EXPORT ProviderSubscription {
 public:
  ProviderSubscription() = default;
  ProviderSubscription(ProviderSubscription&& other) noexcept;
  ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
  ProviderSubscription(const ProviderSubscription&) = delete;
  ProviderSubscription& operator=(const ProviderSubscription&) = delete;
  ~ProviderSubscription();

  void close();
  bool isActive() const;

 private:
  friend class ProviderContainer;
  ProviderSubscription(ProviderContainer* container, const ProviderBase* provider, std::uint64_t id);
  QPointer<ProviderContainer> container_;
  const ProviderBase* provider_ = nullptr;
  std::uint64_t id_ = 0;
};

class APP_EXPORT ProviderContainer : public QObject {
  Q_OBJECT

 public:
  explicit ProviderContainer(std::vector<ProviderObserver*> observers = {}, QObject* parent = nullptr);
  ~ProviderContainer() override;

  // The provider's value, built on first read. The reference stays valid
  // until the value is replaced; copy it to keep it.
  template <class P>
  const typename P::Value& read(const P& provider) {
    return static_cast<typename P::ElementType&>(elementFor(provider)).get();
  }

  // The notifier object of a notifier provider (built on first use).
  template <class N>
  N& notifier(const NotifierProvider<N>& provider) {
    return static_cast<NotifierElement<N>&>(elementFor(provider)).notifier();
  }

  // Calls onChange with each new value; keeps an auto-dispose provider alive
  // while the subscription is open. A failed build does not call it.
  template <class P>
  [[nodiscard]] ProviderSubscription listen(const P& provider, std::function<void(const typename P::Value&)> onChange) {
    const std::uint64_t id = addListener(provider, typedListener<typename P::Value>(std::move(onChange)));
    return ProviderSubscription(this, &provider, id);
  }

  // As above, for as long as `context` (a screen) lives.
  template <class P>
  void listen(const P& provider, QObject* context, std::function<void(const typename P::Value&)> onChange) {
    const std::uint64_t id = addListener(provider, typedListener<typename P::Value>(std::move(onChange)));
    removeListenerWith(context, provider, id);
  }

  // Drops the provider's value (onDispose callbacks run) and marks its
  // dependents stale; see the rules above. Nothing happens to a provider that
  // was never read.
  void invalidate(const ProviderBase& provider);
  // Invalidates every member of the family that this container holds.
  void invalidate(const FamilyBase& family);

  // Whether the container holds state for the provider.
  bool exists(const ProviderBase& provider) const;

  // Replaces the definition of `provider` in this container (tests, start-up
  // wiring). Must come before the provider's first read: throws
  // std::logic_error otherwise.
  template <class P>
  void overrideWith(const P& provider, P replacement) {
    addOverride(provider, std::make_unique<P>(std::move(replacement)));
  }

 private:
  friend class Ref;
  friend class NotifierBase;
  friend class ProviderSubscription;
  struct Impl;

  template <class V>
  static std::function<void(const ProviderValue&)> typedListener(std::function<void(const V&)> onChange) {
    return [onChange = std::move(onChange)](const ProviderValue& v) { onChange(*static_cast<const V*>(v.data)); };
  }

  detail::Element& elementFor(const ProviderBase& provider);
  detail::Node& nodeFor(const ProviderBase& provider);
  std::uint64_t addListener(const ProviderBase& provider, std::function<void(const ProviderValue&)> listener);
  void removeListener(const ProviderBase* provider, std::uint64_t id);
  void removeListenerWith(QObject* context, const ProviderBase& provider, std::uint64_t id);
  bool hasListener(const ProviderBase* provider, std::uint64_t id) const;
  void addOverride(const ProviderBase& provider, std::unique_ptr<ProviderBase> replacement);
  void stateReplaced(detail::Node* node, const ProviderValue& previous, const ProviderValue& next);

  std::unique_ptr<Impl> d_;
};

template <class P>
const typename P::Value& Ref::watch(const P& provider) {
  return static_cast<typename P::ElementType&>(watchElement(provider)).get();
}

template <class P>
const typename P::Value& Ref::read(const P& provider) {
  return container_->read(provider);
}

template <class N>
N& Ref::notifier(const NotifierProvider<N>& provider) {
  return container_->notifier(provider);
}

}  // namespace tarvano::providers
