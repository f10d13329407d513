#pragma once

#include <QDate>
#include <QString>

#include <functional>

#include "app_export.h"

class QWidget;

namespace tarvano::widgets {

// The app's date picker over the context's window: a calendar from 200 years
// before to 200 years after today, today selected, with Cancel and OK. OK
// closes it and hands over the selected date; Cancel only closes it.
APP_EXPORT void showDatePickerDialog(QWidget* context, const QDate& today, std::function<void(const QDate&)> onPicked,
                                     const QString& dialogName = QStringLiteral("datePickerDialog"),
                                     const QString& calendarName = QStringLiteral("datePickerCalendar"));

// The same picker opened on `initial`, offering only first..last, with an
// optional help text above the calendar ("datePickerHelp").
struct DatePickerRange {
  QDate initial;
  QDate first;
  QDate last;
  QString helpText;
};
APP_EXPORT void showDatePickerDialog(QWidget* context, const DatePickerRange& range,
                                     std::function<void(const QDate&)> onPicked,
                                     const QString& dialogName = QStringLiteral("datePickerDialog"),
                                     const QString& calendarName = QStringLiteral("datePickerCalendar"));

}  // namespace tarvano::widgets
