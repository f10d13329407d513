#pragma once

#include "app_export.h"

class QCalendarWidget;
class QColor;
class QIcon;

namespace tarvano::widgets {

// The app's own look for a month calendar, wherever one is shown (the date
// pickers, the birth form's pop-up, the diary, the order filter): no week
// numbers, a navigation bar in the theme's brand colour with the app's own
// chevrons instead of the style's stock arrows, and the selected day in the
// brand colour. Applied again after a theme switch by calling it again.
APP_EXPORT void applyCalendarLook(QCalendarWidget* calendar);
// The chevron of those bars, 24 square, pointing forward (right) or back.
APP_EXPORT QIcon chevronIcon(bool forward, const QColor& color);

}  // namespace tarvano::widgets
