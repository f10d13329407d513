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

// The horoscope text: Poppins 34, weight 500, line height 1.62, laid out 936
// wide. The picture is as high as the text plus the 912 of its fixed parts,
// from 1350 to 1920 (the tallest a story frame takes); a text too long for
// that is set smaller, down to 24, and past that cut after the last line
// that fits, which ends in an ellipsis. However long the server's text, the
// picture and the work of laying it out stay bounded.
inline constexpr double kHoroscopeTextSize = 34;
inline constexpr double kHoroscopeSmallestTextSize = 24;
inline constexpr double kHoroscopeLineHeight = 1.62;
inline constexpr double kHoroscopeMaxHeight = 1920;
struct APP_EXPORT HoroscopeShareLayout {
  double height = 0;  // logical pixels
  QRectF textBox;     // where the text stands
  double textSize = kHoroscopeTextSize;
  bool cut = false;   // the text ends in an ellipsis
};
APP_EXPORT HoroscopeShareLayout horoscopeShareLayout(const QString& text);
// Its height and text box.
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
