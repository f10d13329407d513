/*
 * Turns the build's settings macros into trimmed strings on the first call and gives every caller
 * the same constant object.
 */
#include "core/network/build_settings.h"

#include "app_build_config.h"

namespace tarvano::network {

const BuildSettings& BuildSettings::compiled() {
  // The values are matched to the struct's fields by position, so both orders must change
  // together.
  static const BuildSettings settings{
      QString::fromUtf8(TARVANO_BACKEND_URL).trimmed(),
      QString::fromUtf8(TARVANO_BACKEND_ANON_KEY).trimmed(),
      QString::fromUtf8(TARVANO_PAYMENT_KEY_ID).trimmed(),
      QString::fromUtf8(TARVANO_SUPPORT_EMAIL).trimmed(),
      QString::fromUtf8(TARVANO_REVIEW_URL).trimmed(),
      QString::fromUtf8(TARVANO_STORE_SITE_URL).trimmed(),
  };
  return settings;
}

}  // namespace tarvano::network
