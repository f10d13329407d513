#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::yoga {

// The yoga section of the chart-details screen: the yogas of the chart's
// birth chart by section and group, one card per yoga. A view without
// controls; it recomputes its content whenever it is built (and again when
// its locale changes).
class APP_EXPORT YogaWidget : public QWidget {
 public:
  explicit YogaWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void build();

  models::KundaliModelPtr chart_;
};

}  // namespace tarvano::yoga
