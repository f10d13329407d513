#pragma once

#include <QWidget>

#include <optional>

#include "app_export.h"
#include "utils/chaldean_numerology.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::widgets {

class BottomSheetOverlay;

// The home card of the user's own numbers, from the birth date of the
// user's chart; it takes no space without a chart or a readable date. The
// whole card opens the my-number sheet.
class APP_EXPORT MyNumberCard : public QWidget {
 public:
  explicit MyNumberCard(providers::ProviderContainer& container, QWidget* parent = nullptr);
  const std::optional<utils::NumerologyReading>& reading() const { return reading_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void rebuild();
  providers::ProviderContainer& container_;
  std::optional<utils::NumerologyReading> reading_;
  QWidget* content_ = nullptr;
};

// The detailed sheet of a reading over the context's window.
APP_EXPORT BottomSheetOverlay* showMyNumberSheet(QWidget* context, const utils::NumerologyReading& reading);

}  // namespace tarvano::widgets
