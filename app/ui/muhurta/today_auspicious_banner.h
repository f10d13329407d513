#pragma once

#include "common_widgets/bottom_sheet.h"

#include <QWidget>

#include <vector>

#include "app_export.h"
#include "features/muhurta/auspicious_day.h"
#include "core/state/provider_container.h"

class QLabel;

namespace tarvano::muhurta {

using BottomSheetOverlay = widgets::BottomSheetOverlay;

class RoundedBox;

// One line naming today's most important auspicious day (at the reference
// place) with a count of the others; a tap opens the day's sheet, the count
// pill the picker of all of today's days. Takes no space while loading, on
// an error and when today has none. Self-contained: a screen only adds it.
class APP_EXPORT TodayAuspiciousBanner : public QWidget {
 public:
  explicit TodayAuspiciousBanner(providers::ProviderContainer& container, QWidget* parent = nullptr);

  // Today's days in rank order, as shown (empty when nothing is shown).
  const std::vector<AuspiciousDay>& rankedDays() const { return ranked_; }
  RoundedBox* card() const { return card_; }
  // The "+n" pill, or null without other days.
  RoundedBox* morePill() const { return pill_; }
  QLabel* headlineLabel() const { return headline_; }

  BottomSheetOverlay* showPickerSheet();

 private:
  void refresh();

  providers::ProviderContainer& container_;
  providers::ProviderSubscription days_;
  std::vector<AuspiciousDay> ranked_;
  RoundedBox* card_ = nullptr;
  RoundedBox* pill_ = nullptr;
  QLabel* headline_ = nullptr;
};

APP_EXPORT QWidget* createTodayAuspiciousBanner(providers::ProviderContainer& container, QWidget* parent);

// The auspicious day sheet: the day, and from the pooja catalogue its
// poojas, mantra with the counter hand-off, and stotra. Closes itself.
APP_EXPORT BottomSheetOverlay* showAuspiciousDaySheet(providers::ProviderContainer& container, QWidget* context,
                                                      const AuspiciousDay& day);

}  // namespace tarvano::muhurta
