#pragma once

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::ai {

// Lets the chart pages open the AI chat (before the first page is built).
APP_EXPORT void registerAiChat(providers::ProviderContainer& container);

}  // namespace tarvano::ai
