#include "ui/kundali_details/personal/general_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "extensions/build_context_ex.h"
#include "features/kundali_details/charts/chart_section_rows.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/charts/kundali_index_widget.h"
#include "features/kundali_details/personal/planet_details_widget.h"
#include "features/kundali_details/personal/section_support.h"
#include "features/kundali_details/section_views.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using styles::AppText;

double tableFraction(int windowWidth) { return Responsive::isDesktopWidth(windowWidth) ? 0.7 : 0.85; }

QVBoxLayout* columnOf(QWidget* widget) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

QWidget* wrapRow(int spacing, int runSpacing, const std::vector<QWidget*>& children, QWidget* parent,
                 const char* name) {
  auto* row = new QWidget(parent);
  row->setObjectName(QString::fromLatin1(name));
  auto* layout = new WrapRowLayout(spacing, runSpacing, row);
  for (QWidget* child : children) {
    child->setParent(row);
    layout->addWidget(child);
  }
  return row;
}

}  // namespace

GeneralKundaliDetailsScreen::GeneralKundaliDetailsScreen(models::KundaliModelPtr chart,
                                                         models::KundaliModelPtr presentMoment, QWidget* parent)
    : GeneralKundaliDetailsScreen(std::move(chart), std::move(presentMoment), false, parent) {}

GeneralKundaliDetailsScreen::GeneralKundaliDetailsScreen(models::KundaliModelPtr chart,
                                                         models::KundaliModelPtr presentMoment, bool phone,
                                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName("generalKundaliDetails");
  QVBoxLayout* layout = columnOf(this);
  if (!chart || !hasPlanetEntries(*chart)) {
    layout->addWidget(unavailableMessage(QStringLiteral("general_kundali_unavailable"), this));
    return;
  }
  layout->addWidget(new charts::KundaliIndexWidget(this), 0, Qt::AlignLeft);
  if (phone) {
    layout->addWidget(new PlanetDetailsWidgetMobile(chart, true, this));
  } else {
    layout->addWidget(new WindowWidthBox(new PlanetDetailsWidget(chart, this), tableFraction, this), 0,
                      Qt::AlignLeft);
  }
  layout->addSpacing(20);

  const models::KundaliModel& c = *chart;
  std::vector<QWidget*> charts = {
      houseChart(trText(QStringLiteral("ascendantChart"), this), c.ascendantHouseNumbers, c.ascedantHouses, true,
                 this),
      houseChart(trText(QStringLiteral("moonChart"), this), c.moonHouseNumbers, c.chandraHouses, false, this),
      // The same title in every language.
      houseChart(QStringLiteral("Sun Chart"), c.sunHouseNumbers, c.sunHouses, false, this),
      houseChart(trText(QStringLiteral("navamasahaChart"), this), c.navamsaHouseNumbers, c.navamsaHouses, false,
                 this),
      houseChart(trText(QStringLiteral("bhavChalitChart"), this), c.ascendantHouseNumbers, c.bhavChalitHouses,
                 false, this),
      houseChart(trText(QStringLiteral("gocharChart"), this),
                 presentMoment ? presentMoment->ascendantHouseNumbers : nullptr,
                 presentMoment ? presentMoment->ascedantHouses : nullptr, false, this),
  };
  if (phone) {
    for (std::size_t i = 0; i < charts.size(); ++i) {
      if (i > 0) layout->addSpacing(16);
      layout->addWidget(charts[i], 0, Qt::AlignHCenter);
    }
  } else {
    layout->addWidget(wrapRow(40, 20, charts, this, "generalCharts"));
  }
  layout->addStretch(1);
}

GeneralKundaliDetailsScreenMobile::GeneralKundaliDetailsScreenMobile(models::KundaliModelPtr chart,
                                                                     models::KundaliModelPtr presentMoment,
                                                                     QWidget* parent)
    : GeneralKundaliDetailsScreen(std::move(chart), std::move(presentMoment), true, parent) {}

// ---------------------------------------------------------------------------

GeneralPredictionWidget::GeneralPredictionWidget(models::KundaliModelPtr chart, QWidget* parent)
    : GeneralPredictionWidget(std::move(chart), false, parent) {}

GeneralPredictionWidget::GeneralPredictionWidget(models::KundaliModelPtr chart, bool phone, QWidget* parent)
    : QWidget(parent) {
  setObjectName("generalPrediction");
  QVBoxLayout* layout = columnOf(this);
  const std::optional<GeneralPrediction> prediction =
      chart ? generalPredictionOf(*chart, widgets::translatorFor(this)) : std::nullopt;
  if (!prediction) {
    layout->addWidget(unavailableMessage(QStringLiteral("general_prediction_unavailable"), this));
    return;
  }
  QLabel* heading = sectionHeading(trText(QStringLiteral("general_prediction"), this), this);
  heading->setAlignment(Qt::AlignHCenter);
  layout->addWidget(heading);
  layout->addSpacing(10);
  QLabel* sign = sectionLabel(trText(QStringLiteral("ascendant_sign"), this) + QStringLiteral(": ") +
                                  trText(prediction->ascendantSign, this),
                              AppText::custom(this, 14, {}, false, 500), "ascendantSign", this);
  sign->setAlignment(Qt::AlignHCenter);
  layout->addWidget(sign);
  layout->addSpacing(static_cast<int>(BuildContextEx::getHeight(this, 0.05)));

  const bool desktop = Responsive::isDesktop(this);
  const std::pair<const char*, const std::string*> blocks[] = {{"general", &prediction->general},
                                                               {"body", &prediction->body},
                                                               {"nature", &prediction->nature},
                                                               {"weakness", &prediction->weakness}};
  std::vector<QWidget*> texts;
  for (const auto& [key, text] : blocks) {
    texts.push_back(_getPredictionWidget(trText(QString::fromLatin1(key), this), QString::fromStdString(*text), phone));
  }
  if (phone) {
    // Unlimited blocks fill a phone's width: one under another.
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) layout->addSpacing(20);
      layout->addWidget(texts[i]);
    }
  } else {
    layout->addWidget(wrapRow(desktop ? 80 : 20, 20, texts, this, "predictionBlocks"));
  }

  layout->addSpacing(20);
  QLabel* famous = sectionHeading(trText(QStringLiteral("famous_personalities"), this), this);
  famous->setAlignment(phone ? Qt::AlignLeft : Qt::AlignHCenter);
  layout->addWidget(famous);
  layout->addSpacing(20);
  std::vector<QWidget*> chips;
  for (const std::string& person : prediction->famousPeople) {
    QLabel* chip = sectionLabel(QString::fromStdString(person), AppText::custom(this, 14), "famousPerson", this);
    chip->setWordWrap(false);
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; padding: 6px 12px; }")
                            .arg(styles::AppColors::panel().name(QColor::HexArgb)));
    chips.push_back(chip);
  }
  layout->addWidget(wrapRow(20, 20, chips, this, "famousPeople"));
  layout->addSpacing(40);
  QLabel* disclaimer = sectionLabel(trText(QStringLiteral("prediction_disclaimer"), this), AppText::custom(this, 14),
                                    "predictionDisclaimer", this);
  disclaimer->setAlignment(Qt::AlignHCenter);
  layout->addWidget(disclaimer);
  layout->addSpacing(20);
  layout->addStretch(1);
}

QWidget* GeneralPredictionWidget::_getPredictionWidget(const QString& title, const QString& text, bool phone) {
  auto* block = new QWidget(this);
  block->setObjectName("predictionBlock");
  QVBoxLayout* layout = columnOf(block);
  layout->addWidget(sectionLabel(title, AppText::custom(block, 16), "predictionTitle", block));
  layout->addSpacing(10);
  layout->addWidget(sectionLabel(text, AppText::custom(block, 14), "predictionText", block));
  if (phone) return block;
  return new WindowWidthBox(
      block, [](int windowWidth) { return Responsive::isDesktopWidth(windowWidth) ? 0.3 : 0.4; }, this);
}

GeneralPredictionWidgetMobile::GeneralPredictionWidgetMobile(models::KundaliModelPtr chart, QWidget* parent)
    : GeneralPredictionWidget(std::move(chart), true, parent) {}

// ---------------------------------------------------------------------------

namespace {

const SectionRegistration generalSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::general,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      if (in.phone) return new GeneralKundaliDetailsScreenMobile(in.chart, in.presentMoment, parent);
      return new GeneralKundaliDetailsScreen(in.chart, in.presentMoment, parent);
    }};

const SectionRegistration generalPredictionSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::generalPrediction,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      if (in.phone) return new GeneralPredictionWidgetMobile(in.chart, parent);
      return new GeneralPredictionWidget(in.chart, parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
