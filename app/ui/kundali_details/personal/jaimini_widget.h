#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali_details {

// The Jaimini section: the chara karakas beside their sthira counterparts,
// the karakamsa and swamsa charts and the three avastha schemes of every
// planet; the same on both layouts. The charts follow the chart-style
// holder of the container when one is given.
class APP_EXPORT JaiminiWidget : public QWidget {
 public:
  JaiminiWidget(models::KundaliModelPtr chart, providers::ProviderContainer* container, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
