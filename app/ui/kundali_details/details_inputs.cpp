#include "ui/kundali_details/details_inputs.h"

#include "ui/funnel/funnel_delivery_view.h"

namespace tarvano::kundali_details {

using providers::Ref;

const providers::StateProvider<bool> aiEnabledProvider("aiEnabledProvider", [](Ref&) { return false; });

const providers::StateProvider<std::vector<kundali::KundaliDetailsType>> selectedPagesProvider(
    "selectedPagesProvider", [](Ref&) { return std::vector<kundali::KundaliDetailsType>{}; });

const providers::Provider<DetailsPageServices> detailsPageServicesProvider("detailsPageServicesProvider", [](Ref&) {
  DetailsPageServices s;
  s.noteChartOpened = [](providers::ProviderContainer&) {};
  s.autoStartDetailedReport = [](providers::ProviderContainer&, const models::KundaliModelPtr&) {};
  s.linkDeliveryView = funnel::createFunnelDeliveryView;
  return s;
});

}  // namespace tarvano::kundali_details
