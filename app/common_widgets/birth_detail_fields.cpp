/*
 * Draws the pill and the round "+" of a birth-details form and runs its modal date and time
 * pickers. Both pickers build an editor and pass it to showPicker with a callback that reads it.
 * OK runs that callback while the editor still exists, and the overlay closes only when it returns
 * true. Cancel closes without calling it, so the caller's value stays as it was.
 */
#include "common_widgets/birth_detail_fields.h"
#include "common_widgets/calendar_look.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/common_button.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/time_entry_field.h"
#include "common_widgets/translate.h"
#include "styles/app_text.h"

namespace tarvano::widgets {

namespace {

// A small modal picker: the editor, then Cancel and OK; OK hands the
// editor's value on.
void showPicker(QWidget* context, QWidget* editor, const QString& name, std::function<bool()> onOk) {
  auto* overlay = new DialogOverlay(context->window(), true, {});
  overlay->setObjectName(name);
  auto* card = new QWidget(overlay);
  card->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  editor->setParent(card);
  editor->setMinimumHeight(44);
  column->addWidget(editor);
  auto* buttons = new QHBoxLayout;
  // The buttons hold the overlay weakly, so a click that arrives after it is gone does nothing.
  QPointer<DialogOverlay> guard(overlay);
  auto* cancel = new CommonButton(translated(QStringLiteral("Cancel"), context), [guard] {
    if (guard) guard->closeWith(false);
  });
  cancel->setObjectName(QStringLiteral("pickerCancel"));
  auto* ok = new CommonButton(translated(QStringLiteral("OK"), context), [guard, onOk] {
    if (!guard) return;
    // An editor whose text does not read keeps the picker open.
    if (!onOk()) return;
    guard->closeWith(true);
  });
  ok->setObjectName(QStringLiteral("pickerOk"));
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  column->addLayout(buttons);
  overlay->setCard(card);
  // Return takes what was typed, as OK does.
  overlay->setDefaultButton(ok);
  overlay->show();
  // The editor takes the keys at once, so a value can be typed without a click first.
  editor->setFocus();
}

// A date or time editor that is typed into a section at a time: a click
// or a move of the cursor selects the whole section it lands in, so a typed
// year replaces the year instead of being added to it (and refused), and
// Left and Right step from section to section.
template <class Edit>
class SectionEdit : public Edit {
 public:
  using Edit::Edit;

 protected:
  // Only unmodified keys step between sections; the keypad flag is masked out because arrow keys
  // can carry it. With Shift or Ctrl held, the key goes to the base class.
  void keyPressEvent(QKeyEvent* event) override {
    const int last = this->sectionCount() - 1;
    const int at = this->currentSectionIndex();
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
      // The clamp stops at the ends instead of wrapping: in "d MMM yyyy" last is 2, so Right from
      // section 2 asks for 3 and stays on 2, and Left from 0 stays on 0.
      selectSection(std::clamp(at + (event->key() == Qt::Key_Right ? 1 : -1), 0, last));
      return;
    }
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
      selectSection(event->key() == Qt::Key_Home ? 0 : last);
      return;
    }
    Edit::keyPressEvent(event);
  }
  // The base class runs first, so that its own handling of the focus cannot undo the selection
  // made here.
  void focusInEvent(QFocusEvent* event) override {
    Edit::focusInEvent(event);
    selectSection(this->currentSectionIndex());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    Edit::mouseReleaseEvent(event);
    // A selection the user dragged out is kept; only a plain click, which leaves nothing selected,
    // selects its section.
    if (!this->lineEdit()->hasSelectedText()) selectSection(this->currentSectionIndex());
  }

 private:
  // The index must become current first, because currentSection() then turns it into the section
  // type that setSelectedSection takes. A negative index, meaning no section, is ignored.
  void selectSection(int index) {
    if (index < 0) return;
    this->setCurrentSectionIndex(index);
    this->setSelectedSection(this->currentSection());
  }
};

}  // namespace

PillField::PillField(bool clockMark, Colors colors, QWidget* parent)
    : QAbstractButton(parent), clockMark_(clockMark), colors_(std::move(colors)) {
  setFixedHeight(56);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The flag follows the value and not the text shown, so a value that happens to equal the
// placeholder is still painted as a value.
void PillField::showValue(const QString& value, const QString& placeholder) {
  placeholder_ = value.isEmpty();
  setText(value.isEmpty() ? placeholder : value);
  // Needed when the text stays the same and only the flag changes: setText then repaints nothing,
  // and the old colour would remain.
  update();
}

void PillField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(hasFocus() ? colors_.focusBorder : colors_.border, 1));
  p.setBrush(colors_.fill);
  // The half-pixel inset centres the 1-pixel border on whole pixels, which keeps it sharp and
  // inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  p.setFont(styles::AppText::labelMedium(this).font());
  p.setPen(placeholder_ ? colors_.placeholder : colors_.text);
  // The 40 pixels at the right are left free with or without the mark. The mark starts 34 from the
  // right edge and is 18 wide, so 6 pixels separate it from the text and 16 from the edge.
  p.drawText(rect().adjusted(16, 0, -40, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
  if (clockMark_) {
    const QRectF mark(width() - 34, (height() - 18) / 2.0, 18, 18);
    QColor ink = colors_.mark;
    ink.setAlphaF(0.5f);
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark);
    p.drawLine(mark.center(), mark.center() + QPointF(0, -5));
    p.drawLine(mark.center(), mark.center() + QPointF(4, 0));
  }
}

RoundAddButton::RoundAddButton(QColor ink, QWidget* parent) : QAbstractButton(parent), ink_(ink) {
  setFixedSize(44, 44);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setObjectName(QStringLiteral("addPlaceButton"));
  // The "+" is only painted, so this name is what gives a screen reader words for the button.
  setAccessibleName(translated(QStringLiteral("a11y_add_custom_place"), parent));
}

void RoundAddButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = ink_;
  fill.setAlphaF(0.08f);
  QColor ring = ink_;
  // The stronger ring is the only sign of keyboard focus, as the fill and the "+" do not change.
  ring.setAlphaF(hasFocus() ? 0.8f : 0.25f);
  p.setPen(QPen(ring, 1));
  p.setBrush(fill);
  p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  p.setPen(QPen(ink_, 2, Qt::SolidLine, Qt::RoundCap));
  // The strokes are laid out for the fixed size of 44: they cross at 22 and run from 13 to 31. A
  // change of size needs new numbers here.
  p.drawLine(QPointF(22, 13), QPointF(22, 31));
  p.drawLine(QPointF(13, 22), QPointF(31, 22));
}

void pickBirthDate(QWidget* context, const std::optional<QDate>& chosen, std::function<void(const QDate&)> onPicked,
                   const QString& name) {
  auto* edit = new SectionEdit<QDateEdit>;
  edit->setObjectName(QStringLiteral("datePickerEdit"));
  // Has to come before calendarWidget() is asked for, which returns null while the calendar popup
  // is off.
  edit->setCalendarPopup(true);
  widgets::applyCalendarLook(edit->calendarWidget());
  edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
  // Today is read once, as the picker opens. A chosen date outside the range is brought to its
  // nearer end.
  edit->setDateRange(QDate(1900, 1, 1), QDate::currentDate());
  edit->setDate(chosen.value_or(QDate(1995, 5, 15)));
  QPointer<QDateEdit> value(edit);
  // The editor keeps a date within its range whatever was typed, so OK closes this picker whenever
  // the editor exists; the time picker below can refuse.
  showPicker(context, edit, name, [value, onPicked = std::move(onPicked)] {
    if (!value) return false;
    // What was typed last counts, though the editor kept its focus.
    value->interpretText();
    if (onPicked) onPicked(value->date());
    return true;
  });
}

void pickBirthTime(QWidget* context, const std::optional<QTime>& chosen, std::function<void(const QTime&)> onPicked,
                   const QString& name) {
  auto* edit = new TimeEntryField(context);
  edit->setObjectName(QStringLiteral("timePickerEdit"));
  edit->lineEdit()->setAccessibleName(translated(QStringLiteral("a11y_pick_birth_time"), context));
  edit->setTime(chosen.value_or(QTime(6, 0)));
  QPointer<TimeEntryField> value(edit);
  // When commit() fails, the false goes back to the OK button, which leaves the overlay open, and
  // onPicked is not called.
  showPicker(context, edit, name, [value, onPicked = std::move(onPicked)] {
    if (!value) return false;
    // What was typed last counts, though the editor kept its focus.
    if (!value->commit()) return false;
    if (onPicked) onPicked(value->time());
    return true;
  });
}

}  // namespace tarvano::widgets
