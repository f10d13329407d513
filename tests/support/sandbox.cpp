#include "sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace tarvano::test {
namespace {

std::string g_dir;

void removeSandbox() {
  if (g_dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

void enterSandbox() {
  if (!g_dir.empty()) return;
  std::string base = std::filesystem::temp_directory_path().string() + "/tarvano-test-XXXXXX";
  if (!mkdtemp(base.data())) throw std::runtime_error("cannot create the test sandbox folder");
  g_dir = base;
  namespace fs = std::filesystem;
  const std::pair<const char*, const char*> folders[] = {
      {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
      {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}, {"XDG_RUNTIME_DIR", "runtime"},
      {"TMPDIR", "tmp"},
  };
  for (const auto& [variable, sub] : folders) {
    const fs::path path = fs::path(g_dir) / sub;
    fs::create_directories(path);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    setenv(variable, path.c_str(), 1);
  }
  // fontconfig writes its cache of the app's font folder to the first
  // writable cache folder it knows, which for root is the system's: name the
  // sandbox's first, ahead of the machine's own configuration.
  const fs::path fontsConf = fs::path(g_dir) / "fonts.conf";
  std::ofstream(fontsConf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>"
                           << (fs::path(g_dir) / "cache" / "fontconfig").string()
                           << "</cachedir>\n  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                              "</fontconfig>\n";
  setenv("FONTCONFIG_FILE", fontsConf.c_str(), 1);
  // No test reaches the session bus of the desktop it runs on (its secret
  // service, its notifications): a test that needs a bus starts its own
  // (session_bus.h) and points this at it.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (fs::path(g_dir) / "runtime" / "no-bus").string()).c_str(), 1);
  // Nothing a test does may depend on the machine's zone or language.
  setenv("TZ", "UTC", 1);
  setenv("LANG", "C.UTF-8", 1);
  std::atexit(removeSandbox);
}

const std::string& sandboxDir() { return g_dir; }

}  // namespace tarvano::test
