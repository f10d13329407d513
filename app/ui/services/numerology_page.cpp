/*
 * Shows the numerology reading of one birth date and lets the user change that date. The date
 * comes from the user's chart when the page opens, or later from the picker or the use-my-date
 * row. Those later choices pass through select(), which sets selected_ and reading_ together and
 * then calls rebuild(). rebuild() empties the column and fills it again from these two fields, so
 * they must be up to date before it runs. Without a reading it stops after a hint and a pick
 * button; with one it adds the cards for the numbers, the sets and the workings.
 */
#include "ui/services/numerology_page.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common_widgets/common_button.h"
#include "common_widgets/date_picker_dialog.h"
#include "common_widgets/numerology_widgets.h"
#include "observability/app_logger.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "ui/services/services_widgets.h"

namespace tarvano::services {

using observability::AppLogger;
using styles::AppColors;
using styles::AppText;

namespace {

// The profiles carry their text keys as std::string, while txt() is called with a QString.
QString t(const std::string& key, const QWidget* context) { return txt(QString::fromStdString(key), context); }

DateTime toDateTime(const QDate& d) { return DateTime(d.year(), d.month(), d.day()); }

// A box in the card colour, 16 round, padding 16.
QWidget* sectionCard(const QString& name, QWidget* parent, QVBoxLayout** column) {
  // The name is both object name and style selector. Selecting by it keeps the border and
  // background off the labels inside, which would otherwise inherit the rule. The card's layout
  // goes back through the column pointer for the caller to fill.
  auto* card = new QWidget(parent);
  card->setObjectName(name);
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                          .arg(name, AppColors::card().name(), AppColors::cardBorder().name(QColor::HexArgb)));
  *column = new QVBoxLayout(card);
  (*column)->setContentsMargins(16, 16, 16, 16);
  (*column)->setSpacing(0);
  return card;
}

// A plain widget that acts as a button. The tap counts on release, and only with the left button
// and the pointer still inside, so dragging off before letting go cancels it. The callback runs
// last, since it may rebuild the page this box belongs to.
class TapBox : public QWidget {
 public:
  TapBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// One step of the theory card: title with the result in a round badge, an explanation, and the
// written-out sum. The badge is a circle because its radius of 13 is half its side of 26.
QWidget* workingRow(const QString& title, const QString& explanation, const QString& working, int result,
                    QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("workingRow");
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#workingRow { background: %1; border-radius: 12px; }")
                         .arg(alpha(AppColors::surfaceAlt(), 0.6).name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->addWidget(styledLabel(title, AppText::chip(parent), "workingTitle", box), 1);
  QLabel* number = styledLabel(QString::number(result), AppText::chip(parent, Qt::white), "workingResult", box, false);
  number->setAlignment(Qt::AlignCenter);
  number->setFixedSize(26, 26);
  number->setStyleSheet(QStringLiteral("#workingResult { background: %1; color: white; border-radius: 13px; }")
                            .arg(AppColors::brand().name()));
  top->addWidget(number);
  column->addLayout(top);
  column->addWidget(styledLabel(explanation, AppText::caption(parent), "workingExplanation", box));
  // The sum sits in its own sideways scroller, so a long one can be read on a narrow page without
  // widening the card. Its height is fixed to the label's plus 14, as there is no vertical
  // scrolling.
  auto* scroll = new QScrollArea(box);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setAutoFillBackground(false);
  // Made without a parent: setWidget() below hands the label to the scroll area, which then owns
  // it.
  QLabel* sum = styledLabel(working, AppText::labelSmall(parent, AppColors::brand()), "workingSum", nullptr, false);
  sum->setAutoFillBackground(false);
  scroll->setWidget(sum);
  scroll->setFixedHeight(sum->sizeHint().height() + 14);
  column->addWidget(scroll);
  return box;
}

}  // namespace

NumerologyPage::NumerologyPage(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName("numerologyPage");
  fillWithBackground(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(new ServicesAppBar(
      styledLabel(txt("numerology_service_title", this), AppText::label(this), "numerologyTitle", nullptr, false), {},
      this));
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  body_ = new QWidget;
  body_->setObjectName("numerologyBody");
  scroll->setWidget(body_);
  outer->addWidget(scroll, 1);
  column_ = new QVBoxLayout(body_);
  column_->setContentsMargins(16, 16, 16, 24);
  column_->setSpacing(0);
  // Both fields are set directly here, and the single rebuild() below draws the page whether a
  // date was found or not. column_ must exist by then.
  if (const auto dob = savedDob()) {
    selected_ = dob;
    reading_ = utils::ChaldeanNumerology::forDate(toDateTime(*dob));
  }
  rebuild();
}

// Goes from the provider's chart to its birth date text and lets parseDob() judge it. A chart,
// data or date that is missing reaches the parser as an empty value, and whenever the parser gives
// no date, neither does this. Nothing is cached, so each call sees the chart as it is at that
// moment.
std::optional<QDate> NumerologyPage::savedDob() const {
  const models::KundaliModelPtr chart = container_.read(user_kundali::primaryUserKundaliModelProvider);
  // The view only borrows the text, so chart is kept in a local for as long as the view is used.
  std::optional<std::string_view> dob;
  if (chart && chart->data && chart->data->dob) dob = *chart->data->dob;
  const std::optional<DateTime> date = utils::ChaldeanNumerology::parseDob(dob);
  if (!date) return std::nullopt;
  return QDate(int(date->year()), date->month(), date->day());
}

QDate NumerologyPage::pickerStart(const QDate& today) const {
  if (selected_) return *selected_;
  // QDate clamps 29 February to the 28th; the picker rolls it into March.
  const int year = today.year() - 25;
  // Counting days from the first of the month gives the roll-over: for 29 February 2024 it starts
  // at 1 February 1999 and adds 28 days, which lands on 1 March 1999.
  const QDate first(year, today.month(), 1);
  return first.addDays(today.day() - 1);
}

void NumerologyPage::pickDate() {
  const QDate today = QDate::currentDate();
  // The page may be destroyed while the picker is open; the weak pointer then turns a late pick
  // into nothing.
  QPointer<NumerologyPage> self(this);
  // Days from 1 January 1900 to the end of next year can be picked, so a birth date slightly in
  // the future is allowed.
  widgets::showDatePickerDialog(this,
                                widgets::DatePickerRange{pickerStart(today), QDate(1900, 1, 1),
                                                         QDate(today.year() + 1, 12, 31),
                                                         txt("numerology_pick_date", this)},
                                [self](const QDate& picked) {
                                  if (self) self->applyPicked(picked);
                                });
}

void NumerologyPage::applyPicked(const QDate& date) {
  // Must come before the check below, which looks at the reading of the new date and not of the
  // one before. The log entry carries the two numbers and the source, not the birth date.
  select(date);
  if (reading_) {
    AppLogger::i("Numerology calculated", "numerology",
                 {{"moolank", reading_->moolank}, {"bhagyank", reading_->bhagyank}, {"source", "service_page"}});
  }
}

void NumerologyPage::useMyDate() {
  // Reads the chart again instead of reusing the date found by the last rebuild(). If the chart
  // has no date any more, the page stays as it is.
  if (const auto dob = savedDob()) select(dob);
}

// Keeps the invariant that reading_ belongs to selected_: no date means no reading, and a new date
// replaces both before anything is drawn. A date for which forDate() gives nothing stays selected,
// but the page shows the empty hint.
void NumerologyPage::select(const std::optional<QDate>& date) {
  selected_ = date;
  reading_ = date ? utils::ChaldeanNumerology::forDate(toDateTime(*date)) : std::nullopt;
  rebuild();
}

void NumerologyPage::rebuild() {
  widgets::syncNumerologyPalette(this);
  // takeAt() hands over the layout item but not its widget, so the two are freed separately.
  // Spacings and stretches are items without a widget.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Deletion waits for the event loop, so the old widget is hidden at once and does not show
      // beside the new ones.
      w->hide();
      // A direct delete would destroy the box whose tap is still being handled: a tap on the
      // use-my-date row leads through select() to this loop.
      w->deleteLater();
    }
    delete item;
  }
  QWidget* const b = body_;
  column_->addWidget(styledLabel(txt("numerology_service_subtitle", this), AppText::bodySmall(this), "numerologySubtitle", b));
  column_->addSpacing(16);

  // Date field.
  auto* field = new TapBox([this] { pickDate(); }, b);
  field->setObjectName("dateField");
  field->setAttribute(Qt::WA_StyledBackground);
  field->setStyleSheet(QStringLiteral("#dateField { background: %1; border: 1px solid %2; border-radius: 14px; }")
                           .arg(AppColors::card().name(), AppColors::cardBorder().name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(field);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  row->addWidget(iconWidget(widgets::lineIcons::cake, AppColors::brand(), 20, field));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  QLabel* label = styledLabel(txt("numerology_birth_date_label", this), AppText::badge(this, AppColors::textMuted()),
                              "dateFieldLabel", field, false);
  label->setFont(spacedFont(AppText::badge(this, AppColors::textMuted()), 0.8, this));
  texts->addWidget(label);
  // The month name follows the language the app is shown in, not the system's locale.
  const QLocale locale(QString::fromStdString(styles::AppFonts::languageOf(this)));
  texts->addWidget(selected_ ? styledLabel(locale.toString(*selected_, QStringLiteral("d MMMM yyyy")),
                                           AppText::subheading(this), "dateFieldValue", field)
                             : styledLabel(txt("numerology_pick_date", this),
                                           AppText::subheading(this, styles::AppTextTone::muted), "dateFieldValue",
                                           field));
  row->addLayout(texts, 1);
  row->addWidget(iconWidget(widgets::lineIcons::calendarEdit, AppColors::textMuted(), 18, field));
  column_->addWidget(field);

  const std::optional<QDate> mine = savedDob();
  // Offered only when it would change something. An empty selected_ also differs from a saved
  // date, so the row appears if the chart gained a date after the page was opened and the page is
  // then rebuilt.
  if (mine && mine != selected_) {
    column_->addSpacing(8);
    auto* use = new TapBox([this] { useMyDate(); }, b);
    use->setObjectName("useMyDateButton");
    auto* useRow = new QHBoxLayout(use);
    useRow->setContentsMargins(0, 4, 0, 4);
    useRow->setSpacing(6);
    useRow->addWidget(iconWidget(widgets::lineIcons::person, AppColors::brand(), 16, use));
    useRow->addWidget(styledLabel(txt("numerology_use_my_date", this), AppText::caption(this, styles::AppTextTone::secondary,
                                                                                       AppColors::brand()),
                                  "useMyDateText", use, false));
    useRow->addStretch(1);
    column_->addWidget(use);
  }
  column_->addSpacing(20);

  // The pick button opens the same picker as the date field above. The early return leaves out
  // every card below, as they all need a reading.
  if (!reading_) {
    auto* empty = new QWidget(b);
    empty->setObjectName("numerologyEmpty");
    auto* e = new QVBoxLayout(empty);
    e->setContentsMargins(0, 40, 0, 0);
    e->setSpacing(0);
    e->addWidget(iconWidget(widgets::lineIcons::pin, AppColors::textMuted(), 48, empty), 0, Qt::AlignHCenter);
    e->addSpacing(14);
    QLabel* hint = styledLabel(txt("numerology_empty_hint", this), AppText::bodySmall(this, styles::AppTextTone::muted),
                               "numerologyEmptyHint", empty);
    hint->setAlignment(Qt::AlignCenter);
    e->addWidget(hint);
    e->addSpacing(18);
    auto* pick = new widgets::CommonButton(txt("numerology_pick_date", this), [this] { pickDate(); }, empty);
    pick->setObjectName("pickDateButton");
    pick->setBackgroundColor(AppColors::brand());
    e->addWidget(pick, 0, Qt::AlignHCenter);
    column_->addWidget(empty);
    column_->addStretch(1);
    return;
  }

  // Refers into reading_, which nothing changes while the cards are built.
  const utils::NumerologyReading& r = *reading_;
  // Shared by all the cards: each sectionCard() call points it at the new card's column, so a card
  // must be filled completely before the next one is made.
  QVBoxLayout* c = nullptr;
  QWidget* birth = sectionCard("birthNumberCard", b, &c);
  c->addWidget(new widgets::NumberHeader(r.moolank, txt("my_number_birth_number", this), r.moolankProfile,
                                         AppColors::brand(), 52, birth));
  c->addSpacing(12);
  c->addWidget(styledLabel(t(r.moolankProfile.natureKey, this), AppText::bodySmall(this), "moolankNature", birth));
  column_->addWidget(birth);
  column_->addSpacing(12);

  QWidget* destiny = sectionCard("destinyNumberCard", b, &c);
  c->addWidget(new widgets::NumberHeader(r.bhagyank, txt("my_number_destiny_number", this), r.bhagyankProfile,
                                         AppColors::successGreen(), 52, destiny));
  c->addSpacing(12);
  c->addWidget(styledLabel(t(r.bhagyankProfile.natureKey, this), AppText::bodySmall(this), "bhagyankNature", destiny));
  c->addSpacing(12);
  c->addWidget(new widgets::NumerologyHarmonyBox(r, destiny));
  column_->addWidget(destiny);
  column_->addSpacing(12);

  QWidget* sets = sectionCard("numberSetsCard", b, &c);
  c->addWidget(styledLabel(txt("my_number_sets_scope", this), AppText::caption(this, styles::AppTextTone::muted),
                           "setsScope", sets));
  c->addSpacing(14);
  c->addWidget(new widgets::NumberSetBlocks(r, sets));
  c->addSpacing(16);
  QStringList dates;
  // Dates, days and colours in this card all come from the birth number's profile; the destiny
  // number's profile is not used for them.
  for (const int d : r.moolankProfile.favourableDates()) dates << QString::number(d);
  c->addWidget(new widgets::NumerologyFactRow(txt("my_number_favourable_dates", this), dates.join(QStringLiteral(", ")),
                                              sets));
  c->addWidget(new widgets::NumerologyFactRow(txt("my_number_lucky_days", this), t(r.moolankProfile.luckyDaysKey, this),
                                              sets));
  c->addWidget(new widgets::NumerologyFactRow(txt("my_number_lucky_colours", this),
                                              t(r.moolankProfile.luckyColoursKey, this), sets));
  column_->addWidget(sets);
  column_->addSpacing(12);

  QWidget* theory = sectionCard("theoryCard", b, &c);
  c->addWidget(styledLabel(txt("numerology_theory_title", this), AppText::display(this, 16, 400, {}), "theoryTitle",
                           theory));
  c->addSpacing(10);
  c->addWidget(styledLabel(txt("numerology_theory_body", this), AppText::bodySmall(this), "theoryBody", theory));
  c->addSpacing(14);
  // Both workings are made from the date inside the reading, so the written sum and the result
  // beside it belong to the same day.
  c->addWidget(workingRow(txt("my_number_birth_number", this), txt("numerology_working_moolank", this),
                          QString::fromStdString(utils::ChaldeanNumerology::moolankWorking(r.date)), r.moolank, theory));
  c->addSpacing(10);
  c->addWidget(workingRow(txt("my_number_destiny_number", this), txt("numerology_working_bhagyank", this),
                          QString::fromStdString(utils::ChaldeanNumerology::bhagyankWorking(r.date)), r.bhagyank,
                          theory));
  column_->addWidget(theory);
  column_->addSpacing(16);
  column_->addWidget(styledLabel(txt("my_number_disclaimer", this), AppText::footnote(this), "numerologyDisclaimer", b));
  column_->addStretch(1);
}

}  // namespace tarvano::services
