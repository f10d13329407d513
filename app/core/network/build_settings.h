#pragma once

#include <QString>

#include "app_export.h"

namespace tarvano::network {

// The hosted services' settings compiled into this build (CMake cache
// variables TARVANO_BACKEND_URL, TARVANO_BACKEND_ANON_KEY,
// TARVANO_PAYMENT_KEY_ID, TARVANO_SUPPORT_EMAIL). All empty in a standard
// build: the app then works offline.
struct APP_EXPORT BuildSettings {
  QString backendUrl;
  QString backendAnonKey;
  QString paymentKeyId;
  QString supportEmail;
  QString reviewUrl;  // the store page of the rating prompt
  QString storeSiteUrl;  // TARVANO_STORE_SITE_URL: the payment page's site

  static const BuildSettings& compiled();
};

}  // namespace tarvano::network
