#include "ui/kundali_details/personal/dosha_widgets.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "drawing/north_indian_chart_geometry.h"
#include "extensions/build_context_ex.h"
#include "common_widgets/window_size_watcher.h"
#include "features/kundali_details/analyses/dosha_rows.h"
#include "providers/chart_type/chart_type_provider.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/charts/chart_label.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "ui/kundali_details/personal/analysis_parts.h"
#include "ui/kundali_details/personal/remedies_inline_block.h"
#include "features/kundali_details/section_views.h"
#include "styles/styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using analysis::qstr;
using styles::AppText;

constexpr int kGapAboveDiagram = 50;
// The diagram shrinks with a narrow phone, never below this.
constexpr int kLeastSide = 200;

// A titled paragraph of the kalsarpa details, inset 100 on a desktop-wide
// window and 10 otherwise.
QWidget* detailsBlock(const LabelValue& paragraph, bool desktop, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("kalsarpaDetailsBlock");
  auto* layout = new QVBoxLayout(box);
  const int inset = desktop ? 100 : 10;
  layout->setContentsMargins(inset, 0, inset, 0);
  layout->setSpacing(0);
  layout->addWidget(analysis::label(qstr(paragraph.label), AppText::custom(box, 16, styles::accentColor(), false, 500),
                                    "kalsarpaDetailsTitle", box));
  analysis::gap(layout, 10);
  QLabel* text = analysis::label(qstr(paragraph.value), AppText::custom(box, 14, std::nullopt, false, 500),
                                 "kalsarpaDetailsText", box, Qt::AlignJustify);
  layout->addWidget(text);
  analysis::gap(layout, 20);
  return box;
}

// The verdict, the description, the diagram and the ascendant chart, the
// remedies; `phone` stacks the two charts.
void buildManglik(QWidget* self, const models::KundaliModelPtr& chart, providers::ProviderContainer* container,
                  bool phone) {
  auto* layout = new QVBoxLayout(self);
  layout->setContentsMargins(phone ? 16 : 0, phone ? 16 : 0, phone ? 16 : 0, phone ? 16 : 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(self);
  const ManglikReading reading = chart ? manglikReading(*chart, t) : ManglikReading{};
  if (!reading.available) {
    layout->addWidget(analysis::unavailable(qstr(t("manglik_unavailable")), self));
    return;
  }
  QLabel* title = analysis::title(qstr(t("manglik")), self);
  if (phone) {
    title->setFont(AppText::subheading(self, styles::AppTextTone::primary, styles::accentColor()).withSize(20).font());
  }
  layout->addWidget(title);
  analysis::gap(layout, 20);
  layout->addWidget(analysis::label(qstr(reading.verdict), AppText::labelMedium(self), "manglikVerdict", self,
                                    Qt::AlignHCenter));
  analysis::gap(layout, 10);
  layout->addWidget(analysis::note(qstr(t("manglik_description")), 820, self, "manglikDescription",
                                   AppText::toneColor(styles::AppTextTone::primary)));
  analysis::gap(layout, 20);
  auto* diagram = new BaseManglikWidget(container, self);
  QWidget* ascendant = nullptr;
  if (chart->ascendantHouseNumbers && !chart->ascendantHouseNumbers->empty() && chart->ascedantHouses) {
    ascendant = analysis::chartView(qstr(t("ascendantChart")), *chart->ascendantHouseNumbers, *chart->ascedantHouses,
                                    reading.highlightHouse, container, self);
    ascendant->setObjectName("manglikAscendantChart");
  }
  if (phone) {
    layout->addWidget(diagram, 0, Qt::AlignHCenter);
    if (ascendant) {
      analysis::gap(layout, 20);
      layout->addWidget(ascendant, 0, Qt::AlignHCenter);
    }
  } else {
    std::vector<QWidget*> charts{diagram};
    if (ascendant) charts.push_back(ascendant);
    layout->addWidget(new analysis::CentredFlow(std::move(charts), 40, self));
  }
  layout->addWidget(new RemediesInlineBlock(chart, utils::RemedyTrigger::manglik, self));
  layout->addStretch(1);
}

}  // namespace

KalsarpaWidget::KalsarpaWidget(models::KundaliModelPtr chart, QWidget* parent) : QWidget(parent) {
  setObjectName("kalsarpaWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  const KalsarpaReading reading = chart ? kalsarpaReading(*chart, t) : KalsarpaReading{};
  if (!reading.available) {
    layout->addWidget(analysis::unavailable(qstr(t("kalsarpa_unavailable")), this));
    return;
  }
  layout->addWidget(analysis::label(qstr(reading.verdict), AppText::heading(this, styles::accentColor()),
                                    "kalsarpaVerdict", this, Qt::AlignHCenter));
  analysis::gap(layout, 20);
  auto* box = new QFrame(this);
  box->setObjectName("kalsarpaDetails");
  box->setStyleSheet(QStringLiteral("QFrame#kalsarpaDetails { background: %1; border-radius: 25px; }")
                         .arg(styles::AppColors::panel().name(QColor::HexArgb)));
  auto* inner = new QVBoxLayout(box);
  inner->setContentsMargins(20, 20, 20, 20);
  inner->setSpacing(0);
  inner->addWidget(analysis::label(qstr(t("kalsarpaDoshDetails")), AppText::custom(box, 16), "kalsarpaDetailsHeading",
                                   box, Qt::AlignHCenter));
  analysis::gap(inner, 20);
  const bool desktop = Responsive::isDesktop(this) || Responsive::isDesktop(parent);
  for (const LabelValue& paragraph : reading.paragraphs) inner->addWidget(detailsBlock(paragraph, desktop, box));
  layout->addWidget(box);
  layout->addStretch(1);
}

BaseManglikWidget::BaseManglikWidget(providers::ProviderContainer* container, QWidget* parent)
    : QWidget(parent), style_(QStringLiteral("assets/images/kundali_one.png")) {
  setObjectName("baseManglikWidget");
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  side_ = Responsive::isMobile(parent ? parent : this) ? 320 : 400;
  new widgets::WindowSizeWatcher(this, [this] {
    const int side = Responsive::isMobile(this) ? 320 : 400;
    if (side == side_) return;
    side_ = side;
    relabel();
  });
  if (container) {
    auto& notifier = container->notifier(charts::chartTypeProvider);
    const auto read = [&notifier]() -> std::optional<QString> {
      const auto& state = notifier.state();
      if (state.isLoading() || state.isError() || !state.hasValue()) return std::nullopt;
      return QString::fromStdString(state.value());
    };
    style_ = read();
    QObject::connect(&notifier, &providers::NotifierBase::changed, this, [this, read] { setStyle(read()); });
  }
  relabel();
}

QSize BaseManglikWidget::sizeHint() const {
  if (!style_) return {side_, 0};
  return {side_, kGapAboveDiagram + side_};
}

QSize BaseManglikWidget::minimumSizeHint() const {
  if (!style_) return {0, 0};
  const int least = std::min(side_, kLeastSide);
  return {least, kGapAboveDiagram + least};
}

int BaseManglikWidget::heightForWidth(int width) const {
  if (!style_) return 0;
  return kGapAboveDiagram + std::clamp(width, 0, side_);
}

int BaseManglikWidget::drawnSide() const { return std::clamp(width(), 0, side_); }

void BaseManglikWidget::setStyle(std::optional<QString> assetPath) {
  style_ = std::move(assetPath);
  relabel();
}

void BaseManglikWidget::relabel() {
  for (QWidget* label : labels_) delete label;
  labels_.clear();
  setMaximumSize(sizeHint());
  updateGeometry();
  if (style_) {
    for (std::size_t i = 0; i < std::size(kManglikHouses); ++i) {
      QLabel* mars = analysis::label(widgets::translated(QStringLiteral("mars"), this), AppText::label(this, QColor(Qt::black)), "manglikMarsLabel",
                                     nullptr, Qt::AlignCenter);
      mars->setWordWrap(false);
      auto* placed = new charts::ChartLabel(QPointF(), mars, this);
      placed->show();
      labels_.push_back(placed);
    }
    placeLabels();
  }
  update();
}

void BaseManglikWidget::placeLabels() {
  if (!style_ || labels_.empty()) return;
  const double side = drawnSide();
  const auto geometry =
      drawing::NorthIndianChartGeometry::forAsset(style_->toStdString(), drawing::Size{side, side});
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const drawing::Point centre = geometry.cell(kManglikHouses[i]).labelCentre;
    labels_[i]->setPosition(QPointF(centre.x, centre.y + kGapAboveDiagram));
  }
}

void BaseManglikWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeLabels();
}

void BaseManglikWidget::paintEvent(QPaintEvent*) {
  if (!style_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int side = drawnSide();
  charts::drawAssetImage(painter, QRectF(0, kGapAboveDiagram, side, side), *style_);
}

ManglikWidget::ManglikWidget(models::KundaliModelPtr chart, providers::ProviderContainer* container, QWidget* parent)
    : QWidget(parent) {
  setObjectName("manglikWidget");
  buildManglik(this, chart, container, false);
}

ManglikWidgetMobile::ManglikWidgetMobile(models::KundaliModelPtr chart, providers::ProviderContainer* container,
                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName("manglikWidgetMobile");
  buildManglik(this, chart, container, true);
}

namespace {

const SectionRegistration kalsarpaSection{kundali::KundaliType::personal, kundali::KundaliDetailsType::kalsarpa,
                                          [](const SectionInputs& in, QWidget* parent) -> QWidget* {
                                            return new KalsarpaWidget(in.chart, parent);
                                          }};

const SectionRegistration manglikSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::mangalik,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      if (in.phone) return new ManglikWidgetMobile(in.chart, &in.container, parent);
      return new ManglikWidget(in.chart, &in.container, parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
