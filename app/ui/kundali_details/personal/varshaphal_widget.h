#pragma once

#include <QWidget>

#include <memory>

#include "app_export.h"
#include "models/kundali_model.h"
#include "time/date_time.h"

namespace tarvano::ephemeris {
class Ephemeris;
}

namespace tarvano::kundali_details {

// The Varshaphal section: the annual chart of the current year of life
// (solar return, varsha lagna, muntha, office lords) and the four years
// after it, computed with the ephemeris at `now` (the present local time,
// read once when the section is built); the same on both layouts.
class APP_EXPORT VarshaphalWidget : public QWidget {
 public:
  VarshaphalWidget(models::KundaliModelPtr chart, std::shared_ptr<ephemeris::Ephemeris> ephemeris, DateTime now,
                   QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
