#pragma once

#include <QFuture>
#include <QWidget>

#include <memory>

#include "app_export.h"
#include "models/kundali_model.h"
#include "time/date_time.h"

namespace tarvano::ephemeris {
class Ephemeris;
}
namespace tarvano::sade_sati {
class SadeSatiReport;
}

namespace tarvano::kundali_details {

// The Sade Sati section: whether a Saturn passage over the natal Moon runs
// at `now` (read once when the section is built) and in which phase, the
// next one, every passage span of the first hundred years, and the general
// remedies of sade sati; the same on both layouts. The scan runs on a
// worker: until it ends the section says that it is under way.
class APP_EXPORT SadeSathiWidget : public QWidget {
 public:
  SadeSathiWidget(models::KundaliModelPtr chart, std::shared_ptr<ephemeris::Ephemeris> ephemeris, DateTime now,
                  QWidget* parent = nullptr);

 private:
  // Everything below the title, from a finished scan (none: no chart).
  void fill(QFuture<sade_sati::SadeSatiReport>* scan);
  DateTime now_;
};

}  // namespace tarvano::kundali_details
