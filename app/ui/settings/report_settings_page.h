#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "app_export.h"

class QRadioButton;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::settings {

// The chart style choice: three cards, each the style's picture with a
// radio; the stored style is marked. Shows nothing while the style loads
// or has failed.
class APP_EXPORT ReportSettings : public QWidget {
 public:
  ReportSettings(providers::ProviderContainer& container, std::function<void()> onBack, bool mobile = false,
                 QWidget* parent = nullptr);
  // The card of a style's asset path ("assets/images/kundali_two.png").
  QWidget* card(const std::string& style) const;
  QRadioButton* radio(const std::string& style) const;
  QWidget* cards() const { return cards_; }

 private:
  void sync();

  providers::ProviderContainer& container_;
  QWidget* cards_ = nullptr;
};

}  // namespace tarvano::settings
