#pragma once

// Small pieces the diary's screens share: texts, dates in the app
// language, colours, field styles and the clickable card.

#include <QColor>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

#include "time/date_time.h"

namespace tarvano::calendar_crm::ui {

QString txt(const char* key, const QWidget* context);
// "{name}" style arguments put into a translated text.
QString txt(const char* key, const QWidget* context, std::initializer_list<std::pair<const char*, QString>> args);
// The date in the app language with a Qt pattern ("MMMM yyyy").
QString dateText(const DateTime& date, const QString& pattern, const QWidget* context);
QDate toQDate(const DateTime& date);
DateTime fromQDate(const QDate& date);
DateTime today();

QColor accent();
// The brand colour as the ground of white text (the dark theme's brand is a
// light rose for text on dark, under which white reads at 3.1:1).
QColor accentFill();
QColor muted();
// The muted colour where it would read too faintly on the background,
// darkened (lightened in the dark theme) just enough.
QColor mutedOn(const QColor& background);
// 4.5:1 with a margin: the smoothed strokes of small text are drawn a shade
// fainter than their colour.
inline constexpr double kSmallTextContrast = 4.7;
QColor danger();
QColor good();
QString rgba(const QColor& c);

// A label showing its text as it is: what was typed shows as typed.
QLabel* label(const QString& text, QWidget* parent, int pointSize = 0, bool bold = false, QColor color = {});
// A push button of the diary: primary (accent fill, white) or plain.
QPushButton* button(const QString& text, QWidget* parent, bool primary = false);
QPushButton* linkButton(const QString& text, QWidget* parent, QColor color = {});
// The previous or next month (or week) button: a chevron in the text
// colour on a 40 square target, named for a reader by accessibleName.
QPushButton* stepButton(bool forward, const QString& accessibleName, QWidget* parent);
// The outlined field style; red border for an error, brand when focused.
QString fieldStyle(bool error);

// A rounded card that calls onClick when pressed.
class ClickCard : public QFrame {
 public:
  explicit ClickCard(QWidget* parent = nullptr) : QFrame(parent) { setCursor(Qt::PointingHandCursor); }
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tarvano::calendar_crm::ui
