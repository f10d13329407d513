#pragma once

#include <QColor>
#include <QString>

#include <string_view>

#include "app_export.h"
#include "core/state/provider.h"
#include "styles/theme_data.h"

namespace tarvano::styles {

// Builds the light and dark themes and keeps the one in force.
class APP_EXPORT Styles {
 public:
  // The themes. The language picks the display family (AppFonts::displayFor):
  // pass the screen language of the translation layer.
  ThemeData setWhiteTheme(std::string_view languageCode = "en") const;
  ThemeData setDarkTheme(std::string_view languageCode = "en") const;

  static DatePickerTheme datePickerTheme(const QColor& accent, const QColor& confirm, const QColor& divider,
                                         const QColor& muted, const QColor& text, const QColor& background);
  static TimePickerTheme timePickerTheme(const QColor& accent, const QColor& border, const QColor& dial,
                                         const QColor& text, const QColor& background);
  static TextStyle appBarTitleStyle(const QString& displayFamily, const QColor& color);

  // The theme in force: the light theme in English until apply() is called.
  static const ThemeData& current();
  // Puts the theme in force: current() returns it, AppColors follows its
  // brightness, and the application's palette and font (body medium) follow
  // it, which repaints every widget.
  static void apply(const ThemeData& theme);
};

// The accent of the theme in force: its tertiary colour, its secondary one
// when it has none. It marks section titles, table headers, header buttons
// and running periods.
APP_EXPORT QColor accentColor();

// The one Styles instance.
extern APP_EXPORT const providers::Provider<Styles> stylesProvider;

}  // namespace tarvano::styles
