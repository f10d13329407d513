/*
 * Builds the app's text styles on demand: a named style fixes a size and weight, then ui() or
 * display() adds the family and the colour. Unless the caller passes a colour, it comes from
 * toneColor(), which reads the theme in force through Styles::current(). The results are plain
 * values and nothing is cached here, so a style built before Styles::apply() keeps the old theme's
 * colours and has to be built again afterwards.
 */
#include "styles/app_text.h"

#include "styles/app_fonts.h"
#include "styles/styles.h"

namespace tarvano::styles {

QColor AppText::toneColor(AppTextTone tone) {
  const ThemeData& theme = Styles::current();
  // A role without a colour falls back to the scheme's on-surface colour.
  auto roleColor = [&](const TextStyle& role) {
    // A default-constructed QColor is invalid, so a role that the theme never filled in takes the
    // fallback instead of an unusable colour.
    return role.color.isValid() ? role.color : theme.colorScheme.onSurface;
  };
  switch (tone) {
    case AppTextTone::primary: return roleColor(theme.textTheme.bodyMedium);
    case AppTextTone::secondary: return roleColor(theme.textTheme.bodySmall);
    case AppTextTone::muted: return roleColor(theme.textTheme.labelSmall);
    // The tertiary colour is returned as it stands, without the on-surface fallback; both themes
    // built by Styles set it.
    case AppTextTone::brand: return theme.colorScheme.tertiary;
  }
  // Reached only if the tone holds a value outside the enumeration. With no default case above,
  // compilers can warn when a new tone is left out.
  return theme.colorScheme.onSurface;
}

TextStyle AppText::ui(int size, int weight, AppTextTone tone, OptionalColor color) {
  TextStyle s;
  s.family = AppFonts::ui();
  s.size = size;
  s.weight = weight;
  // A passed colour wins even if it is an invalid QColor, because value_or() only asks whether the
  // optional holds something.
  s.color = color.value_or(toneColor(tone));
  return s;
}

TextStyle AppText::display(const QWidget* context, int size, int weight, OptionalColor color) {
  TextStyle s;
  s.family = AppFonts::displayOf(context);
  s.size = size;
  s.weight = weight;
  s.color = color.value_or(toneColor(AppTextTone::primary));
  return s;
}

using T = AppTextTone;

// The widget parameter is unnamed in the UI-family styles because their family does not depend on
// it.
TextStyle AppText::micro(const QWidget*, OptionalColor c) { return ui(10, 400, T::muted, c); }
TextStyle AppText::badge(const QWidget*, OptionalColor c) { return ui(10, 600, T::primary, c); }
TextStyle AppText::footnote(const QWidget*, OptionalColor c) { return ui(11, 400, T::muted, c); }
TextStyle AppText::footnoteStrong(const QWidget*, OptionalColor c) { return ui(11, 500, T::secondary, c); }
TextStyle AppText::caption(const QWidget*, AppTextTone tone, OptionalColor c) { return ui(12, 400, tone, c); }
TextStyle AppText::chip(const QWidget*, OptionalColor c) { return ui(12, 600, T::primary, c); }
TextStyle AppText::bodySmall(const QWidget*, AppTextTone tone, OptionalColor c) { return ui(13, 400, tone, c); }
TextStyle AppText::labelSmall(const QWidget*, OptionalColor c) { return ui(13, 500, T::primary, c); }
TextStyle AppText::body(const QWidget*, OptionalColor c) { return ui(14, 400, T::primary, c); }
TextStyle AppText::label(const QWidget*, OptionalColor c) { return ui(14, 500, T::primary, c); }
TextStyle AppText::labelCompact(const QWidget*, OptionalColor c) { return ui(15, 500, T::primary, c); }
TextStyle AppText::bodyLarge(const QWidget*, OptionalColor c) { return ui(16, 400, T::primary, c); }
TextStyle AppText::labelMedium(const QWidget*, OptionalColor c) { return ui(16, 500, T::primary, c); }
TextStyle AppText::subheading(const QWidget*, AppTextTone tone, OptionalColor c) { return ui(16, 600, tone, c); }
TextStyle AppText::heading(const QWidget*, OptionalColor c) { return ui(18, 600, T::primary, c); }
TextStyle AppText::labelLarge(const QWidget*, OptionalColor c) { return ui(18, 500, T::primary, c); }
TextStyle AppText::headingLarge(const QWidget*, OptionalColor c) { return ui(20, 600, T::primary, c); }
TextStyle AppText::value(const QWidget*, OptionalColor c) { return ui(20, 500, T::primary, c); }
TextStyle AppText::valueLarge(const QWidget*, OptionalColor c) { return ui(22, 500, T::primary, c); }
// These three repeat the numbers of displaySmall, displayMedium and displayLarge in AppTypography
// (22/600, 24/700, 30/700). They are written separately, so changing one place does not move the
// other.
TextStyle AppText::title(const QWidget* ctx, OptionalColor c) { return display(ctx, 22, 600, c); }
TextStyle AppText::pageTitle(const QWidget* ctx, OptionalColor c) { return display(ctx, 24, 700, c); }
TextStyle AppText::hero(const QWidget* ctx, OptionalColor c) { return display(ctx, 30, 700, c); }

TextStyle AppText::custom(const QWidget* context, int size, OptionalColor color, bool displayFamily, int weight) {
  // The context matters only for the display family, while the weight applies to both: size 17
  // with the defaults gives the UI family at weight 400.
  return displayFamily ? display(context, size, weight, color) : ui(size, weight, T::primary, color);
}

}  // namespace tarvano::styles
