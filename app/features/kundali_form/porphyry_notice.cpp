/*
 * Shows one fixed message, translated for the given window, as a snack bar.
 */
#include "features/kundali_form/porphyry_notice.h"

#include <QString>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/translate.h"
#include "features/kundali_form/birth_form_rules.h"

namespace tarvano::kundali {

void showPorphyryHousesNotice(QWidget* window) {
  // A string_view need not end in a null byte, so its size is passed.
  const std::string_view key = kundali_form::kPorphyryHousesNotice;
  widgets::CommonSnackBar::show(
      window, widgets::translated(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), window));
}

}  // namespace tarvano::kundali
