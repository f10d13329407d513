#include "ui/kundali_details/personal/dasha_cards_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

#include "features/kundali_details/dashas/yogini_char_rows.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "time/clock.h"
#include "ui/kundali_details/personal/section_parts.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "styles/styles.h"
#include "common_widgets/outlined_box.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using styles::accentColor;
using section_parts::styledText;
using styles::AppColors;
using styles::AppText;
using styles::AppTextTone;

constexpr int kCardWidth = 320;
constexpr int kCardPadding = 14;
constexpr int kDateColumn = 84;

QWidget* card(const DashaCardContent& content, const std::vector<std::string>& titles, DashaCardsView& view,
              QWidget* parent) {
  const QColor accent = styles::accentColor();
  QColor faint = accent;
  faint.setAlphaF(0.08f);
  auto* frame = new widgets::OutlinedBox(content.running ? faint : QColor(Qt::transparent),
                                         content.running ? accent : AppColors::divider(), 12, parent);
  frame->setObjectName(content.running ? "dashaCardRunning" : "dashaCard");
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  column->setSpacing(0);
  column->addWidget(styledText(content.title, AppText::subheading(frame, AppTextTone::primary, accent),
                               "dashaCardTitle", frame));
  const auto muted = AppText::bodySmall(frame, AppTextTone::muted);
  if (content.subtitle) {
    column->addSpacing(4);
    column->addWidget(styledText(*content.subtitle, muted, "dashaCardSubtitle", frame));
  }
  column->addSpacing(4);
  column->addWidget(styledText(content.range, muted, "dashaCardRange", frame));
  column->addSpacing(12);

  auto* table = new DetailTable(frame);
  table->setObjectName("dashaCardTable");
  // The name column takes what the two fixed date columns leave.
  table->setColumnStretch(0, kCardWidth - 2 * kCardPadding - 2 * kDateColumn);
  table->setColumnStretch(1, kDateColumn);
  table->setColumnStretch(2, kDateColumn);
  QStringList header;
  for (const std::string& t : titles) header << QString::fromStdString(t);
  table->addHeader(header);
  const styles::TextStyle plain = AppText::custom(frame, 13);
  const styles::TextStyle running = AppText::custom(frame, 13, accent, false, 700);
  for (const DashaSubPeriodRow& row : content.rows) {
    table->addRow({QString::fromStdString(row.name), QString::fromStdString(row.start),
                   QString::fromStdString(row.end)},
                  QMargins(0, 0, 0, 6), row.running ? running : plain);
  }
  column->addWidget(table);
  view.cards.push_back(frame);
  view.tables.push_back(table);
  return new ResponsiveBlock(kCardWidth, frame, false, parent);
}

void buildSection(QWidget* owner, const std::optional<DashaSectionContent>& content, DashaCardsView& view) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto translate = widgets::translatorFor(owner);
  if (!content) {
    view.unavailable = true;
    column->addSpacing(40);
    const std::string text = translate("dashas_unavailable");
    view.lines << QString::fromStdString(text);
    column->addWidget(
        styledText(text, AppText::body(owner), "dashasUnavailable", owner, Qt::AlignHCenter | Qt::AlignVCenter));
    column->addSpacing(40);
    column->addStretch(1);
    return;
  }
  const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;
  const auto add = [&](const std::string& text, const styles::TextStyle& style, const char* name) {
    view.lines << QString::fromStdString(text);
    QLabel* label = styledText(text, style, name, owner, centred);
    column->addWidget(label);
    return label;
  };
  add(content->title, AppText::heading(owner, styles::accentColor()), "dashaSectionTitle");
  column->addSpacing(12);
  {
    // Centred and at most 760 wide, wrapping within that.
    view.lines << QString::fromStdString(content->intro);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QLabel* intro = styledText(content->intro, AppText::bodySmall(owner, AppTextTone::muted), "dashaSectionIntro",
                               owner, centred);
    intro->setMaximumWidth(760);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    intro->setSizePolicy(policy);
    row->addWidget(intro, 100);
    row->addStretch(1);
    column->addLayout(row);
  }
  if (content->runningLine) {
    column->addSpacing(16);
    add(*content->runningLine, AppText::label(owner), "dashaRunningLine");
  }
  if (content->extraLine) {
    column->addSpacing(8);
    add(*content->extraLine, AppText::bodySmall(owner, AppTextTone::muted), "dashaExtraLine");
  }
  column->addSpacing(24);
  auto* flowBox = new QWidget(owner);
  flowBox->setObjectName("dashaCards");
  auto* flow = new section_parts::WrapFlowLayout(32, 32, flowBox);
  for (const DashaCardContent& c : content->cards) flow->addWidget(card(c, content->tableTitles, view, flowBox));
  column->addWidget(flowBox);
  column->addSpacing(24);
  column->addStretch(1);
}

}  // namespace

YoginiDashaWidget::YoginiDashaWidget(models::KundaliModelPtr chart, const Clock& clock, QWidget* parent)
    : QWidget(parent) {
  setObjectName("yoginiDashaWidget");
  const DateTime now = clock.now();
  const auto translate = widgets::translatorFor(this);
  buildSection(this, chart ? yoginiSectionContent(*chart, now, translate) : std::nullopt, view_);
}

CharDashaWidget::CharDashaWidget(models::KundaliModelPtr chart, const Clock& clock, QWidget* parent)
    : QWidget(parent) {
  setObjectName("charDashaWidget");
  const DateTime now = clock.now();
  const auto translate = widgets::translatorFor(this);
  buildSection(this, chart ? charSectionContent(*chart, now, translate) : std::nullopt, view_);
}

namespace {

// One view on both layouts.
const SectionRegistration yoginiRegistration{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::yoginiDasha,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      return new YoginiDashaWidget(in.chart, *in.container.read(kundali::clockProvider), parent);
    }};

const SectionRegistration charRegistration{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::charDasha,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      return new CharDashaWidget(in.chart, *in.container.read(kundali::clockProvider), parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
