#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

// The general section: the legend of the chart marks, the planet details
// table and six charts of one person (ascendant, Moon, Sun, navamsa, bhav
// chalit and the present moment's chart at the birth place).
class APP_EXPORT GeneralKundaliDetailsScreen : public QWidget {
 public:
  GeneralKundaliDetailsScreen(models::KundaliModelPtr chart, models::KundaliModelPtr presentMoment,
                              QWidget* parent = nullptr);

 protected:
  GeneralKundaliDetailsScreen(models::KundaliModelPtr chart, models::KundaliModelPtr presentMoment, bool phone,
                              QWidget* parent);
};

// Phone form: the same in one column, the phone planet table.
class APP_EXPORT GeneralKundaliDetailsScreenMobile : public GeneralKundaliDetailsScreen {
 public:
  GeneralKundaliDetailsScreenMobile(models::KundaliModelPtr chart, models::KundaliModelPtr presentMoment,
                                    QWidget* parent = nullptr);
};

// The general prediction: the fixed texts of the ascendant's sign (general
// nature, body, temperament, weaknesses) and the famous people born under
// it.
class APP_EXPORT GeneralPredictionWidget : public QWidget {
 public:
  explicit GeneralPredictionWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);

 protected:
  GeneralPredictionWidget(models::KundaliModelPtr chart, bool phone, QWidget* parent);

 private:
  // One titled text block.
  QWidget* _getPredictionWidget(const QString& title, const QString& text, bool phone);
};

class APP_EXPORT GeneralPredictionWidgetMobile : public GeneralPredictionWidget {
 public:
  explicit GeneralPredictionWidgetMobile(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
