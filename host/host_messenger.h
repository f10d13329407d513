#pragma once

#include <map>
#include <string>

#include "channel/binary_messenger.h"

namespace veltrana {

// The in-process messenger between the host and App: a handler per channel
// name, called synchronously on the UI thread.
class HostMessenger final : public tarvano::channel::BinaryMessenger {
 public:
  void send(const std::string& channel, const tarvano::channel::Bytes& message, const Reply& reply) override;
  void setMessageHandler(const std::string& channel, Handler handler) override;

 private:
  std::map<std::string, Handler> handlers_;
};

}  // namespace veltrana
