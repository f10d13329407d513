#include "common_widgets/calendar_look.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextCharFormat>
#include <QToolButton>

#include "common_widgets/translate.h"
#include "styles/app_colors.h"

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

}  // namespace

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
