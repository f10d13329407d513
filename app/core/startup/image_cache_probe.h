#pragma once

#include <cstdio>
#include <string>

#include "app_export.h"

namespace tarvano::startup {

// A diagnostic probe of the image cache's memory, switched off in this
// build: starting it only says so on the console.
class APP_EXPORT ImageCacheProbe {
 public:
  static constexpr bool kEnabled = false;
  static constexpr bool kProfileMode = false;
  static constexpr bool kForced = false;

  // "[memprobe] init enabled=false profileMode=false forced=false".
  static std::string initLine();
  static void start(std::FILE* console = stdout);
};

}  // namespace tarvano::startup
