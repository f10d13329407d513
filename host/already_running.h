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

// How long the desktop's notification service may take to take the
// notice, and how long the box shown without one stays before it closes
// itself: no process stays behind waiting for a click.
inline constexpr int kNotifyTimeoutMs = 400;
inline constexpr int kNoticeBoxMs = 6000;

// Tells the user (and the log) and returns at once: in a desktop
// notification when the session has a notification service, else in a box
// that a process of its own shows (this program, given kNoticeArgument and
// the sentence), so the launch the desktop waits for ends all the same.
// Needs the application object.
void tellAlreadyRunning();

// The box of tellAlreadyRunning's own process: "<program> kNoticeArgument
// <sentence>" shows the sentence until it is closed, kNoticeBoxMs pass or a
// termination signal comes, and ends.
inline constexpr const char* kNoticeArgument = "--already-running-notice";
int showAlreadyRunningNotice(const QString& sentence);

}  // namespace veltrana
