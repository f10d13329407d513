#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

class QVBoxLayout;

namespace tarvano::charts {
class SudarshanChakraChart;
}

namespace tarvano::kundali_details {

// The Sudarshan chakra section: the heading and the chakra of the chart
// (ascendant, Moon and Sun rings) as a square as wide as the section,
// at most 700, with its legend; not zoomable.
class APP_EXPORT SudarshanchakraWidget : public QWidget {
 public:
  static constexpr int kMaxSide = 700;
  explicit SudarshanchakraWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
  QSize minimumSizeHint() const override { return {1, 1}; }

  // Null when the chart has no bodies.
  charts::SudarshanChakraChart* chakra() const { return chakra_; }

 protected:
  SudarshanchakraWidget(models::KundaliModelPtr chart, bool phone, QWidget* parent);
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fit();
  int sideFor(int width) const;

  models::KundaliModelPtr chart_;
  bool phone_;
  QVBoxLayout* layout_ = nullptr;
  charts::SudarshanChakraChart* chakra_ = nullptr;
};

// Phone form: a 16-point heading, the chakra 0.94 of the window wide with
// its legend and zoom.
class APP_EXPORT SudarshanchakraWidgetMobile : public SudarshanchakraWidget {
 public:
  explicit SudarshanchakraWidgetMobile(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
