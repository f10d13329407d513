/*
 * Locates the benchmarks' input files and loads one whole into memory, throwing if it cannot be
 * opened.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// The build's assets folder beside the benchmark (<build>/assets), or the
// folder named by an environment variable.
namespace tarvano::bench {

inline std::filesystem::path assetsPath(const char* sub, const char* overrideVariable) {
  // The override is the complete folder: `sub` is not appended to it.
  if (const char* dir = std::getenv(overrideVariable)) return dir;
  char exe[4096];
  // readlink writes no terminating zero, so one byte stays free for it.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) throw std::runtime_error("cannot locate the benchmark");
  exe[n] = '\0';
  // <build>/bin/x with "data" gives <build>/assets/data.
  return std::filesystem::path(exe).parent_path().parent_path() / "assets" / sub;
}

inline std::string readAsset(const std::filesystem::path& path, const char* howToMake) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + " is missing: run " + howToMake);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace tarvano::bench
