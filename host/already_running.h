#pragma once

#include <QString>

#include <optional>
#include <string>

namespace veltrana {

// What a launch says when the app runs already but its window could not be
// brought to the front (the running instance is hung or slow to answer).
inline constexpr const char* kAlreadyRunningText =
    "Tarvano Astrology is already running but did not answer; try again in a moment.";

// The assets folder App uses: TARVANO_ASSETS_DIR, else "../assets" beside
// the program.
QString hostAssetsFolder();

// kAlreadyRunningText in the user's screen language: the one chosen in the
// app (`savedLanguage`), else the device's, else English. English too when
// the translations cannot be read.
QString alreadyRunningSentence(const QString& assetsFolder, const std::optional<std::string>& savedLanguage,
                               const QString& deviceLocale);

// Tells the user in a dialog (and the log) and returns once it is closed,
// by the user or by a termination signal. Needs the application object.
void tellAlreadyRunning();

}  // namespace veltrana
