#pragma once

#include <QString>

#include "app_export.h"

class QWidget;

namespace tarvano::widgets {

// What a person typed or a server sent, in the form a tooltip shows as it
// is. Left to guess, Qt takes a tooltip that looks like markup for markup
// ("<h1>Ganesh</h1>" draws a heading, "<img src=…>" a broken image): such
// a text is escaped and marked as rich text, its line ends kept; any other
// text stays as it is.
APP_EXPORT QString plainToolTip(const QString& text);

// Sets such a text as the widget's tooltip. A reader, which falls back on
// the tooltip for a widget's description, is given the text itself rather
// than its escaped form.
APP_EXPORT void setPlainToolTip(QWidget* widget, const QString& text);

// The widget's tooltip as a person reads it: markup taken out of a rich
// one.
APP_EXPORT QString toolTipAsRead(const QWidget* widget);

}  // namespace tarvano::widgets
