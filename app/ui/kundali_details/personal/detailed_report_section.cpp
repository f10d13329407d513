// The detailed AI report belongs to the AI subsystem; until it exists the
// section says so instead of showing nothing.

#include <QLabel>

#include "common_widgets/translate.h"
#include "features/kundali_details/section_views.h"

namespace tarvano::kundali_details {

namespace {

const SectionRegistration detailedReportSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::detailedReport,
    [](const SectionInputs&, QWidget* parent) -> QWidget* {
      auto* label = new QLabel(parent);
      label->setObjectName("detailedReportComingLater");
      label->setText(widgets::translated(QStringLiteral("featureComingLater"), parent));
      label->setAlignment(Qt::AlignCenter);
      label->setWordWrap(true);
      return label;
    }};

}  // namespace

}  // namespace tarvano::kundali_details
