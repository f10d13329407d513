#pragma once

#include <QWidget>

#include <cstddef>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {
class LaterSteps;
}

namespace tarvano::yoga {

// The yoga section of the chart-details screen: the yogas of the chart's
// birth chart by section and group, one card per yoga. A view without
// controls; it recomputes its content whenever it is built (and again when
// its locale changes). The first cards are built at once, the others on the
// next turns of the event loop, and they join the section together once
// the last one is built.
class APP_EXPORT YogaWidget : public QWidget {
 public:
  explicit YogaWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);

  // Whether every card of the current content is built.
  bool isComplete() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Cards built at once: more than a desktop window up to 1080 high shows
  // (two cards side by side reach past its bottom); a taller window gets
  // the next one right after its first paint.
  static constexpr std::size_t kFirstSteps = 2;

  void build();

  models::KundaliModelPtr chart_;
  // The cards below the first screen, built on the next turns; replaced
  // (and its queued steps dropped) by each build.
  kundali_details::LaterSteps* later_ = nullptr;
};

}  // namespace tarvano::yoga
