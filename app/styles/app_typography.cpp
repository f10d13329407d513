/*
 * Fills the text roles of a theme from two families and three colours, so the light and dark
 * themes share sizes and weights and differ only in what the caller passes in.
 */
#include "styles/app_typography.h"

#include "styles/app_fonts.h"

namespace tarvano::styles {

TextTheme AppTypography::textTheme(const QString& displayFamily, const QColor& muted, const QColor& primary,
                                   const QColor& secondary) {
  const QString ui = AppFonts::ui();
  auto style = [](const QString& family, int size, int weight, const QColor& color) {
    TextStyle s;
    s.family = family;
    s.size = size;
    s.weight = weight;
    s.color = color;
    return s;
  };
  // The colours of bodyMedium, bodySmall and labelSmall matter beyond their own roles:
  // AppText::toneColor() takes its primary, secondary and muted tones from them, and
  // ThemeData::palette() reads the first and last.
  TextTheme t;
  t.displayLarge = style(displayFamily, 30, 700, primary);
  t.displayMedium = style(displayFamily, 24, 700, primary);
  t.displaySmall = style(displayFamily, 22, 600, primary);
  t.headlineLarge = style(ui, 20, 600, primary);
  t.headlineMedium = style(ui, 18, 600, primary);
  t.headlineSmall = style(ui, 16, 600, primary);
  t.titleLarge = style(ui, 16, 500, primary);
  t.titleMedium = style(ui, 15, 500, primary);
  t.titleSmall = style(ui, 14, 500, primary);
  t.bodyLarge = style(ui, 16, 400, primary);
  t.bodyMedium = style(ui, 14, 400, primary);
  t.bodySmall = style(ui, 13, 400, secondary);
  t.labelLarge = style(ui, 12, 600, primary);
  t.labelMedium = style(ui, 12, 400, secondary);
  t.labelSmall = style(ui, 11, 400, muted);
  return t;
}

}  // namespace tarvano::styles
