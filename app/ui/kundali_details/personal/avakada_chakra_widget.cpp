#include "ui/kundali_details/personal/avakada_chakra_widget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "extensions/build_context_ex.h"
#include "features/kundali_details/avakahada/avakahada_rows.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "time/clock.h"
#include "ui/kundali_details/personal/section_parts.h"
#include "features/kundali_details/section_views.h"
#include "styles/styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using styles::accentColor;
using section_parts::styledText;
using styles::AppColors;
using styles::AppText;

std::vector<AvakahadaRow> rowsFor(const models::KundaliModelPtr& chart, const QWidget* context, bool phone) {
  const auto translate = widgets::translatorFor(context);
  if (!chart) {
    const FixedClock clock;
    return avakahadaRows(*models::KundaliModel::empty(clock), translate, styles::AppFonts::languageOf(context), phone);
  }
  return avakahadaRows(*chart, translate, styles::AppFonts::languageOf(context), phone);
}

QFrame* panel(int radius, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName("avakadaPanel");
  frame->setStyleSheet(QStringLiteral("QFrame#avakadaPanel { background: %1; border-radius: %2px; }")
                           .arg(AppColors::panel().name(QColor::HexArgb))
                           .arg(radius));
  return frame;
}

QLabel* heading(QWidget* owner) {
  const auto translate = widgets::translatorFor(owner);
  return styledText(translate("avakadaChakra"), AppText::heading(owner, styles::accentColor()), "avakadaTitle", owner,
                    Qt::AlignHCenter | Qt::AlignVCenter);
}

}  // namespace

AvakadaChakraWidget::AvakadaChakraWidget(models::KundaliModelPtr chart, QWidget* parent) : QWidget(parent) {
  setObjectName("avakadaChakraWidget");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(heading(this));
  column->addSpacing(20);

  QFrame* box = panel(25, this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(20, 20, 20, 20);
  grid->setVerticalSpacing(12);
  int window = BuildContextEx::width(parent ? parent : this);
  if (window <= 0) window = 1300;
  grid->setHorizontalSpacing(static_cast<int>(window * 0.10));
  int row = 0;
  for (const AvakahadaRow& r : rowsFor(chart, this, false)) {
    const QString label = QString::fromStdString(r.label);
    const QString value = QString::fromStdString(r.value);
    rows_.emplace_back(label, value);
    QLabel* l = styledText(label, AppText::custom(this, 16), "avakadaLabel", box);
    l->setWordWrap(false);
    grid->addWidget(l, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* v = styledText(value, AppText::custom(this, 14, std::nullopt, false, 500), "avakadaValue", box);
    v->setWordWrap(false);
    grid->addWidget(v, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    ++row;
  }
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(box);
  centre->addStretch(1);
  column->addLayout(centre);
  column->addStretch(1);
}

AvakadaChakraWidgetMobile::AvakadaChakraWidgetMobile(models::KundaliModelPtr chart, QWidget* parent)
    : QWidget(parent) {
  setObjectName("avakadaChakraWidgetMobile");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(heading(this));
  column->addSpacing(20);

  QFrame* box = panel(20, this);
  auto* table = new QVBoxLayout(box);
  table->setContentsMargins(12, 6, 12, 6);
  table->setSpacing(0);
  const std::vector<AvakahadaRow> rows = rowsFor(chart, this, true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QString label = QString::fromStdString(rows[i].label);
    const QString value = QString::fromStdString(rows[i].value);
    rows_.emplace_back(label, value);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(8);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    QLabel* l = styledText(label, AppText::custom(this, 14, std::nullopt, false, 600), "avakadaLabel", box);
    l->setSizePolicy(policy);
    QLabel* v = styledText(value, AppText::custom(this, 14, std::nullopt, false, 500), "avakadaValue", box);
    v->setSizePolicy(policy);
    line->addWidget(l, 115);
    line->addWidget(v, 100);
    table->addLayout(line);
    if (i + 1 < rows.size()) {
      auto* rule = new QFrame(box);
      rule->setFixedHeight(1);
      rule->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::divider().name(QColor::HexArgb)));
      table->addWidget(rule);
    }
  }
  column->addWidget(box);
  column->addStretch(1);
}

namespace {

const SectionRegistration registration{kundali::KundaliType::personal, kundali::KundaliDetailsType::avakadaChakra,
                                       [](const SectionInputs& in, QWidget* parent) -> QWidget* {
                                         if (in.phone) return new AvakadaChakraWidgetMobile(in.chart, parent);
                                         return new AvakadaChakraWidget(in.chart, parent);
                                       }};

}  // namespace

}  // namespace tarvano::kundali_details
