#pragma once

// Which sections a chart offers: one rule for the header chips and for the
// pages offered to the PDF dialog.

#include <QString>

#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"
#include "providers/kundali_providers/current_kundali_providers.h"

class QWidget;

namespace tarvano::kundali_details {

// A pair: basic, general, mangalik, gunMelan. One person: every section in
// its order but gunMelan, with detailedReport only when withDetailedReport
// and remedies only when hasRemedies.
APP_EXPORT std::vector<kundali::KundaliDetailsType> getTypes(bool isPersonal, bool withDetailedReport,
                                                             bool hasRemedies);
// The pages of the PDF dialog: detailedReport only while AI is on.
APP_EXPORT std::vector<kundali::KundaliDetailsType> getPDFTypes(bool isPersonal, bool aiEnabled, bool hasRemedies);

// Whether the remedies catalogue has at least one remedy for the chart.
APP_EXPORT bool hasRemedies(const models::KundaliModelPtr& chart);

// The section's title in the language of the widget: its translation key,
// and the literal "Detailed Report" for the detailed report.
APP_EXPORT QString sectionTitle(kundali::KundaliDetailsType section, const QWidget* context);

}  // namespace tarvano::kundali_details
