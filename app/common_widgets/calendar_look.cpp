#include "common_widgets/calendar_look.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDate>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

#include "common_widgets/accessibility.h"
#include "common_widgets/translate.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"

namespace tarvano::widgets {

namespace {

using styles::AppColors;

constexpr char kNamedProperty[] = "_calendarNamed";

// The navigation bar's buttons show arrows and a bare number: a reader hears
// what each one is, and the year with its value as the pages turn.
void nameNavigation(QCalendarWidget* calendar) {
  const auto name = [calendar](const char* objectName, const char* key) {
    if (auto* w = calendar->findChild<QWidget*>(QLatin1String(objectName))) {
      w->setAccessibleName(translated(QLatin1String(key), calendar));
    }
  };
  name("qt_calendar_prevmonth", "a11y_previous_month");
  name("qt_calendar_nextmonth", "a11y_next_month");
  name("qt_calendar_yearedit", "a11y_year");
  auto* year = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
  auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
  if (!year || !days) return;
  const auto nameYear = [calendar, year] {
    year->setAccessibleName(translated(QStringLiteral("a11y_year"), calendar) + QStringLiteral(", ") +
                            QString::number(calendar->yearShown()));
  };
  // The grid of days (and the calendar that passes its focus to it) is
  // named by the month it shows.
  const auto nameDays = [calendar, days] {
    const QString month = calendar->locale().standaloneMonthName(calendar->monthShown()) + QStringLiteral(" ") +
                          QString::number(calendar->yearShown());
    days->setAccessibleName(month);
    calendar->setAccessibleName(month);
  };
  nameYear();
  nameDays();
  if (calendar->property(kNamedProperty).toBool()) return;
  calendar->setProperty(kNamedProperty, true);
  QObject::connect(calendar, &QCalendarWidget::currentPageChanged, year, nameYear);
  QObject::connect(calendar, &QCalendarWidget::currentPageChanged, days, nameDays);
}

QLocale appLocale(const QWidget* context) { return localeOf(context); }

// The day grid of a stock calendar draws bare day numbers, and its model
// names each day by that number alone: a reader hears the whole date of
// each day instead, and the weekday of each column.
class CalendarDays : public AccessibleTableSource {
 public:
  CalendarDays(QCalendarWidget* calendar, QTableView* view) : calendar_(calendar), view_(view) {}

  int accessibleRowCount() const override { return view_->model() ? view_->model()->rowCount() : 0; }
  int accessibleColumnCount() const override { return view_->model() ? view_->model()->columnCount() : 0; }
  bool accessibleHeaderRow(int row) const override { return row < firstRow(); }
  QString accessibleCellText(int row, int column) const override {
    if (accessibleHeaderRow(row)) {
      const int day = dayOfWeek(column);
      return day > 0 ? appLocale(calendar_).dayName(day, QLocale::LongFormat) : QString();
    }
    const QDate date = dateAt(row, column);
    return date.isValid() ? spokenDate(date, calendar_) : QString();
  }
  QRect accessibleCellRect(int row, int column) const override {
    const QModelIndex index = indexAt(row, column);
    if (!index.isValid()) return {};
    const QRect cell = view_->visualRect(index);
    return QRect(view_->viewport()->mapTo(view_, cell.topLeft()), cell.size());
  }
  bool accessibleCellSelected(int row, int column) const override {
    const QDate date = dateAt(row, column);
    return date.isValid() && date == calendar_->selectedDate();
  }
  bool accessibleCellFocusable(int row, int column) const override { return dateAt(row, column).isValid(); }
  bool accessibleCellCurrent(int row, int column) const override { return accessibleCellSelected(row, column); }
  QString accessibleTableName() const override {
    return appLocale(calendar_).toString(QDate(calendar_->yearShown(), calendar_->monthShown(), 1),
                                         QStringLiteral("MMMM yyyy"));
  }

 private:
  int firstRow() const { return calendar_->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1; }
  int firstColumn() const { return calendar_->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1; }
  QModelIndex indexAt(int row, int column) const {
    return view_->model() ? view_->model()->index(row, column) : QModelIndex();
  }
  // 1 (Monday) to 7 of a day column, 0 for the week numbers.
  int dayOfWeek(int column) const {
    const int day = column - firstColumn();
    if (day < 0 || day >= 7) return 0;
    return (static_cast<int>(calendar_->firstDayOfWeek()) - 1 + day) % 7 + 1;
  }
  // The grid shows six weeks around the month shown, each day by its
  // number: a high number in the first week is the month before's, a low
  // one in the last two weeks the month after's.
  QDate dateAt(int row, int column) const {
    if (accessibleHeaderRow(row) || dayOfWeek(column) == 0) return {};
    const QModelIndex index = indexAt(row, column);
    bool isNumber = false;
    const int day = index.isValid() ? index.data(Qt::DisplayRole).toInt(&isNumber) : 0;
    if (!isNumber || day < 1) return {};
    const int week = row - firstRow();
    QDate month(calendar_->yearShown(), calendar_->monthShown(), 1);
    if (week == 0 && day > 7) month = month.addMonths(-1);
    if (week >= 4 && day < 15) month = month.addMonths(1);
    return QDate(month.year(), month.month(), day);
  }

  QCalendarWidget* calendar_;
  QTableView* view_;
};

constexpr char kDaysReadProperty[] = "_calendarDaysRead";

void readDaysAsDates(QCalendarWidget* calendar) {
  if (calendar->property(kDaysReadProperty).toBool()) return;
  auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
  if (!view) return;
  calendar->setProperty(kDaysReadProperty, true);
  readAsTable(view, std::make_unique<CalendarDays>(calendar, view));
  tellCurrentItemAsFocus(view);
  // A new page holds other days.
  QObject::connect(calendar, &QCalendarWidget::currentPageChanged, view, [view] { accessibleTableChanged(view); });
}

}  // namespace

QString spokenDate(const QDate& date, const QWidget* context) {
  return appLocale(context).toString(date, QStringLiteral("dddd, d MMMM yyyy"));
}

QIcon chevronIcon(bool forward, const QColor& color) {
  constexpr int kSide = 24;
  QPixmap pixmap(kSide * 2, kSide * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path;
  const double x = forward ? 10 : 14;
  const double tip = forward ? 15 : 9;
  path.moveTo(x, 7);
  path.lineTo(tip, 12);
  path.lineTo(x, 17);
  p.drawPath(path);
  p.end();
  return QIcon(pixmap);
}

void applyCalendarLook(QCalendarWidget* calendar) {
  if (!calendar) return;
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  calendar->setGridVisible(false);
  const QColor brand = AppColors::brand();
  const QColor onBrand(Qt::white);
  const QColor ink = AppColors::textPrimary();
  const QColor ground = AppColors::surface();
  // The bar's month and year buttons and the day grid in the theme's colours.
  calendar->setStyleSheet(
      QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                     "QCalendarWidget QToolButton { color: %2; background: transparent; border: none;"
                     " font-weight: 600; padding: 4px 8px; }"
                     "QCalendarWidget QToolButton:hover { background: rgba(255,255,255,40); border-radius: 6px; }"
                     "QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }"
                     "QCalendarWidget QSpinBox { color: %2; background: %1; selection-background-color: %3; }"
                     "QCalendarWidget QAbstractItemView { background: %4; color: %5;"
                     " selection-background-color: %1; selection-color: %2; outline: 0; }"
                     "QCalendarWidget QAbstractItemView:disabled { color: %6; }")
          .arg(brand.name(), onBrand.name(), brand.darker(130).name(), ground.name(), ink.name(),
               AppColors::textMuted().name()));
  if (auto* previous = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
    previous->setIcon(chevronIcon(false, onBrand));
    previous->setIconSize(QSize(24, 24));
  }
  if (auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))) {
    next->setIcon(chevronIcon(true, onBrand));
    next->setIconSize(QSize(24, 24));
  }
  nameNavigation(calendar);
  readDaysAsDates(calendar);
  // Weekends in the ink of other days: the stock red reads as a warning.
  QTextCharFormat weekend;
  weekend.setForeground(ink);
  calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
  calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
  QTextCharFormat header;
  header.setForeground(AppColors::textSecondary());
  header.setBackground(ground);
  calendar->setHeaderTextFormat(header);
}

}  // namespace tarvano::widgets
