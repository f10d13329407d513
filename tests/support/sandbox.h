#pragma once

#include <string>

namespace tarvano::test {

// Points HOME, the XDG folders and TMPDIR at a fresh temporary folder that
// is removed when the process ends, so no test touches a real profile.
// Called once by the test mains before any test runs.
void enterSandbox();

// The sandbox folder (empty before enterSandbox).
const std::string& sandboxDir();

// Build-tree assets (translations, ephemeris files, ...).
inline std::string assetsDir() { return TARVANO_TEST_ASSETS_DIR; }
inline std::string sourceDir() { return TARVANO_SOURCE_DIR; }

}  // namespace tarvano::test
