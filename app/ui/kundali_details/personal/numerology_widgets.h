#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

// The numerology section: the Chaldean reading of the birth date (birth
// and destiny numbers with their profiles and harmony, the number sets,
// lucky dates, days and colours, the worked sums); "numerology_no_dob"
// without a valid birth date. The same on both layouts.
class APP_EXPORT NumerologyDetailsWidget : public QWidget {
 public:
  explicit NumerologyDetailsWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

// The planetary friendship section (desktop): the fixed grid of natural
// friendship between the nine grahas, every cell bordered and translated.
// The same for every chart, so it takes none.
class APP_EXPORT MaitriWidget : public QWidget {
 public:
  explicit MaitriWidget(QWidget* parent = nullptr);
};

// The phone form: the first row as column headings of a table that
// scrolls sideways.
class APP_EXPORT MaitriWidgetMobile : public QWidget {
 public:
  explicit MaitriWidgetMobile(QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
