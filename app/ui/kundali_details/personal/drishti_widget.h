#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

// The aspects section: for the nine grahas the aspect each makes to each
// of the twelve cusps, on the bhava-middle cusps and on the KP cusps, then
// the legend of the aspect kinds; the same on both layouts.
class APP_EXPORT AspectsWidget : public QWidget {
 public:
  explicit AspectsWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
