#pragma once

#include <QHash>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "providers/kundali_providers/current_kundali_providers.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali {

class KundaliDetailsButton;

// The horizontal strip of section chips both headers show. Chips are made
// again only when the list of sections changes; a change of section only
// moves the selection, so the strip keeps its offset.
class APP_EXPORT SectionChipStrip : public QScrollArea {
 public:
  // spacing: the room left and right of each chip.
  SectionChipStrip(int height, int spacing, QWidget* parent = nullptr);

  void setChips(const std::vector<KundaliDetailsType>& sections, KundaliDetailsType current);
  const std::vector<KundaliDetailsType>& sections() const { return sections_; }
  // The chip of a section (_chipKey), or null when the strip has none.
  KundaliDetailsButton* chipFor(KundaliDetailsType section) const;
  // _revealChip: after the next turn of the event loop, scrolls so that the
  // section's chip is centred, over 300 ms (ease-in-out); nothing when the
  // section has no chip.
  void revealChip(KundaliDetailsType section);
  // Called with the section of a tapped chip.
  std::function<void(KundaliDetailsType)> onChipTapped;

 private:
  QWidget* content_;
  QHBoxLayout* row_;
  int spacing_;
  std::vector<KundaliDetailsType> sections_;
  std::optional<KundaliDetailsType> current_;
  QHash<int, KundaliDetailsButton*> chips_;
  QPropertyAnimation* animation_;
};

// _step: the section `delta` places from `current` in the chip list, or
// nothing at either end (no wrap) or for an empty list. A section that is
// not in the list starts before the first chip going forward and after the
// last going back.
APP_EXPORT std::optional<KundaliDetailsType> stepSection(const std::vector<KundaliDetailsType>& chips,
                                                         KundaliDetailsType current, int delta);

// The desktop header of the chart details page: back arrow, the chip strip,
// forward arrow, then (unless a link session runs) save, create report and,
// for one person, "Ask AI". Nothing while the saved charts load; their
// loading failure in place of everything.
class APP_EXPORT KundaliDetailsHeader : public QWidget {
 public:
  explicit KundaliDetailsHeader(providers::ProviderContainer& container, QWidget* parent = nullptr);

  // Moves the section by delta within the chips and reveals its chip.
  void step(int delta);

  SectionChipStrip* chipStrip() const { return strip_; }
  KundaliDetailsButton* backArrow() const { return back_; }
  KundaliDetailsButton* forwardArrow() const { return forward_; }
  QAbstractButton* saveButton() const { return save_; }
  QAbstractButton* createReportButton() const { return createReport_; }
  QAbstractButton* askAiButton() const { return askAi_; }
  QLabel* errorLabel() const { return error_; }
  // The row of arrows, chips and buttons (hidden while loading or failed).
  QWidget* content() const { return content_; }

 private:
  void refresh();

  providers::ProviderContainer& container_;
  QWidget* content_;
  QLabel* error_;
  KundaliDetailsButton* back_;
  KundaliDetailsButton* forward_;
  SectionChipStrip* strip_;
  QAbstractButton* save_;
  QAbstractButton* createReport_;
  QAbstractButton* askAi_;
};

// The phone header: the chip strip only, 8 below its top, 58 high with 10 of
// bottom padding, chips 4 apart on each side.
class APP_EXPORT KundaliDetailsHeaderMobile : public QWidget {
 public:
  explicit KundaliDetailsHeaderMobile(providers::ProviderContainer& container, QWidget* parent = nullptr);

  SectionChipStrip* chipStrip() const { return strip_; }
  QLabel* errorLabel() const { return error_; }

 private:
  void refresh();

  providers::ProviderContainer& container_;
  SectionChipStrip* strip_;
  QLabel* error_;
};

}  // namespace tarvano::kundali
