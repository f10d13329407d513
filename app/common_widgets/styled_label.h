#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>

#include "app_export.h"
#include "styles/text_style.h"

namespace tarvano::widgets {

// Whether the widget's language is English: upper-cased labels are spaced
// out only there.
APP_EXPORT bool isEnglishUi(const QWidget* context);
// The style's font, letter-spaced by `spacing` in English.
APP_EXPORT QFont spacedFont(const styles::TextStyle& style, double spacing, const QWidget* context);
// A label that shows its text as it is. What a person typed or a server
// sent goes into such a label: left to guess, Qt draws a text that looks
// like markup ("<h1>Ganesh</h1> Puja") as markup.
APP_EXPORT QLabel* plainLabel(const QString& text, QWidget* parent);
// A plain-text label in the style; wrapping unless told otherwise.
APP_EXPORT QLabel* styledLabel(const QString& text, const styles::TextStyle& style, const QString& objectName,
                               QWidget* parent, bool wrap = true);
// The widest single word of the texts in the font, with 2 pixels to spare:
// the least a wrapping label of them can be without cutting a word.
APP_EXPORT int longestWordWidth(const QStringList& texts, const QFont& font);
// A full page on the app's background colour.
APP_EXPORT void fillWithBackground(QWidget* page);

}  // namespace tarvano::widgets
