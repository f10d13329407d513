#include "common_widgets/my_number_card.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/line_icons.h"
#include "common_widgets/numerology_widgets.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "observability/app_logger.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"

namespace tarvano::widgets {

using observability::AppLogger;
using styles::AppColors;
using styles::AppText;

namespace {

QString txt(const std::string& key, const QWidget* context) { return translated(QString::fromStdString(key), context); }

class Icon : public QWidget {
 public:
  Icon(IconPainter painter, QColor colour, int size, QWidget* parent)
      : QWidget(parent), painter_(std::move(painter)), colour_(std::move(colour)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    painter_(p, QRectF(rect()), colour_);
  }

 private:
  IconPainter painter_;
  QColor colour_;
};

// The number in a 38-wide disk beside its label and line, on a faint tint.
QWidget* numberBadge(int number, const QString& labelText, const QString& line, const QColor& colour, QWidget* parent) {
  auto* badge = new QWidget(parent);
  badge->setObjectName("myNumberBadge");
  badge->setAttribute(Qt::WA_StyledBackground);
  QColor tint = colour, border = colour;
  tint.setAlphaF(0.07f);
  border.setAlphaF(0.18f);
  badge->setStyleSheet(QStringLiteral("#myNumberBadge { background: %1; border: 1px solid %2; border-radius: 14px; }")
                           .arg(tint.name(QColor::HexArgb), border.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(badge);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  auto* disk = new QLabel(QString::number(number), badge);
  disk->setObjectName("myNumberDisk");
  disk->setAlignment(Qt::AlignCenter);
  disk->setFixedSize(38, 38);
  disk->setFont(AppText::display(parent, 18, 600, Qt::white).font());
  disk->setStyleSheet(QStringLiteral("#myNumberDisk { background: %1; color: white; border-radius: 19px; }")
                          .arg(colour.name()));
  row->addWidget(disk);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  const QColor ink = AppColors::readableOn(AppColors::textMuted(), AppColors::over(tint, AppColors::offWhite()));
  QLabel* l = styledLabel(labelText.toUpper(), AppText::badge(parent, ink), "myNumberBadgeLabel", badge);
  l->setFont(spacedFont(AppText::badge(parent, AppColors::textMuted()), 0.6, parent));
  texts->addWidget(l);
  texts->addWidget(styledLabel(line, AppText::footnoteStrong(parent, AppColors::textPrimary()), "myNumberBadgeLine", badge));
  row->addLayout(texts, 1);
  return badge;
}

}  // namespace

MyNumberCard::MyNumberCard(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName("myNumberCard");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  container_.listen(user_kundali::primaryUserKundaliModelProvider, this,
                    [this](const models::KundaliModelPtr&) { rebuild(); });
  rebuild();
}

void MyNumberCard::rebuild() {
  syncNumerologyPalette(this);
  delete content_;
  content_ = nullptr;
  const models::KundaliModelPtr chart = container_.read(user_kundali::primaryUserKundaliModelProvider);
  std::optional<std::string_view> dob;
  if (chart && chart->data && chart->data->dob) dob = *chart->data->dob;
  reading_ = utils::ChaldeanNumerology::forDobString(dob);
  // Hidden, the card takes no space in its column.
  if (!reading_) {
    hide();
    return;
  }
  show();
  setCursor(Qt::PointingHandCursor);
  const utils::NumerologyReading& r = *reading_;
  auto* card = new QWidget(this);
  card->setObjectName("myNumberWarmCard");
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#myNumberWarmCard { background: %1; border-radius: 24px; }")
                          .arg(AppColors::offWhite().name()));
  auto* shadow = new QGraphicsDropShadowEffect(card);
  QColor shade = AppColors::brand();
  shade.setAlphaF(0.04f);
  shadow->setColor(shade);
  shadow->setBlurRadius(30);
  shadow->setOffset(0, 8);
  card->setGraphicsEffect(shadow);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(18, 18, 18, 18);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new Icon(lineIcons::pin, AppColors::brand(), 16, card));
  QLabel* title = styledLabel(txt("my_number_card_title", this), AppText::chip(this, AppColors::brand()), "myNumberTitle", card);
  title->setFont(spacedFont(AppText::chip(this, AppColors::brand()), 2, this));
  header->addWidget(title, 1);
  header->addWidget(new Icon(lineIcons::chevronRight, AppColors::brand(), 18, card));
  column->addLayout(header);
  column->addSpacing(6);
  column->addWidget(styledLabel(txt("my_number_card_subtitle", this), AppText::caption(this), "myNumberSubtitle", card));
  column->addSpacing(14);
  column->addWidget(numberBadge(r.moolank, txt("my_number_birth_number", this),
                                txt(r.moolankProfile.grahaKey, this) + QStringLiteral(" · ") +
                                    txt(r.moolankProfile.titleKey, this),
                                AppColors::brand(), card));
  column->addSpacing(8);
  column->addWidget(numberBadge(r.bhagyank, txt("my_number_destiny_number", this),
                                txt(r.bhagyankProfile.grahaKey, this) + QStringLiteral(" · ") +
                                    txt(r.bhagyankProfile.titleKey, this),
                                AppColors::successGreen(), card));
  column->addSpacing(14);
  const std::vector<int> own{r.moolank, r.bhagyank};
  const QString lucky = txt("my_number_lucky", this), neutral = txt("my_number_neutral", this),
                unluckyLabel = txt("my_number_unlucky", this);
  const int labelWidth = NumberSetRow::labelWidthFor({lucky, neutral, unluckyLabel}, this);
  column->addWidget(new NumberSetRow(lucky, r.moolankProfile.friendly, NumerologyTone::lucky(), own, labelWidth, card));
  column->addSpacing(8);
  column->addWidget(
      new NumberSetRow(neutral, r.moolankProfile.neutral, NumerologyTone::neutral(), own, labelWidth, card));
  column->addSpacing(8);
  column->addWidget(
      new NumberSetRow(unluckyLabel, r.moolankProfile.unlucky, NumerologyTone::unlucky(), own, labelWidth, card));
  const auto& unlucky = r.moolankProfile.unlucky;
  if (std::find(unlucky.begin(), unlucky.end(), r.bhagyank) != unlucky.end()) {
    column->addSpacing(12);
    column->addWidget(new NumerologyNote(
        txt("my_number_destiny_in_avoid_short", this).replace(QStringLiteral("{number}"), QString::number(r.bhagyank)),
        card));
  }
  content_ = card;
  layout()->addWidget(card);
}

void MyNumberCard::mouseReleaseEvent(QMouseEvent* event) {
  if (!reading_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  AppLogger::i("Opened My Number sheet", "numerology",
               {{"moolank", reading_->moolank}, {"bhagyank", reading_->bhagyank}});
  showMyNumberSheet(this, *reading_);
}

BottomSheetOverlay* showMyNumberSheet(QWidget* context, const utils::NumerologyReading& r) {
  syncNumerologyPalette(context);
  BottomSheetOverlay::Extent extent;
  extent.initial = 0.82;
  extent.minFraction = 0.5;
  extent.maxFraction = 0.95;
  extent.scrimAlpha = 89;
  extent.closeOnDragDown = true;
  auto* sheet = new BottomSheetOverlay(context->window(), extent);
  sheet->setObjectName("myNumberSheet");
  sheet->setPanelColor(AppColors::surface());
  QWidget* body = nullptr;
  QScrollArea* scroll = BottomSheetOverlay::scrollingBody(&body);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(22, 6, 22, 28);
  column->setSpacing(0);
  column->addWidget(styledLabel(txt("my_number_sheet_title", context), AppText::display(context, 20, 400, {}),
                          "myNumberSheetTitle", body));
  column->addSpacing(4);
  column->addWidget(styledLabel(txt("my_number_system_note", context), AppText::footnote(context), "myNumberSystemNote", body));
  column->addSpacing(18);
  column->addWidget(new NumberHeader(r.moolank, txt("my_number_birth_number", context), r.moolankProfile,
                                     AppColors::brand(), 52, body));
  column->addSpacing(12);
  column->addWidget(styledLabel(txt(r.moolankProfile.natureKey, context), AppText::bodySmall(context), "moolankNature", body));
  column->addSpacing(20);
  column->addWidget(styledLabel(txt("my_number_sets_scope", context), AppText::caption(context, styles::AppTextTone::muted),
                          "setsScope", body));
  column->addSpacing(14);
  column->addWidget(new NumberSetBlocks(r, body));
  column->addSpacing(20);
  QStringList dates;
  for (const int d : r.moolankProfile.favourableDates()) dates << QString::number(d);
  column->addWidget(new NumerologyFactRow(txt("my_number_favourable_dates", context), dates.join(QStringLiteral(", ")),
                                          body));
  column->addWidget(new NumerologyFactRow(txt("my_number_lucky_days", context), txt(r.moolankProfile.luckyDaysKey, context),
                                          body));
  column->addWidget(new NumerologyFactRow(txt("my_number_lucky_colours", context),
                                          txt(r.moolankProfile.luckyColoursKey, context), body));
  column->addSpacing(24);
  auto* divider = new QWidget(body);
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette pal = divider->palette();
  pal.setColor(QPalette::Window, AppColors::divider());
  divider->setPalette(pal);
  column->addWidget(divider);
  column->addSpacing(20);
  column->addWidget(new NumberHeader(r.bhagyank, txt("my_number_destiny_number", context), r.bhagyankProfile,
                                     AppColors::successGreen(), 52, body));
  column->addSpacing(12);
  column->addWidget(styledLabel(txt(r.bhagyankProfile.natureKey, context), AppText::bodySmall(context), "bhagyankNature", body));
  column->addSpacing(12);
  column->addWidget(new NumerologyHarmonyBox(r, body));
  column->addSpacing(20);
  column->addWidget(styledLabel(txt("my_number_disclaimer", context), AppText::footnote(context), "myNumberDisclaimer", body));
  column->addStretch(1);
  sheet->setContent(scroll);
  sheet->followScroll(scroll);
  sheet->show();
  return sheet;
}

}  // namespace tarvano::widgets
