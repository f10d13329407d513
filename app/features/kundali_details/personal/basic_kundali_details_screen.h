#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

// The basic section of one person's chart: the birth details card and the
// avakahada chakra card side by side. A chart without birth data or without
// its Sun and Moon shows the section's unavailable message instead.
// `flag` is accepted as every caller passes it (false) and changes nothing.
class APP_EXPORT BasicKundaliDetailsScreen : public QWidget {
 public:
  explicit BasicKundaliDetailsScreen(models::KundaliModelPtr chart, QWidget* parent = nullptr, bool flag = false);
};

// The phone twin: the same cards one under the other, 24 apart, padded 16;
// the birth details say "day" and have no Indian weekday.
class APP_EXPORT BasicKundaliDetailsScreenMobile : public QWidget {
 public:
  explicit BasicKundaliDetailsScreenMobile(models::KundaliModelPtr chart, QWidget* parent = nullptr,
                                           bool flag = false);
};

}  // namespace tarvano::kundali_details
