/*
 * Turns the host's callback replies into QFuture<bool> results. Both queries go through
 * askSupported, which answers from the process-wide state when it can and otherwise sends
 * "isSupported" through invoke; checkForUpdates sends its own message only after a true answer.
 * Each query ends its promise through one of two callbacks, value or error. setMessenger has to
 * come before the first query, because a query without a messenger stores false and a later
 * setMessenger does not clear it.
 */
#include "core/updates/desktop_updater.h"

#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "channel/binary_messenger.h"
#include "channel/standard_codec.h"

namespace tarvano::updates {
namespace {

using channel::MethodResult;

struct State {
  channel::BinaryMessenger* messenger = nullptr;
  // Empty until a usable answer has come in; a stored false counts as an answer and is not asked
  // again.
  std::optional<bool> supported;
};

State& state() {
  static State s;
  return s;
}

using OnResult = std::function<void(const MethodResult&)>;
using OnError = std::function<void(std::exception_ptr)>;

// Calls a method without arguments; a host without the channel answers
// "not implemented".
void invoke(const std::string& method, const OnResult& onResult, const OnError& onError) {
  channel::BinaryMessenger* messenger = state().messenger;
  if (!messenger) {
    // Runs before invoke returns, so the caller's future can already be finished when it is handed
    // out.
    onResult(MethodResult::notImplemented());
    return;
  }
  channel::Bytes call;
  try {
    call = channel::StandardCodec::encodeMethodCall({method, {}});
  } catch (...) {
    onError(std::current_exception());
    return;
  }
  messenger->send(DesktopUpdater::kChannel, call, [onResult, onError](const channel::Bytes& reply) {
    MethodResult result;
    try {
      result = channel::StandardCodec::decodeEnvelope(reply);
    } catch (...) {
      onError(std::current_exception());
      return;
    }
    // Kept outside the try: an exception from onResult must not reach onError as if decoding had
    // failed, which would end the same promise twice.
    onResult(result);
  });
}

// A success value as a boolean: null counts as false; any other kind is an
// error of the answer.
bool booleanAnswer(const MethodResult& result, const char* method) {
  if (result.value.isNull()) return false;
  if (result.value.is<bool>()) return result.value.get<bool>();
  throw std::runtime_error(std::string("The host answered \"") + method + "\" with a value that is not a boolean");
}

void askSupported(const std::function<void(bool)>& onValue, const OnError& onError) {
  if (state().supported) {
    onValue(*state().supported);
    return;
  }
  invoke(
      "isSupported",
      [onValue, onError](const MethodResult& result) {
        bool supported = false;
        if (result.kind == MethodResult::Kind::success) {
          try {
            supported = booleanAnswer(result, "isSupported");
          } catch (...) {
            onError(std::current_exception());
            return;
          }
        }
        // Stored before onValue runs, so a query made from inside that callback already finds the
        // answer. The unreadable case returned above, which leaves the state empty and lets the
        // next query ask again.
        state().supported = supported;
        onValue(supported);
      },
      onError);
}

// Copies share one promise through the shared_ptr, since QPromise is move-only and std::function
// needs copyable callables. Call complete or fail once, on one copy only; if all copies go away
// without either, QPromise cancels the future.
struct Completer {
  std::shared_ptr<QPromise<bool>> promise = std::make_shared<QPromise<bool>>();
  Completer() { promise->start(); }
  QFuture<bool> future() const { return promise->future(); }
  void complete(bool value) const {
    promise->addResult(value);
    promise->finish();
  }
  void fail(std::exception_ptr error) const {
    promise->setException(error);
    promise->finish();
  }
};

}  // namespace

void DesktopUpdater::setMessenger(channel::BinaryMessenger* messenger) { state().messenger = messenger; }

QFuture<bool> DesktopUpdater::isSupported() {
  const Completer completer;
  askSupported([completer](bool value) { completer.complete(value); },
               [completer](std::exception_ptr e) { completer.fail(e); });
  return completer.future();
}

QFuture<bool> DesktopUpdater::checkForUpdates() {
  const Completer completer;
  const OnError fail = [completer](std::exception_ptr e) { completer.fail(e); };
  askSupported(
      [completer, fail](bool supported) {
        if (!supported) {
          completer.complete(false);
          return;
        }
        invoke(
            "checkForUpdates",
            [completer, fail](const MethodResult& result) {
              if (result.kind != MethodResult::Kind::success) {
                completer.complete(false);
                return;
              }
              try {
                completer.complete(booleanAnswer(result, "checkForUpdates"));
              } catch (...) {
                fail(std::current_exception());
              }
            },
            fail);
      },
      fail);
  return completer.future();
}

void DesktopUpdater::resetForTesting() { state() = State{}; }

}  // namespace tarvano::updates
