// The chart details page's services: the work of the PDF dialog and the link
// delivery view, which sit beside the page, not under it, so the page's
// default services are wired here, above both.

#include "core/state/provider_container.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/export/create_report_widget.h"
#include "ui/funnel/funnel_delivery_view.h"

namespace tarvano::kundali_details {

using providers::Ref;

const providers::Provider<DetailsPageServices> detailsPageServicesProvider("detailsPageServicesProvider", [](Ref& ref) {
  DetailsPageServices s;
  providers::ProviderContainer* container = &ref.container();
  s.showCreateReport = [container](QWidget* context, const std::vector<kundali::KundaliDetailsType>& pages,
                                   bool phone) {
    if (phone) {
      widgets::showCreateReportPopUpMobile(*container, context, pages);
    } else {
      widgets::showCreateReportPopUp(*container, context, pages);
    }
  };
  s.noteChartOpened = [](providers::ProviderContainer&) {};
  s.autoStartDetailedReport = [](providers::ProviderContainer&, const models::KundaliModelPtr&) {};
  s.linkDeliveryView = funnel::createFunnelDeliveryView;
  return s;
});

}  // namespace tarvano::kundali_details
