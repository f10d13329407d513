#pragma once

// The share pictures of today's horoscope and verse: drawn 1080 logical
// pixels wide at pixel ratio 2 (2160 pixels), rendered, encoded and saved
// on a worker thread, then copied to the clipboard and opened in the
// desktop's viewer.

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/home/daily_content.h"
#include "features/home/horoscope_repository.h"
#include "features/home/share_settings.h"

class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home_ui {

// Everything the horoscope picture shows, decoded beforehand: the picture is
// drawn in one pass and loads nothing itself.
struct APP_EXPORT HoroscopeShareCard {
  std::string sign;
  QString text;
  QString dateLine;
  QString title;
  QImage photo;   // null: the cream ground
  QImage icon;    // the sign's icon, for a sign without an emblem
  QImage figure;  // the emblem's line figure
  bool english = true;
  home::ShareSettings settings = home::defaultShareSettings();
};

// The horoscope picture's height in logical pixels: the text laid out 936
// wide (Poppins 34, weight 500, line height 1.62) plus the 912 of the fixed
// parts, never below 1350. Long texts make taller pictures, never cut ones.
APP_EXPORT double horoscopeShareHeight(const QString& text);
// Where the horoscope text stands on its picture (logical pixels).
APP_EXPORT QRectF horoscopeShareTextBox(const QString& text);
APP_EXPORT QImage renderHoroscopeShareCard(const HoroscopeShareCard& card);
// Always 1350 high.
APP_EXPORT QImage renderVerseShareCard(const home::GitaVerse& verse, const QImage& photo = {}, bool english = true,
                                       const home::ShareSettings& settings = home::defaultShareSettings());

// "tarvano_horoscope_<sign>.png" for the twelve sign names only (any case);
// none for anything else, so no other text reaches a file name.
APP_EXPORT std::optional<QString> horoscopeShareFileName(const std::string& sign);

// Asks where to save the picture ("Save image…"); replaceable for tests
// (returns the chosen path or empty).
using SavePathPicker = std::function<QString(QWidget* context, const QString& suggestedName)>;
APP_EXPORT void setSavePathPicker(SavePathPicker picker);

// Runs once a share has ended, whatever its outcome (the caller's busy
// state ends there). A failure has been shown in a snack bar by then.
using ShareDone = std::function<void()>;
// Asks for the place, fetches the day's photo when there is one, then
// renders, encodes and writes the picture off the window's thread. A closed
// `context` ends the share quietly.
APP_EXPORT void shareHoroscope(QWidget* context, providers::ProviderContainer& container,
                               const home::DailyHoroscope& horoscope, ShareDone done = {});
APP_EXPORT void shareGitaVerse(QWidget* context, providers::ProviderContainer& container, const home::GitaVerse& verse,
                               ShareDone done = {});

}  // namespace tarvano::home_ui
