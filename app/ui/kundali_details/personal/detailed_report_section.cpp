// The detailed AI report: the AI screens build it, and the app's start-up
// hands their builder in; a container without it shows an empty section.

#include <QWidget>

#include "core/state/provider_container.h"
#include "features/kundali_details/section_views.h"
#include "providers/ai/detailed_report_provider.h"

namespace tarvano::kundali_details {

namespace {

const SectionRegistration detailedReportSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::detailedReport,
    [](const SectionInputs& inputs, QWidget* parent) -> QWidget* {
      if (const ai::DetailedReportBlockBuilder& build = inputs.container.read(ai::detailedReportBlockProvider)) {
        return build(inputs.container, inputs.chart, parent);
      }
      auto* empty = new QWidget(parent);
      empty->setObjectName("detailedReportSection");
      return empty;
    }};

}  // namespace

}  // namespace tarvano::kundali_details
