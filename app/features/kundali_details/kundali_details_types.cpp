#include "features/kundali_details/kundali_details_types.h"

#include <array>

#include "common_widgets/translate.h"
#include "utils/remedies.h"

namespace tarvano::kundali_details {

using kundali::KundaliDetailsType;

namespace {

constexpr int kSectionCount = static_cast<int>(KundaliDetailsType::gunMelan) + 1;

// The title keys in the order of KundaliDetailsType.
constexpr std::array<const char*, kSectionCount> kTitleKeys = {
    "basicDetails", "generalKundali", "generalPrediction", "navamanshKundali", "natalChart",
    "numerology_service_title", "luck", "yogas", "kpDetails", "kalsarpa", "dChartKundali", "sadeSathi",
    "mangalik", "sudarshanchakra", "shodashvarga", "vimshottarriDasha", "yogini_dasha", "char_dasha",
    "jaimini", "aspects_tab", "lal_kitab", "varshaphal", "avakadaChakra", "maitri", "Detailed Report",
    "remedies", "gunMelan",
};

}  // namespace

std::vector<KundaliDetailsType> getTypes(bool isPersonal, bool withDetailedReport, bool hasRemedies) {
  if (!isPersonal) {
    return {KundaliDetailsType::basic, KundaliDetailsType::general, KundaliDetailsType::mangalik,
            KundaliDetailsType::gunMelan};
  }
  std::vector<KundaliDetailsType> types;
  for (int i = 0; i < kSectionCount; ++i) {
    const auto type = static_cast<KundaliDetailsType>(i);
    if (type == KundaliDetailsType::gunMelan) continue;
    if (type == KundaliDetailsType::detailedReport && !withDetailedReport) continue;
    if (type == KundaliDetailsType::remedies && !hasRemedies) continue;
    types.push_back(type);
  }
  return types;
}

std::vector<KundaliDetailsType> getPDFTypes(bool isPersonal, bool aiEnabled, bool hasRemedies) {
  return getTypes(isPersonal, aiEnabled, hasRemedies);
}

bool hasRemedies(const models::KundaliModelPtr& chart) { return chart && !utils::remediesFor(chart).empty(); }

QString sectionTitle(KundaliDetailsType section, const QWidget* context) {
  const auto index = static_cast<std::size_t>(section);
  if (index >= kTitleKeys.size()) return {};
  if (section == KundaliDetailsType::detailedReport) return QStringLiteral("Detailed Report");
  return widgets::translated(QString::fromLatin1(kTitleKeys[index]), context);
}

}  // namespace tarvano::kundali_details
