#include "features/kundali_details/section_views.h"

#include "common_widgets/styled_label.h"
#include "providers/chart_type/chart_type_provider.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "core/state/provider_container.h"
#include "utils/constants.h"

#include <QLabel>
#include <QString>

#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace tarvano::kundali_details {

namespace {

using Key = std::pair<kundali::KundaliType, kundali::KundaliDetailsType>;

// A function-local table: registrations run during the library's static
// initialisation, in no fixed order between files.
std::map<Key, SectionBuilder>& table() {
  static std::map<Key, SectionBuilder> builders;
  return builders;
}

// Every North Indian chart of a section follows the chosen chart style.
QWidget* withChartStyle(QWidget* view, providers::ProviderContainer& container) {
  return charts::bindChartStyles(view, container);
}

QWidget* plainText(const QString& text, QWidget* parent) {
  QLabel* label = widgets::plainLabel(text, parent);
  label->setObjectName("sectionPlainText");
  label->setWordWrap(true);
  return label;
}

std::vector<SectionPreloader>& preloaders() {
  static std::vector<SectionPreloader> all;
  return all;
}

}  // namespace

SectionPreloadRegistration::SectionPreloadRegistration(SectionPreloader preloader) {
  preloaders().push_back(std::move(preloader));
}

void preloadSectionData(providers::ProviderContainer& container) {
  const models::KundaliModelPtr chart = container.read(kundali::personalKundaliProvider);
  if (!chart) return;
  for (const SectionPreloader& preload : preloaders()) preload(container, chart);
}

SectionRegistration::SectionRegistration(kundali::KundaliType kind, kundali::KundaliDetailsType section,
                                         SectionBuilder builder) {
  table()[{kind, section}] = std::move(builder);
}

bool hasSectionView(kundali::KundaliType kind, kundali::KundaliDetailsType section) {
  return table().count({kind, section}) != 0;
}

QWidget* buildSectionView(kundali::KundaliType kind, kundali::KundaliDetailsType section,
                          const SectionInputs& inputs, QWidget* parent) {
  const auto found = table().find({kind, section});
  if (found == table().end() || !found->second) return plainText(QStringLiteral("No Data"), parent);
  try {
    if (QWidget* view = found->second(inputs, parent)) return withChartStyle(view, inputs.container);
    return plainText(QStringLiteral("No Data"), parent);
  } catch (const std::exception& error) {
    return plainText(QString::fromUtf8(error.what()), parent);
  }
}

void preloadSectionPictures(providers::ProviderContainer& container) {
  QStringList pictures{QStringLiteral("assets/images/natal_chart_final.png"),
                       QStringLiteral("assets/images/natal_chart_outer.png")};
  // The signs' pictures of the natal table and wheel.
  for (const utils::ZodiacSign& sign : utils::zodiacSigns) pictures << QString::fromStdString(utils::getSignImage(sign.name));
  const auto& style = container.notifier(charts::chartTypeProvider).state();
  if (style.hasValue() && !style.isLoading() && !style.isError()) pictures << QString::fromStdString(style.value());
  charts::preloadAssetImages(pictures);
}

}  // namespace tarvano::kundali_details
