#pragma once

// Which view each section of the chart details page shows. Each section's
// own file registers its builders (one per chart kind) with a static
// SectionRegistration, so the page needs no list of section headers and a
// section that is not registered for a kind shows "No Data".

#include <functional>

#include "app_export.h"
#include "models/kundali_model.h"
#include "providers/kundali_providers/current_kundali_providers.h"

class QWidget;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali_details {

// What a section view is built from. Personal views take `chart` (and the
// general section also `presentMoment`); match-making views and the
// friendship views read the chart holders through `container` themselves.
struct SectionInputs {
  providers::ProviderContainer& container;
  models::KundaliModelPtr chart;          // personalKundaliProvider
  models::KundaliModelPtr femaleChart;    // feMaleKundaliProvider
  models::KundaliModelPtr presentMoment;  // currentKundaliProvider
  // The page, never the section, chooses the phone form (below 600 wide).
  bool phone = false;
};

using SectionBuilder = std::function<QWidget*(const SectionInputs& inputs, QWidget* parent)>;

// Registers the builder of one section for one chart kind; a later
// registration of the same pair replaces the earlier one.
struct APP_EXPORT SectionRegistration {
  SectionRegistration(kundali::KundaliType kind, kundali::KundaliDetailsType section, SectionBuilder builder);
};

// Whether a builder is registered for the pair.
APP_EXPORT bool hasSectionView(kundali::KundaliType kind, kundali::KundaliDetailsType section);

// The section's view, or the plain text "No Data" when the kind does not
// have the section. A builder that throws shows the section's failure as
// text instead of taking the page down.
APP_EXPORT QWidget* buildSectionView(kundali::KundaliType kind, kundali::KundaliDetailsType section,
                                     const SectionInputs& inputs, QWidget* parent);

// Work a section's view would otherwise do on the window's thread at its
// first visit, started off that thread for the personal chart in hand (its
// result kept for that chart only). A section registers at most one.
using SectionPreloader =
    std::function<void(providers::ProviderContainer& container, const models::KundaliModelPtr& chart)>;
struct APP_EXPORT SectionPreloadRegistration {
  explicit SectionPreloadRegistration(SectionPreloader preloader);
};

// Starts every registered preloader for the chart the page shows. The page
// calls it when it opens and whenever the chart changes; a chart already
// done or in hand costs nothing.
APP_EXPORT void preloadSectionData(providers::ProviderContainer& container);

// Starts decoding, off the window's thread, the large pictures the
// sections paint (the chosen chart style, the natal wheel), so the first
// visit of a section with a chart does not decode them while it paints.
// The page calls it when it opens; calling it again costs nothing.
APP_EXPORT void preloadSectionPictures(providers::ProviderContainer& container);

}  // namespace tarvano::kundali_details
