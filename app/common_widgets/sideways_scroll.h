#pragma once

#include "app_export.h"

class QScrollArea;

namespace tarvano::widgets {

// Makes a scroll area a row that scrolls sideways without scroll bars (a bar
// and its arrows would cover the chips of a short row): a wheel turned either
// way moves it sideways, and a drag with the left button anywhere on it pans
// it; a drag never counts as a tap on the chip where it began. While more of
// the row lies beyond an edge, that edge says so: a round chevron over it,
// which a click pages the row on by. Call it once the area holds its widget.
// The area carries the property "scrollsSideways".
APP_EXPORT void scrollSideways(QScrollArea* area);

}  // namespace tarvano::widgets
