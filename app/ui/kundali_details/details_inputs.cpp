/*
 * Supplies the defaults for the chart details page: an empty page selection and a set of callable
 * services. The page's code tests each service before calling it, so one left empty simply does
 * nothing.
 */
#include "ui/kundali_details/details_inputs.h"

#include "common_widgets/create_report_widget.h"
#include "providers/ai/detailed_report_provider.h"
#include "providers/provider_container.h"
#include "ui/funnel/funnel_delivery_view.h"

namespace tarvano::kundali_details {

using providers::Ref;

const providers::StateProvider<std::vector<kundali::KundaliDetailsType>> selectedPagesProvider(
    "selectedPagesProvider", [](Ref&) { return std::vector<kundali::KundaliDetailsType>{}; });

const providers::Provider<DetailsPageServices> detailsPageServicesProvider("detailsPageServicesProvider", [](Ref& ref) {
  DetailsPageServices s;
  // The closure keeps this pointer, so it must not be called once the container is gone.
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
  s.autoStartDetailedReport = ai::autoStartDetailedReport;
  s.linkDeliveryView = funnel::createFunnelDeliveryView;
  // Assigned only when an opener is set; askAi tests openChat before calling it.
  if (const ai::ChatOpener& open = ref.read(ai::chatOpenerProvider)) s.openChat = open;
  return s;
});

}  // namespace tarvano::kundali_details
