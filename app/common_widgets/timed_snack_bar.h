#pragma once

#include <QString>

#include "app_export.h"

class QWidget;

namespace tarvano::widgets {

// CommonSnackBar::show for a message that needs longer than the usual
// 2 s to read: it stays `displayMs`.
APP_EXPORT void showSnackBarFor(QWidget* context, const QString& message, int displayMs);

}  // namespace tarvano::widgets
