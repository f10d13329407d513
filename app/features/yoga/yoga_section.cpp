// The yoga section of the chart details page: the same view on both
// layouts, built from the current chart.

#include "features/yoga/yoga_widget.h"
#include "features/kundali_details/section_views.h"

namespace tarvano::yoga {

namespace {

const kundali_details::SectionRegistration yogaSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::yoga,
    [](const kundali_details::SectionInputs& inputs, QWidget* parent) -> QWidget* {
      return new YogaWidget(inputs.chart, parent);
    }};

}  // namespace

}  // namespace tarvano::yoga
