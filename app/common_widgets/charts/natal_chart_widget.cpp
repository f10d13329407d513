/*
 * Draws the natal wheel and assembles the section around it: planet table, wheel, retrograde
 * legend and the "how to read" card. NatalWheelPainter holds the planets, sizes and accent and
 * does the drawing; WheelCanvas hosts it as a widget, so a new layout means handing the canvas a
 * new painter. NatalChartWidget builds the parts once in its constructor, and updateSizes then
 * fits them to the screen width at the end of construction and again from the size watcher. The
 * card is the exception: each toggle replaces it whole. preloadNatalIcons stands apart and renders
 * the icons on a pool thread ahead of the first paint.
 */
#include "common_widgets/charts/natal_chart_widget.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common_widgets/glyphs.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/charts/natal_chart_table_widget.h"
#include "utils/constants.h"
#include "common_widgets/translate.h"

namespace tarvano::charts {

namespace {

// The same red as the legend uses in the light theme. The legend switches to a paler red in the
// dark theme, while the wheel's markers keep this one.
const QColor kRetrogradeMarker(0xFFD32F2F);
const QString kRetrogradeMark = QString::fromUtf8("\u1D3F");  // superscript R

// An exact, case-sensitive match on the name; a missing name counts as not the ascendant. It keeps
// the ascendant from being marked retrograde whatever its flag says.
bool isAscendant(const models::PlanetsFields& p) { return p.name && *p.name == "Ascendant"; }

}  // namespace

// ---- Metrics and painting ---------------------------------------------------

NatalWheelMetrics NatalWheelMetrics::desktop() { return {}; }

// Sizes that follow the wheel are derived from w, while icons, offsets and fonts are fixed pixels.
// For w = 400 the radius is 200, the sign icons' centres lie at 172 and the badge's top is at 184,
// 16 above the ascendant line. ringInset is not set here and keeps its default of 10.
NatalWheelMetrics NatalWheelMetrics::phone(double w) {
  NatalWheelMetrics m;
  m.side = w;
  m.radius = w / 2;
  m.threshold = drawing::kNatalThresholdPhone;
  m.iconSize = 16;
  m.markerOffset = 9;
  m.signIconSize = 14;
  m.signRadius = 0.86 * w / 2;
  m.lineWidth = 2.5;
  m.badgePosition = QPointF(2, w / 2 - 16);
  m.badgeFontSize = 8;
  return m;
}

// A missing flag counts as direct motion. Both the superscript in markerText and the red pen in
// paint depend on this test, so the two agree.
bool NatalWheelPainter::isRetrogradeBody(const models::PlanetsFields& planet) {
  return planet.isRetrograde.value_or(false) && !isAscendant(planet);
}

QString NatalWheelPainter::markerText(const models::PlanetsFields& planet) {
  QString degrees;
  // Keeps the part before the first colon: "15:42" gives "15". Without a colon, find returns npos
  // and substr takes the whole string. A planet with no position still gets its abbreviation and a
  // bare degree sign.
  if (planet.position) {
    const std::string& position = *planet.position;
    degrees = QString::fromStdString(position.substr(0, position.find(':')));
  }
  return QString::fromStdString(drawing::natalAbbreviation(planet.name)) + QLatin1Char(' ') + degrees +
         QChar(0x00B0) + (isRetrogradeBody(planet) ? kRetrogradeMark : QString());
}

// Recomputed on each call from the current planets and metrics, so nothing has to be invalidated
// when either changes. The threshold differs between the desktop and phone metrics.
std::vector<drawing::PlacedPlanet> NatalWheelPainter::placed() const {
  const QPointF c = metrics.centre();
  return drawing::resolveCollisions(planets, {c.x(), c.y()}, metrics.radius, metrics.threshold);
}

// Works in coordinates relative to the area's top left and takes its size from metrics.side, not
// from the area's own width or height. Later steps paint over earlier ones: wheel image, turned
// ring, ascendant line, badge, planet markers, sign icons. The outer save and restore give the
// caller its painter state back.
void NatalWheelPainter::paint(QPainter& painter, const QRectF& area) const {
  const double side = metrics.side;
  const QPointF c = metrics.centre();
  painter.save();
  painter.translate(area.topLeft());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  drawAssetImage(painter, QRectF(0, 0, side, side), QStringLiteral("assets/images/natal_chart_final.png"));

  // The ascendant is taken by position, as the first entry of the list, and not looked up by name.
  // With an empty list or a null first entry the ring stays unturned and the sign icons are left
  // out.
  const models::PlanetsFields* ascendant =
      !planets.empty() && planets.front() ? static_cast<const models::PlanetsFields*>(planets.front().get()) : nullptr;
  {
    painter.save();
    // Moving the origin to the centre, rotating and moving back turns the ring about the wheel's
    // centre; a bare rotate would swing it about the top left corner. The inner save and restore
    // keep the turn from reaching the line, badge and markers drawn afterwards.
    painter.translate(c);
    // Clockwise on screen, as y grows downward.
    painter.rotate(ascendant ? drawing::outerRingRotationDegrees(*ascendant) : 0.0);
    painter.translate(-c);
    const double inset = metrics.ringInset;
    drawAssetImage(painter, QRectF(inset, inset, side - 2 * inset, side - 2 * inset),
                   QStringLiteral("assets/images/natal_chart_outer.png"), true);
    painter.restore();
  }

  QPen line(accent, metrics.lineWidth);
  line.setCapStyle(Qt::RoundCap);
  painter.setPen(line);
  // Runs from the left edge to the centre, the direction to which the ring has just been turned.
  painter.drawLine(QPointF(0, side / 2), QPointF(side / 2, side / 2));

  // The "ASC" badge.
  {
    const styles::TextStyle badge = styles::AppText::badge(nullptr, QColor(Qt::white));
    QFont font = badge.font();
    // Pixel size, not point size, so the badge keeps its proportion to the wheel whatever the
    // screen's DPI. The cast drops any fraction.
    font.setPixelSize(static_cast<int>(metrics.badgeFontSize));
    const QFontMetricsF fm(font);
    const QString text = QStringLiteral("ASC");
    const double padX = metrics.badgeFontSize * 0.6;
    const double padY = metrics.badgeFontSize * 0.2;
    // The box is measured from the text and grows right and down from badgePosition. With a font
    // size of 10 the padding is 6 on each side and 2 above and below.
    const QRectF box(metrics.badgePosition, QSizeF(fm.horizontalAdvance(text) + 2 * padX, fm.height() + 2 * padY));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(box, 4, 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
  }

  // Markers: icon above, text below, the column's top left at the anchor
  // less the offset.
  const styles::TextStyle badge = styles::AppText::badge(nullptr, accent);
  const QFont markerFont = badge.font();
  const QFontMetricsF fm(markerFont);
  painter.setFont(markerFont);
  // The horizontal scale from painter units to device pixels, so the icons are rasterised at the
  // resolution at which they are shown. The clamp keeps a shrunken target from giving blurred
  // icons and a huge one from asking for very large images.
  const qreal ratio = std::clamp(painter.deviceTransform().m11(), 1.0, 8.0);
  const QSize iconSize(static_cast<int>(metrics.iconSize), static_cast<int>(metrics.iconSize));
  for (const drawing::PlacedPlanet& p : placed()) {
    const QString text = markerText(*p.planet);
    // The column is as wide as the wider of icon and text, and both are centred in it. With a 28
    // pixel icon over a 40 pixel text the icon starts 6 pixels in from the column's left.
    const double columnWidth = std::max(metrics.iconSize, fm.horizontalAdvance(text));
    const QPointF topLeft(p.x - metrics.markerOffset, p.y - metrics.markerOffset);
    const QImage icon = widgets::renderSvg(QString::fromStdString(utils::getPlanetSvg(p.planet->name.value_or(""))),
                                           iconSize, accent, ratio);
    // A null image leaves out the icon alone; the text below still names the planet.
    if (!icon.isNull()) {
      painter.drawImage(QRectF(topLeft.x() + (columnWidth - metrics.iconSize) / 2, topLeft.y(), metrics.iconSize,
                               metrics.iconSize),
                        icon);
    }
    // Only the text turns red for a retrograde body. The icon was rendered in the accent colour
    // above.
    painter.setPen(isRetrogradeBody(*p.planet) ? kRetrogradeMarker : accent);
    painter.drawText(QRectF(topLeft.x(), topLeft.y() + metrics.iconSize, columnWidth, fm.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
  }

  // The sign of each house, from the ascendant's sign.
  if (ascendant && ascendant->zodiacNumber) {
    // House b takes its sign by counting on from the ascendant's sign. An empty name ends the
    // loop, so the remaining houses get no icon either.
    for (int b = 1; b <= 12; ++b) {
      const std::string_view sign = drawing::wheelSignName(*ascendant->zodiacNumber, b);
      if (sign.empty()) break;
      const double angle = drawing::wheelSectorAngle(b);
      // The polar position is the icon's centre, hence the half side taken off when the rectangle
      // is built.
      const QPointF at(c.x() + metrics.signRadius * std::cos(angle), c.y() + metrics.signRadius * std::sin(angle));
      const double s = metrics.signIconSize;
      drawAssetImage(painter, QRectF(at.x() - s / 2, at.y() - s / 2, s, s),
                     QString::fromStdString(utils::getSignImage(sign)), true);
    }
  }
  painter.restore();
}

// Gathers plain paths and sizes on the calling thread and passes only those to the pool, so the
// worker does not touch the model. A chart without planets returns before it is remembered.
void preloadNatalIcons(const models::KundaliModelPtr& kundali) {
  if (!kundali || !kundali->ascendantPlanets) return;
  // The window's thread alone reads and writes it.
  static std::weak_ptr<const models::KundaliModel> last;
  // The weak pointer remembers the chart without keeping it alive. Once that chart is gone, lock
  // gives null, which cannot equal the non-null kundali, so a new chart at the same address is not
  // mistaken for the old one.
  if (last.lock() == kundali) return;
  last = kundali;
  struct Icon {
    QString path;
    int side;
  };
  std::vector<Icon> icons;
  for (const models::PlanetsPtr& planet : *kundali->ascendantPlanets) {
    if (!planet) continue;
    const std::string name = planet->name.value_or("");
    // The phone icon size does not depend on the wheel's side, so the 1 passed here is only a
    // placeholder width. Each planet yields three entries: desktop wheel, phone wheel and table.
    for (const double side : {NatalWheelMetrics::desktop().iconSize, NatalWheelMetrics::phone(1).iconSize}) {
      icons.push_back({QString::fromStdString(utils::getPlanetSvg(name)), static_cast<int>(side)});
    }
    icons.push_back({NatalChartTableWidget::iconPath(name), NatalChartTableWidget::kIconSide});
  }
  // The wheel and the table paint at the screen's resolution.
  const qreal ratio = std::clamp(qApp->devicePixelRatio(), 1.0, 8.0);
  // The accent is read here, in the capture, on the calling thread and not on the worker. The
  // images returned are dropped; path, size, colour and ratio have to match those used in painting
  // for the work to be of use.
  QThreadPool::globalInstance()->start([icons = std::move(icons), accent = chartAccent(), ratio] {
    for (const Icon& icon : icons) widgets::renderSvg(icon.path, QSize(icon.side, icon.side), accent, ratio);
  });
}

// ---- Parts of the section ---------------------------------------------------

namespace {

// Shows a painter at its own size. The widget is fixed to the rounded side, while painting uses
// the exact side, so a fractional phone width such as 337.5 does not distort the layout.
class WheelCanvas : public QWidget {
 public:
  WheelCanvas(NatalWheelPainter painter, QWidget* parent) : QWidget(parent), painter_(std::move(painter)) {
    const int side = static_cast<int>(std::lround(painter_.metrics.side));
    setFixedSize(side, side);
  }
  // Resizes and repaints together, since a new painter may bring a wheel of another size. A
  // repaint has to be asked for because an unchanged size would not cause one.
  void setPainter(NatalWheelPainter painter) {
    painter_ = std::move(painter);
    const int side = static_cast<int>(std::lround(painter_.metrics.side));
    setFixedSize(side, side);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    painter_.paint(p, QRectF(0, 0, painter_.metrics.side, painter_.metrics.side));
  }

 private:
  NatalWheelPainter painter_;
};

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return widgets::styledLabel(text, style, QString(), parent, false);
}

// A rounded box painted behind its children.
class RoundedBox : public QWidget {
 public:
  RoundedBox(QColor fill, QColor border, double radius, QWidget* parent)
      : QWidget(parent), fill_(std::move(fill)), border_(std::move(border)), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A fully transparent border means no pen at all, which is how the legend gets a plain fill.
    p.setPen(border_.alpha() > 0 ? QPen(border_, 1) : QPen(Qt::NoPen));
    p.setBrush(fill_);
    // The half pixel inset puts the middle of the 1 pixel stroke on pixel centres, so the border
    // stays crisp and is not cut off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  }

 private:
  QColor fill_;
  QColor border_;
  double radius_;
};

// Returns null when no body is retrograde, and callers have to allow for that. Colours and
// translated names are fixed at the time of the call. The box is left unsized; updateSizes decides
// between one line and wrapped text.
QWidget* buildLegend(const models::PlanetsList& planets, bool phone, QWidget* parent) {
  const models::PlanetsList retrograde = drawing::retrogradeBodies(planets);
  if (retrograde.empty()) return nullptr;
  const ChartTranslate translate = translatorFor(parent);
  QStringList names;
  for (const models::PlanetsPtr& p : retrograde) names << translate(QString::fromStdString(p->name.value_or("")));
  const QColor red = styles::AppColors::isDark() ? QColor(0xFFE57373) : QColor(0xFFD32F2F);
  QColor fill = red;
  fill.setAlphaF(0.07);
  auto* box = new RoundedBox(fill, QColor(Qt::transparent), 8, parent);
  box->setObjectName(QStringLiteral("retrogradeLegend"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(4);
  const styles::TextStyle markStyle = phone ? styles::AppText::chip(parent, red) : styles::AppText::label(parent, red);
  row->addWidget(styledLabel(kRetrogradeMark, markStyle, box));
  const styles::TextStyle listStyle =
      phone ? styles::AppText::footnote(parent, styles::AppColors::textSecondary()) : styles::AppText::caption(parent);
  QLabel* list = styledLabel(translate(QStringLiteral("retrograde")) + QStringLiteral(": ") + names.join(QStringLiteral(", ")),
                             listStyle, box);
  // updateSizes finds the label by this name and uses the result without a null check, so the two
  // strings must stay the same.
  list->setObjectName(QStringLiteral("retrogradeList"));
  row->addWidget(list, 1);
  return box;
}

// Both strings are UTF-8 and are read with fromUtf8. They are escaped before going into HTML, so
// they may hold characters such as < and &.
struct Guide {
  const char* title;
  const char* text;
};

// "Outer Ring" describes the ring as it is drawn: turned so the start of the
// ascendant's sign is at the left, in step with the houses and bodies.
constexpr Guide kGuides[] = {
    {"ASC (Bold line)",
     "The bold line on the left marks the Ascendant (Lagna) \u2014 the rising sign at the time of birth. This is the "
     "starting point of the 1st house."},
    {"Outer Ring",
     "Shows degree markings (0\u00B0\u2013360\u00B0). The ring rotates so the start of the Ascendant sign aligns with "
     "the left."},
    {"Houses (1\u201312)",
     "The chart is divided into 12 equal wedges (houses). House 1 starts at the Ascendant line and houses are numbered "
     "counterclockwise."},
    {"Zodiac Signs",
     "Each house has a zodiac sign icon near its outer edge. The 1st house sign is the Ascendant sign, and the rest "
     "follow in zodiac order counterclockwise."},
    {"Planets",
     "Planet symbols are placed inside their respective houses based on their exact degree. Each shows an abbreviation "
     "(Su, Mo, Ma, etc.) and its degree position."},
    {"Retrograde (\u1D3F)",
     "Planets marked with a superscript R in red are in retrograde motion \u2014 they appear to move backward from "
     "Earth\u2019s perspective."},
};

// The header row of the card: help mark, title and an arrow.
class CardHeader : public QAbstractButton {
 public:
  // Checkable so that the checked state can carry open or closed to the arrow. The card sets it to
  // match the state for which it was built.
  explicit CardHeader(QWidget* parent) : QAbstractButton(parent) {
    setText(widgets::translated(QStringLiteral("chart_how_to_read"), parent));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(styles::AppText::label(parent).font());
  }
  QSize sizeHint() const override {
    const QFontMetrics m(font());
    // Adds up the painted parts: a 20 pixel help mark, a gap of 8, the text, another 8, 20 for the
    // arrow and 12 of margin at each end. The height is at least 44, to leave a comfortable touch
    // target.
    return {20 + 8 + m.horizontalAdvance(text()) + 8 + 20 + 24, std::max(44, m.height() + 20)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = chartAccent();
    const double cy = height() / 2.0;
    widgets::paintGlyph(p, widgets::Glyph::help, QRectF(12, cy - 10, 20, 20), accent);
    p.setFont(font());
    p.setPen(styles::AppColors::textPrimary());
    // The text starts at 40, which is the margin of 12, the mark of 20 and the gap of 8, and
    // leaves the same 40 free on the right for the arrow.
    p.drawText(QRectF(40, 0, width() - 80, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    // Up when open, down when closed.
    QPen pen(styles::AppColors::textSecondary(), 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    const double x = width() - 22;
    // The sign of d flips the arrow. As y grows downward, d = 3 puts the tip 3 below the middle
    // and the ends 3 above, pointing down; d = -3 turns that round.
    const double d = isChecked() ? -3 : 3;
    p.drawPolyline(QPolygonF({QPointF(x - 6, cy - d), QPointF(x, cy + d), QPointF(x + 6, cy - d)}));
  }
};

// Builds one row: a dot and a rich text label with the title and the explanation in two styles. A
// null textOverride means the guide's own text.
QWidget* guideRow(const Guide& guide, const char* textOverride, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  const QColor accent = chartAccent();
  class Dot : public QWidget {
   public:
    // As tall as roughly one line of text, with the dot in its middle (6 to 12 of 18). Together
    // with the top alignment this sets the dot beside the first line even when the text wraps.
    Dot(QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color)) { setFixedSize(6, 18); }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(color_);
      p.drawEllipse(QRectF(0, 6, 6, 6));
    }

   private:
    QColor color_;
  };
  layout->addWidget(new Dot(accent, row), 0, Qt::AlignTop);
  const styles::TextStyle chip = styles::AppText::chip(parent);
  const styles::TextStyle caption = styles::AppText::caption(parent);
  // Each arg call fills the lowest-numbered marker left, so the ten calls must keep the order of
  // the markers. Text put in early must not contain a percent sign followed by a digit, since a
  // later call would take it for a marker. The 140% is left alone because no digit follows it.
  const QString html =
      QStringLiteral("<div style=\"line-height:140%;\"><span style=\"font-family:'%1'; font-size:%2px; "
                     "font-weight:%3; color:%4;\">%5: </span><span style=\"font-family:'%6'; font-size:%7px; "
                     "font-weight:%8; color:%9;\">%10</span></div>")
          .arg(chip.family)
          .arg(chip.size)
          .arg(chip.weight)
          .arg(chip.color.name(QColor::HexArgb))
          .arg(QString::fromUtf8(guide.title).toHtmlEscaped())
          .arg(caption.family)
          .arg(caption.size)
          .arg(caption.weight)
          .arg(caption.color.name(QColor::HexArgb))
          .arg(QString::fromUtf8(textOverride ? textOverride : guide.text).toHtmlEscaped());
  auto* label = new QLabel(html, row);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setObjectName(QStringLiteral("guideRow"));
  label->setAccessibleName(QString::fromUtf8(guide.title));
  layout->addWidget(label, 1);
  return row;
}

class HowToReadCard : public RoundedBox {
 public:
  // Built for one state and not changed afterwards: divider and guide rows exist only when
  // expanded is true. A click does not open or close this card but asks onToggle for the opposite
  // state, and the owner replaces the card.
  HowToReadCard(bool phone, bool expanded, std::function<void(bool)> onToggle, QWidget* parent)
      : RoundedBox(styles::AppColors::card(), styles::AppColors::cardBorder(), 12, parent) {
    setObjectName(QStringLiteral("howToReadCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new CardHeader(this);
    header->setObjectName(QStringLiteral("howToReadHeader"));
    header->setChecked(expanded);
    column->addWidget(header);
    if (expanded) {
      auto* divider = new QWidget(this);
      divider->setFixedHeight(1);
      divider->setAutoFillBackground(true);
      QPalette palette = divider->palette();
      palette.setColor(QPalette::Window, styles::AppColors::divider());
      divider->setPalette(palette);
      column->addWidget(divider);
      auto* body = new QWidget(this);
      auto* rows = new QVBoxLayout(body);
      rows->setContentsMargins(16, 12, 16, 14);
      rows->setSpacing(10);
      for (std::size_t i = 0; i < std::size(kGuides); ++i) {
        const bool last = i + 1 == std::size(kGuides);
        // The phone text spells the apostrophe straight.
        const char* text = phone && last
                               ? "Planets marked with a superscript R in red are in retrograde motion \u2014 they "
                                 "appear to move backward from Earth's perspective."
                               : nullptr;
        rows->addWidget(guideRow(kGuides[i], text, body));
      }
      column->addWidget(body);
    }
    QObject::connect(header, &QAbstractButton::clicked, this, [onToggle, expanded] { onToggle(!expanded); });
  }
};

}  // namespace

// ---- Section ----------------------------------------------------------------

NatalChartWidget::NatalChartWidget(models::KundaliModelPtr kundali, QWidget* parent)
    : NatalChartWidget(std::move(kundali), false, parent) {}

// Shared by both layouts. The members start as null pointers, so the order matters: cardRow_ and
// its layout must exist before setHowToReadExpanded, and the wheel, table box and legend before
// updateSizes.
NatalChartWidget::NatalChartWidget(models::KundaliModelPtr kundali, bool phone, QWidget* parent)
    : QWidget(parent), kundali_(std::move(kundali)), phone_(phone) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);

  tableBox_ = new QWidget(this);
  tableBox_->setObjectName(QStringLiteral("natalTableBox"));
  auto* tableLayout = new QVBoxLayout(tableBox_);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  // On the phone the box stays empty until setPlanetTable fills it. It is created in either case
  // because updateSizes sets its width without a check.
  if (!phone_ && kundali_) {
    table_ = new NatalChartTableWidget(kundali_, tableBox_);
    table_->setObjectName(QStringLiteral("natalTable"));
    tableLayout->addWidget(table_);
  }
  layout_->addWidget(tableBox_, 0, Qt::AlignHCenter);
  layout_->addSpacing(40);

  const models::PlanetsList planets =
      kundali_ && kundali_->ascendantPlanets ? *kundali_->ascendantPlanets : models::PlanetsList{};
  // Desktop metrics serve as a start for both layouts; on the phone the updateSizes call at the
  // end of this constructor replaces them.
  NatalWheelPainter painter{planets, NatalWheelMetrics::desktop(), chartAccent()};
  wheel_ = new WheelCanvas(painter, this);
  wheel_->setObjectName(QStringLiteral("natalWheel"));
  layout_->addWidget(wheel_, 0, Qt::AlignHCenter);
  layout_->addSpacing(16);
  legend_ = buildLegend(planets, phone_, this);
  if (legend_) layout_->addWidget(legend_, 0, Qt::AlignHCenter);
  layout_->addSpacing(12);
  cardRow_ = new QWidget(this);
  auto* cardLayout = new QHBoxLayout(cardRow_);
  cardLayout->setContentsMargins(phone_ ? 8 : 0, 0, phone_ ? 8 : 0, 0);
  // Two stretches, between which the card is inserted at index 1. They share the space left over
  // beside the card and so keep it centred.
  cardLayout->addStretch(1);
  cardLayout->addStretch(1);
  layout_->addWidget(cardRow_);
  setHowToReadExpanded(false);
  new widgets::WindowSizeWatcher(this, [this] { updateSizes(); });
  updateSizes();
}

// Replaces the card even if the state is unchanged. The call can come from the old card's own
// header, whose click signal is then still being delivered, so the card is taken out, hidden and
// unparented at once but destroyed only by deleteLater. Deleting it here directly would destroy
// the button in the middle of its signal.
void NatalChartWidget::setHowToReadExpanded(bool expanded) {
  expanded_ = expanded;
  if (card_) {
    cardRow_->layout()->removeWidget(card_);
    card_->hide();
    card_->setParent(nullptr);
    card_->deleteLater();
  }
  card_ = new HowToReadCard(phone_, expanded_, [this](bool open) { setHowToReadExpanded(open); }, cardRow_);
  card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // At most 620 wide on the desktop; the phone card takes the width less a
  // small margin.
  if (!phone_) card_->setMaximumWidth(620);
  // A stretch of 100 against 1 on each side gives the card nearly the whole row until its maximum
  // width stops it; the surplus then goes to the side stretches.
  static_cast<QHBoxLayout*>(cardRow_->layout())->insertWidget(1, card_, 100);
}

// Repeatable: it derives the sizes from the current screen width and does not build on the result
// of an earlier call.
void NatalChartWidget::updateSizes() {
  const int screen = BuildContextEx::width(this);
  if (legend_) {
    // One line when it fits the wheel's width, else wrapped to it.
    auto* list = legend_->findChild<QLabel*>(QStringLiteral("retrogradeList"));
    const int available = phone_ ? std::max(100, static_cast<int>(0.9 * screen)) : 620;
    // Wrapping and the fixed size of an earlier pass are undone before measuring, so that the hint
    // is the width of a single line. Without this a legend once wrapped could not return to one
    // line on a wider screen.
    list->setWordWrap(false);
    legend_->setMinimumSize(0, 0);
    legend_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize natural = legend_->sizeHint();
    if (natural.width() > available) {
      list->setWordWrap(true);
      // The width is capped and the height follows from the wrapped text. On a 400 pixel phone
      // screen the cap is 360.
      legend_->setFixedSize(available, legend_->layout()->heightForWidth(available));
    } else {
      legend_->setFixedSize(natural);
    }
  }
  if (phone_) {
    // A narrow screen of 400 gives a wheel of 360; a wider one gets 620. The lower bound of 1
    // below keeps the metrics positive while the width is still zero.
    const double w = Responsive::isMobile(this) ? 0.9 * screen : 620;
    const models::PlanetsList planets =
        kundali_ && kundali_->ascendantPlanets ? *kundali_->ascendantPlanets : models::PlanetsList{};
    // The cast holds because the constructor assigns wheel_ a WheelCanvas. The accent is read
    // afresh here.
    static_cast<WheelCanvas*>(wheel_)->setPainter({planets, NatalWheelMetrics::phone(std::max(w, 1.0)), chartAccent()});
    tableBox_->setFixedWidth(static_cast<int>(0.85 * screen));
  } else {
    // For a width of 1000 the table box gets 700 on a desktop and 850 on a smaller screen.
    const double fraction = Responsive::isDesktop(this) ? 0.7 : 0.85;
    tableBox_->setFixedWidth(static_cast<int>(fraction * screen));
  }
}

NatalChartWidgetMobile::NatalChartWidgetMobile(models::KundaliModelPtr kundali, QWidget* parent)
    : NatalChartWidget(std::move(kundali), true, parent) {}

// Releases the previous table, and null simply empties the box. Adding the table to the layout
// makes the box its parent and owner. Pass a widget other than the one already set, as that one is
// scheduled for deletion here.
void NatalChartWidgetMobile::setPlanetTable(QWidget* table) {
  if (table_) table_->deleteLater();
  table_ = table;
  if (table_) tableBox_->layout()->addWidget(table_);
}

}  // namespace tarvano::charts
