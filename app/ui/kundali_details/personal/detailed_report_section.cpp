// The detailed AI report: the AI screens build it; without them the section
// says it comes later instead of showing nothing.

#include <QLabel>

#include "common_widgets/translate.h"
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
      auto* label = new QLabel(parent);
      label->setObjectName("detailedReportComingLater");
      label->setText(widgets::translated(QStringLiteral("featureComingLater"), parent));
      label->setAlignment(Qt::AlignCenter);
      label->setWordWrap(true);
      return label;
    }};

}  // namespace

}  // namespace tarvano::kundali_details
