#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali_details {

// The Lal Kitab section: the chart with house 1 always Aries, every graha's
// Lal Kitab house, signs and pucca ghar, and the empty houses; the same on
// both layouts. The chart follows the chart-style holder of the container
// when one is given.
class APP_EXPORT LalKitabWidget : public QWidget {
 public:
  LalKitabWidget(models::KundaliModelPtr chart, providers::ProviderContainer* container, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
