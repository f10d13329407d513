#include "common_widgets/autocomplete_options_layout.h"

#include <QWidget>

#include <algorithm>

#include "extensions/platform_info.h"

namespace tarvano::widgets {

AutocompleteOptionsLayout AutocompleteOptionsLayout::forSpace(double spaceAbove, double spaceBelow, bool desktop) {
  if (!desktop && spaceBelow < kMinSpaceBelow && spaceAbove > spaceBelow) {
    return {Direction::up, std::clamp(spaceAbove, 0.0, kMaxHeight)};
  }
  return {Direction::down, std::clamp(spaceBelow, 0.0, kMaxHeight)};
}

AutocompleteOptionsLayout AutocompleteOptionsLayout::of(const QWidget* field) {
  if (!field || !field->isVisible() || field->height() <= 0) return {};
  const QWidget* window = field->window();
  const QPoint top = field->mapTo(window, QPoint(0, 0));
  // A desktop window has no system insets or on-screen keyboard.
  const double above = top.y();
  const double below = window->height() - (top.y() + field->height());
  return forSpace(above, below, PlatformInfo::isDesktop);
}

}  // namespace tarvano::widgets
