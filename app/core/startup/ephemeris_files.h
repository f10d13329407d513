#pragma once

#include <QString>

#include <array>

#include "app_export.h"

namespace tarvano::startup {

// The ephemeris data files among the application's assets.
inline constexpr std::array<const char*, 4> kEphemerisAssets = {
    "assets/emp/seorbel.txt", "assets/emp/seas_18.se1", "assets/emp/sepl_18.se1", "assets/emp/semo_18.se1"};
inline constexpr const char* kEphemerisFolderName = "ephe_files";

// Copies each asset into "<applicationSupport>/ephe_files" under its base
// name unless a file of that name is there already (never overwritten).
// Each copy goes to a temporary name first and is renamed when complete, so
// an interrupted copy never passes for a data file. Returns the folder;
// throws std::runtime_error when the folder cannot be made or an asset
// cannot be read or written.
APP_EXPORT QString installEphemerisFiles(const QString& assetsRoot, const QString& applicationSupport);

}  // namespace tarvano::startup
