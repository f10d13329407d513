#pragma once

// State that changes: a Notifier<State> is a QObject holding one state value.
// setState replaces the value and emits changed(). A NotifierProvider makes
// the notifier in a container on first read; screens read the state, connect
// to changed() and call the notifier's methods.
//
//   class CounterNotifier : public Notifier<int> {
//    public:
//     int build() override { return 0; }
//     void increment() { setState(state() + 1); }
//   };
//   const NotifierProvider<CounterNotifier> counterProvider("counterProvider");

#include <QObject>

#include <optional>
#include <stdexcept>

#include "app_export.h"
#include "core/state/provider.h"

namespace tarvano::providers {

class APP_EXPORT NotifierBase : public QObject {
  Q_OBJECT

 public:
  ~NotifierBase() override;

 Q_SIGNALS:
  // The state was replaced (by setState, or by build() running again).
  void changed();

 protected:
  NotifierBase() = default;

  // The notifier's handle into its container; throws std::logic_error for a
  // notifier that no container made.
  Ref& ref() const;
  bool isAttached() const { return ref_ != nullptr; }

  // Tells the container (observers, dependents, listeners), then emits
  // changed(). Standalone notifiers only emit changed().
  void publishReplaced(const ProviderValue& previous, const ProviderValue& next);

 private:
  template <class N>
  friend class NotifierElement;
  Ref* ref_ = nullptr;
};

template <class S>
class Notifier : public NotifierBase {
 public:
  using State = S;

  // The initial state; runs on first read and again when a watched provider
  // changes or the provider is invalidated.
  virtual S build() = 0;

  bool hasState() const { return state_.has_value(); }
  // The current state; throws std::logic_error before the first build.
  const S& state() const {
    if (!state_) throw std::logic_error("Notifier: state read before build");
    return *state_;
  }

  void setState(S next) {
    std::optional<S> previous = std::move(state_);
    state_.reset();
    state_.emplace(std::move(next));
    publishReplaced(previous ? ProviderValue::of(*previous) : ProviderValue{}, ProviderValue::of(*state_));
  }

 private:
  template <class N>
  friend class NotifierElement;
  std::optional<S> state_;
};

template <class N>
class NotifierElement final : public detail::Element {
 public:
  using State = typename N::State;

  explicit NotifierElement(std::function<std::unique_ptr<N>()> make) : make_(std::move(make)) {}

  void build(Ref& ref) override {
    if (!notifier_) {
      notifier_ = make_();
      notifier_->ref_ = &ref;
    }
    State next = detail::buildState<State>([&] { return notifier_->build(); }, absorbedFailure);
    previous_ = std::move(notifier_->state_);
    notifier_->state_.reset();
    notifier_->state_.emplace(std::move(next));
  }
  ProviderValue value() const override {
    return notifier_ && notifier_->state_ ? ProviderValue::of(*notifier_->state_) : ProviderValue{};
  }
  ProviderValue previous() const override { return previous_ ? ProviderValue::of(*previous_) : ProviderValue{}; }
  void dropPrevious() override { previous_.reset(); }
  NotifierBase* notifierObject() const override { return notifier_.get(); }

  const State& get() const { return notifier_->state(); }
  N& notifier() const { return *notifier_; }

 private:
  std::function<std::unique_ptr<N>()> make_;
  std::unique_ptr<N> notifier_;
  std::optional<State> previous_;
};

template <class N>
class NotifierProvider : public ProviderBase {
 public:
  using Value = typename N::State;
  using ElementType = NotifierElement<N>;
  using Create = std::function<std::unique_ptr<N>()>;

  explicit NotifierProvider(std::string name, Lifetime lifetime = Lifetime::keepAlive)
      : NotifierProvider(std::move(name), [] { return std::make_unique<N>(); }, lifetime) {}
  NotifierProvider(std::string name, Create create, Lifetime lifetime = Lifetime::keepAlive)
      : ProviderBase(std::move(name), lifetime), create_(std::move(create)) {}

  std::unique_ptr<detail::Element> createElement() const override { return std::make_unique<ElementType>(create_); }

 private:
  Create create_;
};

// A notifier whose state anyone may set: the state provider of simple values.
template <class T>
class StateController final : public Notifier<T> {
 public:
  explicit StateController(std::function<T(Ref&)> initial) : initial_(std::move(initial)) {}
  T build() override { return initial_(this->ref()); }

 private:
  std::function<T(Ref&)> initial_;
};

template <class T>
class StateProvider : public NotifierProvider<StateController<T>> {
 public:
  StateProvider(std::string name, std::function<T(Ref&)> initial, Lifetime lifetime = Lifetime::keepAlive)
      : NotifierProvider<StateController<T>>(
            std::move(name), [initial] { return std::make_unique<StateController<T>>(initial); }, lifetime) {}
};

}  // namespace tarvano::providers
