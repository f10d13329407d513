#pragma once

#include "app_export.h"

class QWidget;

namespace tarvano::widgets {

// Where the suggestion list of a place or country field opens, and how high
// it may grow (logical pixels).
struct APP_EXPORT AutocompleteOptionsLayout {
  enum class Direction { down, up };

  static constexpr double kMaxHeight = 320;
  static constexpr double kMinSpaceBelow = 140;

  Direction openDirection = Direction::down;
  double maxHeight = kMaxHeight;

  // Before the field is laid out: down, 320. On the desktop always down,
  // limited by the room below the field in its window (0 to 320). Elsewhere
  // up when the room below is under 140 and the room above is larger.
  static AutocompleteOptionsLayout of(const QWidget* field);
  // The same rule for known room above and below.
  static AutocompleteOptionsLayout forSpace(double spaceAbove, double spaceBelow, bool desktop);
};

}  // namespace tarvano::widgets
