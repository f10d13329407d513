#include "common_widgets/date_picker_dialog.h"
#include "common_widgets/calendar_look.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

#include "common_widgets/common_button.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "styles/styles.h"

namespace tarvano::widgets {

namespace {

// About 200 years either way.
constexpr int kPickerRangeDays = 73000;

// The picker's card: a filled box with corners of radius 6, painted so the
// calendar inside keeps its own look.
class PickerCard : public QWidget {
 public:
  PickerCard(QColor fill, QWidget* parent) : QWidget(parent), fill_(std::move(fill)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
  }

 private:
  QColor fill_;
};

}  // namespace

void showDatePickerDialog(QWidget* context, const QDate& today, std::function<void(const QDate&)> onPicked,
                          const QString& dialogName, const QString& calendarName) {
  showDatePickerDialog(context, DatePickerRange{today, today.addDays(-kPickerRangeDays), today.addDays(kPickerRangeDays), {}},
                       std::move(onPicked), dialogName, calendarName);
}

void showDatePickerDialog(QWidget* context, const DatePickerRange& range, std::function<void(const QDate&)> onPicked,
                          const QString& dialogName, const QString& calendarName) {
  auto* overlay = new DialogOverlay(context->window(), true, {});
  overlay->setObjectName(dialogName);
  // It lies over the window, outside the screen it was opened from: it
  // takes that screen's language for its month, its days and their names.
  overlay->setLocale(context->locale());
  // The picker shows no title of its own: a reader hears what it is for.
  overlay->setAccessibleName(translated(QStringLiteral("a11y_pick_date"), context));
  auto* card = new PickerCard(styles::Styles::current().datePicker.background, overlay);
  card->setObjectName(QStringLiteral("pickerCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(12, 12, 12, 12);
  if (!range.helpText.isEmpty()) {
    auto* help = new QLabel(range.helpText, card);
    help->setObjectName(QStringLiteral("datePickerHelp"));
    help->setWordWrap(true);
    column->addWidget(help);
  }
  auto* calendar = new QCalendarWidget(card);
  calendar->setObjectName(calendarName);
  calendar->setMinimumDate(range.first);
  calendar->setMaximumDate(range.last);
  calendar->setSelectedDate(range.initial);
  applyCalendarLook(calendar);
  column->addWidget(calendar);
  auto* buttons = new QHBoxLayout();
  auto* cancel =
      new CommonButton(translated(QStringLiteral("Cancel"), context), [overlay] { overlay->closeWith(false); }, card);
  cancel->setObjectName(QStringLiteral("pickerCancel"));
  auto* ok = new CommonButton(translated(QStringLiteral("ok"), context), {}, card);
  ok->setObjectName(QStringLiteral("pickerOk"));
  ok->setOnTap([overlay, calendar, onPicked = std::move(onPicked)] {
    const QDate picked = calendar->selectedDate();
    overlay->closeWith(true);
    if (onPicked) onPicked(picked);
  });
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  column->addLayout(buttons);
  // Return on a day (or a double click) takes it, as OK does.
  QObject::connect(calendar, &QCalendarWidget::activated, ok, [ok] { ok->click(); });
  overlay->setCard(card);
  overlay->setDefaultButton(ok);
  overlay->show();
  overlay->raise();
  overlay->setFocus();
}

}  // namespace tarvano::widgets
