#pragma once

// What the home page's cards open: today's panchang, the lagna kundali and
// the know-your-mantra sheets, the full-screen horoscope and verse cards,
// and their share pictures.

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/home/daily_content.h"
#include "features/home/home_data.h"
#include "features/home/home_hooks.h"
#include "features/home/horoscope_repository.h"

class QWidget;

namespace tarvano::widgets {
class BottomSheetOverlay;
}
namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home_ui {

APP_EXPORT widgets::BottomSheetOverlay* showTodayPanchangSheet(QWidget* context, providers::ProviderContainer& container,
                                                               const home::HomeData& data);
APP_EXPORT widgets::BottomSheetOverlay* showKnowYourMantraSheet(
    QWidget* context, providers::ProviderContainer& container,
    std::function<void(const home::JaapCounterRequest&)> openJaap);
APP_EXPORT widgets::BottomSheetOverlay* showLagnaKundaliSheet(QWidget* context, providers::ProviderContainer& container,
                                                              std::function<void()> edit);

// The full-screen cards, over the whole window; Escape or the close button
// closes them.
APP_EXPORT QWidget* openHoroscopeFullScreen(QWidget* context, providers::ProviderContainer& container,
                                            const home::DailyHoroscope& horoscope);
APP_EXPORT QWidget* openWisdomFullScreen(QWidget* context, providers::ProviderContainer& container,
                                         const home::GitaVerse& verse);

// The share pictures: 1080 logical pixels wide at pixel ratio 2 (2160
// pixels); the horoscope 1920 high, the verse 1350. A null photo draws the
// light ground.
APP_EXPORT QImage renderHoroscopeShareCard(const std::string& sign, const QString& text, const QString& dateLine,
                                           const QString& title, const QImage& photo = {});
APP_EXPORT QImage renderVerseShareCard(const home::GitaVerse& verse, const QImage& photo = {});

// "tarvano_horoscope_<sign>.png" for the twelve sign names only (any case);
// none for anything else, so no other text reaches a file name.
APP_EXPORT std::optional<QString> horoscopeShareFileName(const std::string& sign);

// Renders, asks where to save it ("Save image…"), writes it, copies it to
// the clipboard and opens it in the desktop's viewer. The picker is
// replaceable for tests (returns the chosen path or empty).
using SavePathPicker = std::function<QString(QWidget* context, const QString& suggestedName)>;
APP_EXPORT void setSavePathPicker(SavePathPicker picker);
APP_EXPORT void shareHoroscope(QWidget* context, providers::ProviderContainer& container,
                               const home::DailyHoroscope& horoscope);
APP_EXPORT void shareGitaVerse(QWidget* context, providers::ProviderContainer& container, const home::GitaVerse& verse);

}  // namespace tarvano::home_ui
