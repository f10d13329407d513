#pragma once

#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::yoga {

// The yoga section of the chart-details screen: the yogas of the chart's
// birth chart by section and group, one card per yoga. A view without
// controls; it recomputes its content whenever it is built (and again when
// its locale changes). The first cards are built at once, the others on the
// next turns of the event loop.
class APP_EXPORT YogaWidget : public QWidget {
 public:
  explicit YogaWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);

  // Whether every card of the current content is built.
  bool isComplete() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Cards built at once: more than a desktop window shows.
  static constexpr std::size_t kFirstSteps = 3;
  // The longest a later slice keeps the window's thread.
  static constexpr int kSliceMs = 8;

  void build();
  void continueLater();

  models::KundaliModelPtr chart_;
  // The steps still to build the content, each adding one card (or a
  // section or group without cards, or the disclaimer), run in order.
  std::vector<std::function<void()>> pending_;
  std::size_t next_ = 0;
  int generation_ = 0;
};

}  // namespace tarvano::yoga
