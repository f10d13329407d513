/*
 * Builds the light and dark themes as plain ThemeData values and holds one process-wide copy as
 * the theme in force. A caller builds a theme, then hands it to apply(), which overwrites that
 * copy and passes the brightness, palette and font on to AppColors and the Qt application. Code
 * that draws reads the result through current() or accentColor(). Building a theme changes no
 * shared state; only apply() does.
 */
#include "styles/styles.h"

#include <QApplication>

#include "styles/app_fonts.h"
#include "styles/app_typography.h"

namespace tarvano::styles {

namespace {

// fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb ignores. The
// translucent dividers rely on it: 0x1F000000 is black at 31/255, about 12 percent.
QColor argb(QRgb v) { return QColor::fromRgba(v); }

QColor withOpacity(QRgb v, double opacity) {
  QColor c = argb(v);
  c.setAlphaF(static_cast<float>(opacity));
  return c;
}

const QColor kWhite = argb(0xFFFFFFFF);

// One object for the process, so references to it stay valid across apply().
ThemeData& currentTheme() {
  // Built on the first call, so current() has a theme before any apply(). setWhiteTheme() must not
  // reach current(), since re-entering the initialiser of a local static is undefined behaviour.
  static ThemeData theme = Styles().setWhiteTheme("en");
  return theme;
}

}  // namespace

// Styles has no data members, so any instance does the same work; the theme in force lives in
// currentTheme(), not in the provided object.
const providers::Provider<Styles> stylesProvider("stylesProvider", [](providers::Ref&) { return Styles(); });

// Spreads six colours over all the picker's fields. The accent fills the header and the selected
// day with white on top, so it must be dark enough for white text to be readable.
DatePickerTheme Styles::datePickerTheme(const QColor& accent, const QColor& confirm, const QColor& divider,
                                        const QColor& muted, const QColor& text, const QColor& background) {
  // The hover and range tints are copies of the accent with their alpha replaced by 8 and 12
  // percent, so they follow when the accent changes.
  QColor overlay = accent;
  overlay.setAlphaF(0.08f);
  QColor range = accent;
  range.setAlphaF(0.12f);
  DatePickerTheme t;
  t.background = background;
  t.headerBackground = accent;
  t.headerForeground = kWhite;
  t.dayText = text;
  t.dayTextDisabled = muted;
  t.dayTextSelected = kWhite;
  t.dayFillSelected = accent;
  t.dayOverlay = overlay;
  t.todayText = accent;
  t.todayTextSelected = kWhite;
  t.todayFillSelected = accent;
  t.todayBorder = accent;
  t.rangeSelectionFill = range;
  t.divider = divider;
  t.cancelText = muted;
  t.confirmText = confirm;
  return t;
}

// The dial colour also fills the unselected hour, minute and day-period boxes; a selected one
// switches to the accent with white text.
TimePickerTheme Styles::timePickerTheme(const QColor& accent, const QColor& border, const QColor& dial,
                                        const QColor& text, const QColor& background) {
  TimePickerTheme t;
  t.background = background;
  t.dialBackground = dial;
  t.dialHand = accent;
  t.entryModeIcon = accent;
  t.helpText = text;
  t.hourMinuteFill = dial;
  t.hourMinuteFillSelected = accent;
  t.hourMinuteText = text;
  t.hourMinuteTextSelected = kWhite;
  t.dayPeriodFill = dial;
  t.dayPeriodFillSelected = accent;
  t.dayPeriodText = text;
  t.dayPeriodTextSelected = kWhite;
  t.dayPeriodBorder = border;
  t.dialText = text;
  t.dialTextSelected = kWhite;
  return t;
}

TextStyle Styles::appBarTitleStyle(const QString& displayFamily, const QColor& color) {
  TextStyle s;
  s.family = displayFamily;
  s.size = 18;
  s.weight = 600;
  s.color = color;
  return s;
}

// Despite its name this only builds and returns the theme; it takes effect once passed to apply().
// The optional colours such as hint and shadow stay unset here, and palette() then falls back to
// the muted text colour and the scheme's shadow.
ThemeData Styles::setWhiteTheme(std::string_view languageCode) const {
  const QString display = AppFonts::displayFor(languageCode);
  ThemeData t;
  t.brightness = Brightness::light;
  t.scaffoldBackground = argb(0xFFF6F6F6);
  t.divider = argb(0x89A6A5A5);
  t.indicator = argb(0xFFFFE68E);
  t.primaryColorDark = argb(0xFF000000);
  // The order is muted, primary, secondary. All three are QColor, so swapped arguments would still
  // compile.
  t.textTheme = AppTypography::textTheme(display, argb(0xFF6B6661), argb(0xFF1E1B18), argb(0xFF514F4D));
  // The accent 0xFF631A25 is written out again for the cursor, the selection, both pickers and the
  // scheme's tertiary colour, so a change of accent has to touch each of them.
  t.cursor = argb(0xFF631A25);
  t.selectionHandle = argb(0xFF631A25);
  t.selection = withOpacity(0xFF631A25, 0.28);
  t.appBar.background = argb(0xFFFFFFFF);
  t.appBar.foreground = argb(0xFF1E1B18);
  t.appBar.icon = argb(0xFF1E1B18);
  t.appBar.title = appBarTitleStyle(display, argb(0xFF1E1B18));
  t.datePicker = datePickerTheme(argb(0xFF631A25), argb(0xFFAA002B), argb(0x1F000000), argb(0xFF7D7873),
                                 argb(0xFF1E1B18), argb(0xFFFFFFFF));
  t.timePicker = timePickerTheme(argb(0xFF631A25), argb(0x1F000000), argb(0xFFF1F1F1), argb(0xFF1E1B18),
                                 argb(0xFFFFFFFF));
  ColorScheme& s = t.colorScheme;
  s.primary = argb(0xFFFEFEFE);
  s.onPrimary = argb(0xFF000000);
  s.primaryContainer = argb(0xFFFFE68E);
  s.secondary = argb(0xFFAA002B);
  s.onSecondary = argb(0xFFFEFEFE);
  s.tertiary = argb(0xFF631A25);
  s.error = argb(0xFFB00020);
  s.onError = argb(0xFF000000);
  s.surface = argb(0xFFFEFEFE);
  s.onSurface = argb(0xFF000000);
  s.shadow = argb(0xFF9D9995);
  s.scrim = argb(0xFF1F384C);
  s.surfaceTint = argb(0xFF007E49);
  s.background = argb(0xFFFEFEFE);
  s.onBackground = argb(0xFFFEFEFE);
  return t;
}

// Mirrors setWhiteTheme() with the same geometry and other colours, and also sets the optional
// colours that the light theme leaves open.
ThemeData Styles::setDarkTheme(std::string_view languageCode) const {
  const QString display = AppFonts::displayFor(languageCode);
  ThemeData t;
  t.brightness = Brightness::dark;
  t.scaffoldBackground = argb(0xFF121212);
  t.divider = argb(0x24FFFFFF);
  t.indicator = argb(0xFFFFD66B);
  t.primaryColorDark = argb(0xFFFFFFFF);
  t.canvas = argb(0xFF1E1D1B);
  t.card = argb(0xFF201F1D);
  t.shadow = argb(0xFF000000);
  t.hint = argb(0xFF938C84);
  t.icon = argb(0xFFF3EEE9);
  t.bottomSheetBackground = argb(0xFF1E1D1B);
  t.dialogBackground = argb(0xFF22211F);
  t.textTheme = AppTypography::textTheme(display, argb(0xFF938C84), argb(0xFFF3EEE9), argb(0xFFC9C2BB));
  // Cursor, selection and pickers use this accent, while accentColor() returns the lighter
  // tertiary colour set further down.
  t.cursor = argb(0xFFCD5060);
  t.selectionHandle = argb(0xFFCD5060);
  t.selection = withOpacity(0xFFCD5060, 0.32);
  t.appBar.background = argb(0xFF1A1917);
  t.appBar.foreground = argb(0xFFF3EEE9);
  t.appBar.icon = argb(0xFFF3EEE9);
  t.appBar.title = appBarTitleStyle(display, argb(0xFFF3EEE9));
  t.datePicker = datePickerTheme(argb(0xFFCD5060), argb(0xFFE0566E), argb(0x24FFFFFF), argb(0xFF938C84),
                                 argb(0xFFF3EEE9), argb(0xFF22211F));
  t.timePicker = timePickerTheme(argb(0xFFCD5060), argb(0x24FFFFFF), argb(0xFF2C2A28), argb(0xFFF3EEE9),
                                 argb(0xFF22211F));
  ColorScheme& s = t.colorScheme;
  s.primary = argb(0xFF1E1D1B);
  s.onPrimary = argb(0xFFF3EEE9);
  s.primaryContainer = argb(0xFF5A4A1E);
  s.secondary = argb(0xFFE0566E);
  s.onSecondary = argb(0xFFFFFFFF);
  // The accent as text on the dark grounds (the brand's dark value).
  s.tertiary = argb(0xFFD87581);
  s.error = argb(0xFFCF6679);
  s.onError = argb(0xFF1A1212);
  s.surface = argb(0xFF1E1D1B);
  s.onSurface = argb(0xFFF3EEE9);
  s.shadow = argb(0xFFC7C0B8);
  s.scrim = argb(0xFF000000);
  s.surfaceTint = argb(0xFF007E49);
  s.background = argb(0xFF121212);
  s.onBackground = argb(0xFFF3EEE9);
  return t;
}

QPalette ThemeData::palette() const {
  const QColor text = textTheme.bodyMedium.color;
  const QColor muted = textTheme.labelSmall.color;
  QPalette p;
  // QPalette stores its colours per group, so each role is set three times. Only WindowText, Text
  // and ButtonText differ, turning muted in the disabled group.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = g == QPalette::Disabled;
    p.setColor(g, QPalette::Window, scaffoldBackground);
    p.setColor(g, QPalette::WindowText, disabled ? muted : text);
    p.setColor(g, QPalette::Base, colorScheme.surface);
    p.setColor(g, QPalette::AlternateBase, scaffoldBackground);
    p.setColor(g, QPalette::Text, disabled ? muted : text);
    p.setColor(g, QPalette::PlaceholderText, hint.value_or(muted));
    p.setColor(g, QPalette::Button, colorScheme.surface);
    p.setColor(g, QPalette::ButtonText, disabled ? muted : text);
    p.setColor(g, QPalette::BrightText, kWhite);
    p.setColor(g, QPalette::Highlight, selection);
    p.setColor(g, QPalette::HighlightedText, text);
    p.setColor(g, QPalette::Link, colorScheme.tertiary);
    p.setColor(g, QPalette::ToolTipBase, colorScheme.surface);
    p.setColor(g, QPalette::ToolTipText, text);
    // The theme's own shadow wins over the scheme's: the dark theme gives 0xFF000000, while the
    // light one has none and takes 0xFF9D9995.
    p.setColor(g, QPalette::Shadow, shadow.value_or(colorScheme.shadow));
    p.setColor(g, QPalette::Mid, muted);
    p.setColor(g, QPalette::Dark, muted);
    p.setColor(g, QPalette::Light, colorScheme.surface);
    p.setColor(g, QPalette::Midlight, scaffoldBackground);
  }
  return p;
}

// The reference stays valid but its contents change with the next apply(); copy the theme to keep
// the old values.
const ThemeData& Styles::current() { return currentTheme(); }

void Styles::apply(const ThemeData& theme) {
  // Stored before the palette and font are set, so widgets that react to those changes already
  // read the new theme from current().
  currentTheme() = theme;
  AppColors::setBrightness(theme.brightness);
  // Without a QApplication, as in a process with no widgets, the theme is still stored but palette
  // and font are left alone.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    AppFonts::ensureRegistered();
    // Qt tells every widget of the process of a new palette or font, equal
    // or not: a theme applied again (the language switch applies it twice)
    // costs nothing when it changes nothing.
    const QPalette palette = theme.palette();
    // resolve() takes the roles that palette() leaves unset, such as LinkVisited, from the
    // application's palette, so only roles set by the theme can count as a difference.
    if (palette.resolve(QApplication::palette()) != QApplication::palette()) QApplication::setPalette(palette);
    const QFont font = theme.textTheme.bodyMedium.font();
    if (font != QApplication::font()) QApplication::setFont(font);
  }
}

QColor accentColor() {
  const ColorScheme& scheme = Styles::current().colorScheme;
  // With the built-in themes this is the tertiary colour, 0xFF631A25 in light and 0xFFD87581 in
  // dark; the secondary one serves a theme that leaves tertiary invalid.
  return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
}

}  // namespace tarvano::styles
