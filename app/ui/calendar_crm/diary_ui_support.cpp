/*
 * Supplies the diary screens with translated text, dates written in the app's language, theme
 * colours and ready-styled labels, buttons, fields and cards. The widget makers take their colours
 * from the colour functions and write them through rgba() into style sheet text, so a widget keeps
 * the colours of the moment it was made until it is styled again. The context widget is handed on
 * to the translation and locale lookups. Nothing here keeps state between calls.
 */
#include "ui/calendar_crm/diary_ui_support.h"

#include <QIcon>
#include <QLocale>
#include <QMouseEvent>

#include "common_widgets/calendar_look.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "features/calendar_crm/pooja_records.h"
#include "time/clock.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"

namespace tarvano::calendar_crm::ui {

QString txt(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

QString txt(const char* key, const QWidget* context, std::initializer_list<std::pair<const char*, QString>> args) {
  QString text = txt(key, context);
  // Replaces every occurrence of a name in braces, and a name the text lacks changes nothing: n
  // given as 3 turns "Day {n} of {n}" into "Day 3 of 3".
  for (const auto& [name, value] : args) text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
  return text;
}

QDate toQDate(const DateTime& date) {
  const LocalFields f = date.fields();
  return QDate(f.year, f.month, f.day);
}

DateTime fromQDate(const QDate& date) { return DateTime(date.year(), date.month(), date.day()); }

DateTime today() { return localDay(SystemClock().now()); }

QString dateText(const DateTime& date, const QString& pattern, const QWidget* context) {
  return widgets::localeOf(context).toString(toQDate(date), pattern);
}

QColor accent() { return styles::AppColors::brand(); }
// With a margin over 4.5:1: the thin strokes of Devanagari at the buttons'
// size draw a little fainter than their colour.
QColor accentFill() { return styles::AppColors::readableOn(styles::AppColors::brandFill(), Qt::white, 5.0); }
QColor muted() { return styles::AppColors::textMuted(); }
QColor mutedOn(const QColor& background) {
  return styles::AppColors::readableOn(muted(), background, kSmallTextContrast);
}
QColor danger() { return styles::AppColors::brandStrong(); }
QColor good() { return styles::AppColors::pick(0xFF2E7D32, 0xFF66BB6A); }

QString rgba(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QLabel* label(const QString& text, QWidget* parent, int pointSize, bool bold, QColor color) {
  QLabel* l = widgets::plainLabel(text, parent);
  QFont f = l->font();
  if (pointSize > 0) f.setPointSize(pointSize);
  f.setBold(bold);
  l->setFont(f);
  // An invalid colour, the default argument, sets no style sheet and leaves the label's own
  // colour; a pointSize of 0 likewise leaves the font size as it was.
  if (color.isValid()) l->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(color)));
  return l;
}

QPushButton* button(const QString& text, QWidget* parent, bool primary) {
  auto* b = new QPushButton(text, parent);
  b->setCursor(Qt::PointingHandCursor);
  if (primary) {
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:7px 14px;}"
                                    "QPushButton:disabled{background:%2;}")
                         .arg(rgba(accentFill()), rgba(muted())));
  } else {
    // The 1 px border is balanced by 1 px less vertical padding, 6 + 1 against 7, so plain and
    // primary buttons of the same font are equally high.
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:6px 12px;}")
                         .arg(rgba(styles::AppColors::surface()), rgba(styles::AppColors::textPrimary()),
                              rgba(styles::AppColors::greyMedium())));
  }
  return b;
}

QPushButton* linkButton(const QString& text, QWidget* parent, QColor color) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;padding:4px 6px;}")
                       .arg(rgba(color.isValid() ? color : accent())));
  return b;
}

QPushButton* stepButton(bool forward, const QString& accessibleName, QWidget* parent) {
  // The text stays empty because the chevron is drawn as an icon, so the accessible name is all a
  // screen reader has to go by.
  QPushButton* b = linkButton(QString(), parent, styles::AppColors::textPrimary());
  b->setIcon(widgets::chevronIcon(forward, styles::AppColors::textPrimary()));
  b->setIconSize(QSize(24, 24));
  b->setFixedSize(40, 40);
  b->setAccessibleName(accessibleName);
  return b;
}

QString fieldStyle(bool error) {
  // The focus rule is the more specific one, so a field in error shows the accent border while it
  // has the focus and the red one again afterwards.
  return QStringLiteral("QLineEdit,QPlainTextEdit{border:1px solid %1;border-radius:8px;padding:10px 12px;background:transparent;}"
                        "QLineEdit:focus,QPlainTextEdit:focus{border:1.4px solid %2;}")
      .arg(rgba(error ? styles::AppColors::brandStrong() : styles::AppColors::greyMedium()), rgba(accent()));
}

void ClickCard::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // Qt sends the release to the pressed widget even when the pointer has left it, so the rect test
  // lets a user drag off the card to cancel.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) {
    const auto run = onClick;  // the card may go with what it starts
    run();
  }
}

}  // namespace tarvano::calendar_crm::ui
