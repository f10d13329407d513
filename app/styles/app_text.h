#pragma once

#include <QColor>

#include <optional>

#include "app_export.h"
#include "styles/text_style.h"

class QWidget;

namespace tarvano::styles {

enum class AppTextTone { primary, secondary, muted, brand };

using OptionalColor = std::optional<QColor>;

// The named text styles of the screens. Each takes the widget it is for (its
// locale picks the display family; null means the application default) and
// an optional colour that replaces the tone's colour. Tone colours come from
// the theme in force (Styles::current()): primary = body medium, secondary =
// body small, muted = label small, brand = the scheme's tertiary colour.
class APP_EXPORT AppText {
 public:
  static QColor toneColor(AppTextTone tone);

  static TextStyle micro(const QWidget* context = nullptr, OptionalColor color = {});
  // The colour comes first: badges always pass one.
  static TextStyle badge(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle footnote(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle footnoteStrong(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle caption(const QWidget* context = nullptr, AppTextTone tone = AppTextTone::secondary,
                           OptionalColor color = {});
  static TextStyle chip(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle bodySmall(const QWidget* context = nullptr, AppTextTone tone = AppTextTone::secondary,
                             OptionalColor color = {});
  static TextStyle labelSmall(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle body(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle label(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle labelCompact(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle bodyLarge(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle labelMedium(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle subheading(const QWidget* context = nullptr, AppTextTone tone = AppTextTone::primary,
                              OptionalColor color = {});
  static TextStyle heading(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle labelLarge(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle headingLarge(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle value(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle valueLarge(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle title(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle pageTitle(const QWidget* context = nullptr, OptionalColor color = {});
  static TextStyle hero(const QWidget* context = nullptr, OptionalColor color = {});

  // Any size: the display family when `display` is set, else the UI family
  // with tone primary.
  static TextStyle custom(const QWidget* context, int size, OptionalColor color = {}, bool display = false,
                          int weight = 400);

  // The two builders behind every style; each sets only colour, size,
  // weight and family.
  static TextStyle ui(int size, int weight, AppTextTone tone, OptionalColor color);
  static TextStyle display(const QWidget* context, int size, int weight, OptionalColor color);
};

}  // namespace tarvano::styles
