#pragma once

#include <QColor>
#include <QString>

#include "app_export.h"
#include "styles/theme_data.h"

namespace tarvano::styles {

class APP_EXPORT AppTypography {
 public:
  // The text roles of both themes: display roles in the display family, the
  // rest in "Poppins"; colours muted, primary and secondary as given.
  static TextTheme textTheme(const QString& displayFamily, const QColor& muted, const QColor& primary,
                             const QColor& secondary);
};

}  // namespace tarvano::styles
