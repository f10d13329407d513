#include "ui/kundali_details/personal/kp_kundali_widget.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

#include "extensions/build_context_ex.h"
#include "features/dashas/dasha_timeline.h"
#include "features/kundali_details/kp/kp_rows.h"
#include "providers/chart_type/chart_type_provider.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "time/clock.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "features/kundali_details/personal/planet_details_widget.h"
#include "features/kundali_details/personal/section_support.h"
#include "ui/kundali_details/personal/section_parts.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "styles/styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using styles::accentColor;
using section_parts::styledText;
using styles::AppColors;
using styles::AppText;
using styles::AppTextTone;

constexpr int kAbbreviationWidth = 46;

QStringList toQt(const std::vector<std::string>& cells) {
  QStringList out;
  for (const std::string& c : cells) out << QString::fromStdString(c);
  return out;
}

QFrame* borderedBox(const char* name, int width, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 8px; }")
                         .arg(QString::fromLatin1(name), AppColors::divider().name(QColor::HexArgb)));
  if (width > 0) box->setMaximumWidth(width);
  return box;
}

QWidget* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::divider().name(QColor::HexArgb)));
  return line;
}

// The block width of the desktop: 70 % of a desktop-wide window, else 85 %.
double blockFraction(int window) { return Responsive::isDesktopWidth(window) ? 0.7 : 0.85; }

int blockWidthFor(const QWidget* context) {
  int window = BuildContextEx::width(context);
  if (window <= 0) window = 1300;
  return static_cast<int>(std::lround(window * blockFraction(window)));
}

struct ChartPanel {
  const char* title;
  models::HouseSignsPtr signs;
  models::HouseListsPtr houses;
};

std::vector<charts::KundaliChartWidget*> addCharts(const models::KundaliModelPtr& chart,
                                                   providers::ProviderContainer* container, QWidget* owner,
                                                   const std::function<void(QWidget*)>& place) {
  std::vector<charts::KundaliChartWidget*> out;
  if (!chart) return out;
  const auto translate = widgets::translatorFor(owner);
  const std::vector<ChartPanel> panels = {
      {"cuspChart", chart->ascendantHouseNumbers, chart->cuspChartHouses()},
      {"ascendantChart", chart->ascendantHouseNumbers, chart->ascedantHouses},
      {"moonChart", chart->moonHouseNumbers, chart->chandraHouses},
      {"navamasahaChart", chart->navamsaHouseNumbers, chart->navamsaHouses},
  };
  for (const ChartPanel& panel : panels) {
    charts::KundaliChartWidget::Config config;
    config.title = QString::fromStdString(translate(panel.title));
    if (panel.signs) config.data = *panel.signs;
    if (panel.houses) config.planets = *panel.houses;
    auto* view = new charts::KundaliChartWidget(std::move(config), owner);
    if (container) charts::bindChartStyle(view, *container);
    out.push_back(view);
    place(view);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------

// Its width when the column allows: the most it may take.
QSize KpDashaLordsWidget::sizeHint() const {
  const QSize natural = QWidget::sizeHint();
  return {maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : natural.width(), natural.height()};
}

QSize KpCuspalTable::sizeHint() const {
  const QSize natural = QWidget::sizeHint();
  return {maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : natural.width(), natural.height()};
}

KpDashaLordsWidget::KpDashaLordsWidget(models::KundaliModelPtr chart, const Clock& clock, int width, QWidget* parent)
    : QWidget(parent) {
  setObjectName("kpDashaLordsWidget");
  // At most the width: a narrower column narrows it.
  if (width > 0) setMaximumWidth(width);
  const auto translate = widgets::translatorFor(this);
  const DateTime now = clock.now();
  const dashas::DashaTimelinePtr timeline = chart ? dashas::DashaTimeline::from(*chart) : dashas::DashaTimeline::empty();
  const QLocale locale = this->locale();
  const DateTextFn dateText = [&locale](const DateTime& t) {
    const LocalFields f = t.fields();
    return locale.toString(QDate(f.year, f.month, f.day), QStringLiteral("d MMM yyyy")).toStdString();
  };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const std::string heading = translate("dashaLords") + " \u00b7 " + translate("runningNow");
  texts_ << QString::fromStdString(heading);
  column->addWidget(styledText(heading, AppText::subheading(this).withWeight(700), "kpDashaLordsHeading", this));
  column->addSpacing(10);

  const auto lines = kpDashaLordLines(*timeline, now, translate, dateText);
  if (!lines) {
    const std::string text = translate("dashaLordsUnavailable");
    texts_ << QString::fromStdString(text);
    column->addWidget(styledText(text, AppText::body(this), "kpDashaLordsUnavailable", this));
    return;
  }
  const QColor accent = styles::accentColor();
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const KpLordLine& l = (*lines)[i];
    texts_ << QString::fromStdString(l.abbreviation) << QString::fromStdString(l.label)
           << QString::fromStdString(l.lord) << QString::fromStdString(l.range);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    QLabel* abbreviation = styledText(l.abbreviation, AppText::label(this, accent).withWeight(700), "kpLordAbbreviation", this);
    abbreviation->setFixedWidth(kAbbreviationWidth);
    top->addWidget(abbreviation);
    top->addWidget(styledText(l.label, AppText::body(this), "kpLordLabel", this), 1);
    top->addSpacing(8);
    top->addWidget(styledText(l.lord, AppText::body(this).withWeight(600), "kpLordName", this, Qt::AlignRight | Qt::AlignVCenter));
    column->addLayout(top);
    column->addSpacing(2);
    auto* dates = new QHBoxLayout;
    dates->setContentsMargins(kAbbreviationWidth, 0, 0, 0);
    dates->addWidget(styledText(l.range, AppText::bodySmall(this), "kpLordDates", this));
    column->addLayout(dates);
    if (i + 1 < lines->size()) {
      column->addSpacing(10);
      column->addWidget(divider(this));
      column->addSpacing(10);
    }
  }
}

// ---------------------------------------------------------------------------

KpCuspalTable::KpCuspalTable(models::KundaliModelPtr chart, int width, QWidget* parent) : QWidget(parent) {
  setObjectName("kpCuspalTable");
  if (width > 0) setMaximumWidth(width);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto translate = widgets::translatorFor(this);
  const std::optional<KpCuspTable> cusps = chart ? kpCuspTable(*chart, translate) : std::nullopt;
  if (!cusps) {
    hide();
    return;
  }
  const QColor accent = styles::accentColor();
  const auto note = [&](const std::string& text, bool accented, const char* name) {
    notes_ << QString::fromStdString(text);
    QLabel* label = styledText(text, accented ? AppText::caption(this, AppTextTone::secondary, accent) : AppText::caption(this),
                               name, this);
    label->setMaximumWidth(width);
    column->addWidget(label);
  };

  if (const std::optional<KpRulingPlanets> ruling = kpRulingPlanets(*chart, translate)) {
    column->addWidget(styledText(translate("kp_ruling_planets"), AppText::subheading(this, AppTextTone::primary, accent),
                                 "kpRulingHeading", this));
    column->addSpacing(12);
    QFrame* box = borderedBox("kpRulingBox", width, this);
    auto* inner = new BoundedWidthColumn(box);
    inner->setContentsMargins(12, 4, 12, 4);
    rulingTable_ = new DetailTable(box);
    rulingTable_->setObjectName("kpRulingTable");
    rulingTable_->addHeader({QString::fromStdString(translate("planet")), QString::fromStdString(translate("kp_rasi_lord")),
                             QString::fromStdString(translate("kp_nak_lord")),
                             QString::fromStdString(translate("kp_sub_lord"))});
    for (const auto& row : ruling->rows) rulingTable_->addRow(toQt(row), QMargins(0, 4, 0, 6));
    inner->addWidget(rulingTable_);
    column->addWidget(box);
    column->addSpacing(8);
    dayLine_ = QString::fromStdString(translate("western_day") + ": " + ruling->westernDay + "     " +
                                      translate("indian_day") + ": " + ruling->indianDay);
    column->addWidget(styledText(dayLine_, AppText::custom(this, 13, ruling->daysDiffer ? std::optional(accent) : std::nullopt),
                                 "kpDayLine", this));
    column->addSpacing(6);
    note(translate("kp_ruling_note"), false, "kpRulingNote");
    if (ruling->daysDiffer) {
      column->addSpacing(6);
      note(translate("indian_day_note"), true, "kpIndianDayNote");
    }
    column->addSpacing(24);
  }

  column->addWidget(styledText(translate("kp_cuspal_positions"), AppText::subheading(this, AppTextTone::primary, accent),
                               "kpCuspalHeading", this));
  column->addSpacing(6);
  note(translate("kp_sub_lord_note"), false, "kpSubLordNote");
  if (cusps->equalHouses) {
    column->addSpacing(6);
    note(translate("kp_equal_house_note"), true, "kpEqualHouseNote");
  }
  column->addSpacing(12);
  QFrame* box = borderedBox("kpCuspBox", width, this);
  auto* inner = new BoundedWidthColumn(box);
  inner->setContentsMargins(12, 4, 12, 4);
  cuspTable_ = new DetailTable(box);
  cuspTable_->setObjectName("kpCuspTable");
  // 50 and 110 fixed, four equal columns in what is left.
  const int flexible = std::max(40, (width - 24 - 160) / 4);
  cuspTable_->setColumnStretch(0, 50);
  cuspTable_->setColumnStretch(1, 110);
  for (int c = 2; c < 6; ++c) cuspTable_->setColumnStretch(c, flexible);
  cuspTable_->addHeader({QString::fromStdString(translate("cusp")), QString::fromStdString(translate("degree")),
                         QString::fromStdString(translate("kp_rasi_lord")),
                         QString::fromStdString(translate("kp_nak_lord")),
                         QString::fromStdString(translate("kp_sub_lord")),
                         QString::fromStdString(translate("kp_sub_sub_lord"))});
  const styles::TextStyle rowStyle = AppText::custom(this, 13);
  for (const auto& row : cusps->rows) cuspTable_->addRow(toQt(row), QMargins(0, 2, 0, 6), rowStyle);
  inner->addWidget(cuspTable_);
  column->addWidget(box);
}

// ---------------------------------------------------------------------------

KPKundaliWidget::KPKundaliWidget(models::KundaliModelPtr chart, const Clock& clock,
                                 providers::ProviderContainer* container, QWidget* parent)
    : QWidget(parent) {
  setObjectName("kpKundaliWidget");
  blockWidth_ = blockWidthFor(parent ? parent : this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Each block at most the block width, narrower where the column is (85%
  // of a 1,000-wide window is more than the page beside the rail); the
  // stretch at the end keeps them at the top.
  if (chart) column->addWidget(new WindowWidthBox(new PlanetDetailsWidget(chart, this), blockFraction, this), 0, Qt::AlignLeft);
  column->addSpacing(20);
  column->addWidget(new KpDashaLordsWidget(chart, clock, blockWidth_, this), 0, Qt::AlignLeft);
  column->addSpacing(24);
  auto* cuspal = new KpCuspalTable(chart, blockWidth_, this);
  column->addWidget(cuspal, 0, Qt::AlignLeft);
  if (!cuspal->isHidden()) column->addSpacing(24);

  auto* chartBox = new QWidget(this);
  chartBox->setObjectName("kpCharts");
  auto* flow = new section_parts::WrapFlowLayout(40, 24, chartBox);
  charts_ = addCharts(chart, container, chartBox, [flow](QWidget* w) { flow->addWidget(w); });
  column->addWidget(chartBox);
  column->addStretch(1);
}

KPKundaliWidgetMobile::KPKundaliWidgetMobile(models::KundaliModelPtr chart, const Clock& clock,
                                             providers::ProviderContainer* container, QWidget* parent)
    : QWidget(parent) {
  setObjectName("kpKundaliWidgetMobile");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (chart) column->addWidget(new PlanetDetailsWidgetMobile(chart, true, this));
  column->addSpacing(20);
  column->addWidget(new KpDashaLordsWidget(chart, clock, 0, this));
  charts_ = addCharts(chart, container, this, [column](QWidget* w) {
    column->addSpacing(20);
    column->addWidget(w, 0, Qt::AlignHCenter);
  });
  column->addStretch(1);
}

namespace {

const SectionRegistration registration{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::kp,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      const std::shared_ptr<const Clock> clock = in.container.read(kundali::clockProvider);
      if (in.phone) return new KPKundaliWidgetMobile(in.chart, *clock, &in.container, parent);
      return new KPKundaliWidget(in.chart, *clock, &in.container, parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
