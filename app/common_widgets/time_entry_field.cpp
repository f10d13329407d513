/*
 * Turns typed text into a time of day and back, in the form the context's language uses. The text
 * of the line is the only record of the time: time() parses it on demand, and commit() and step()
 * read through time() and write through setTime(), which also clears the mark. The event filter
 * drives both, committing when the focus leaves and stepping on the arrow and page keys. The
 * control reads its words and clock form once, when it is built.
 */
#include "common_widgets/time_entry_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/translate.h"
#include "styles/app_colors.h"

namespace tarvano::widgets {

typed_time::DayPeriodWords dayPeriodWords(const QWidget* context) {
  return {translated(QStringLiteral("time_am"), context).toStdString(),
          translated(QStringLiteral("time_pm"), context).toStdString()};
}

namespace {

bool tellsDayClock(const QWidget* context) {
  // The pattern must match exactly; any other text gives the 12-hour clock.
  return translated(QStringLiteral("clock_pattern"), context) == QLatin1String("HH:mm");
}

QString shown(const QTime& time, const typed_time::DayPeriodWords& words, bool dayClock) {
  if (dayClock) return time.toString(QStringLiteral("HH:mm"));
  return QString::fromStdString(typed_time::formatTwelveHour({time.hour(), time.minute()}, words));
}

}  // namespace

QString timeOfDayText(const QTime& time, const QWidget* context) {
  return shown(time, dayPeriodWords(context), tellsDayClock(context));
}

TimeEntryField::TimeEntryField(const QWidget* context, QWidget* parent)
    : QWidget(parent), words_(dayPeriodWords(context)), dayClock_(tellsDayClock(context)) {
  setObjectName(QStringLiteral("timeEntryField"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  line_ = new QLineEdit(this);
  line_->setObjectName(QStringLiteral("timeEntryLine"));
  line_->setMaxLength(32);
  line_->setMinimumHeight(40);
  line_->setInputMethodHints(Qt::ImhTime | Qt::ImhNoPredictiveText);
  line_->installEventFilter(this);
  column->addWidget(line_);
  message_ = new QLabel(translated(QStringLiteral("time_entry_unreadable"), context), this);
  message_->setObjectName(QStringLiteral("timeEntryMessage"));
  message_->setWordWrap(true);
  QPalette ink = message_->palette();
  ink.setColor(QPalette::WindowText, styles::AppColors::brandStrong());
  message_->setPalette(ink);
  message_->hide();
  column->addWidget(message_);
  setFocusProxy(line_);
  setFocusPolicy(Qt::StrongFocus);
  // A text that reads again takes the mark away as it is typed.
  connect(line_, &QLineEdit::textEdited, this, [this] {
    // textEdited comes from the person's edits and not from setText(), so setTime() doesn't pass
    // through here. Typing can clear the mark but not set it; that is left to commit().
    if (marked_ && time().isValid()) mark(false);
  });
}

void TimeEntryField::setTime(const QTime& time) {
  line_->setText(shown(time, words_, dayClock_));
  mark(false);
}

QTime TimeEntryField::time() const {
  const std::optional<typed_time::ClockTime> read = typed_time::parseTypedTime(line_->text().toStdString(), words_);
  return read ? QTime(read->hour, read->minute) : QTime();
}

bool TimeEntryField::commit() {
  const QTime read = time();
  if (!read.isValid()) {
    mark(true);
    return false;
  }
  const bool hadFocus = line_->hasFocus();
  setTime(read);
  // setText() drops the selection, so it is made again for the next key typed to replace the whole
  // time.
  if (hadFocus) line_->selectAll();
  return true;
}

void TimeEntryField::mark(bool marked) {
  // Keeps setTime(), which calls this at each step, from setting the style sheet again when
  // nothing changed.
  if (marked_ == marked) return;
  marked_ = marked;
  message_->setVisible(marked);
  line_->setAccessibleDescription(marked ? message_->text() : QString());
  line_->setStyleSheet(marked ? QStringLiteral("QLineEdit#timeEntryLine{border:2px solid %1;border-radius:4px;}")
                                    .arg(styles::AppColors::brandStrong().name())
                              : QString());
}

void TimeEntryField::step(int minutes) {
  QTime from = time();
  // With no readable time to start from, the step does nothing and leaves the text and the mark as
  // they are.
  if (!from.isValid()) return;
  const int day = 24 * 60;
  // Wraps round midnight both ways. 23:30 plus 60 is 1470, which leaves 30: 00:30. 00:00 minus 1
  // is -1, and since % keeps the sign in C++, adding a day gives 1439: 23:59. The last % brings
  // sums of a day or more back into range.
  const int at = ((from.hour() * 60 + from.minute() + minutes) % day + day) % day;
  setTime(QTime(at / 60, at % 60));
  line_->selectAll();
}

bool TimeEntryField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == line_) {
    if (event->type() == QEvent::FocusIn) {
      // Typing replaces the time shown, as it replaced a section before;
      // after the press that gave the focus, which places the cursor.
      QPointer<QLineEdit> line(line_);
      QTimer::singleShot(0, line_, [line] {
        if (line && line->hasFocus()) line->selectAll();
      });
    } else if (event->type() == QEvent::FocusOut) {
      // A blank line can be left without an attempt to read it, so leaving it doesn't raise the
      // mark.
      if (!line_->text().trimmed().isEmpty()) commit();
    } else if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Arrows on the number pad carry KeypadModifier and still step; with Shift, Ctrl or Alt the
      // key goes on to the line edit, for selecting and moving. A key that steps returns true, so
      // the line edit doesn't see it as well.
      const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
      if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        step(key->key() == Qt::Key_Up ? 1 : -1);
        return true;
      }
      if (plain && (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
        step(key->key() == Qt::Key_PageUp ? 60 : -60);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvano::widgets
