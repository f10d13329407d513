/*
 * Shows the lines of the chosen chart on a map with a legend, and a page that explains them.
 * Provider changes drive the page: a new chart choice goes through refresh(), which drops the old
 * map and asks for the chart, while a new set of bodies goes straight to showChart(), which feeds
 * the existing map. Taps in the legend and the chart picker write to the providers and come back
 * through those same listeners. The map, the legend and the hint live and die together, and map_
 * being null stands for all three.
 */
#include "ui/astrocartography/astrocartography_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "features/astrocartography/acg_intent.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/astrocartography/acg_legend_sheet.h"
#include "ui/astrocartography/acg_map.h"
#include "ui/astrocartography/acg_sheets.h"
#include "ui/astrocartography/acg_widgets.h"

namespace tarvano::astrocartography {

using styles::AppColors;
using styles::AppText;

namespace {

QColor accent() { return AppColors::brandStrong(); }

// An app-bar action: a painted icon with a tooltip.
class BarAction final : public AcgTappable {
 public:
  enum class Icon { placeMarker, swap, back };
  BarAction(Icon icon, const QString& tooltip, QWidget* parent) : AcgTappable(parent), icon_(icon) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = AppColors::textPrimary();
    const QPointF m = QRectF(rect()).center();
    if (icon_ == Icon::placeMarker) {
      // Rendered at 24 logical pixels times the device pixel ratio, then drawn into a 24 by 24 box
      // around the centre.
      const QImage pin = widgets::renderSvg(QStringLiteral("assets/icons/location_on.svg"), QSize(24, 24), c,
                                            devicePixelRatioF());
      p.drawImage(QRectF(m.x() - 12, m.y() - 12, 24, 24), pin);
      return;
    }
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Two arrows, one each way.
    p.drawLine(QPointF(m.x() - 8, m.y() - 4), QPointF(m.x() + 8, m.y() - 4));
    // The shafts lie 4 above and 4 below the centre and each head reaches 4 to either side of its
    // shaft, so both heads end at the centre row and do not overlap.
    p.drawPolyline(QPolygonF({QPointF(m.x() + 4, m.y() - 8), QPointF(m.x() + 8, m.y() - 4), QPointF(m.x() + 4, m.y())}));
    p.drawLine(QPointF(m.x() + 8, m.y() + 4), QPointF(m.x() - 8, m.y() + 4));
    p.drawPolyline(QPolygonF({QPointF(m.x() - 4, m.y()), QPointF(m.x() - 8, m.y() + 4), QPointF(m.x() - 4, m.y() + 8)}));
  }

 private:
  Icon icon_;
};

// A centred column: a picture and a text.
QWidget* centredState(const QString& objectName, const QString& text, bool error, QWidget* parent) {
  // The text label is named after the column with "Text" added, so "acgNoChart" holds
  // "acgNoChartText". The text keeps the colour it was built with, while the picture asks for its
  // colour at each paint.
  auto* w = new QWidget(parent);
  w->setObjectName(objectName);
  auto* column = new QVBoxLayout(w);
  column->addStretch(1);
  struct Icon final : QWidget {
    bool error;
    Icon(bool e, QWidget* parent) : QWidget(parent), error(e) { setFixedSize(56, 56); }
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      // The 56 pixel widget less 8 on each side leaves 40 by 40 for the picture, so the wide pen
      // and the line through the corners are not cut off.
      const QRectF r = QRectF(rect()).adjusted(8, 8, -8, -8);
      if (error) {
        widgets::paintGlyph(p, widgets::Glyph::error, r, AppColors::textMuted());
        return;
      }
      // A crossed-out globe.
      p.setPen(QPen(AppColors::textMuted(), 2.2));
      p.drawEllipse(r);
      // An upright ellipse half as wide as the globe, 20 of 40, serves as its meridians.
      p.drawEllipse(QRectF(r.center().x() - r.width() / 4, r.top(), r.width() / 2, r.height()));
      p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
      p.drawLine(r.topLeft(), r.bottomRight());
    }
  };
  column->addWidget(new Icon(error, w), 0, Qt::AlignHCenter);
  QLabel* label = acgLabel(text, AppText::bodySmall(w), w, true);
  label->setObjectName(objectName + QStringLiteral("Text"));
  label->setAlignment(Qt::AlignCenter);
  label->setMaximumWidth(360);
  // Centred by stretches, not by an alignment flag: an aligned item gets the
  // label's one-line size hint and clips the wrapped lines.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // With 100 parts against 1 and 1 the label takes about 98 percent of a narrow page. On a wide
  // one it stops at its maximum of 360 and the two stretches share the rest, which centres it.
  row->addWidget(label, 100);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  return w;
}

// A label on a pill-shaped ground: the corner radius is half the height, so the ends stay round
// whatever the font makes of the height.
class HintCard final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::surface());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    // QLabel opens its own painter on this widget, and two painters must not be active on one
    // device. The ground also has to be down before the text is drawn.
    p.end();
    QLabel::paintEvent(event);
  }
};

// The chart picker's row.
class ChartRow final : public AcgTappable {
 public:
  ChartRow(QString title, QString subtitle, bool selected, QWidget* parent)
      : AcgTappable(parent), title_(std::move(title)), subtitle_(std::move(subtitle)), selected_(selected) {
    setObjectName(QStringLiteral("acgChartRow"));
    // With a subtitle the row adds up as 8 above, 24 for the title, 20 for the subtitle and 8
    // below, which is 60. The offsets in paintEvent rely on these heights.
    setFixedHeight(subtitle_.isEmpty() ? 48 : 60);
  }
  const QString& title() const { return title_; }
  bool selected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const styles::TextStyle t = AppText::label(this, selected_ ? accent() : AppColors::textPrimary());
    p.setFont(t.font());
    p.setPen(t.color);
    const double top = subtitle_.isEmpty() ? 0 : 8;
    // The text starts at 20 and ends 40 before the right edge, which is where the check mark
    // begins, so the two cannot overlap. Without a subtitle the title is centred in the full
    // height.
    p.drawText(QRectF(20, top, width() - 60, subtitle_.isEmpty() ? height() : 24), Qt::AlignVCenter | Qt::AlignLeft,
               title_);
    if (!subtitle_.isEmpty()) {
      const styles::TextStyle s = AppText::caption(this);
      p.setFont(s.font());
      p.setPen(s.color);
      p.drawText(QRectF(20, 32, width() - 60, 20), Qt::AlignVCenter | Qt::AlignLeft, subtitle_);
    }
    if (selected_) {
      p.setRenderHint(QPainter::Antialiasing);
      widgets::paintGlyph(p, widgets::Glyph::checkCircle, QRectF(width() - 40, height() / 2.0 - 11, 22, 22), accent());
    }
  }

 private:
  QString title_;
  QString subtitle_;
  bool selected_;
};

}  // namespace

// --- info page

namespace {

// The line style shown beside an angle's name: one solid bar, or dashes.
class StrokeSample final : public QWidget {
 public:
  StrokeSample(bool solid, QWidget* parent) : QWidget(parent), solid_(solid) { setFixedSize(34, 10); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor c = AppColors::brandStrong();
    if (solid_) {
      p.fillRect(QRectF(0, 4, 34, 2.4), c);
    } else {
      // Dashes of 6 with gaps of 3 start at 0, 9, 18 and 27; the last ends at 33, inside the fixed
      // width of 34.
      for (int i = 0; i < 4; ++i) p.fillRect(QRectF(i * 9, 4, 6, 2.4), c);
    }
  }

 private:
  bool solid_;
};

class CardBox final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::cardBorder(), 1));
    p.setBrush(AppColors::card());
    // Half a pixel of inset puts the middle of the 1 pixel pen on pixel centres, so the border
    // stays crisp and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

class Badge final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColors::brandStrong();
    // The brand colour at a tenth of its strength is the ground; the text colour comes from the
    // palette that build() sets on the badge.
    fill.setAlphaF(0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    p.end();
    QLabel::paintEvent(event);
  }
};

}  // namespace

AcgInfoPage::AcgInfoPage(std::function<void()> back, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("acgInfoPage"));
  auto* bar = new widgets::CommonAppBar(acgText("acg_info_title", this), this);
  bar->setOnBack(std::move(back));
  QVBoxLayout* column = widgets::pageColumnUnder(bar, this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("acgInfoScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  column->addWidget(scroll_, 1);
  // Comes last because build() reads scroll_ and puts its content there.
  build();
}

void AcgInfoPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The texts carry their colours: a theme switch builds them anew, keeping
  // the reading position.
  const auto type = event->type();
  // A theme switch can send several of these events. Comparing the theme of the last build with
  // the current one lets the first of them rebuild and the others pass.
  if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange) &&
      builtDark_ != AppColors::isDark())
    build();
}

void AcgInfoPage::build() {
  // Recorded before anything is built, so a change event that arrives during the build does not
  // start another one.
  builtDark_ = AppColors::isDark();
  // Read before setWidget() below replaces the content. On the first build there is no content yet
  // and the page starts at the top.
  const int position = scroll_->widget() ? scroll_->verticalScrollBar()->value() : 0;
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("acgInfoContent"));
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(20, 16, 20, 24);
  list->setSpacing(14);
  list->addWidget(acgLabel(acgText("acg_info_lede", this), AppText::labelCompact(this), content, true));
  // Both arguments are translation keys, not texts. The block has its own spacing of 4, which
  // holds title and body closer together than the 14 between sections.
  const auto section = [&](const char* title, const char* body) {
    auto* block = new QVBoxLayout();
    block->setSpacing(4);
    block->addWidget(acgLabel(acgText(title, this), AppText::subheading(this), content, true));
    block->addWidget(acgLabel(acgText(body, this), AppText::bodySmall(this), content, true));
    list->addLayout(block);
  };
  section("acg_info_what_title", "acg_info_what_body");
  section("acg_info_angles_title", "acg_info_angles_body");
  const auto tr = acgTr(this);
  // One card per angle: the short label as a badge, then the name with its line sample, the hint
  // and the longer explanation below each other.
  for (AcgAngle angle : kAcgAngles) {
    auto* card = new CardBox(content);
    card->setObjectName(QStringLiteral("acgAngleCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* badge = new Badge(qs(std::string(angleShortLabel(angle))), card);
    badge->setFont(AppText::labelSmall(this).font());
    QPalette bp = badge->palette();
    bp.setColor(QPalette::WindowText, AppColors::brandStrong());
    badge->setPalette(bp);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(44, 44);
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* head = new QHBoxLayout();
    head->addWidget(acgLabel(qs(angleDisplayName(angle, tr)), AppText::label(this), card, true), 1);
    // Meridian angles get the solid sample and the others the dashed one. The sample has no
    // stretch, so the name takes the remaining width and wraps there.
    head->addWidget(new StrokeSample(isMeridian(angle), card), 0, Qt::AlignVCenter);
    texts->addLayout(head);
    texts->addWidget(acgLabel(qs(AcgInterpretations::angleHintFor(angle, tr)), AppText::caption(this), card, true));
    // The key is put together from the prefix and angleName(), so an angle added to kAcgAngles
    // also needs a translation under the matching key.
    texts->addWidget(acgLabel(widgets::translated(QStringLiteral("acg_info_angle_") + qs(std::string(angleName(angle))), this),
                              AppText::caption(this), card, true));
    row->addLayout(texts, 1);
    list->addWidget(card);
  }
  section("acg_info_read_title", "acg_info_read_body");
  section("acg_info_distance_title", "acg_info_distance_body");
  section("acg_info_use_title", "acg_info_use_body");
  section("acg_info_vedic_title", "acg_info_vedic_body");
  auto* disclaimer = new CardBox(content);
  auto* drow = new QHBoxLayout(disclaimer);
  disclaimer->setObjectName(QStringLiteral("acgInfoDisclaimer"));
  drow->setContentsMargins(12, 10, 12, 10);
  drow->setSpacing(10);
  drow->addWidget(new AcgInfoIcon(disclaimer), 0, Qt::AlignTop);
  drow->addWidget(acgLabel(acgText("acg_info_disclaimer", this), AppText::caption(this), disclaimer, true), 1);
  list->addWidget(disclaimer);
  list->addStretch(1);
  scroll_->setWidget(content);  // drops the previous content
  // The scroll bar clamps the value to its range, so a stored position beyond the end of the new
  // content lands at the end.
  scroll_->verticalScrollBar()->setValue(position);
}

// --- the page

AstrocartographyPage::AstrocartographyPage(providers::ProviderContainer& container, AstrocartographyPageHooks hooks,
                                           QWidget* parent)
    : QWidget(parent),
      container_(container),
      hooks_(std::move(hooks)),
      worldLoader_(container.read(acgWorldLoaderProvider)),
      citiesLoader_(container.read(acgCitiesLoaderProvider)) {
  // Two stacks are nested: pages_ switches between the main view and the info page, and body_
  // switches the area under the app bar between its four states. The app bar therefore stays while
  // a chart loads or fails.
  setObjectName(QStringLiteral("astrocartographyPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  outer->addWidget(pages_);

  main_ = new QWidget(pages_);
  auto* column = new QVBoxLayout(main_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new widgets::CommonAppBar(acgText("acg_title", this), main_);
  // Without a back hook the bar is given no back handler.
  if (hooks_.back) bar_->setOnBack(hooks_.back);
  auto* places = new BarAction(BarAction::Icon::placeMarker, acgText("acg_places_title", this), bar_);
  places->setObjectName(QStringLiteral("acgPlacesButton"));
  places->setOnTap([this] { openPlaces(); });
  auto* swap = new BarAction(BarAction::Icon::swap, acgText("acg_switch_chart", this), bar_);
  swap->setObjectName(QStringLiteral("acgSwitchButton"));
  swap->setOnTap([this] { openChartPicker(); });
  bar_->addAction(places);
  bar_->addAction(swap);
  placesButton_ = places;
  switchButton_ = swap;
  column->addWidget(bar_);

  body_ = new QStackedWidget(main_);
  noChart_ = centredState(QStringLiteral("acgNoChart"), acgText("acg_no_chart", this), false, body_);
  error_ = centredState(QStringLiteral("acgCalcError"), acgText("acg_calc_error", this), true, body_);
  loading_ = new QWidget(body_);
  auto* lc = new QVBoxLayout(loading_);
  lc->addStretch(1);
  lc->addWidget(new widgets::ProgressRing(36, AppColors::brandStrong(), loading_), 0, Qt::AlignHCenter);
  lc->addStretch(1);
  mapBody_ = new QWidget(body_);
  mapBody_->setObjectName(QStringLiteral("acgMapBody"));
  // A QStackedWidget shows the first widget it is given, here noChart_, which agrees with the
  // initial value of state_.
  for (QWidget* w : {noChart_, loading_, error_, mapBody_}) body_->addWidget(w);
  column->addWidget(body_, 1);
  pages_->addWidget(main_);

  // New options or a new choice may mean another chart, so both go through refresh(). A change of
  // bodies leaves the chart as it is and needs just showChart(). The values passed in are ignored,
  // since both methods read the current ones from the container.
  container_.listen(acgChartOptionsProvider, this, [this](const std::vector<AcgChartInput>&) { refresh(); });
  container_.listen(acgSelectedChartProvider, this, [this](const std::optional<AcgChartInput>&) { refresh(); });
  container_.listen(acgSelectedBodiesProvider, this, [this](const AcgBodySet&) { showChart(); });
  // Runs once everything above exists, because it touches the two buttons and the body stack.
  refresh();
}

AstrocartographyPage::~AstrocartographyPage() {
  worldLoader_->release();
  citiesLoader_->release();
}

// Sets state_ and the visible widget together. Changing one without the other would make
// bodyState() disagree with the screen.
void AstrocartographyPage::setState(BodyState state) {
  state_ = state;
  QWidget* shown = state == BodyState::noChart ? noChart_
                   : state == BodyState::loading ? loading_
                   : state == BodyState::error   ? error_
                                                 : mapBody_;
  body_->setCurrentWidget(shown);
}

// Works out which chart to show and prepares for it. Without a chart it hides both app-bar actions
// and drops the watch; with the chart already shown it does nothing more; with another one it
// discards the old map and requests the new chart.
void AstrocartographyPage::refresh() {
  const std::optional<AcgChartInput> input = resolveAcgChart(container_);
  placesButton_->setVisible(input.has_value());
  switchButton_->setVisible(input.has_value());
  if (!input) {
    // Forgetting the input matters: if the same chart comes back later, the comparison below finds
    // nothing to match and sets it up again.
    input_.reset();
    chartWatch_.reset();
    setState(BodyState::noChart);
    return;
  }
  // A notification that resolves to the chart already shown must not reset the user's map, so it
  // ends here.
  if (input_ && *input_ == *input && chartWatch_) return;
  input_ = input;
  // Until the new chart has a value, openLineDetail() must not find positions of the old one.
  chart_.reset();
  // A new chart: its own map, camera and legend.
  delete map_;
  delete legend_;
  delete hint_;
  map_ = nullptr;
  legend_ = nullptr;
  hint_ = nullptr;
  // The connection below has this object as its context. Replacing it destroys the previous one
  // and cuts its connection, so a late result for an earlier chart no longer calls showChart().
  chartWatch_ = std::make_unique<QObject>();
  AcgChartNotifier& chart = requestAcgChart(container_, *input_);
  connect(&chart, &providers::NotifierBase::changed, chartWatch_.get(), [this] { showChart(); });
  // The signal reports later changes only. A chart that already has its value is picked up by this
  // direct call.
  showChart();
}

// Brings the screen in line with the chart's current value and the selected bodies. Loading and
// error just switch the body; an existing map stays behind them and is used again when a value
// arrives.
void AstrocartographyPage::showChart() {
  if (!input_) return;
  const AcgChartValue& value = container_.read(acgChartProvider(*input_));
  if (value.isLoading()) {
    setState(BodyState::loading);
    return;
  }
  if (value.isError()) {
    setState(BodyState::error);
    return;
  }
  // Kept for openLineDetail(), which looks up the position of the tapped line's body.
  chart_ = value.value();
  const AcgBodySet available = container_.read(acgAvailableBodiesProvider);
  // The same set picks the lines for the map and the marks in the legend, so the two cannot
  // differ.
  const AcgBodySet selected = availableSelection(container_.read(acgSelectedBodiesProvider), available);
  std::vector<AcgLine> visible = chart_->forBodies(selected);
  if (!map_) {
    AcgMap::Hooks hooks;
    hooks.onLineTap = [this](const AcgLine& line) { openLineDetail(line); };
    hooks.openUrl = hooks_.openUrl;
    map_ = new AcgMap(container_, visible, input_->birthPoint(), hooks, mapBody_);
    // mapBody_ has no layout, since the legend and the hint lie over the map. The size is set by
    // hand here and followed by the filter below.
    map_->setGeometry(mapBody_->rect());
    map_->show();
    auto* hint = new HintCard(acgText("acg_no_lines_hint", this), mapBody_);
    hint->setObjectName(QStringLiteral("acgNoLinesHint"));
    hint->setFont(AppText::caption(this).font());
    hint->setContentsMargins(16, 8, 16, 8);
    hint->adjustSize();
    hint_ = hint;
    AcgLegendSheet::Hooks legend;
    // The legend does not touch the map itself. It changes the provider, whose listener calls
    // showChart(), and that updates both map and legend.
    legend.toggle = [this](AcgBody b) { container_.notifier(acgSelectedBodiesProvider).toggle(b); };
    legend.selectAll = [this] {
      container_.notifier(acgSelectedBodiesProvider).selectAll(container_.read(acgAvailableBodiesProvider));
    };
    legend.clearAll = [this] { container_.notifier(acgSelectedBodiesProvider).clear(); };
    legend.openInfo = [this] { openInfo(); };
    legend.onExtent = [this](double px) {
      if (map_) map_->setLegendExtent(px);
    };
    legend_ = new AcgLegendSheet(selected, available, legend, mapBody_);
    legend_->show();
    // Resizes the map with mapBody_ and centres the hint again: in a body 800 wide a hint of 200
    // moves to x 300. The test for map() covers the time between two charts, when there is none.
    struct Fit final : QObject {
      AstrocartographyPage* page;
      explicit Fit(AstrocartographyPage* p) : QObject(p), page(p) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize && page->map()) {
          page->map()->setGeometry(static_cast<QWidget*>(page->map()->parent())->rect());
          if (QWidget* h = page->noLinesHint()) h->move((page->map()->width() - h->width()) / 2, 12);
        }
        // False lets mapBody_ handle the event as usual.
        return false;
      }
    };
    mapBody_->installEventFilter(new Fit(this));
  } else {
    // For a map that already exists just the lines and the selection change, so toggling a body
    // leaves the user's view alone.
    map_->setLines(visible);
    legend_->setSelection(selected, available);
  }
  hint_->move((mapBody_->width() - hint_->width()) / 2, 12);
  hint_->setVisible(visible.empty());
  // Raised in this order, the legend ends up over the hint and the hint over the map.
  hint_->raise();
  legend_->raise();
  // A new map knows nothing of a place chosen earlier, so the point is handed over each time. It
  // outlives a change of chart.
  map_->setFocusPoint(focus_);
  setState(BodyState::map);
}

widgets::BottomSheetOverlay* AstrocartographyPage::openPlaces() {
  // The places list is made for a chart, so without one there is no sheet and callers get null.
  if (!input_) return nullptr;
  // The sheet's callback may come after the page is gone, and the guarded pointer turns it into
  // nothing then.
  QPointer<AstrocartographyPage> self(this);
  return showAcgPlacesSheet(this, container_, *input_, [self](GeoPoint point) {
    if (self) self->focusOn(point);
  });
}

void AstrocartographyPage::focusOn(GeoPoint point) {
  // Stored even while no map exists; showChart() passes it on when one is made.
  focus_ = point;
  if (map_) map_->setFocusPoint(focus_);
}

widgets::BottomSheetOverlay* AstrocartographyPage::openChartPicker() {
  auto* sheet = new widgets::BottomSheetOverlay(window(), {0.0, 0.0, 0.8});
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("acgChartPicker"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  QPointer<widgets::BottomSheetOverlay> guard(sheet);
  for (const AcgChartInput& option : container_.read(acgChartOptionsProvider)) {
    const QString title = option.name.empty() ? acgText("acg_unnamed_chart", this) : qs(option.name);
    auto* row = new ChartRow(title, option.place ? qs(*option.place) : QString(), input_ && option == *input_, content);
    // The option is captured by copy, because the loop's reference is gone by the time of the tap.
    // Setting the provider leads to refresh() through the listener, and the sheet is closed if it
    // still exists.
    row->setOnTap([this, option, guard] {
      container_.notifier(acgSelectedChartProvider).setState(option);
      if (guard) guard->close();
    });
    column->addWidget(row);
  }
  sheet->setContent(content);
  return sheet;
}

void AstrocartographyPage::openInfo() {
  // Built on first use and kept, so a second visit finds the old reading position. Going back just
  // switches the stack, and the map underneath is untouched.
  if (!info_) {
    info_ = new AcgInfoPage([this] { pages_->setCurrentWidget(main_); }, pages_);
    pages_->addWidget(info_);
  }
  pages_->setCurrentWidget(info_);
}

void AstrocartographyPage::openLineDetail(const AcgLine& line) {
  std::optional<AcgBodyPosition> position;
  // The position is copied out, because the pointer belongs to chart_, which a change of chart
  // resets. Without a chart, or for a body it does not hold, the sheet gets an empty optional.
  if (chart_)
    if (const AcgBodyPosition* p = chart_->position(line.body)) position = *p;
  showAcgLineDetailSheet(this, line, position);
}

}  // namespace tarvano::astrocartography
