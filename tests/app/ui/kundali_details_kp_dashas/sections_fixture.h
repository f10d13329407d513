#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "models/kundali_model.h"

namespace tarvano::test {

// Charts computed by the chart engine over the real ephemeris, once per
// process: Delhi, 5 January 1990, 10:00 local time; Mumbai, 21 June 1955,
// 03:45 local time (older than one 36-year yogini turn).
models::KundaliModelPtr delhiChart();
models::KundaliModelPtr mumbaiChart();
// A chart record that lacks its planets (and so its dashas and cusps).
models::KundaliModelPtr chartWithoutPlanets();

void loadSectionAssets();

// A shown top-level window of the given size holding the widget made by
// `make` inside it.
QWidget* showIn(int width, int height, const std::function<QWidget*(QWidget* parent)>& make, QWidget** made);

// Writes the picture into TARVANO_SECTION_SCREENS_DIR when that is set.
void saveScreen(QWidget* widget, const QString& name);

}  // namespace tarvano::test
