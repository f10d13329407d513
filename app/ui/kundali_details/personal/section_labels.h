#pragma once

// Small pieces the remedies, lucky-remedies and match-making sections share:
// labels in a style, the section heading, rounded panels and the two
// translation lookups in the widget's language.

#include <QColor>
#include <QLabel>
#include <QString>

#include <string>

#include "app_export.h"
#include "features/kundali_details/remedies/remedy_cards.h"
#include "styles/text_style.h"

class QFrame;

namespace tarvano::kundali_details {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

// The theme's tertiary colour, else its secondary colour.
APP_EXPORT QColor headingColour();
// The section-heading style: the display family at 22, weight 600, in the
// heading colour.
APP_EXPORT styles::TextStyle sectionHeadingStyle(const QWidget* context);

// A plain-text label in the style, wrapping; `height` of the style becomes
// the line height.
APP_EXPORT QLabel* styledLabel(const QString& text, const styles::TextStyle& style, const char* objectName,
                               QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft);

// A panel with rounded corners filled with `fill` (the panel colour when
// invalid).
APP_EXPORT QFrame* roundedPanel(const char* objectName, QWidget* parent, const QColor& fill = QColor(),
                                int radius = 10);

// The widget's language code ("en", "hi", ...).
APP_EXPORT std::string languageOf(const QWidget* context);
// Keys by their text (language, else English, else the key) and data words
// through getTranslation, both in the widget's language.
APP_EXPORT RemedyTranslators translatorsFor(const QWidget* context);

}  // namespace tarvano::kundali_details
