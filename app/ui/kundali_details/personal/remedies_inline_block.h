#pragma once

// The remedies of one trigger shown inside another section (the manglik
// and Sade Sati sections): a centred "remedies" heading, then one card per
// remedy with its reason and numbered steps. Without remedies it shows
// nothing and takes no space.

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"
#include "utils/remedy.h"

namespace tarvano::kundali_details {

class APP_EXPORT RemediesInlineBlock : public QWidget {
 public:
  // Without a chart (null) the trigger's catalogue remedies; with one, the
  // chart's remedies of that trigger.
  RemediesInlineBlock(models::KundaliModelPtr chart, utils::RemedyTrigger trigger, QWidget* parent = nullptr);

  // How many remedy cards it shows.
  int remedyCount() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace tarvano::kundali_details
