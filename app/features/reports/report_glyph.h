#pragma once

#include "app_export.h"
#include "common_widgets/muhurta_icons.h"
#include "features/reports/report_vocabulary.h"

namespace tarvano::reports {

// The picture of a kind of report: love a heart outline, career a rising
// trend, job a briefcase, health a spa leaf, property a house, wealth a
// piggy bank, business a shop front, trading a line chart, foreign
// settlement a departing aeroplane, education a school cap, the next twelve
// months a calendar (the general report sparkles).
APP_EXPORT muhurta::MuhurtaGlyph reportGlyph(ReportType type);

}  // namespace tarvano::reports
