#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

class QEvent;

namespace tarvano::kundali_details {

// The lucky remedies section: the chart's lucky days, colours and gems
// from its ascendant and Moon signs, the mantra block of the lords of those
// signs, and a disclaimer. One layout for every width; the facts stand in
// two columns from a window width of 1300 and are stacked below.
class APP_EXPORT LuckyRemediesWidget : public QWidget {
 public:
  explicit LuckyRemediesWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

// The mantras of the lords of the ascendant and Moon signs in the script of
// the interface language; nothing (no space) when neither sign has a lord.
class APP_EXPORT YourMantrasInlineBlock : public QWidget {
 public:
  explicit YourMantrasInlineBlock(models::KundaliModelPtr chart, QWidget* parent = nullptr);
  int cardCount() const { return cards_; }

 private:
  int cards_ = 0;
};

}  // namespace tarvano::kundali_details
