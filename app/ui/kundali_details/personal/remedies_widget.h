#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

// The remedies section: every remedy the chart's analyses call for, one
// card each, with its reason and numbered steps and, for a step tied to a
// graha, its mantras in the script of the interface language.
class APP_EXPORT RemediesWidget : public QWidget {
 public:
  explicit RemediesWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
