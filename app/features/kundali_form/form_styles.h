#pragma once

#include <QString>

#include "app_export.h"

namespace tarvano::kundali {

// The outlined drop-down of the chart forms: a border in greyMedium (brand
// with focus), the given corner radius and inner padding, and the arrow
// icon at the end.
APP_EXPORT QString comboBoxStyleSheet(int radius, const QString& padding, const QString& fill = QString());

}  // namespace tarvano::kundali
