#pragma once

// The pieces of a birth-details form that opens pickers instead of taking
// typed segments: the tappable pill that shows a chosen value or its
// placeholder, the round "+" beside a place field, and the small modal date
// and time pickers behind the pills.

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QTime>

#include <functional>
#include <optional>

#include "app_export.h"

namespace tarvano::widgets {

// A rounded box 56 high showing a value or, in the placeholder colour, its
// placeholder; with the clock mark an alarm-clock sign sits at its end.
class APP_EXPORT PillField : public QAbstractButton {
 public:
  struct Colors {
    QColor fill;
    QColor border;
    QColor focusBorder;
    QColor text;
    QColor placeholder;
    QColor mark;  // drawn at half strength
  };
  PillField(bool clockMark, Colors colors, QWidget* parent = nullptr);
  // An empty value shows the placeholder.
  void showValue(const QString& value, const QString& placeholder);
  bool showsPlaceholder() const { return placeholder_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool clockMark_;
  Colors colors_;
  bool placeholder_ = true;
};

// The circular "+" 44 across: a faint fill and ring of the ink colour.
class APP_EXPORT RoundAddButton : public QAbstractButton {
 public:
  explicit RoundAddButton(QColor ink, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor ink_;
};

// The birth-date picker over the context's window: 1 January 1900 to today,
// opened on the chosen date or 15 May 1995. OK hands the date on; Cancel
// and dismissing change nothing. The overlay is named `name`, its editor
// "datePickerEdit".
APP_EXPORT void pickBirthDate(QWidget* context, const std::optional<QDate>& chosen,
                              std::function<void(const QDate&)> onPicked, const QString& name);
// The birth-time picker, opened on the chosen time or 06:00, on the
// 12-hour clock; its editor is "timePickerEdit", the shared time entry
// (time_entry_field.h), and a text that does not read keeps it open.
APP_EXPORT void pickBirthTime(QWidget* context, const std::optional<QTime>& chosen,
                              std::function<void(const QTime&)> onPicked, const QString& name);

}  // namespace tarvano::widgets
