/*
 * Routes each message to the handler stored under its channel name, finishing the call before send
 * returns.
 */
#include "host_messenger.h"

namespace veltrana {

void HostMessenger::send(const std::string& channel, const tarvano::channel::Bytes& message, const Reply& reply) {
  auto it = handlers_.find(channel);
  if (it == handlers_.end() || !it->second) {
    // An empty reply marks a message nobody took; IncomingLinks::deliver then keeps its link
    // pending.
    if (reply) reply({});
    return;
  }
  // Copy the handler: it may replace itself while running.
  Handler handler = it->second;
  handler(message, reply ? reply : Reply([](const tarvano::channel::Bytes&) {}));
}

void HostMessenger::setMessageHandler(const std::string& channel, Handler handler) {
  if (handler)
    handlers_[channel] = std::move(handler);
  else
    handlers_.erase(channel);
}

}  // namespace veltrana
