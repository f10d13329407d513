#pragma once

// What the share pictures print besides the day's content: the maker's
// social-media handle and website address. Configuration, not layout: start-up
// or a test may put others in place.

#include <QString>

#include "app_export.h"
#include "core/state/provider.h"

namespace tarvano::home {

struct APP_EXPORT ShareSettings {
  QString handle;
  QString address;
};

// The build's values.
APP_EXPORT ShareSettings defaultShareSettings();

extern APP_EXPORT const providers::Provider<ShareSettings> shareSettingsProvider;

}  // namespace tarvano::home
