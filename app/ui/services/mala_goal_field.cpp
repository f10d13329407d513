/*
 * Keeps two number inputs, malas and total beads, in step and offers them in a bottom sheet that
 * hands back one goal. An edit of either input is parsed, written into the other input under the
 * syncing_ flag, stored in malas_, shown in the summary and reported to the callback. malas_ can
 * be 0 while an input is empty or too small, but the summary and the callback then get 1. The
 * sheet gathers these reports in a shared value and passes it on only when the set button is
 * pressed.
 */
#include "ui/services/mala_goal_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "features/jaap/custom_mantra.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/services/services_widgets.h"

namespace tarvano::services {

using jaap::kBeadsPerMala;
using styles::AppColors;
using styles::AppText;

namespace {

// The whole trimmed text as a decimal number; 0 when it is not one.
std::int64_t parsed(const QString& text) {
  // toLongLong() clears ok for empty text, stray characters and values beyond 64 bits. Those and
  // negative numbers all end as 0, which the edit handlers report as a goal of 1.
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok);
  return ok && n > 0 ? std::int64_t(n) : 0;
}

// The return value is the box to lay out, so the input itself comes back through the pointer. The
// box owns the input: the pointer is good only as long as the box lives.
QWidget* numberField(const char* labelKey, QLineEdit** input, const QString& objectName, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  QLabel* label = styledLabel(txt(labelKey, parent).toUpper(), AppText::badge(parent, AppColors::brand()),
                              objectName + "Label", box, false);
  label->setFont(spacedFont(AppText::badge(parent, AppColors::brand()), 1.2, parent));
  column->addWidget(label);
  auto* edit = new QLineEdit(box);
  edit->setObjectName(objectName);
  // The caption above is a separate label: a reader hears the field by it.
  edit->setAccessibleName(txt(labelKey, parent));
  // Nine digits bound what can be typed, so the product stays far inside 64 bits: 999999999 * 108
  // = 107999999892. setText() is not held back by the validator, so the total can still show those
  // twelve digits.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
  edit->setInputMethodHints(Qt::ImhDigitsOnly);
  edit->setFont(AppText::heading(parent).font());
  edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 6px 10px;"
                                     " background: %2; color: %3; } QLineEdit:focus { border: 1.4px solid %4; }")
                          .arg(alpha(AppColors::brand(), 0.3).name(QColor::HexArgb), AppColors::surface().name(),
                               AppColors::textPrimary().name(), AppColors::brand().name()));
  column->addWidget(edit);
  *input = edit;
  return box;
}

}  // namespace

// Adding half a mala before the integer division rounds to the nearest: 53 beads give 107 / 108 =
// 0, 54 give 108 / 108 = 1, 161 give 215 / 108 = 1 and 162 give 216 / 108 = 2.
std::int64_t malasForTotal(std::int64_t total) { return (total + kBeadsPerMala / 2) / kBeadsPerMala; }

MalaGoalField::MalaGoalField(std::int64_t initialGoal, std::function<void(std::int64_t)> onChanged, QWidget* parent)
    : QWidget(parent), malas_(initialGoal < 1 ? 1 : initialGoal), onChanged_(std::move(onChanged)) {
  setObjectName("malaGoalField");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(numberField("jaap_goal_malas", &malasCtrl_, "goalMalasInput", this), 1, Qt::AlignBottom);
  QLabel* times = styledLabel(QStringLiteral("× 108"), AppText::subheading(this).withColor(AppColors::brand()),
                              "goalTimes", this, false);
  row->addWidget(times, 0, Qt::AlignBottom);
  row->addWidget(numberField("jaap_goal_total", &totalCtrl_, "goalTotalInput", this), 1, Qt::AlignBottom);
  column->addLayout(row);

  auto* summaryBox = new QWidget(this);
  summaryBox->setObjectName("goalSummaryBox");
  summaryBox->setAttribute(Qt::WA_StyledBackground);
  summaryBox->setStyleSheet(QStringLiteral("#goalSummaryBox { background: %1; border-radius: 12px; }")
                                .arg(alpha(AppColors::brand(), 0.06).name(QColor::HexArgb)));
  auto* summaryRow = new QHBoxLayout(summaryBox);
  summaryRow->setContentsMargins(12, 10, 12, 10);
  summaryRow->setSpacing(8);
  summaryRow->addWidget(iconWidget(widgets::lineIcons::checkCircle, AppColors::brand(), 18, summaryBox));
  summary_ = styledLabel(QString(), AppText::bodySmall(this), "goalSummary", summaryBox);
  summaryRow->addWidget(summary_, 1);
  column->addWidget(summaryBox);

  // Both inputs are filled before their signals are connected, so the starting goal does not count
  // as an edit and onChanged_ is not called for it.
  malasCtrl_->setText(QString::number(malas_));
  totalCtrl_->setText(QString::number(malas_ * kBeadsPerMala));
  connect(malasCtrl_, &QLineEdit::textChanged, this, [this](const QString& t) { onMalas(t); });
  connect(totalCtrl_, &QLineEdit::textChanged, this, [this](const QString& t) { onTotal(t); });
  refreshSummary();
}

void MalaGoalField::onMalas(const QString& text) {
  // True while onTotal() writes this input: setText() emits textChanged just as typing does.
  if (syncing_) return;
  const std::int64_t n = parsed(text);
  syncing_ = true;
  totalCtrl_->setText(QString::number(n * kBeadsPerMala));
  syncing_ = false;
  malas_ = n;
  refreshSummary();
  // An emptied input leaves malas_ at 0 and shows 0 as the total, yet the listener is told 1, so
  // it never holds a goal below one mala.
  if (onChanged_) onChanged_(n > 0 ? n : 1);
}

void MalaGoalField::onTotal(const QString& text) {
  if (syncing_) return;
  const std::int64_t m = malasForTotal(parsed(text));
  // Without the flag the rounded malas would come back through onMalas() and overwrite the total
  // being typed: 100 beads round to 1 mala, which would turn the 100 into 108.
  syncing_ = true;
  malasCtrl_->setText(QString::number(m));
  syncing_ = false;
  malas_ = m;
  refreshSummary();
  if (onChanged_) onChanged_(m > 0 ? m : 1);
}

void MalaGoalField::refreshSummary() {
  const std::int64_t shown = std::max<std::int64_t>(1, malas_);
  summary_->setText(goalSummary(shown, shown * kBeadsPerMala, this));
}

void showMalaGoalSheet(QWidget* context, std::int64_t goal, std::function<void(std::optional<std::int64_t>)> onResult) {
  // Stays empty until the set button fills it, so every other way of closing the sheet reports no
  // goal.
  auto chosen = std::make_shared<std::optional<std::int64_t>>();
  // Starts at the same clamped goal as the field, because the field reports edits only: pressing
  // set without an edit must still give a number.
  auto value = std::make_shared<std::int64_t>(goal < 1 ? 1 : goal);
  widgets::BottomSheetOverlay::Extent extent;
  extent.scrimAlpha = 89;
  // A set height, so that a drag down past its smallest one dismisses it.
  extent.initial = 0.55;
  extent.minFraction = 0.4;
  extent.maxFraction = 0.9;
  extent.closeOnDragDown = true;
  auto* sheet = new widgets::BottomSheetOverlay(context->window(), extent, [chosen, onResult = std::move(onResult)] {
    if (onResult) onResult(*chosen);
  });
  sheet->setObjectName("malaGoalSheet");
  sheet->setPanelColor(AppColors::surface());
  QWidget* body = nullptr;
  QScrollArea* scroll = widgets::BottomSheetOverlay::scrollingBody(&body);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 8, 20, 24);
  column->setSpacing(16);
  column->addWidget(styledLabel(txt("jaap_goal_title", context), AppText::display(context, 20, 400, {}),
                                "goalSheetTitle", body));
  column->addWidget(new MalaGoalField(*value, [value](std::int64_t m) { *value = m; }, body));
  QPointer<widgets::BottomSheetOverlay> guard(sheet);
  // The choice is stored before close(), so the sheet's callback finds it. The button holds the
  // sheet weakly and closes it only if it still exists.
  auto* set = new widgets::CommonButton(txt("jaap_goal_set", context), [guard, chosen, value] {
    *chosen = std::max<std::int64_t>(1, *value);
    if (guard) guard->close();
  }, body);
  set->setObjectName("goalSetButton");
  set->setBackgroundColor(AppColors::brand());
  column->addWidget(set);
  column->addStretch(1);
  sheet->setContent(scroll);
  sheet->followScroll(scroll);
  sheet->show();
}

}  // namespace tarvano::services
