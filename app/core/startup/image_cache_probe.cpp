#include "core/startup/image_cache_probe.h"

namespace tarvano::startup {
namespace {

const char* flag(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string ImageCacheProbe::initLine() {
  return std::string("[memprobe] init enabled=") + flag(kEnabled) + " profileMode=" + flag(kProfileMode) +
         " forced=" + flag(kForced);
}

void ImageCacheProbe::start(std::FILE* console) {
  const std::string line = initLine() + "\n";
  std::fputs(line.c_str(), console);
  std::fflush(console);
}

}  // namespace tarvano::startup
