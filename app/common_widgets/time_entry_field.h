#pragma once

// The one time-entry control of the app: a line that takes a time of day
// as a person types it ("03:45 PM", "3:45 pm", "3:45p", "0345p", "15:45",
// "1545", the screen's own AM/PM words) and reads it through the engine's
// one reading (time/typed_time.h). Every time picker of the app holds it.

#include <QLineEdit>
#include <QTime>
#include <QWidget>

#include "app_export.h"
#include "time/typed_time.h"

class QLabel;

namespace tarvano::widgets {

// The AM and PM words the app shows in the language of the context
// ("time_am", "time_pm").
APP_EXPORT typed_time::DayPeriodWords dayPeriodWords(const QWidget* context);
// A time as the control shows it in the language of the context: "15:45"
// where the language tells the time on the 24-hour clock (its
// "clock_pattern" is "HH:mm"), else "03:45 PM" in its own words.
APP_EXPORT QString timeOfDayText(const QTime& time, const QWidget* context);

// The line, and under it the sentence that says when its text does not
// read as a time. Whatever the language shows, every form reads: the
// 12-hour clock with English or the language's own words, and the 24-hour
// clock. The line is the control's focus proxy ("timeEntryLine");
// the sentence is "timeEntryMessage".
class APP_EXPORT TimeEntryField : public QWidget {
  Q_OBJECT

 public:
  // The words are those of `context`'s language (the screen that opens
  // the picker; a picker's own card may not have its language yet).
  TimeEntryField(const QWidget* context, QWidget* parent = nullptr);

  // Shows the time in the control's form (timeOfDayText).
  void setTime(const QTime& time);
  // What the text reads as now; an invalid time while it does not read.
  QTime time() const;
  // Reads the text: a time is shown again in the control's form and true
  // returned; otherwise the control is marked, says so, and keeps the text.
  bool commit();
  bool isMarked() const { return marked_; }

  QLineEdit* lineEdit() const { return line_; }
  QLabel* message() const { return message_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void mark(bool marked);
  void step(int minutes);

  typed_time::DayPeriodWords words_;
  bool dayClock_;
  QLineEdit* line_;
  QLabel* message_;
  bool marked_ = false;
};

}  // namespace tarvano::widgets
