#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "app_export.h"

namespace tarvano::network {

// Opens a URL with the desktop's default handler; the answer is ignored.
using UrlOpener = std::function<bool(const QUrl& url)>;

// The support mail draft: "mailto:<support address>?subject=...&body=...",
// every key and value percent-encoded as a URI component. The address line
// of the body carries `profileEmail` (the signed-in user's address; none or
// empty leaves it blank).
APP_EXPORT QUrl supportEmailUri(const std::optional<QString>& profileEmail, const QString& supportAddress);

// Opens the draft addressed to the build's support address. A throwing
// opener's error reaches the caller. The default opener is the desktop's.
APP_EXPORT void launchSupportEmail(const std::optional<QString>& profileEmail, const UrlOpener& opener = {});

}  // namespace tarvano::network
