#include "common_widgets/autocomplete_options_layout.h"

#include <QAbstractScrollArea>
#include <QRect>
#include <QWidget>

#include <algorithm>


namespace tarvano::widgets {

AutocompleteOptionsLayout AutocompleteOptionsLayout::forSpace(double spaceAbove, double spaceBelow, bool desktop) {
  if (!desktop && spaceBelow < kMinSpaceBelow && spaceAbove > spaceBelow) {
    return {Direction::up, std::clamp(spaceAbove, 0.0, kMaxHeight)};
  }
  return {Direction::down, std::clamp(spaceBelow, 0.0, kMaxHeight)};
}

QRect AutocompleteOptionsLayout::visibleArea(const QWidget* field) {
  const QWidget* window = field->window();
  QRect area = window->rect();
  // The page's scrolled area is what the user sees of it: a bar below the
  // page (the phone's bottom bar) is not room for the list.
  for (const QWidget* w = field->parentWidget(); w && w != window; w = w->parentWidget()) {
    if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(w)) {
      const QWidget* viewport = scroll->viewport();
      area &= QRect(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    }
  }
  return area;
}

AutocompleteOptionsLayout AutocompleteOptionsLayout::of(const QWidget* field) {
  if (!field || !field->isVisible() || field->height() <= 0) return {};
  const QRect area = visibleArea(field);
  const QPoint top = field->mapTo(field->window(), QPoint(0, 0));
  const double above = top.y() - area.top();
  const double below = area.bottom() + 1 - (top.y() + field->height());
  // A window of any platform can be short: the list opens upwards when there
  // is little room below and more above, so it stays inside the window.
  return forSpace(above, below, false);
}

}  // namespace tarvano::widgets
