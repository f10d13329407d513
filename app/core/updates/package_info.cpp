/*
 * Builds the package description from compile-time macros unless a test has set a replacement. The
 * override is a borrowed pointer, and current() returns a copy, so results handed out earlier
 * survive its removal.
 */
#include "core/updates/package_info.h"

#include "app_build_config.h"

namespace tarvano::updates {
namespace {

const PackageInfo*& overridden() {
  static const PackageInfo* info = nullptr;
  return info;
}

}  // namespace

PackageInfo PackageInfo::current() {
  if (overridden()) return *overridden();
  return PackageInfo{QStringLiteral("Tarvano Astrology"), QStringLiteral("com.orvelle.tarvano_astrology"),
                     QString::fromUtf8(TARVANO_APP_VERSION), QString::fromUtf8(TARVANO_APP_BUILD_NUMBER)};
}

void PackageInfo::overrideForTesting(const PackageInfo* info) { overridden() = info; }

}  // namespace tarvano::updates
