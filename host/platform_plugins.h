#pragma once

#include <array>
#include <string_view>

class QMainWindow;

namespace veltrana {

class IncomingLinks;
class PluginRegistry;

// The registration names of the platform plug-ins, in the order they are
// registered.
inline constexpr std::array<std::string_view, 25> kPluginNames = {
    "IncomingLinksPlugin",     "ConnectivityPlugin",    "DesktopWebWindowPlugin", "WindowSizePlugin",
    "FileSelectorPlugin",      "PushCorePlugin",        "PushMessagingPlugin",    "InAppWebViewPlugin",
    "LocalNotificationsPlugin", "TimeZonePlugin",       "WebAuthPlugin",          "InAppReviewPlugin",
    "OpenFilePlugin",          "PackageInfoPlugin",     "PathProviderPlugin",     "PrintingPlugin",
    "ScreenInfoPlugin",        "CrashReportingPlugin",  "SharePlugin",            "PreferencesPlugin",
    "AppleSignInPlugin",       "SqlitePlugin",          "UrlLauncherPlugin",      "WindowManagerPlugin",
    "BringToFrontPlugin",
};

// Channel names of the plug-ins that have one: "com.orvelle.veltrana/" and
// the kind.
inline constexpr const char* kPluginChannelPrefix = "com.orvelle.veltrana/";

struct PlatformContext {
  QMainWindow* window = nullptr;
  IncomingLinks* links = nullptr;
};

// Registers every platform plug-in with the registry, in the order of
// kPluginNames. Kinds whose work App does itself on this platform (web views,
// notifications over D-Bus, the preferences store, SQLite) or that App never
// calls register a name and no channel.
void RegisterGeneratedPlugins(PluginRegistry& registry, const PlatformContext& context);

}  // namespace veltrana
