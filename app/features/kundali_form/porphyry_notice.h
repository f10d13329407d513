#pragma once

class QWidget;

namespace tarvano::kundali {

// Says over the window that the chart just made has Porphyry houses:
// Placidus houses do not exist inside the polar circles, where the
// ephemeris falls back. The chart itself is kept.
void showPorphyryHousesNotice(QWidget* window);

}  // namespace tarvano::kundali
