#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "models/kundali_model.h"

namespace tarvano::test {

// A chart computed by the chart engine over the real ephemeris (Delhi,
// 5 January 1990, 10:00 local time), computed once per process.
models::KundaliModelPtr computedChart();

// Loads the build's translation files into the shared manager once.
void loadTranslations();

// A top-level window of the given width holding the widget (so the media
// queries see that width), shown and laid out.
QWidget* hostIn(QWidget* widget, int windowWidth, int windowHeight = 900);
QWidget* emptyWindow(int windowWidth, int windowHeight);
QWidget* showWith(QWidget* window, QWidget* widget);

// The same for a widget made inside the window, which sees its width from
// the start.
template <class W, class Make>
QWidget* hostNew(W** widget, int windowWidth, int windowHeight, Make make) {
  QWidget* window = emptyWindow(windowWidth, windowHeight);
  *widget = make(window);
  return showWith(window, *widget);
}


// Saves a rendering for a person to look at: into TARVANO_CHART_SCREENS_DIR
// when it is set. Answers the file written, or "".
QString saveScreen(const QImage& image, const QString& name);

// The share of pixels inside the rectangle that differ clearly between two
// renderings of one size (ink over a background).
double differenceShare(const QImage& a, const QImage& b, const QRect& rect);

}  // namespace tarvano::test
