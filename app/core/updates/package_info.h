#pragma once

#include <QString>

#include "app_export.h"

namespace tarvano::updates {

// What the package says about itself: the version text and build number
// come from the build (CMake's project version and TARVANO_BUILD_NUMBER).
struct APP_EXPORT PackageInfo {
  QString appName;
  QString packageName;
  QString version;
  QString buildNumber;

  // The running package (or the test override).
  static PackageInfo current();
  // Tests only: replaces the package information until called with nullptr.
  // The object must outlive the override.
  static void overrideForTesting(const PackageInfo* info);
};

}  // namespace tarvano::updates
