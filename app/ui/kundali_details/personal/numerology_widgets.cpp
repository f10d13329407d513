/*
 * Builds the numerology section and both forms of the friendship grid entirely in constructors,
 * with no later updates. The numerology constructor turns the chart's birth date text into an
 * optional reading, and readingView stacks four cards from it: birth number, destiny number,
 * number sets and worked sums. The two grid widgets take no chart and read the same translated
 * rows, one as a bordered table, the other as a table that scrolls sideways. Static registrations
 * at the end tie the widgets to their section types, and the phone flag picks the form of the
 * grid.
 */
#include "ui/kundali_details/personal/numerology_widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/outlined_box.h"
#include "common_widgets/section_layouts.h"
#include "features/kundali_details/analyses/analysis_texts.h"
#include "features/kundali_details/analyses/numerology_rows.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "ui/kundali_details/personal/analysis_parts.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "utils/chaldean_numerology.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using analysis::qstr;
using styles::AppColors;
using styles::AppText;

// A function rather than a constant, so the choice between the two greens is made anew each time a
// reading is built.
QColor destinyGreen() { return AppColors::pick(0xFF2E7D32, 0xFF81C784); }

// The number in a filled circle.
class NumberBadge : public QWidget {
 public:
  // The size is both width and height, which makes the ellipse drawn over the whole rect a true
  // circle.
  NumberBadge(int number, QColor colour, int size, QWidget* parent)
      : QWidget(parent), number_(number), colour_(std::move(colour)) {
    setFixedSize(size, size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(rect());
    // The digits scale with the circle: the 52 pixel badge gives 52 * 0.46 = 23.92, cut to 23.
    // Only the font is used from this style; the colour comes from the pen below.
    QFont font = AppText::display(this, static_cast<int>(width() * 0.46), 400, Qt::white).font();
    p.setFont(font);
    // Text is drawn with the pen, which was switched off for the ellipse. Without this line the
    // number would not appear.
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
  }

 private:
  int number_;
  QColor colour_;
};

// Painted boxes and fills: a style sheet per card or label takes every
// widget inside through the style sheet machinery.
QWidget* card(QWidget* parent) {
  // The frame gets its vertical layout here at once, because callers fill the card through
  // column(), which counts on that layout being there.
  auto* frame = new widgets::OutlinedBox(AppColors::card(), AppColors::cardBorder(), 12, parent);
  frame->setObjectName("numerologyCard");
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(0);
  return frame;
}

// Meant for widgets made by card(). The cast is unchecked, so the widget must already have a
// QVBoxLayout; a widget with another kind of layout must not be passed.
QVBoxLayout* column(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

// The big number with its label and what it stands for.
QWidget* numberHeader(int number, const QString& label, const utils::NumberProfile& profile, const QColor& colour,
                      const utils::TranslateFn& t, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName("numberHeader");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  // The badge keeps its fixed 52 pixels with stretch 0, while the texts beside it have stretch 1
  // and take the remaining width.
  layout->addWidget(new NumberBadge(number, colour, 52, row), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(analysis::label(label.toUpper(), AppText::badge(row, colour), "numberHeaderLabel", row));
  const QString line = qstr(t(profile.titleKey) + " \u00b7 " + t(profile.grahaKey) + " (" + t(profile.sanskritKey) + ")");
  texts->addWidget(analysis::label(line, AppText::label(row), "numberHeaderLine", row));
  layout->addLayout(texts, 1);
  return row;
}

// Returns rich text, not plain text: numbers also found in own are bold and underlined. With
// numbers 1, 3, 5 and own holding 3, the result reads 1, 3, 5 with only the 3 marked. An empty
// list gives an empty string.
QString numberList(const std::vector<int>& numbers, const std::vector<int>& own) {
  QStringList parts;
  for (const int n : numbers) {
    const bool mine = std::find(own.begin(), own.end(), n) != own.end();
    parts << (mine ? QStringLiteral("<b><u>%1</u></b>").arg(n) : QString::number(n));
  }
  return parts.join(QStringLiteral(", "));
}

QWidget* numberSet(const QString& heading, const std::vector<int>& numbers, const std::vector<int>& own,
                   const QString& text, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("numberSetBlock");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // The heading is escaped because the label reads its text as HTML; the number list must not be,
  // or its tags would show as characters. Both go into a single arg call, so a percent sequence
  // inside the translated heading is not mistaken for a placeholder.
  auto* head = new QLabel(QStringLiteral("%1: %2").arg(heading.toHtmlEscaped(), numberList(numbers, own)), box);
  head->setObjectName("numberSetNumbers");
  // Set outright instead of left to detection: a list without an own number has no tags, yet its
  // heading may still contain escaped characters to decode.
  head->setTextFormat(Qt::RichText);
  head->setFont(AppText::label(box).font());
  layout->addWidget(head);
  layout->addWidget(analysis::label(text, AppText::bodySmall(box), "numberSetText", box));
  return box;
}

// The three sets come from the profile of the birth number alone. The destiny number only affects
// which entries are marked, through ownNumbers(), and the extra sentence under the unlucky set.
QWidget* numberSets(const utils::NumerologyReading& reading, const utils::TranslateFn& t, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  const utils::NumberProfile& p = reading.moolankProfile;
  const std::vector<int> own = reading.ownNumbers();
  layout->addWidget(numberSet(qstr(t("my_number_lucky_numbers")), p.friendly, own, qstr(t(p.luckyBenefitKey)), box));
  layout->addWidget(numberSet(qstr(t("my_number_neutral_numbers")), p.neutral, own, qstr(t(p.neutralNoteKey)), box));
  QString caution = qstr(t(p.unluckyCautionKey));
  // When the destiny number is itself among the unlucky numbers, a sentence naming it follows the
  // general caution. With bhagyank 8 and an unlucky list of 4 and 8, the sentence is added with 8
  // filled in; with a list of 4 and 7 the caution stays as it is.
  if (std::find(p.unlucky.begin(), p.unlucky.end(), reading.bhagyank) != p.unlucky.end()) {
    caution += QStringLiteral(" ") +
               qstr(fillNamed(t("my_number_destiny_in_avoid"), "number", std::to_string(reading.bhagyank)));
  }
  layout->addWidget(numberSet(qstr(t("my_number_unlucky_numbers")), p.unlucky, own, caution, box));
  return box;
}

QWidget* factRow(const QString& label, const QString& value, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName("numerologyFactRow");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 3, 0, 3);
  layout->setSpacing(8);
  QLabel* l = analysis::label(label, AppText::label(row), "numerologyFactLabel", row);
  // One fixed width for every label lines up the values of rows stacked on each other: they start
  // at 130 + 8 = 138 pixels. The value takes the rest of the row.
  l->setFixedWidth(130);
  layout->addWidget(l, 0, Qt::AlignTop);
  layout->addWidget(analysis::label(value, AppText::body(row), "numerologyFactValue", row), 1);
  return row;
}

// The label and its result stand on the top line, the explanation under it, and the sum at the
// bottom in a scroll area of its own.
QWidget* workingRow(const QString& label, const QString& subLabel, const QString& sum, int number, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("numerologyWorkingRow");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->addWidget(analysis::label(label, AppText::label(box), "workingLabel", box), 1);
  // Opaque, as the badge has always been drawn.
  QColor fill = AppColors::brandFill();
  fill.setAlpha(255);
  QLabel* badge = analysis::filledLabel(QString::number(number), AppText::chip(box, Qt::white), "workingNumber", fill,
                                        10, QMargins(10, 2, 10, 2), box, Qt::AlignCenter);
  badge->setWordWrap(false);
  top->addWidget(badge, 0, Qt::AlignRight);
  layout->addLayout(top);
  layout->addWidget(analysis::label(subLabel, AppText::caption(box), "workingSubLabel", box));
  QLabel* sumLabel = analysis::label(sum, AppText::body(box), "workingSum", box);
  // The sum must stay on one line, so its size hint is the full width of the text. A long sum then
  // scrolls sideways and does not widen the card.
  sumLabel->setWordWrap(false);
  auto* scroll = new QScrollArea(box);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(sumLabel);
  // Keeps the label at its own width. If it were resized to the viewport, a long sum would be cut
  // off with nothing to scroll.
  scroll->setWidgetResizable(false);
  // The vertical scroll bar is off, so the height has to hold the whole line; the 12 pixels above
  // the label's hint leave room for the sideways bar.
  scroll->setFixedHeight(sumLabel->sizeHint().height() + 12);
  scroll->viewport()->setAutoFillBackground(false);
  layout->addWidget(scroll);
  return box;
}

// Lays out a valid reading; the caller has already dealt with a missing one. Each card is filled
// through column(), with gaps added by hand because card() sets the layout's spacing to 0.
QWidget* readingView(const utils::NumerologyReading& r, const utils::TranslateFn& t, QWidget* parent) {
  // Created without a parent, since it is handed to the SectionShell that is returned at the end.
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);

  QWidget* birth = card(box);
  column(birth)->addWidget(numberHeader(r.moolank, qstr(t("my_number_birth_number")), r.moolankProfile,
                                        AppColors::brand(), t, birth));
  analysis::gap(column(birth), 12);
  column(birth)->addWidget(analysis::label(qstr(t(r.moolankProfile.natureKey)), AppText::bodySmall(birth).withHeight(1.5),
                                           "moolankNature", birth));
  layout->addWidget(birth);

  QWidget* destiny = card(box);
  column(destiny)->addWidget(numberHeader(r.bhagyank, qstr(t("my_number_destiny_number")), r.bhagyankProfile,
                                          destinyGreen(), t, destiny));
  analysis::gap(column(destiny), 12);
  column(destiny)->addWidget(analysis::label(qstr(t(r.bhagyankProfile.natureKey)),
                                             AppText::bodySmall(destiny).withHeight(1.5), "bhagyankNature", destiny));
  analysis::gap(column(destiny), 12);
  // The order decides: a conflict is tested first and wins even if the reading also counts as
  // harmonious. The mixed text is for readings that are neither.
  const char* harmony = r.isConflicted()    ? "my_number_harmony_conflict"
                        : r.isHarmonious() ? "my_number_harmony_aligned"
                                           : "my_number_harmony_mixed";
  QLabel* harmonyBox = analysis::filledLabel(qstr(t(harmony)), AppText::label(destiny), "numerologyHarmony",
                                             AppColors::panel(), 8, QMargins(10, 8, 10, 8), destiny);
  column(destiny)->addWidget(harmonyBox);
  layout->addWidget(destiny);

  QWidget* sets = card(box);
  column(sets)->addWidget(analysis::label(qstr(t("my_number_sets_scope")), AppText::caption(sets), "setsScope", sets));
  analysis::gap(column(sets), 14);
  column(sets)->addWidget(numberSets(r, t, sets));
  analysis::gap(column(sets), 16);
  // The dates, days and colours follow the birth number's profile, like the sets above them; the
  // destiny profile supplies only its header and nature text.
  column(sets)->addWidget(factRow(qstr(t("my_number_favourable_dates")), qstr(favourableDatesText(r.moolankProfile)),
                                  sets));
  column(sets)->addWidget(factRow(qstr(t("my_number_lucky_days")), qstr(t(r.moolankProfile.luckyDaysKey)), sets));
  column(sets)->addWidget(
      factRow(qstr(t("my_number_lucky_colours")), qstr(t(r.moolankProfile.luckyColoursKey)), sets));
  layout->addWidget(sets);

  QWidget* theory = card(box);
  column(theory)->addWidget(analysis::label(qstr(t("numerology_theory_title")), AppText::display(theory, 16, 600, {}),
                                            "numerologyTheoryTitle", theory));
  analysis::gap(column(theory), 10);
  // The written sum is worked out from the reading's date, while the badge shows the number stored
  // in the reading. Both belong to the same reading, so the last step of the sum and the badge are
  // meant to agree.
  column(theory)->addWidget(workingRow(qstr(t("my_number_birth_number")), qstr(t("numerology_working_moolank")),
                                       qstr(utils::ChaldeanNumerology::moolankWorking(r.date)), r.moolank, theory));
  analysis::gap(column(theory), 10);
  column(theory)->addWidget(workingRow(qstr(t("my_number_destiny_number")), qstr(t("numerology_working_bhagyank")),
                                       qstr(utils::ChaldeanNumerology::bhagyankWorking(r.date)), r.bhagyank, theory));
  layout->addWidget(theory);

  analysis::gap(layout, 4);
  layout->addWidget(analysis::label(qstr(t("my_number_disclaimer")), AppText::footnote(box), "numerologyDisclaimer", box));
  return new widgets::SectionShell(box, parent);
}

// Shared by both grids, which then adjust it: the desktop form gives the cell an opaque fill, the
// phone form turns wrapping off and renames the cells of the first row.
QLabel* gridCell(const QString& text, int height, QWidget* parent) {
  QLabel* cell = analysis::label(text, AppText::label(parent, styles::accentColor()), "maitriCell", parent, Qt::AlignCenter);
  cell->setFixedHeight(height);
  return cell;
}

}  // namespace

NumerologyDetailsWidget::NumerologyDetailsWidget(models::KundaliModelPtr chart, QWidget* parent) : QWidget(parent) {
  setObjectName("numerologyDetailsWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  std::optional<std::string_view> dob;
  // A null chart, a chart without data and data without a birth date all leave dob empty. The view
  // owns no text, so it is used up inside this constructor, on the next statement.
  if (chart && chart->data && chart->data->dob) dob = *chart->data->dob;
  const std::optional<utils::NumerologyReading> reading = utils::ChaldeanNumerology::forDobString(dob);
  layout->addWidget(analysis::title(qstr(t("numerology_service_title")), this));
  analysis::gap(layout, 10);
  layout->addWidget(analysis::label(qstr(t("numerology_kundali_intro")), AppText::custom(this, 13), "numerologyIntro",
                                    this, Qt::AlignHCenter));
  analysis::gap(layout, 20);
  // Reached both when no date is stored and when forDobString makes no reading from the text. The
  // title and introduction are already in place and show in either case.
  if (!reading) {
    layout->addWidget(analysis::label(qstr(t("numerology_no_dob")), AppText::custom(this, 14, styles::accentColor()),
                                      "numerologyNoDob", this, Qt::AlignHCenter));
  } else {
    layout->addWidget(readingView(*reading, t, this));
  }
  analysis::gap(layout, 20);
  // Takes up spare height below the content, so the section stays at the top of a tall window.
  layout->addStretch(1);
}

MaitriWidget::MaitriWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("maitriWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  layout->addWidget(analysis::title(qstr(t("maitri")), this));
  analysis::gap(layout, 20);
  // The cells sit 1 apart on a frame in the on-surface colour, which shows
  // through as the border of every cell.
  auto* table = new QFrame;
  table->setObjectName("maitriTable");
  QPalette lines = table->palette();
  // The palette's Window colour is painted only when auto fill is on, so this and
  // setAutoFillBackground belong together.
  lines.setColor(QPalette::Window, styles::Styles::current().colorScheme.onSurface);
  table->setPalette(lines);
  table->setAutoFillBackground(true);
  auto* grid = new QGridLayout(table);
  // The margin of 1 leaves the outer border visible and the spacing of 1 the lines between cells.
  // Other values here change the thickness of the borders.
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setSpacing(1);
  const auto rows = maitriRows(t);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      QLabel* cell = gridCell(qstr(rows[r][c]), 60, table);
      QPalette fill = cell->palette();
      // Each cell needs its own opaque background. Left transparent, it would show the frame's
      // line colour over its whole area.
      fill.setColor(QPalette::Window, AppColors::background());
      cell->setPalette(fill);
      cell->setAutoFillBackground(true);
      grid->addWidget(cell, static_cast<int>(r), static_cast<int>(c));
    }
  }
  // Equal stretch gives the columns equal widths whatever their texts. The 10 is written out, so
  // it has to follow the number of columns maitriRows returns.
  for (int c = 0; c < 10; ++c) grid->setColumnStretch(c, 1);
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new ResponsiveBlock(900, table, true, row), 1, Qt::AlignHCenter);
  layout->addWidget(row);
  analysis::gap(layout, 20);
  layout->addStretch(1);
}

MaitriWidgetMobile::MaitriWidgetMobile(QWidget* parent) : QWidget(parent) {
  setObjectName("maitriWidgetMobile");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  layout->addWidget(analysis::title(qstr(t("maitri")), this));
  analysis::gap(layout, 20);
  auto* table = new QWidget;
  table->setObjectName("maitriDataTable");
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(0);
  const auto rows = maitriRows(t);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // The heading row is 40 high and the others 60, against 60 throughout in the desktop form.
      QLabel* cell = gridCell(qstr(rows[r][c]), r == 0 ? 40 : 60, table);
      cell->setObjectName(r == 0 ? "maitriHeading" : "maitriCell");
      // Without wrapping each column is at least as wide as its longest text, which can make the
      // table wider than the screen; the scroll area below is there for that.
      cell->setWordWrap(false);
      grid->addWidget(cell, static_cast<int>(r), static_cast<int>(c));
    }
    if (r == 0) {
      auto* divider = new QFrame(table);
      divider->setFrameShape(QFrame::HLine);
      grid->addWidget(divider, 1, 0, 1, 10);
    }
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("maitriScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(table);
  scroll->setWidgetResizable(false);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area does not resize the table, so the table is brought to the size of its
  // contents, after all the cells are in. The area's height comes from the same hint plus 16 spare
  // pixels, because with the vertical bar off every row has to fit.
  table->adjustSize();
  scroll->setFixedHeight(table->sizeHint().height() + 16);
  layout->addWidget(scroll);
  layout->addStretch(1);
}

namespace {

// No code here uses the object by name; it exists to pair the section type with its factory when
// statics are initialised. The phone flag is not read, as one widget serves both layouts.
const SectionRegistration numerologySection{kundali::KundaliType::personal, kundali::KundaliDetailsType::numerology,
                                            [](const SectionInputs& in, QWidget* parent) -> QWidget* {
                                              return new NumerologyDetailsWidget(in.chart, parent);
                                            }};

// The chart in the inputs is left unused, since the grid does not depend on it; only the phone
// flag matters.
const SectionRegistration maitriSection{kundali::KundaliType::personal, kundali::KundaliDetailsType::maitri,
                                        [](const SectionInputs& in, QWidget* parent) -> QWidget* {
                                          if (in.phone) return new MaitriWidgetMobile(parent);
                                          return new MaitriWidget(parent);
                                        }};

}  // namespace

}  // namespace tarvano::kundali_details
