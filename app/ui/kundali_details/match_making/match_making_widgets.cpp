/*
 * Builds the sections shown for a match-making pair, in a wide or a phone arrangement fixed by one
 * flag at construction. A registered builder passes the two charts to a section's constructor,
 * which swaps a null chart for an empty one, asks the row and sentence functions for translated
 * text, and lays out cards, tables and charts. Nothing is refreshed afterwards, so a changed chart
 * needs a new section. On the phone the parts go into a separate content widget that joins the
 * section last; otherwise they sit on the section itself through a nested layout.
 */
#include "ui/kundali_details/match_making/match_making_widgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "features/kundali_details/match_making/match_making_rows.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "ui/kundali_details/personal/section_labels.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "time/clock.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using styles::AppColors;
using styles::AppText;

// Repacks the key and value translators looked up for the context widget into the pair that the
// match-making row functions take.
MatchTranslators matchTranslators(const QWidget* context) {
  const RemedyTranslators tr = translatorsFor(context);
  return MatchTranslators{tr.key, tr.value};
}

// Converts rows to the label and value pairs the info cards take, keeping their order; no rows
// give an empty card.
std::vector<Info> infos(const std::vector<InfoRow>& rows) {
  std::vector<Info> out;
  for (const InfoRow& row : rows) out.push_back({qs(row.label), qs(row.value)});
  return out;
}

// A stand-in for a holder that has not been filled.
models::KundaliModelPtr orEmpty(models::KundaliModelPtr chart) {
  // A filled holder passes through unchanged. The empty chart is built on the first call that
  // needs it and then reused, so two unfilled holders end up with the same object.
  if (chart) return chart;
  static const models::KundaliModelPtr empty = models::KundaliModel::empty(FixedClock{});
  return empty;
}

// Size 0 keeps the size of the section heading style; a positive size replaces only that one
// property.
QLabel* heading(const QString& text, QWidget* parent, int size = 0, Qt::Alignment alignment = Qt::AlignLeft) {
  styles::TextStyle style = sectionHeadingStyle(parent);
  if (size > 0) style = style.withSize(size);
  return styledLabel(text, style, "matchHeading", parent, alignment);
}

// The colour is written as HexArgb because the plain name of a QColor drops its alpha, which would
// turn a translucent divider opaque.
QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName("matchDivider");
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::divider().name(QColor::HexArgb)));
  return line;
}

// Moves both widgets into a new row, whatever parent they had before. Equal stretch gives them
// equal shares of the width, and the top alignment keeps a shorter card at its own height instead
// of stretching it to match the taller one.
QWidget* sideBySide(QWidget* a, QWidget* b, QWidget* parent, int gap = 16) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(gap);
  a->setParent(row);
  b->setParent(row);
  layout->addWidget(a, 1, Qt::AlignTop);
  layout->addWidget(b, 1, Qt::AlignTop);
  return row;
}

// The label width matters only to the wide card; the phone card is built without it.
QWidget* infoCard(const QString& title, const std::vector<InfoRow>& rows, int labelWidth, bool phone,
                  QWidget* parent) {
  if (phone) return new KundaliInfoWidgetMobile(title, infos(rows), parent);
  return new KundaliInfoWidget(title, infos(rows), labelWidth, parent);
}

// Installs the layout on the widget, which must not have one yet: Qt refuses a second layout on
// the same widget. This is why the wide sections nest a loose QVBoxLayout in their outer one
// rather than call this twice on themselves.
QVBoxLayout* columnOf(QWidget* widget, int spacing) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace

namespace {

// Makes the builder for a section class W whose constructor takes first chart, second chart, phone
// flag and parent, in that order. The charts are passed on as they are, so W itself has to cope
// with a null one.
template <class W>
SectionBuilder pairBuilder() {
  return [](const SectionInputs& in, QWidget* parent) -> QWidget* {
    return new W(in.chart, in.femaleChart, in.phone, parent);
  };
}

}  // namespace

// --- basic ---

MatchMakingBasicDetailsWidget::MatchMakingBasicDetailsWidget(models::KundaliModelPtr first,
                                                             models::KundaliModelPtr second, bool phone,
                                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName("matchMakingBasicDetails");
  // From here on both pointers can be dereferenced without a check, which the row functions below
  // rely on.
  first = orEmpty(std::move(first));
  second = orEmpty(std::move(second));
  const MatchTranslators tr = matchTranslators(this);
  const std::string language = languageOf(this);
  auto* outer = columnOf(this, 0);
  // The phone content starts without a parent and is adopted when it is added to the outer layout
  // at the end. In the wide form the content is the section itself, which already owns the outer
  // layout, so the inner layout is created loose and nested into it.
  QWidget* content = phone ? new QWidget : this;
  QVBoxLayout* layout = phone ? columnOf(content, 12) : new QVBoxLayout;
  if (!phone) {
    layout->setSpacing(14);
    outer->addLayout(layout);
  }
  const QString male = qs(tr.key("male_details")), female = qs(tr.key("female_details"));
  layout->addWidget(heading(qs(tr.key("userDetails")), content));
  // All four cards are made before any is placed, so the phone and wide branches differ only in
  // how they arrange the same widgets. The numbers 100 and 150 are label widths for the wide
  // cards.
  QWidget* b1 = infoCard(male, birthDetailRows(*first, tr), 100, phone, content);
  QWidget* b2 = infoCard(female, birthDetailRows(*second, tr), 100, phone, content);
  QWidget* a1 = infoCard(male, avakadaRows(*first, tr, language, !phone), 150, phone, content);
  QWidget* a2 = infoCard(female, avakadaRows(*second, tr, language, !phone), 150, phone, content);
  b1->setObjectName("birthDetailsFirst");
  b2->setObjectName("birthDetailsSecond");
  a1->setObjectName("avakadaFirst");
  a2->setObjectName("avakadaSecond");
  if (phone) {
    layout->addWidget(b1);
    layout->addWidget(b2);
  } else {
    // The cards were created under the content widget; sideBySide moves them into its row.
    layout->addWidget(sideBySide(b1, b2, content));
  }
  layout->addWidget(divider(content));
  layout->addWidget(heading(qs(tr.key("avakadaChakra")), content));
  if (phone) {
    layout->addWidget(a1);
    layout->addWidget(a2);
  } else {
    layout->addWidget(sideBySide(a1, a2, content));
  }
  // Takes up spare height, so the cards stay together at the top when the section is taller than
  // they are.
  layout->addStretch(1);
  if (phone) outer->addWidget(content);
}

// --- gun melan ---

namespace {

// Builds one person's card: a title above a rounded panel with one line per row. The label width
// of 200 applies to the wide lines only.
QWidget* gunMelanCard(const QString& title, const std::vector<InfoRow>& rows, bool phone, QWidget* parent) {
  auto* card = new QWidget(parent);
  card->setObjectName("gunMelanInfo");
  auto* layout = columnOf(card, 8);
  styles::TextStyle titleStyle = sectionHeadingStyle(card).withSize(phone ? 15 : 18);
  layout->addWidget(styledLabel(title, titleStyle, "gunMelanCardTitle", card));
  QFrame* panel = roundedPanel("gunMelanPanel", card);
  auto* rowsLayout = columnOf(panel, 0);
  // Replaces the zero margins that columnOf has just set, keeping the lines off the panel's
  // rounded edge.
  rowsLayout->setContentsMargins(8, 8, 8, 8);
  for (const InfoRow& row : rows) {
    if (phone)
      rowsLayout->addWidget(new UserDetailWidgetMobile(qs(row.label), qs(row.value), panel));
    else
      rowsLayout->addWidget(new UserDetailWidget(qs(row.label), qs(row.value), 200, panel));
  }
  layout->addWidget(panel);
  return card;
}

}  // namespace

// Reads each chart into a person record, computes the points for the two together, and then shows
// either a single message or two cards followed by the total and the verdict. The title and the
// closing stretch appear in both cases.
MatchMakingGunMelanWidget::MatchMakingGunMelanWidget(models::KundaliModelPtr first, models::KundaliModelPtr second,
                                                     bool phone, QWidget* parent)
    : QWidget(parent) {
  setObjectName("matchMakingGunMelan");
  first = orEmpty(std::move(first));
  second = orEmpty(std::move(second));
  const MatchTranslators tr = matchTranslators(this);
  auto* outer = columnOf(this, 0);
  QWidget* content = phone ? new QWidget : this;
  QVBoxLayout* layout = phone ? columnOf(content, 14) : new QVBoxLayout;
  if (!phone) {
    layout->setSpacing(16);
    outer->addLayout(layout);
  }
  // Applies to the result heading and the two lines under it; the section title above keeps the
  // left alignment that heading uses by default.
  const Qt::Alignment lineAlign = phone ? Qt::AlignHCenter : Qt::AlignLeft;
  layout->addWidget(heading(qs(tr.key("gunMelan")), content, phone ? 16 : 0));

  const GunMelanPerson a = gunMelanPerson(*first), b = gunMelanPerson(*second);
  // Has to be known before the cards are built, because each card's rows depend on sameNadi, a
  // fact about the pair that neither chart can give alone.
  const std::optional<GunMelanResult> result = computeGunMelan(a, b);
  if (!result) {
    // A Moon without a known nakshatra or a pada number has no place in
    // the points table.
    layout->addWidget(styledLabel(qs(tr.key("gun_melan_unavailable")), AppText::body(content),
                                  "gunMelanUnavailable", content, Qt::AlignHCenter));
  } else {
    QWidget* c1 = gunMelanCard(qs(tr.key("male_details")), gunMelanCardRows(*first, a, result->sameNadi, tr), phone,
                               content);
    QWidget* c2 = gunMelanCard(qs(tr.key("female_details")), gunMelanCardRows(*second, b, result->sameNadi, tr),
                               phone, content);
    if (phone) {
      layout->addWidget(c1);
      layout->addWidget(c2);
    } else {
      layout->addWidget(sideBySide(c1, c2, content, 24));
    }
    layout->addWidget(heading(qs(tr.key("result")), content, phone ? 16 : 0, lineAlign));
    layout->addWidget(styledLabel(qs(gunTotalLine(*result, tr)), AppText::labelMedium(content).withWeight(600),
                                  "gunMelanTotal", content, lineAlign));
    layout->addWidget(styledLabel(qs(gunVerdictLine(*result, tr)), AppText::body(content), "gunMelanVerdict", content,
                                  lineAlign));
  }
  layout->addStretch(1);
  if (phone) outer->addWidget(content);
}

// --- manglik ---

namespace {

// The sign numbers and the house lists are checked separately, so a chart lacking one of them
// still shows the other, and a missing part keeps the default of the config. An empty highlight is
// passed on as no highlighted house.
charts::KundaliChartWidget* ascendantChart(const models::KundaliModel& chart, const QString& title,
                                           std::optional<int> highlight, QWidget* parent) {
  charts::KundaliChartWidget::Config config;
  config.title = title;
  if (chart.ascendantHouseNumbers) config.data = *chart.ascendantHouseNumbers;
  if (chart.ascedantHouses) config.planets = *chart.ascedantHouses;
  config.highlightHouse = highlight;
  config.allowAscendantOverride = false;
  return new charts::KundaliChartWidget(std::move(config), parent);
}

}  // namespace

// The charts and the phone flag are stored before the body runs, because the body calls
// getManglikString, which reads all three. Neither stored chart is null after orEmpty.
MatchMakingManglikWidget::MatchMakingManglikWidget(models::KundaliModelPtr first, models::KundaliModelPtr second,
                                                   bool phone, QWidget* parent)
    : QWidget(parent), first_(orEmpty(std::move(first))), second_(orEmpty(std::move(second))), phone_(phone) {
  setObjectName("matchMakingManglik");
  const MatchTranslators tr = matchTranslators(this);
  auto* outer = columnOf(this, 0);
  QWidget* content = phone ? new QWidget : this;
  QVBoxLayout* layout = phone ? columnOf(content, 20) : new QVBoxLayout;
  if (!phone) {
    layout->setSpacing(16);
    outer->addLayout(layout);
  }
  layout->addWidget(heading(qs(tr.key("manglik_description")), content, phone ? 14 : 0,
                            phone ? Qt::AlignHCenter : Qt::AlignLeft));
  // The sentence about the person serves as the title of the chart, and manglikHouse supplies the
  // house to highlight, if there is one.
  auto* c1 = ascendantChart(*first_, qs(getManglikString(true)), manglikHouse(*first_), content);
  auto* c2 = ascendantChart(*second_, qs(getManglikString(false)), manglikHouse(*second_), content);
  c1->setObjectName("manglikChartFirst");
  c2->setObjectName("manglikChartSecond");
  if (phone) {
    layout->addWidget(c1, 0, Qt::AlignHCenter);
    layout->addWidget(c2, 0, Qt::AlignHCenter);
  } else {
    // The charts keep their own size, 40 apart, and the trailing stretch pushes both to the left.
    auto* row = new QHBoxLayout;
    row->setSpacing(40);
    row->addWidget(c1, 0, Qt::AlignTop);
    row->addWidget(c2, 0, Qt::AlignTop);
    row->addStretch(1);
    layout->addLayout(row);
  }
  layout->addStretch(1);
  if (phone) outer->addWidget(content);
}

// Picks the stored chart and passes on which person it belongs to, along with the wide or phone
// form. The translators are looked up on each call, so the widget must still exist when this is
// called.
std::string MatchMakingManglikWidget::getManglikString(bool firstPerson) const {
  return manglikSentence(firstPerson ? *first_ : *second_, firstPerson, !phone_, matchTranslators(this));
}

namespace {

// Ties the basic section of the match-making type to its builder. As a namespace-scope object it
// is constructed during static initialization, and no other code here refers to it by name.
const SectionRegistration basicSection{kundali::KundaliType::matchMaking, kundali::KundaliDetailsType::basic,
                                       pairBuilder<MatchMakingBasicDetailsWidget>()};
const SectionRegistration gunMelanSection{kundali::KundaliType::matchMaking, kundali::KundaliDetailsType::gunMelan,
                                          pairBuilder<MatchMakingGunMelanWidget>()};
const SectionRegistration manglikSection{kundali::KundaliType::matchMaking, kundali::KundaliDetailsType::mangalik,
                                         pairBuilder<MatchMakingManglikWidget>()};

}  // namespace

}  // namespace tarvano::kundali_details

// --- charts and planet tables ---

namespace tarvano::kundali_details {

namespace {

// Width of one table column on the phone; the seven columns together make 128 * 7 = 896.
constexpr int kPhoneCellWidth = 128;

QStringList qlist(const std::vector<std::string>& texts) {
  QStringList out;
  for (const std::string& t : texts) out << qs(t);
  return out;
}

// Missing signs or houses leave that part of the config at its default, so the chart widget is
// created either way. Every chart made here has the same object name, so a lookup by name alone
// cannot tell them apart.
charts::KundaliChartWidget* chartView(const QString& title, const models::HouseSignsPtr& signs,
                                      const models::HouseListsPtr& houses, QWidget* parent) {
  charts::KundaliChartWidget::Config config;
  config.title = title;
  if (signs) config.data = *signs;
  if (houses) config.planets = *houses;
  config.allowAscendantOverride = false;
  auto* view = new charts::KundaliChartWidget(std::move(config), parent);
  view->setObjectName("matchChart");
  return view;
}

// Ascendant, moon, navamsa and bhav chalit charts, top to bottom; the bhav
// chalit houses are drawn over the ascendant chart's signs.
QWidget* fourCharts(const models::KundaliModel& chart, const MatchTranslators& tr, int gap, QWidget* parent) {
  auto* column = new QWidget(parent);
  // The gap separates the charts from each other only; the column has no outer margins. Each chart
  // is centred at its own width instead of being stretched.
  auto* layout = columnOf(column, gap);
  layout->addWidget(chartView(qs(tr.key("ascendantChart")), chart.ascendantHouseNumbers, chart.ascedantHouses, column),
                    0, Qt::AlignHCenter);
  layout->addWidget(chartView(qs(tr.key("moonChart")), chart.moonHouseNumbers, chart.chandraHouses, column), 0,
                    Qt::AlignHCenter);
  layout->addWidget(chartView(qs(tr.key("navamasahaChart")), chart.navamsaHouseNumbers, chart.navamsaHouses, column),
                    0, Qt::AlignHCenter);
  layout->addWidget(
      chartView(qs(tr.key("bhavChalitChart")), chart.ascendantHouseNumbers, chart.bhavChalitHouses, column), 0,
      Qt::AlignHCenter);
  return column;
}

}  // namespace

// Supplies the header row. The context widget is used only to find the translators, so no table
// instance is needed.
std::vector<std::string> MatchMakingTableWidget::getTitles(const QWidget* context) {
  return matchTableTitles(matchTranslators(context));
}

// Supplies the cells of one planet, which the constructor adds as a row beneath the titles from
// getTitles.
std::vector<std::string> MatchMakingTableWidget::getData(const models::Planets& planet, const QWidget* context) {
  return matchTableCells(planet, matchTranslators(context));
}

MatchMakingTableWidget::MatchMakingTableWidget(models::PlanetsListPtr planets, bool phone, QWidget* parent)
    : QWidget(parent) {
  setObjectName("matchMakingTable");
  auto* layout = columnOf(this, 0);
  // A null list is treated like an empty one. On the phone that shows a message in place of the
  // table, while the wide form still shows the header row.
  const models::PlanetsList rows = planets ? *planets : models::PlanetsList{};
  if (phone && rows.empty()) {
    layout->addWidget(styledLabel(widgets::translated(QStringLiteral("no_planet_data"), this), AppText::body(this),
                                  "matchTableEmpty", this, Qt::AlignHCenter));
    return;
  }
  // Created without a parent because its owner differs: this widget in the wide form, the scroll
  // area on the phone.
  auto* table = new DetailTable;
  table->setObjectName("matchTableCells");
  table->addHeader(qlist(getTitles(this)));
  for (const models::PlanetsPtr& row : rows) table->addRow(qlist(getData(*row, this)));
  if (!phone) {
    layout->setContentsMargins(0, 10, 0, 10);
    table->setParent(this);
    layout->addWidget(table);
    return;
  }
  // Phone: 128 per column, scrolled sideways as one block.
  table->setFixedWidth(kPhoneCellWidth * 7);
  auto* area = new QScrollArea(this);
  area->setObjectName("matchTableScroll");
  area->setFrameShape(QFrame::NoFrame);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Taken after all rows are in, since the minimum height depends on them. The scroll area does
  // not resize its widget by default, so the table needs a definite size of its own.
  table->setFixedHeight(table->minimumSizeHint().height());
  area->setWidget(table);
  // The table never scrolls vertically itself: the section does.
  area->setFixedHeight(table->height() + area->horizontalScrollBar()->sizeHint().height());
  layout->addWidget(area);
}

// Shows a planet table for each person first, then the four charts of each. The phone form stacks
// everything in one column and lets the charts scroll sideways; the wide form puts the two sets of
// charts next to each other with a rule between them.
MatchMakingGeneralDetailsWidget::MatchMakingGeneralDetailsWidget(models::KundaliModelPtr first,
                                                                 models::KundaliModelPtr second, bool phone,
                                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName("matchMakingGeneral");
  first = orEmpty(std::move(first));
  second = orEmpty(std::move(second));
  const MatchTranslators tr = matchTranslators(this);
  auto* outer = columnOf(this, 0);
  QWidget* content = phone ? new QWidget : this;
  QVBoxLayout* layout = phone ? columnOf(content, 10) : new QVBoxLayout;
  if (!phone) {
    layout->setSpacing(12);
    outer->addLayout(layout);
  }
  const QString male = qs(tr.key("male_details")), female = qs(tr.key("female_details"));
  const QString details = qs(tr.key("planetDetails"));
  // Runs the same steps for both persons, the first one ahead of the second, pairing each title
  // with its chart.
  for (const auto& [title, chart] : {std::pair{male, first}, std::pair{female, second}}) {
    layout->addWidget(heading(title, content, 0, phone ? Qt::AlignLeft : Qt::AlignHCenter));
    if (phone) {
      layout->addWidget(heading(details, content, 16));
      layout->addWidget(new MatchMakingTableWidget(chart->ascendantPlanets, true, content));
    } else {
      // The wide table sits in a panel together with its own heading; on the phone both go
      // straight into the section's column.
      QFrame* panel = roundedPanel("matchPlanetPanel", content);
      auto* inner = columnOf(panel, 4);
      inner->setContentsMargins(16, 12, 16, 12);
      inner->addWidget(heading(details, panel, 18, Qt::AlignHCenter));
      inner->addWidget(new MatchMakingTableWidget(chart->ascendantPlanets, false, panel));
      layout->addWidget(panel);
    }
  }
  if (phone) {
    auto* charts = new QWidget;
    auto* column = columnOf(charts, 20);
    column->addWidget(heading(male, charts, 22));
    column->addWidget(fourCharts(*first, tr, 20, charts));
    column->addSpacing(10);
    column->addWidget(heading(female, charts, 22));
    column->addWidget(fourCharts(*second, tr, 20, charts));
    auto* sideways = new QScrollArea(content);
    sideways->setFrameShape(QFrame::NoFrame);
    sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideways->setWidget(charts);
    // The scroll area leaves its widget's size alone, so the column is brought to its full size
    // here. Vertical scrolling is off, so the area is then made 14 taller than the column's height
    // hint and no chart is cut off.
    charts->adjustSize();
    sideways->setFixedHeight(charts->sizeHint().height() + 14);
    layout->addWidget(sideways);
  } else {
    // Both headings get the same stretch as the chart columns below, which keeps each name over
    // its own person's charts.
    auto* headings = new QHBoxLayout;
    headings->addWidget(heading(male, content, 0, Qt::AlignHCenter), 1);
    headings->addWidget(heading(female, content, 0, Qt::AlignHCenter), 1);
    layout->addLayout(headings);
    auto* row = new QHBoxLayout;
    // With no layout spacing, the distance between the columns comes only from the items added
    // below: 24 + 1 + 24 = 49.
    row->setSpacing(0);
    row->addWidget(fourCharts(*first, tr, 20, content), 1, Qt::AlignTop);
    auto* rule = new QFrame(content);
    rule->setObjectName("matchChartsRule");
    rule->setFixedWidth(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(headingColour().name(QColor::HexArgb)));
    row->addSpacing(24);
    row->addWidget(rule);
    row->addSpacing(24);
    row->addWidget(fourCharts(*second, tr, 20, content), 1, Qt::AlignTop);
    layout->addLayout(row);
  }
  layout->addStretch(1);
  if (phone) outer->addWidget(content);
}

namespace {

// Registers this section like the three above; it stands down here because its builder needs the
// general details constructor only through the class declaration, alongside the chart and table
// helpers it uses.
const SectionRegistration generalSection{kundali::KundaliType::matchMaking, kundali::KundaliDetailsType::general,
                                         pairBuilder<MatchMakingGeneralDetailsWidget>()};

}  // namespace

}  // namespace tarvano::kundali_details
