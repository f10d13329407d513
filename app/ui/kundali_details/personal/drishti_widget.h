#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

class LaterSteps;

// The aspects section: for the nine grahas the aspect each makes to each
// of the twelve cusps, on the bhava-middle cusps and on the KP cusps, then
// the legend of the aspect kinds; the same on both layouts. The KP grid and
// the legend, below the first screen, follow on the next turn.
class APP_EXPORT AspectsWidget : public QWidget {
 public:
  explicit AspectsWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);

  // Whether the KP grid and the legend are built.
  bool isComplete() const;

 private:
  LaterSteps* later_ = nullptr;
};

}  // namespace tarvano::kundali_details
