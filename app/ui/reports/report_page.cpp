/*
 * Shows one generated report for a chart and report type, as a tabbed page with regenerate and PDF
 * actions. A subscription to the report provider feeds show, which replaces the body with a
 * loading ring, a failure text or the tabs. Tab contents are built when a tab is selected and read
 * the stored report, so that report must be set before the first tab is shown. Regenerating does
 * not draw anything new itself; a changed report arrives through the same subscription. The charts
 * tab also follows the present-moment chart through a second subscription, which ends whenever a
 * tab is built.
 */
#include "ui/reports/report_page.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/centred_column.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/translate.h"
#include "features/reports/varga_lists.h"
#include "providers/chart_type/chart_type_provider.h"
#include "providers/engagement/engagement_hooks.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/report_providers/report_providers.h"
#include "repos/background_work.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "common_widgets/charts/kundali_index_widget.h"
#include "features/kundali_details/kundali_details_button.h"
#include "features/kundali_details/personal/basic_kundali_details_screen.h"
#include "features/kundali_details/personal/navamsa_section.h"
#include "features/kundali_details/personal/planet_details_widget.h"
#include "features/kundali_details/personal/section_support.h"
#include "common_widgets/muhurta_icons.h"
#include "common_widgets/muhurta_widgets.h"
#include "features/reports/report_widgets.h"

namespace tarvano::reports {

using styles::AppColors;
using styles::AppText;

namespace {

constexpr int kRatingDwellMs = 8000;
constexpr int kMaxContentWidth = 820;

QString keyText(const std::string& key, const QWidget* context) { return reportKeyText(key, context); }

QLabel* label(const QString& text, const styles::TextStyle& style, QWidget* parent, const char* name) {
  QLabel* l = muhurta::styledLabel(text, style, parent, true);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The two app bar actions, drawn as icons.
class BarIcon : public QAbstractButton {
 public:
  enum class Kind { refresh, pdf };
  BarIcon(Kind kind, const QString& tooltip, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
  }

  // While busy the icon gives way to a turning ring and takes no clicks.
  void setBusy(bool busy) {
    // Disabling the button blocks clicks while the ring is shown. The checks on ring_ below make
    // repeated calls with the same value harmless: no second ring is created and none is deleted
    // twice.
    setEnabled(!busy);
    if (busy && !ring_) {
      ring_ = new widgets::ProgressRing(20, styles::Styles::current().appBar.icon, this);
      ring_->setObjectName(QStringLiteral("reportRegenerating"));
      // Centres the ring in the current size; resizeEvent repeats this when the app bar lays the
      // button out again.
      ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
      ring_->show();
    } else if (!busy && ring_) {
      delete ring_;
      ring_ = nullptr;
    }
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (ring_) ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
  }

  void paintEvent(QPaintEvent*) override {
    // The ring replaces the drawn icon, so painting both would overlap them.
    if (ring_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = styles::Styles::current().appBar.icon;
    const QPointF c(width() / 2.0, height() / 2.0);
    // A round wash behind the icon marks hovering, and a stronger one marks a press.
    if (underMouse() || isDown()) {
      QColor wash = colour;
      wash.setAlphaF(isDown() ? 0.16 : 0.08);
      p.setPen(Qt::NoPen);
      p.setBrush(wash);
      p.drawEllipse(c, 20, 20);
    }
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (kind_ == Kind::refresh) {
      const QRectF ring(c.x() - 8, c.y() - 8, 16, 16);
      // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
      // at 60 degrees and sweeping 300 leaves the gap between 0 and 60 degrees. The start point on
      // radius 8 is (8 cos 60, -8 sin 60), about (4, -6.9), which is where the arrow's tip is
      // placed.
      p.drawArc(ring, 60 * 16, 300 * 16);
      // The arrow head at the arc's open end.
      const QPointF tip(c.x() + 4, c.y() - 6.9);
      QPainterPath head;
      head.moveTo(tip + QPointF(-4.5, -3));
      head.lineTo(tip);
      head.lineTo(tip + QPointF(-1, 4.8));
      p.drawPath(head);
    } else {
      QPainterPath page;
      page.moveTo(c + QPointF(-7, -10));
      page.lineTo(c + QPointF(3, -10));
      page.lineTo(c + QPointF(8, -5));
      page.lineTo(c + QPointF(8, 10));
      page.lineTo(c + QPointF(-7, 10));
      page.closeSubpath();
      p.drawPath(page);
      // A shaft and two strokes meeting at its foot form a downward arrow on the page outline.
      p.drawLine(c + QPointF(0.5, -3), c + QPointF(0.5, 5));
      p.drawLine(c + QPointF(-3, 2), c + QPointF(0.5, 5.5));
      p.drawLine(c + QPointF(4, 2), c + QPointF(0.5, 5.5));
    }
  }

 private:
  Kind kind_;
  widgets::ProgressRing* ring_ = nullptr;
};

// A tinted panel; accent-bordered for the disclaimer.
class Panel : public QWidget {
 public:
  Panel(bool accent, QWidget* parent) : QWidget(parent), accent_(accent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = styles::accentColor();
    tint.setAlphaF(accent_ ? 0.08 : 0.06);
    p.setBrush(tint);
    QColor border = styles::accentColor();
    border.setAlphaF(0.45);
    p.setPen(accent_ ? QPen(border, 1) : Qt::NoPen);
    // The half-pixel inset puts the one-pixel border on pixel centres and keeps it inside the
    // widget, where it is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }

 private:
  bool accent_;
};

// Stands in for a tab's content when there is nothing to list, so the tab still shows a translated
// explanation.
QWidget* emptyText(const char* key, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("reportEmpty"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(16, 40, 16, 40);
  QLabel* l = label(keyText(key, box), ReportText::footnote(box), box, "reportEmptyText");
  l->setAlignment(Qt::AlignCenter);
  c->addWidget(l);
  return box;
}

// Picks the message key for a failure. generationError leaves the switch and shares the general
// text with any value that has no case of its own.
const char* failureKey(ReportFailure failure) {
  switch (failure) {
    case ReportFailure::noEngine:
      return "report_not_available_yet";
    case ReportFailure::chartUnreadable:
      return "report_unavailable";
    case ReportFailure::generationError:
      break;
  }
  return "report_generation_failed";
}

// A null pointer and an empty list both count as no data, so callers need only one test before
// drawing a chart.
bool filled(const models::HouseListsPtr& houses) { return houses && !houses->empty(); }
bool filled(const models::HouseSignsPtr& signs) { return signs && !signs->empty(); }

}  // namespace

// Builds the bar and body first and subscribes last, because show uses both. The container is held
// by reference and must outlive the page.
ReportPage::ReportPage(providers::ProviderContainer& container, models::KundaliModelPtr chart, ReportType type,
                       ReportPageHooks hooks, QWidget* parent)
    : QWidget(parent), container_(container), chart_(std::move(chart)), type_(type), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("ReportPage"));
  bar_ = new widgets::CommonAppBar(keyText(titleKey(type_), this), this);
  bar_->setCentredTitle(true);
  if (hooks_.back) bar_->setOnBack(hooks_.back);
  refresh_ = new BarIcon(BarIcon::Kind::refresh, keyText("report_regenerate", this), bar_);
  refresh_->setObjectName(QStringLiteral("reportRegenerateButton"));
  pdf_ = new BarIcon(BarIcon::Kind::pdf, keyText("save_as_pdf", this), bar_);
  pdf_->setObjectName(QStringLiteral("reportPdfButton"));
  bar_->addAction(refresh_);
  bar_->addAction(pdf_);
  connect(refresh_, &QAbstractButton::clicked, this, [this] { regenerate(); });
  connect(pdf_, &QAbstractButton::clicked, this, [this] { openPdf(); });
  // The actions stay hidden until a report is on screen, as there is nothing to regenerate or
  // export before that.
  setActionsShown(false);
  QVBoxLayout* column = widgets::pageColumnUnder(bar_, this);

  body_ = new QStackedWidget(this);
  body_->setObjectName(QStringLiteral("reportBody"));
  column->addWidget(body_, 1);

  const auto& provider = reportProvider(ReportKey{chart_, type_});
  // The subscription reports later changes, and the direct read below draws the state that exists
  // now. Without that read the body could stay empty until the next change.
  subscription_ = container_.listen(provider, [this](const providers::AsyncValue<ReportResult>& value) { show(value); });
  show(container_.read(provider));
}

ReportPage::~ReportPage() = default;

QStringList ReportPage::tabLabels() const {
  QStringList labels;
  for (const Tab& t : tabs_) labels << t.label;
  return labels;
}

void ReportPage::setActionsShown(bool shown) {
  refresh_->setVisible(shown);
  // The PDF icon needs both a shown report and a hook that can open the sheet; without the hook it
  // never appears.
  pdf_->setVisible(shown && hooks_.openPdf);
  // Visibility changes the room the actions need, so the bar has to lay them out again.
  bar_->relayoutActions();
}

// Turns a provider value into what the body shows. The order of the tests matters: a report wins
// over everything, then loading without a result, then an error or missing result, and last a
// result that names its failure.
void ReportPage::show(const providers::AsyncValue<ReportResult>& value) {
  const ReportResult* result = value.valueOrNull();
  // Tested before the loading and error states, so a value that still carries a report keeps its
  // tabs on screen even while it is being refreshed.
  if (result && result->report()) {
    showReport(*result->report());
    return;
  }
  if (value.isLoading() && !result) {
    report_.reset();
    setActionsShown(false);
    auto* waiting = new QWidget(body_);
    waiting->setObjectName(QStringLiteral("reportLoading"));
    auto* c = new QVBoxLayout(waiting);
    c->addStretch(1);
    c->addWidget(new widgets::ProgressRing(40, styles::accentColor(), waiting), 0, Qt::AlignCenter);
    c->addStretch(1);
    // Cleared because replaceBody schedules the old tabs for deletion. A null tabbed_ also tells
    // showReport to build anew and selectTab to change only the stored index.
    tabbed_ = nullptr;
    replaceBody(waiting);
    return;
  }
  if (value.isError() || !result) {
    showFailure(ReportFailure::generationError);
    return;
  }
  // A result with neither a report nor a failure is shown as noEngine.
  showFailure(result->failure().value_or(ReportFailure::noEngine));
}

// The body shows one thing at a time: loading, a failure or the tabs.
void ReportPage::replaceBody(QWidget* content) {
  // Removing a page from the stack does not delete it. deleteLater is used because the call may
  // come from a signal handler inside the old content. The new widget is already a child of the
  // stack but not yet one of its pages, so the loop leaves it alone.
  while (body_->count() > 0) {
    QWidget* old = body_->widget(0);
    body_->removeWidget(old);
    old->deleteLater();
  }
  body_->addWidget(content);
}

// Drops the stored report along with the tabs, so openPdf cannot export a report that is no longer
// shown.
void ReportPage::showFailure(ReportFailure failure) {
  report_.reset();
  setActionsShown(false);
  auto* box = new QWidget(body_);
  box->setObjectName(QStringLiteral("reportUnavailable"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(24, 24, 24, 24);
  c->addStretch(1);
  QLabel* l = label(keyText(failureKey(failure), box), AppText::body(box), box, "reportUnavailableText");
  l->setAlignment(Qt::AlignCenter);
  c->addWidget(l);
  c->addStretch(1);
  tabbed_ = nullptr;
  replaceBody(box);
}

// Shows the report in fresh tabs, or keeps the present ones when it is the same report. The stored
// tab index survives a rebuild, so a regenerated report opens on the tab the user was reading.
void ReportPage::showReport(const GeneratedReport& report) {
  setActionsShown(true);
  // Noted once per page, however many reports or provider updates follow.
  if (!ratingNoted_) {
    ratingNoted_ = true;
    engagement::noteRatingMomentUnawaited(this, container_, engagement::RatingTrigger::reportRead, kRatingDwellMs);
  }
  // Repeated notifications for the same id leave the widgets alone; rebuilding them would lose the
  // scroll position. The test on tabbed_ forces a build when a loading or failure view has
  // replaced the tabs.
  if (report_ && report_->id == report.id && tabbed_) return;
  // Stored before any tab is built, because overview, analysis and timing read report_ without
  // testing it.
  report_ = report;
  buildTabs();
  tabbed_ = new QWidget(body_);
  tabbed_->setObjectName(QStringLiteral("reportTabs"));
  auto* c = new QVBoxLayout(tabbed_);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);

  auto* stripScroll = stripScroll_ = new QScrollArea(tabbed_);
  stripScroll->setObjectName(QStringLiteral("reportTabStrip"));
  stripScroll->setFrameShape(QFrame::NoFrame);
  stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The strip keeps its natural width and scrolls sideways instead of being squeezed into the
  // page; adjustSize below gives it that width before it goes into the scroll area.
  stripScroll->setWidgetResizable(false);
  stripScroll->viewport()->setAutoFillBackground(false);
  strip_ = new QWidget(stripScroll);
  auto* row = new QHBoxLayout(strip_);
  row->setContentsMargins(4, 8, 16, 8);
  row->setSpacing(0);
  for (int i = 0; i < int(tabs_.size()); ++i) {
    auto* chip = new kundali::KundaliDetailsButton(std::nullopt, tabs_[std::size_t(i)].label, i == tab_,
                                                   kundali::KundaliDetailsButton::Icon::none, true,
                                                   kundali::KundaliDetailsButton::kHeight, strip_);
    chip->setObjectName(QStringLiteral("reportTab%1").arg(i));
    connect(chip, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
    row->addWidget(chip);
  }
  strip_->adjustSize();
  stripScroll->setWidget(strip_);
  // Reserves room for the horizontal scroll bar as well, so the chips are not covered when it
  // appears.
  stripScroll->setFixedHeight(strip_->sizeHint().height() + stripScroll->horizontalScrollBar()->sizeHint().height());
  c->addWidget(stripScroll);
  auto* divider = new QFrame(tabbed_);
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette pal = divider->palette();
  pal.setColor(QPalette::Window, AppColors::divider());
  divider->setPalette(pal);
  c->addWidget(divider);

  content_ = new QScrollArea(tabbed_);
  content_->setObjectName(QStringLiteral("reportTabContent"));
  content_->setFrameShape(QFrame::NoFrame);
  content_->setWidgetResizable(true);
  content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content_->viewport()->setAutoFillBackground(false);
  c->addWidget(content_, 1);
  replaceBody(tabbed_);
  showTab();
}

// Stores a translated label and a build function for each tab; no content is created until showTab
// calls one. There are six tabs, or seven when the report type has a varga of its own.
void ReportPage::buildTabs() {
  tabs_.clear();
  tabs_.push_back({keyText("report_tab_overview", this), [this](QWidget* p) { return overview(p); }});
  tabs_.push_back({keyText("basicDetails", this), [this](QWidget* p) -> QWidget* {
                     return new kundali_details::BasicKundaliDetailsScreenMobile(chart_, p);
                   }});
  tabs_.push_back({keyText("report_common_planetary_details", this), [this](QWidget* p) { return charts(p); }});
  tabs_.push_back({keyText("navamasahaChart", this), [this](QWidget* p) -> QWidget* {
                     return charts::bindChartStyles(new kundali_details::NavmashaDetailsScreenMobile(chart_, p),
                                                    container_);
                   }});
  const std::vector<Varga> own = vargas(type_);
  // Only the first varga in the list gets a tab. The tab sits before analysis and timing, which
  // moves those two from indexes 4 and 5 to 5 and 6.
  if (!own.empty()) {
    const Varga first = own.front();
    tabs_.push_back({keyText(nameKey(first), this), [this, first](QWidget* p) { return vargaChart(first, p); }});
  }
  tabs_.push_back({keyText("report_tab_analysis", this), [this](QWidget* p) { return analysis(p); }});
  tabs_.push_back({keyText("report_tab_timing", this), [this](QWidget* p) { return timing(p); }});
}

// Remembers the index even when no tabs exist yet, so a choice made during loading applies once
// the report arrives. Out-of-range values are clamped for display only: with seven tabs, 9 selects
// index 6 while tab_ stays 9.
void ReportPage::selectTab(int index) {
  tab_ = index;
  if (!tabbed_) return;
  // The chips were created in tab order as children of strip_, so their position in this list
  // matches the tab index.
  const auto chips = strip_->findChildren<kundali::KundaliDetailsButton*>();
  const int shown = std::clamp(tab_, 0, int(tabs_.size()) - 1);
  for (int i = 0; i < int(chips.size()); ++i) chips[i]->setSelected(i == shown);
  if (shown < int(chips.size())) stripScroll_->ensureWidgetVisible(chips[shown], 16, 0);
  showTab();
}

// Builds the selected tab afresh on each call, which also serves as the refresh when the
// present-moment chart changes.
void ReportPage::showTab() {
  if (!content_ || tabs_.empty()) return;
  const int index = std::clamp(tab_, 0, int(tabs_.size()) - 1);
  // Must come before the build: the charts tab opens a new subscription while it is built, and
  // closing afterwards would end that one. For other tabs this stops updates they do not need.
  presentChart_.close();
  auto* column = new widgets::CentredColumn(kMaxContentWidth, 16, content_);
  column->setObjectName(QStringLiteral("reportTabBody"));
  column->column()->addWidget(tabs_[std::size_t(index)].build(column));
  // The stretch takes the spare height, so short content stays at the top.
  column->column()->addStretch(1);
  // takeWidget hands the old body back before setWidget, which would otherwise delete it at once.
  // The call may come from inside that body, so its deletion is left to the event loop.
  QWidget* old = content_->takeWidget();
  content_->setWidget(column);
  if (old) old->deleteLater();
}

QWidget* ReportPage::overview(QWidget* parent) const {
  const GeneratedReport& r = *report_;
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("reportOverview"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(16);
  c->addWidget(label(keyText(subtitleKey(type_), box), ReportText::caption(box), box, "reportSubtitle"));

  auto* header = new Panel(false, box);
  header->setObjectName(QStringLiteral("reportHeaderDetails"));
  auto* h = new QVBoxLayout(header);
  h->setContentsMargins(16, 14, 16, 14);
  h->setSpacing(4);
  if (!r.birth.name.empty()) {
    h->addWidget(label(QString::fromStdString(r.birth.name), AppText::labelCompact(header), header, "reportBirthName"));
  }
  QStringList birth;
  // Empty parts are skipped so that no stray separators remain: a date and a place without a time
  // give "date  •  place".
  for (const std::string* part : {&r.birth.dob, &r.birth.tob, &r.birth.place}) {
    if (!part->empty()) birth << QString::fromStdString(*part);
  }
  h->addWidget(label(birth.join(QStringLiteral("  •  ")), ReportText::caption(header), header, "reportBirthLine"));
  h->addWidget(label(reportParagraphText(ReportParagraph{"report_generated_on", {{"date", reportDayText(r.generatedAt)
                                                                                            .toStdString()}}},
                                         header),
                     ReportText::footnote(header), header, "reportGeneratedOn"));
  c->addWidget(header);

  if (r.disclaimer) {
    auto* panel = new Panel(true, box);
    panel->setObjectName(QStringLiteral("reportDisclaimer"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(new muhurta::MuhurtaIcon(muhurta::MuhurtaGlyph::info, 20, styles::accentColor(), panel), 0,
                   Qt::AlignTop);
    row->addWidget(label(keyText(*r.disclaimer, panel), ReportText::caption(panel).withColor(AppColors::textPrimary()),
                         panel, "reportDisclaimerText"),
                   1);
    c->addWidget(panel);
  }
  if (!r.summary.empty()) c->addWidget(new ReportMetricPanel(r.summary, box));
  for (const ReportSection& section : r.sections) {
    // Sections with the id "overview" belong here and analysis takes the others, so no section
    // appears in both tabs.
    if (section.id == "overview") c->addWidget(new ReportSectionCard(section, box));
  }
  return box;
}

QWidget* ReportPage::charts(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("reportCharts"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(20);
  c->addWidget(new charts::KundaliIndexWidget(box), 0, Qt::AlignLeft);
  c->addWidget(new kundali_details::PlanetDetailsWidgetMobile(chart_, true, box));
  const models::KundaliModel& k = *chart_;
  // Pairs each chart's houses with its sign numbers. The bhav chalit row has its own houses but
  // uses the ascendant's sign numbers.
  const struct {
    const char* title;
    models::HouseListsPtr houses;
    models::HouseSignsPtr signs;
  } rows[] = {{"ascendantChart", k.ascedantHouses, k.ascendantHouseNumbers},
              {"moonChart", k.chandraHouses, k.moonHouseNumbers},
              {"navamasahaChart", k.navamsaHouses, k.navamsaHouseNumbers},
              {"bhavChalitChart", k.bhavChalitHouses, k.ascendantHouseNumbers}};
  for (const auto& row : rows) {
    c->addWidget(kundali_details::houseChart(keyText(row.title, box), row.signs, row.houses, false, box), 0,
                 Qt::AlignHCenter);
  }
  const models::KundaliModelPtr present = container_.read(kundali::currentKundaliProvider);
  // The present-moment chart may be missing or incomplete; its drawing is then left out and the
  // rest of the tab still appears.
  if (present && filled(present->ascendantHouseNumbers) && filled(present->ascedantHouses)) {
    QWidget* gochar =
        kundali_details::houseChart(keyText("gocharChart", box), present->ascendantHouseNumbers, present->ascedantHouses,
                                    false, box);
    gochar->setObjectName(QStringLiteral("reportGocharChart"));
    c->addWidget(gochar, 0, Qt::AlignHCenter);
  }
  // The tab follows the present-moment chart while it is shown.
  presentChart_ = container_.listen(kundali::currentKundaliProvider, [this](const models::KundaliModelPtr&) {
    QPointer<ReportPage> self(this);
    QMetaObject::invokeMethod(
        this, [self] { if (self) self->showTab(); }, Qt::QueuedConnection);
  });
  return charts::bindChartStyles(box, container_);
}

QWidget* ReportPage::vargaChart(Varga varga, QWidget* parent) {
  const VargaLists lists = vargaListsOf(*chart_, varga);
  // Both lists are needed to draw the chart, so one missing list is enough to show the explanation
  // instead.
  if (!filled(lists.houses) || !filled(lists.signs)) return emptyText("report_varga_unavailable", parent);
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("reportVargaChart"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(20);
  c->addWidget(new charts::KundaliIndexWidget(box), 0, Qt::AlignLeft);
  c->addWidget(kundali_details::houseChart(keyText(nameKey(varga), box), lists.signs, lists.houses, false, box), 0,
               Qt::AlignHCenter);
  c->addWidget(new kundali_details::PlanetDetailsWidgetMobile(lists.planets, false, box));
  return charts::bindChartStyles(box, container_);
}

QWidget* ReportPage::analysis(QWidget* parent) const {
  // The pointers refer into report_ and are used only within this call, while the report does not
  // change. Collecting them first shows whether there is anything to list before a box is created.
  std::vector<const ReportSection*> sections;
  for (const ReportSection& s : report_->sections) {
    if (s.id != "overview") sections.push_back(&s);
  }
  if (sections.empty()) return emptyText("report_section_empty", parent);
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("reportAnalysis"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(16);
  for (const ReportSection* s : sections) c->addWidget(new ReportSectionCard(*s, box));
  return box;
}

QWidget* ReportPage::timing(QWidget* parent) const {
  const GeneratedReport& r = *report_;
  // Also protects the call to front() below, which needs at least one entry.
  if (r.timeline.empty()) return emptyText("report_timing_no_windows", parent);
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("reportTiming"));
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(14);
  // The first entry's category chooses the title for the whole list: a category "x" looks up
  // "report_timing_x_title".
  c->addWidget(label(keyText("report_timing_" + r.timeline.front().category + "_title", box),
                     ReportText::sectionTitle(box), box, "reportTimingTitle"));
  for (const ReportTimelineEntry& entry : r.timeline) c->addWidget(new ReportTimelineCard(entry, box));
  // Tells the reader how many windows the report left out; nothing is added when the count is
  // zero.
  if (r.omittedWindows > 0) {
    c->addWidget(label(reportParagraphText(ReportParagraph{"report_timing_more_windows",
                                                           {{"count", std::to_string(r.omittedWindows)}}},
                                           box),
                       ReportText::footnote(box), box, "reportMoreWindows"));
  }
  return box;
}

void ReportPage::setRegenerating(bool regenerating) {
  regenerating_ = regenerating;
  // The cast relies on the constructor having created refresh_ as a BarIcon.
  static_cast<BarIcon*>(refresh_)->setBusy(regenerating);
}

// Starts a new generation for the same chart and type while the current content stays in place.
// Further calls are ignored until the running one settles.
void ReportPage::regenerate() {
  if (regenerating_) return;
  setRegenerating(true);
  QPointer<ReportPage> self(this);
  repos::whenSettled<ReportResult>(regenerateReport(container_, chart_, type_), this,
                                   [self](std::exception_ptr, std::optional<ReportResult> result) {
                                     // The page may be closed before the work ends, so no member
                                     // is touched without this check.
                                     if (!self) return;
                                     self->setRegenerating(false);
                                     // A missing result and a result that is not ok give the same
                                     // short message. Success needs nothing more here, as the body
                                     // is drawn from the provider subscription.
                                     if (!result || !result->ok()) {
                                       widgets::CommonSnackBar::show(self, keyText("report_unavailable", self));
                                     }
                                   });
}

void ReportPage::openPdf() {
  // Both tests are needed because the report is cleared during loading and failure, and the hook
  // is optional.
  if (report_ && hooks_.openPdf) hooks_.openPdf(this, chart_, *report_);
}

}  // namespace tarvano::reports
