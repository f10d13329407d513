#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "models/kundali_model.h"
#include "core/state/provider_container.h"
#include "later_steps_settle.h"

namespace tarvano::test {

// A chart computed by the chart engine over the real ephemeris (Delhi,
// 5 January 1990, 10:00 local time), once per process.
models::KundaliModelPtr detailsChart();
// The same birth nine hours later (19:00 local time): another ascendant,
// other houses.
models::KundaliModelPtr eveningDetailsChart();
// The computed chart without its planet entries but the ascendant.
models::KundaliModelPtr chartWithoutPlanets();

// The computed chart with every planet record of its main lists replaced by
// one that holds no field.
models::KundaliModelPtr chartWithBlankPlanets();

// Translations, fonts and the light theme, once.
void prepareDetailsUi();

// Runs posted events (zero timers, deferred deletes) a few times.
void settle(int rounds = 4);

// The widgets of a class under root (dynamic_cast, for classes without a
// meta object of their own).
template <class T>
std::vector<T*> widgetsOf(const QWidget* root) {
  std::vector<T*> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
  }
  return found;
}

// Saves a rendering into TARVANO_SCREENS_DIR when it is set.
void saveScreen(QWidget* widget, const QString& name);

}  // namespace tarvano::test
