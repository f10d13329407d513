/*
 * Turns raw channel messages into decoded method calls for plug-in handlers, and keeps one
 * registrar per plug-in name. A registrar installs its channels through installMethodHandler and
 * notes their names; the registry's destructor walks those lists to take the handlers off the
 * messenger again. Both classes hold the messenger by reference, so it has to outlive the
 * registry.
 */
#include "plugin_registry.h"

#include <exception>

namespace veltrana {

namespace StandardCodec = tarvano::channel::StandardCodec;
using tarvano::channel::BinaryMessenger;
using tarvano::channel::Bytes;
using tarvano::channel::MethodCall;
using tarvano::channel::MethodResult;

void installMethodHandler(BinaryMessenger& messenger, const std::string& channel, MethodHandler handler) {
  messenger.setMessageHandler(channel, [handler = std::move(handler)](const Bytes& message,
                                                                      const BinaryMessenger::Reply& reply) {
    Bytes answer;
    // Decoding shares the try with the handler, so a malformed message also gets an error envelope
    // instead of no answer.
    try {
      const MethodCall call = StandardCodec::decodeMethodCall(message);
      answer = StandardCodec::encodeResult(handler(call));
    } catch (const std::exception& e) {
      answer = StandardCodec::encodeErrorEnvelope("error", std::string(e.what()));
    } catch (...) {
      answer = StandardCodec::encodeErrorEnvelope("error", std::string("unknown failure"));
    }
    // Kept outside the try: an exception thrown by the reply itself must not lead to a second
    // answer.
    reply(answer);
  });
}

PluginRegistrar::PluginRegistrar(std::string pluginName, BinaryMessenger& messenger)
    : pluginName_(std::move(pluginName)), messenger_(messenger) {}

void PluginRegistrar::addMethodChannel(const std::string& channel, MethodHandler handler) {
  installMethodHandler(messenger_, channel, std::move(handler));
  channels_.push_back(channel);
}

PluginRegistry::PluginRegistry(BinaryMessenger& messenger) : messenger_(messenger) {}

PluginRegistry::~PluginRegistry() {
  // Covers channels added through a registrar; one installed directly with installMethodHandler is
  // in no list and keeps its handler.
  for (const auto& registrar : registrars_)
    for (const std::string& channel : registrar->channels()) messenger_.setMessageHandler(channel, {});
}

PluginRegistrar& PluginRegistry::registrarForPlugin(const std::string& pluginName) {
  for (const auto& registrar : registrars_)
    if (registrar->pluginName() == pluginName) return *registrar;
  // Held by pointer, so references handed out earlier stay valid when the vector grows.
  registrars_.push_back(std::make_unique<PluginRegistrar>(pluginName, messenger_));
  return *registrars_.back();
}

std::vector<std::string> PluginRegistry::pluginNames() const {
  std::vector<std::string> names;
  for (const auto& registrar : registrars_) names.push_back(registrar->pluginName());
  return names;
}

const PluginRegistrar* PluginRegistry::registrar(const std::string& pluginName) const {
  // A pure lookup: unlike registrarForPlugin, an unknown name gives null and creates nothing.
  for (const auto& registrar : registrars_)
    if (registrar->pluginName() == pluginName) return registrar.get();
  return nullptr;
}

}  // namespace veltrana
