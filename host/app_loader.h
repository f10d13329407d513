#pragma once

#include <QString>

class QMainWindow;

namespace tarvano::channel {
class BinaryMessenger;
}

namespace veltrana {

// Name of App's C entry point; see app/main.cpp.
inline constexpr const char* kAppEntryPoint = "tarvano_app_main";

using AppEntryFunction = int (*)(QMainWindow* window, tarvano::channel::BinaryMessenger* messenger);

struct AppLoadResult {
  bool ok = false;
  int code = 0;
  QString error;
};

// Loads the App library from `libraryPath` (platform prefix and suffix are
// added by QLibrary), resolves its entry point and calls it.
AppLoadResult loadAndStartApp(const QString& libraryPath, QMainWindow* window,
                              tarvano::channel::BinaryMessenger* messenger);

}  // namespace veltrana
