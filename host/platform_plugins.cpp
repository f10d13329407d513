#include "platform_plugins.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <map>
#include <string>

#include "host_application.h"
#include "incoming_links.h"
#include "plugin_registry.h"

namespace veltrana {

using tarvano::channel::EncodableList;
using tarvano::channel::EncodableMap;
using tarvano::channel::EncodableValue;
using tarvano::channel::MethodCall;
using tarvano::channel::MethodResult;

namespace {

using Methods = std::map<std::string, std::function<MethodResult(const MethodCall&)>>;

std::string channelOf(const char* kind) { return std::string(kPluginChannelPrefix) + kind; }

void addChannel(PluginRegistrar& registrar, const char* kind, Methods methods) {
  registrar.addMethodChannel(channelOf(kind), [methods = std::move(methods)](const MethodCall& call) {
    const auto it = methods.find(call.method);
    return it == methods.end() ? MethodResult::notImplemented() : it->second(call);
  });
}

// The text argument `key` of a call whose arguments are a map.
QString textArgument(const MethodCall& call, const char* key) {
  if (!call.arguments.is<EncodableMap>()) return {};
  for (const auto& [k, v] : call.arguments.get<EncodableMap>())
    if (k.is<std::string>() && k.get<std::string>() == key && v.is<std::string>())
      return QString::fromStdString(v.get<std::string>());
  return {};
}

std::optional<std::int64_t> integerArgument(const MethodCall& call, const char* key) {
  if (!call.arguments.is<EncodableMap>()) return std::nullopt;
  for (const auto& [k, v] : call.arguments.get<EncodableMap>())
    if (k.is<std::string>() && k.get<std::string>() == key) return v.asInteger();
  return std::nullopt;
}

MethodResult text(const QString& value) { return MethodResult::success(EncodableValue(value.toStdString())); }

MethodResult folder(const QString& path) {
  if (path.isEmpty()) return MethodResult::success(EncodableValue());
  QDir().mkpath(path);
  return text(path);
}

MethodResult folder(QStandardPaths::StandardLocation location) { return folder(QStandardPaths::writableLocation(location)); }

// Only web and mail addresses leave the program: a link of any other scheme
// could start an arbitrary handler of the desktop.
bool isOpenableAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
                           scheme == QLatin1String("mailto"));
}

MethodResult openAddress(const MethodCall& call) {
  const QUrl url(textArgument(call, "url"), QUrl::StrictMode);
  if (!isOpenableAddress(url)) return MethodResult::error("invalid_url", "Only web and mail addresses can be opened.");
  return MethodResult::success(EncodableValue(QDesktopServices::openUrl(url)));
}

// Opens an existing file (or, for `folderOnly`, the folder holding it) with
// the desktop's default application.
MethodResult openLocalFile(const MethodCall& call, bool folderOnly) {
  const QFileInfo file(textArgument(call, "path"));
  if (!file.isFile()) return MethodResult::error("file_not_found", "The file does not exist.");
  const QString target = folderOnly ? file.absolutePath() : file.absoluteFilePath();
  return MethodResult::success(EncodableValue(QDesktopServices::openUrl(QUrl::fromLocalFile(target))));
}

}  // namespace

void RegisterGeneratedPlugins(PluginRegistry& registry, const PlatformContext& context) {
  QPointer<QMainWindow> window(context.window);
  for (const std::string_view name : kPluginNames) {
    PluginRegistrar& registrar = registry.registrarForPlugin(std::string(name));
    if (name == "IncomingLinksPlugin") {
      if (context.links) context.links->attach(registrar.messenger());
    } else if (name == "ConnectivityPlugin") {
      // Reachability itself is watched by App; the host reports the kinds of
      // network it cannot tell apart as "other".
      addChannel(registrar, "connectivity",
                 {{"check", [](const MethodCall&) { return MethodResult::success(EncodableList{"other"}); }}});
    } else if (name == "FileSelectorPlugin") {
      addChannel(registrar, "file_selector", {{"getSavePath", [window](const MethodCall& call) {
                                                 const QString path = QFileDialog::getSaveFileName(
                                                     window, QString(),
                                                     QDir(textArgument(call, "initialDirectory"))
                                                         .filePath(textArgument(call, "suggestedName")));
                                                 return path.isEmpty() ? MethodResult::success(EncodableValue())
                                                                       : text(path);
                                               }}});
    } else if (name == "PushCorePlugin") {
      addChannel(registrar, "push_core",
                 {{"initializeCore", [](const MethodCall&) { return MethodResult::success(EncodableMap{}); }}});
    } else if (name == "PushMessagingPlugin") {
      // No push service reaches a Linux desktop: there is no device token.
      addChannel(registrar, "push_messaging",
                 {{"getToken", [](const MethodCall&) { return MethodResult::success(EncodableValue()); }},
                  {"requestPermission", [](const MethodCall&) { return text(QStringLiteral("denied")); }}});
    } else if (name == "TimeZonePlugin") {
      addChannel(registrar, "timezone", {{"getLocalTimezone", [](const MethodCall&) {
                                            return text(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
                                          }}});
    } else if (name == "WebAuthPlugin") {
      // The sign-in page opens in the system browser; its callback comes back
      // through the app's URL scheme as an incoming link.
      addChannel(registrar, "web_auth", {{"authenticate", openAddress}});
    } else if (name == "InAppReviewPlugin") {
      addChannel(registrar, "in_app_review",
                 {{"isAvailable", [](const MethodCall&) { return MethodResult::success(EncodableValue(false)); }},
                  {"openStoreListing", openAddress}});
    } else if (name == "OpenFilePlugin") {
      addChannel(registrar, "open_file",
                 {{"open", [](const MethodCall& call) { return openLocalFile(call, false); }}});
    } else if (name == "PackageInfoPlugin") {
      addChannel(registrar, "package_info", {{"getAll", [](const MethodCall&) {
                                                EncodableMap info{
                                                    {"appName", QCoreApplication::applicationName().toStdString()},
                                                    {"packageName", std::string(IncomingLinks::kScheme)},
                                                    {"version", QCoreApplication::applicationVersion().toStdString()},
                                                };
                                                return MethodResult::success(EncodableValue(std::move(info)));
                                              }}});
    } else if (name == "PathProviderPlugin") {
      addChannel(registrar, "path_provider",
                 {{"getApplicationSupportDirectory",
                   [](const MethodCall&) { return folder(HostApplication::dataFolder()); }},
                  {"getApplicationDocumentsDirectory",
                   [](const MethodCall&) { return folder(QStandardPaths::DocumentsLocation); }},
                  {"getDownloadsDirectory", [](const MethodCall&) { return folder(QStandardPaths::DownloadLocation); }},
                  {"getTemporaryDirectory", [](const MethodCall&) { return folder(QStandardPaths::TempLocation); }}});
    } else if (name == "PrintingPlugin") {
      addChannel(registrar, "printing", {{"printingInfo", [](const MethodCall&) {
                                            EncodableMap info{{"canPrint", true}, {"canShare", false}};
                                            return MethodResult::success(EncodableValue(std::move(info)));
                                          }}});
    } else if (name == "CrashReportingPlugin") {
      addChannel(registrar, "crash_reporting", {{"loadContexts", [](const MethodCall&) {
                                                   EncodableMap os{{"name", "linux"}};
                                                   EncodableMap contexts{{"os", EncodableValue(std::move(os))}};
                                                   return MethodResult::success(EncodableValue(std::move(contexts)));
                                                 }}});
    } else if (name == "SharePlugin") {
      // No share sheet on this desktop: the file opens in its folder.
      addChannel(registrar, "share",
                 {{"shareFiles", [](const MethodCall& call) { return openLocalFile(call, true); }}});
    } else if (name == "AppleSignInPlugin") {
      addChannel(registrar, "apple_sign_in",
                 {{"isAvailable", [](const MethodCall&) { return MethodResult::success(EncodableValue(false)); }}});
    } else if (name == "UrlLauncherPlugin") {
      addChannel(registrar, "url_launcher",
                 {{"canLaunch",
                   [](const MethodCall& call) {
                     return MethodResult::success(
                         EncodableValue(isOpenableAddress(QUrl(textArgument(call, "url"), QUrl::StrictMode))));
                   }},
                  {"launch", openAddress}});
    } else if (name == "WindowManagerPlugin") {
      addChannel(registrar, "window_manager",
                 {{"setMinimumSize",
                   [window](const MethodCall& call) {
                     const auto width = integerArgument(call, "width");
                     const auto height = integerArgument(call, "height");
                     if (!window || !width || !height || *width < 0 || *height < 0 || *width > 100000 ||
                         *height > 100000)
                       return MethodResult::error("bad_arguments", "A width and a height are needed.");
                     window->setMinimumSize(int(*width), int(*height));
                     return MethodResult::success(EncodableValue(true));
                   }},
                  {"show", [window](const MethodCall&) {
                     if (window) window->show();
                     return MethodResult::success(EncodableValue(window != nullptr));
                   }}});
    } else if (name == "BringToFrontPlugin") {
      addChannel(registrar, "bring_to_front", {{"activate", [window](const MethodCall&) {
                                                  if (window) {
                                                    window->raise();
                                                    window->activateWindow();
                                                  }
                                                  return MethodResult::success(EncodableValue(window != nullptr));
                                                }}});
    }
  }
}

}  // namespace veltrana
