#pragma once

// What the home page's cards open: today's panchang, the lagna kundali and
// the know-your-mantra sheets and the full-screen horoscope and verse cards
// (their share pictures: share_pictures.h).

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
#include "ui/home/share_pictures.h"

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
// `onClosed` runs once when the sheet has closed, however it closed.
APP_EXPORT widgets::BottomSheetOverlay* showLagnaKundaliSheet(QWidget* context, providers::ProviderContainer& container,
                                                              std::function<void()> edit,
                                                              std::function<void()> onClosed = {});

// The full-screen cards, over the whole window; Escape or the close button
// closes them.
APP_EXPORT QWidget* openHoroscopeFullScreen(QWidget* context, providers::ProviderContainer& container,
                                            const home::DailyHoroscope& horoscope);
APP_EXPORT QWidget* openWisdomFullScreen(QWidget* context, providers::ProviderContainer& container,
                                         const home::GitaVerse& verse);
// The full-screen photo's decode width: the window's width in physical
// pixels, between 720 and 1440.
APP_EXPORT int fullScreenPhotoDecodeWidth(int windowWidth, double devicePixelRatio);

}  // namespace tarvano::home_ui
