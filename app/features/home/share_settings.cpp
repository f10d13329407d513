/*
 * Turns two build-time macros, or the defaults given here, into the handle and address offered
 * through a provider.
 */
#include "features/home/share_settings.h"

namespace tarvano::home {

namespace {

// The build may name others (-DTARVANO_SHARE_HANDLE=..., -DTARVANO_SHARE_ADDRESS=...).
#ifndef TARVANO_SHARE_HANDLE
#define TARVANO_SHARE_HANDLE "@tarvanoastrology"
#endif
#ifndef TARVANO_SHARE_ADDRESS
#define TARVANO_SHARE_ADDRESS "www.tarvano.app"
#endif

}  // namespace

ShareSettings defaultShareSettings() {
  // QStringLiteral takes only string literals, so a value named by the build must bring its own
  // quotes.
  return ShareSettings{QStringLiteral(TARVANO_SHARE_HANDLE), QStringLiteral(TARVANO_SHARE_ADDRESS)};
}

const providers::Provider<ShareSettings> shareSettingsProvider("shareSettingsProvider",
                                                               [](providers::Ref&) { return defaultShareSettings(); });

}  // namespace tarvano::home
