#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvano::channel {

using Bytes = std::vector<std::uint8_t>;

// Carries encoded channel messages between the host and App. Each side owns
// the bytes it receives: messages are copied across, never shared.
class BinaryMessenger {
 public:
  using Reply = std::function<void(const Bytes&)>;
  // An empty reply means "no handler / not implemented".
  using Handler = std::function<void(const Bytes& message, const Reply& reply)>;

  virtual ~BinaryMessenger() = default;

  // Sends `message` on `channel`; `reply` receives the answer, or an empty
  // byte list when no handler is installed on that channel.
  virtual void send(const std::string& channel, const Bytes& message, const Reply& reply) = 0;
  // Installs (or, with an empty handler, removes) the handler of `channel`.
  virtual void setMessageHandler(const std::string& channel, Handler handler) = 0;
};

}  // namespace tarvano::channel
