#pragma once

// What the chart details page needs from subsystems that come later (AI,
// kundali PDF, engagement). Each is a provider with a harmless default; the
// owning subsystem replaces the default definition, so the page does not
// change when they arrive.

#include <QString>

#include <functional>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali_details {

// Whether the AI features are switched on.
using ai::aiEnabledProvider;

// The pages checked in the kundali PDF dialog (selectedPagesProvider).
extern APP_EXPORT const providers::StateProvider<std::vector<kundali::KundaliDetailsType>> selectedPagesProvider;

// The work of other subsystems the page starts, none of it waited for.
struct DetailsPageServices {
  // noteChartOpened: the engagement counters note that a chart was opened.
  std::function<void(providers::ProviderContainer&)> noteChartOpened;
  // AutoStartDetailedReport: starts the chart's detailed AI report when AI is
  // on and the chart has a birth date.
  std::function<void(providers::ProviderContainer&, const models::KundaliModelPtr&)> autoStartDetailedReport;
  // showCreateReportPopUp (desktop) / showCreateReportPopUpMobile (phone)
  // with the offered and the checkable pages.
  std::function<void(QWidget* context, const std::vector<kundali::KundaliDetailsType>& pages, bool phone)>
      showCreateReport;
  // Opens the chat page about the chart (mapToKundaliData, KundaliChatScreen)
  // over the page.
  std::function<void(QWidget* context, const models::KundaliModelPtr& chart)> openChat;
  // The link delivery view (FunnelDeliveryView). Empty: a placeholder.
  std::function<QWidget*(providers::ProviderContainer&, QWidget* parent)> linkDeliveryView;
};
// Defined where the PDF dialog and the delivery view are both in sight:
// shell/details_page_services.cpp.
extern APP_EXPORT const providers::Provider<DetailsPageServices> detailsPageServicesProvider;

}  // namespace tarvano::kundali_details
