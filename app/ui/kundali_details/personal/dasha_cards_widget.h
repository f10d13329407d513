#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano {
class Clock;
}

namespace tarvano::kundali_details {

class DetailTable;

// What a Yogini or Char dasha section shows, kept for readers of the view
// (tests, screenshots): the lines and, per card, its frame and table.
struct DashaCardsView {
  QStringList lines;  // title, intro, running line and extra line as shown
  std::vector<QWidget*> cards;
  std::vector<DetailTable*> tables;
  bool unavailable = false;
};

// The Yogini dasha: the eight periods of the 36-year turn holding the
// present, each card with its eight sub-periods; the running card and row
// marked in the accent colour. The present is read once from the clock.
class APP_EXPORT YoginiDashaWidget : public QWidget {
 public:
  YoginiDashaWidget(models::KundaliModelPtr chart, const Clock& clock, QWidget* parent = nullptr);
  const DashaCardsView& view() const { return view_; }

 private:
  DashaCardsView view_;
};

// The Jaimini char dasha: twelve sign periods of the one cycle from birth,
// with the cycle length.
class APP_EXPORT CharDashaWidget : public QWidget {
 public:
  CharDashaWidget(models::KundaliModelPtr chart, const Clock& clock, QWidget* parent = nullptr);
  const DashaCardsView& view() const { return view_; }

 private:
  DashaCardsView view_;
};

}  // namespace tarvano::kundali_details
