#pragma once

#include "app_export.h"

class QRect;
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

  // Before the field is laid out: down, 320. Otherwise up when the room
  // below the field (in the visible area of its page) is under 140 and the
  // room above is larger, else down; limited by that room (0 to 320).
  static AutocompleteOptionsLayout of(const QWidget* field);
  // The part of the field's window where its page shows: the window
  // narrowed to the viewports of the scroll areas around the field.
  static QRect visibleArea(const QWidget* field);
  // The same rule for known room above and below.
  static AutocompleteOptionsLayout forSpace(double spaceAbove, double spaceBelow, bool desktop);
};

}  // namespace tarvano::widgets
