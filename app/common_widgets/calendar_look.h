#pragma once

#include <QString>

#include "app_export.h"

class QCalendarWidget;
class QColor;
class QDate;
class QIcon;
class QWidget;

namespace tarvano::widgets {

// The app's own look for a month calendar, wherever one is shown (the date
// pickers, the birth form's pop-up, the diary, the order filter): no week
// numbers, a navigation bar in the theme's brand colour with the app's own
// chevrons instead of the style's stock arrows, and the selected day in the
// brand colour; a reader hears each day by its whole date (spokenDate).
// Applied again after a theme switch by calling it again.
APP_EXPORT void applyCalendarLook(QCalendarWidget* calendar);
// A day of a calendar as a reader hears it, in the app's language:
// "Tuesday, 17 March 2026".
APP_EXPORT QString spokenDate(const QDate& date, const QWidget* context);
// The chevron of those bars, 24 square, pointing forward (right) or back.
APP_EXPORT QIcon chevronIcon(bool forward, const QColor& color);

}  // namespace tarvano::widgets
