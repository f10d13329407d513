#pragma once

#include <QLocale>
#include <QString>

#include <string>

#include "app_export.h"
#include "utils/translate_fn.h"

class QWidget;

namespace tarvano::widgets {

// A translation key (or an English text) in the language of the widget's
// locale, through the shared TranslationsManager; unknown texts come back
// unchanged, so display texts pass through as they are.
APP_EXPORT QString translated(const QString& keyOrText, const QWidget* context);

// The same lookup for the engine's row builders, in the widget's language
// at the time of the call (the function does not keep the widget).
APP_EXPORT utils::TranslateFn translatorFor(const QWidget* context);

// The locale of the widget's language: its month and day names.
APP_EXPORT QLocale localeOf(const QWidget* context);

// A clock text ("07:00 AM", "5:24 AM – 6:12 AM") as the widget's language
// tells the time: its own day halves, or a 24-hour clock where it uses one.
APP_EXPORT QString clockText(const std::string& text, const QWidget* context);

}  // namespace tarvano::widgets
