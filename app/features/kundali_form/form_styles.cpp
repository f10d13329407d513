/*
 * Builds the style sheet text for an outlined drop-down from colours, radius, padding and an
 * optional fill.
 */
#include "features/kundali_form/form_styles.h"

#include "extensions/app_assets.h"
#include "styles/app_colors.h"

namespace tarvano::kundali {

QString comboBoxStyleSheet(int radius, const QString& padding, const QString& fill) {
  const QString arrow = AppAssets::path(QStringLiteral("assets/icons/arrow_drop_down.svg"));
  // The single arg calls fill %1 and %2 in turn; the last call fills %3 to %5 together. An empty
  // fill leaves %4 blank, so no background rule is written.
  QString sheet = QStringLiteral(
                      "QComboBox { border: 1px solid %1; border-radius: %2px; padding: %3; %4 }"
                      "QComboBox:focus { border: 1px solid %5; }"
                      "QComboBox::drop-down { border: none; width: 26px; }")
                      .arg(styles::AppColors::greyMedium().name())
                      .arg(radius)
                      .arg(padding, fill.isEmpty() ? QString() : QStringLiteral("background: %1;").arg(fill),
                           styles::AppColors::brand().name());
  if (!arrow.isEmpty()) {
    sheet += QStringLiteral("QComboBox::down-arrow { image: url(%1); width: 22px; height: 22px; }").arg(arrow);
  }
  return sheet;
}

}  // namespace tarvano::kundali
