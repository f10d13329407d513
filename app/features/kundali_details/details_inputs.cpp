#include "features/kundali_details/details_inputs.h"

namespace tarvano::kundali_details {

using providers::Ref;

const providers::StateProvider<bool> aiEnabledProvider("aiEnabledProvider", [](Ref&) { return false; });

const providers::StateProvider<std::vector<kundali::KundaliDetailsType>> selectedPagesProvider(
    "selectedPagesProvider", [](Ref&) { return std::vector<kundali::KundaliDetailsType>{}; });

}  // namespace tarvano::kundali_details
