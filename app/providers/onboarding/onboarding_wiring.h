#pragma once

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::onboarding {

// Hands the local profile to the router: every change of the profile
// holder (loading, the profile, a failure) runs the first-run redirect
// again. Before any read of the container.
APP_EXPORT void wireOnboarding(providers::ProviderContainer& container);

}  // namespace tarvano::onboarding
