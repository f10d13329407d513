#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

#include "app_export.h"
#include "styles/app_colors.h"
#include "styles/text_style.h"

namespace tarvano::styles {

// The text roles of a theme.
struct TextTheme {
  TextStyle displayLarge, displayMedium, displaySmall;
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;
};

struct ColorScheme {
  QColor primary, onPrimary, primaryContainer;
  QColor secondary, onSecondary;
  QColor tertiary;
  QColor error, onError;
  QColor surface, onSurface;
  QColor shadow, scrim, surfaceTint;
  QColor background, onBackground;
  // Not set by our schemes; users fall back as their widget says.
  std::optional<QColor> outlineVariant;
};

struct AppBarTheme {
  QColor background, foreground, icon;
  int elevation = 0;
  bool centerTitle = false;
  TextStyle title;
};

// The date picker's colours (see Styles::datePickerTheme).
struct DatePickerTheme {
  QColor background;
  QColor headerBackground, headerForeground;
  QColor dayText, dayTextDisabled, dayTextSelected, dayFillSelected, dayOverlay;
  QColor todayText, todayTextSelected, todayFillSelected, todayBorder;
  QColor rangeSelectionFill;
  QColor divider;
  QColor cancelText, confirmText;
};

// The time picker's colours (see Styles::timePickerTheme).
struct TimePickerTheme {
  QColor background, dialBackground, dialHand, entryModeIcon, helpText;
  QColor hourMinuteFill, hourMinuteFillSelected, hourMinuteText, hourMinuteTextSelected;
  QColor dayPeriodFill, dayPeriodFillSelected, dayPeriodText, dayPeriodTextSelected, dayPeriodBorder;
  QColor dialText, dialTextSelected;
};

// A complete light or dark theme. Optional colours are left to the toolkit
// (the widget style's own) when unset.
struct APP_EXPORT ThemeData {
  Brightness brightness = Brightness::light;
  // The classic (pre-third-generation) component look.
  bool useMaterial3 = false;
  QColor scaffoldBackground, divider, indicator, primaryColorDark;
  std::optional<QColor> canvas, card, shadow, hint, icon, bottomSheetBackground, dialogBackground;
  TextTheme textTheme;
  QColor cursor, selectionHandle, selection;
  AppBarTheme appBar;
  DatePickerTheme datePicker;
  TimePickerTheme timePicker;
  ColorScheme colorScheme;

  // The Qt palette of the theme: window = scaffold background, base =
  // surface, text = the primary text colour, highlight = the selection.
  QPalette palette() const;
};

}  // namespace tarvano::styles
