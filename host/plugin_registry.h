#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channel/binary_messenger.h"
#include "channel/standard_codec.h"

namespace veltrana {

// Answers one decoded method call of a channel. An exception becomes the
// channel's error answer; it never reaches the caller's event loop.
using MethodHandler = std::function<tarvano::channel::MethodResult(const tarvano::channel::MethodCall&)>;

// Installs `handler` as the method-call handler of `channel`.
void installMethodHandler(tarvano::channel::BinaryMessenger& messenger, const std::string& channel,
                          MethodHandler handler);

// What one plug-in registers with: its name and the messenger of the window.
class PluginRegistrar {
 public:
  PluginRegistrar(std::string pluginName, tarvano::channel::BinaryMessenger& messenger);

  const std::string& pluginName() const { return pluginName_; }
  tarvano::channel::BinaryMessenger& messenger() const { return messenger_; }

  // A method channel of this plug-in.
  void addMethodChannel(const std::string& channel, MethodHandler handler);
  const std::vector<std::string>& channels() const { return channels_; }

 private:
  std::string pluginName_;
  tarvano::channel::BinaryMessenger& messenger_;
  std::vector<std::string> channels_;
};

// The plug-in registry of the main window: hands out one registrar per
// plug-in name, in the order asked for.
class PluginRegistry {
 public:
  explicit PluginRegistry(tarvano::channel::BinaryMessenger& messenger);
  ~PluginRegistry();

  // The registrar of `pluginName`; asking again gives the same one.
  PluginRegistrar& registrarForPlugin(const std::string& pluginName);

  std::vector<std::string> pluginNames() const;
  const PluginRegistrar* registrar(const std::string& pluginName) const;
  tarvano::channel::BinaryMessenger& messenger() const { return messenger_; }

 private:
  tarvano::channel::BinaryMessenger& messenger_;
  std::vector<std::unique_ptr<PluginRegistrar>> registrars_;
};

}  // namespace veltrana
