/*
 * Builds the contents of two bottom sheets: the explanation of one map line, and a list of cities
 * near the lines that can be narrowed by life intent. The line sheet is filled once in its
 * constructor and does not change afterwards. In the places list a tapped pill writes the selected
 * intent to the provider container; rebuild() then reads the effective intent back, restyles the
 * pills and subtitle, and watchHits() listens to the hits for that intent. showHits() turns each
 * value that arrives into a spinner, a centred text or a column of tiles. A tapped tile passes its
 * city's position to the callback, which in the sheet closes the overlay before the caller is
 * told.
 */
#include "ui/astrocartography/acg_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/translate.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/sideways_scroll.h"
#include "common_widgets/wrap_layout.h"
#include "features/astrocartography/acg_intent.h"
#include "localization/localized_text.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/astrocartography/acg_widgets.h"

namespace tarvano::astrocartography {

using styles::AppColors;
using styles::AppText;

namespace {

// A rounded box with a fill.
class Box final : public QWidget {
 public:
  Box(QColor fill, double radius, QWidget* parent) : QWidget(parent), fill_(fill), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }

 private:
  QColor fill_;
  double radius_;
};

// The icon stays at the top beside the first text line when the text takes several, and the text's
// stretch of 1 gives it the remaining width.
QWidget* noteBox(const QString& text, QWidget* parent) {
  auto* box = new Box(AppColors::surfaceAlt(), 12, parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  row->addWidget(new AcgInfoIcon(box), 0, Qt::AlignTop);
  row->addWidget(acgLabel(text, AppText::footnote(parent), box, true), 1);
  return box;
}

QString padaNumber(const std::string& pada) {
  // "Pada 2" -> "2": the label is printed once, translated.
  const std::string prefix = "Pada ";
  // rfind with start 0 can match at the very beginning and nowhere else, so this is a "starts
  // with" test. "Pada 2" loses its first five characters and gives "2"; a text without the prefix,
  // or an empty one, passes unchanged.
  return qs(pada.rfind(prefix, 0) == 0 ? pada.substr(prefix.size()) : pada);
}

}  // namespace

// Collects the parts first and joins them at the end, so a missing nakshatra or a direct motion
// leaves no stray separator. The degree and sign are there in any case; without the other two the
// result is just "14° Leo".
QString natalPlacementText(const AcgBodyPosition& position, const QWidget* context) {
  QStringList parts;
  // The sign and the nakshatra come as English names: shown in the
  // screen's language.
  parts << QString::number(position.degreeInSign()) + QStringLiteral("° ") +
               widgets::translated(qs(position.sign), context);
  if (!position.nakshatra.empty())
    parts << widgets::translated(qs(position.nakshatra), context) + QLatin1Char(' ') + acgText("acg_pada", context) + QLatin1Char(' ') +
                 padaNumber(position.pada);
  if (position.isRetrograde) parts << acgText("acg_retrograde", context);
  return parts.join(QStringLiteral(" · "));
}

// The cast to an integer matters: QString::number on a double keeps six significant digits and
// would switch to exponent form for large values. 110.5 becomes 111 and prints as "111 km".
QString distanceText(double km) { return QString::number(static_cast<long long>(std::round(km))) + QStringLiteral(" km"); }

// The limit itself still counts as a direct hit.
bool isDirectHit(double km) { return km <= AcgPlaceFinder::kDirectHitKm; }

// Lays out the rows from top to bottom: badge with title and hint, natal placement, key words,
// paragraph, note. The natal box and the tags are left out when there is nothing to put in them,
// so natalRow() may return null and keywordTags() may be empty.
AcgLineDetailSheet::AcgLineDetailSheet(const AcgLine& line, std::optional<AcgBodyPosition> position, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("acgLineDetail"));
  const auto tr = acgTr(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4, 20, 20);
  column->setSpacing(14);

  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(12);
  titleRow->addWidget(new AcgBodyBadge(line.body, 44, this), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  title_ = acgLabel(qs(bodyDisplayName(line.body, tr) + " · " + angleDisplayName(line.angle, tr)),
                    AppText::subheading(this), this, true);
  title_->setObjectName(QStringLiteral("acgLineTitle"));
  titles->addWidget(title_);
  titles->addWidget(acgLabel(qs(AcgInterpretations::angleHintFor(line.angle, tr)), AppText::caption(this), this, true));
  titleRow->addLayout(titles, 1);
  column->addLayout(titleRow);

  // Without a position natal_ keeps its null default, which callers of natalRow() have to check.
  if (position) {
    auto* box = new Box(AppColors::surfaceAlt(), 12, this);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(12, 10, 12, 10);
    inner->setSpacing(4);
    inner->addWidget(acgLabel(acgText("acg_natal_placement", this), AppText::badge(this, AppColors::textPrimary()), box));
    natal_ = acgLabel(natalPlacementText(*position, this), AppText::bodySmall(this), box, true);
    natal_->setObjectName(QStringLiteral("acgNatalRow"));
    inner->addWidget(natal_);
    column->addWidget(box);
  }

  // With no key words the whole tag row is skipped, because an empty widget in the column would
  // still cost one more 14 pixel spacing.
  const std::vector<std::string> words = AcgInterpretations::keywordsFor(line.body, tr);
  if (!words.empty()) {
    auto* tags = new QWidget(this);
    auto* wrap = new widgets::WrapLayout(6, 6, tags);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const std::string& w : words) {
      auto* tag = acgLabel(qs(w), AppText::micro(this, AppColors::textPrimary()), tags);
      // The body's own colour at 14% opacity serves as the background, so the text in the primary
      // colour stays readable on it.
      QColor fill = bodyQColor(line.body);
      fill.setAlphaF(0.14);
      // HexArgb writes the alpha into the colour text. The default form of name() drops it, and
      // the tag would be filled with the full body colour.
      tag->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 9px; padding: 2px 9px; }")
                             .arg(fill.name(QColor::HexArgb)));
      wrap->addWidget(tag);
      tags_.push_back(tag);
    }
    column->addWidget(tags);
  }

  paragraph_ = acgLabel(qs(AcgInterpretations::paragraphFor(line.body, line.angle, tr)), AppText::bodySmall(this),
                        this, true);
  paragraph_->setObjectName(QStringLiteral("acgLineParagraph"));
  column->addWidget(paragraph_);
  column->addWidget(noteBox(acgText("acg_influence_note", this), this));
  // Takes up spare height, so that in a tall sheet the rows stay together at the top instead of
  // being spread out.
  column->addStretch(1);
}

namespace {

// A scroll view for a sheet's content.
QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  // The content follows the viewport's width because the area is resizable, so it wraps rather
  // than scrolls sideways. setWidget() makes the area the owner of the content, which may
  // therefore be created without a parent.
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace

widgets::BottomSheetOverlay* showAcgLineDetailSheet(QWidget* context, const AcgLine& line,
                                                    std::optional<AcgBodyPosition> position) {
  // The overlay is put on the context's window, not on the context itself, so it covers the window
  // however small the calling widget is.
  auto* sheet = new widgets::BottomSheetOverlay(context->window(), {0.0, 0.0, 0.75});
  // Created without a parent; the scroll area made on the next line adopts it.
  auto* detail = new AcgLineDetailSheet(line, std::move(position));
  auto* scroll = scrolling(detail, nullptr);
  scroll->setObjectName(QStringLiteral("acgLineDetailScroll"));
  sheet->setContent(scroll);
  return sheet;
}

// --- places list

namespace {

// One filter pill with an icon and a label, painted by hand. An empty intent stands for "all", and
// the selected look is set from outside by rebuild(), not by the tap itself.
class IntentPill final : public AcgTappable {
 public:
  IntentPill(QString label, std::optional<AcgIntent> intent, QWidget* parent)
      : AcgTappable(parent), label_(std::move(label)), intent_(intent) {
    // Gives the pills distinct object names, such as "acgPill_all" for the one without an intent.
    setObjectName(QStringLiteral("acgPill_") +
                  (intent ? qs(std::string(intentName(*intent))) : QStringLiteral("all")));
    const QFont f = AppText::chip(this).font();
    // The width is measured once with the plain chip font, so selecting a pill never shifts its
    // neighbours. The label starts at 32 and its box is width - 40 wide: a 60 pixel label gives a
    // pill of 108 and a text box of 68, which leaves 8 pixels for the heavier selected weight.
    setFixedSize(QFontMetrics(f).horizontalAdvance(label_) + 48, 34);
  }
  void setSelected(bool selected) {
    selected_ = selected;
    update();
  }
  bool selected() const { return selected_; }
  const std::optional<AcgIntent>& intent() const { return intent_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset puts the 1 pixel outline on pixel centres, so it is sharp and not cut
    // off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(selected_ ? QPen(AppColors::brand(), 1) : QPen(AppColors::cardBorder(), 1));
    p.setBrush(selected_ ? AppColors::brandFill() : AppColors::surfaceAlt());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor fg = selected_ ? QColor(Qt::white) : AppColors::textSecondary();
    // A 14 pixel square, centred in height: at the fixed height of 34 it starts at y = 10. It ends
    // at x = 26, 6 pixels before the label.
    paintIcon(p, QRectF(12, height() / 2.0 - 7, 14, 14), fg);
    styles::TextStyle style = AppText::chip(this, selected_ ? QColor(Qt::white) : AppColors::textPrimary());
    style = style.withWeight(selected_ ? 600 : 400);
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(QRectF(32, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
  }

 private:
  // Small pictures drawn from strokes, one per intent and a globe for all.
  void paintIcon(QPainter& p, const QRectF& r, const QColor& c) const {
    // Pen and brush are changed below, so the painter's state is saved here and restored at the
    // end for the label. Many offsets are plain pixels chosen against a 14 pixel square; with
    // another size the pictures would lose their proportions, not just scale.
    p.save();
    p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF m = r.center();
    // The half-width ellipse reads as a meridian and the straight line as the equator.
    if (!intent_) {
      p.drawEllipse(r);
      p.drawEllipse(QRectF(m.x() - r.width() / 4, r.top(), r.width() / 2, r.height()));
      p.drawLine(QPointF(r.left(), m.y()), QPointF(r.right(), m.y()));
    } else if (*intent_ == AcgIntent::love) {
      QPainterPath heart;
      // Starts at the bottom tip, curves up the left side to the notch 4 pixels below the top, and
      // comes back as a mirror image on the right. Unlike the other pictures this one is filled.
      heart.moveTo(m.x(), r.bottom());
      heart.cubicTo(r.left() - 2, m.y(), r.left() + 2, r.top() - 2, m.x(), r.top() + 4);
      heart.cubicTo(r.right() - 2, r.top() - 2, r.right() + 2, m.y(), m.x(), r.bottom());
      p.setBrush(c);
      p.drawPath(heart);
    } else if (*intent_ == AcgIntent::home) {
      p.drawPolyline(QPolygonF({QPointF(r.left(), m.y()), QPointF(m.x(), r.top()), QPointF(r.right(), m.y())}));
      p.drawRect(QRectF(r.left() + 2, m.y(), r.width() - 4, r.height() / 2));
    } else if (*intent_ == AcgIntent::health) {
      // A lightning bolt: the second half of the points mirrors the first through the centre, and
      // the first point is repeated because a polyline does not close itself.
      p.drawPolyline(QPolygonF({QPointF(m.x() + 2, r.top()), QPointF(r.left() + 3, m.y() + 1), QPointF(m.x(), m.y() + 1),
                                QPointF(m.x() - 2, r.bottom()), QPointF(r.right() - 3, m.y() - 1),
                                QPointF(m.x(), m.y() - 1), QPointF(m.x() + 2, r.top())}));
    } else if (*intent_ == AcgIntent::career) {  // a rising arrow
      p.drawPolyline(QPolygonF({QPointF(r.left(), r.bottom() - 2), QPointF(m.x() - 1, m.y() + 1),
                                QPointF(m.x() + 2, m.y() + 3), QPointF(r.right(), r.top() + 2)}));
      p.drawPolyline(QPolygonF({QPointF(r.right() - 5, r.top() + 2), QPointF(r.right(), r.top() + 2),
                                QPointF(r.right(), r.top() + 7)}));
    } else if (*intent_ == AcgIntent::job) {  // a briefcase
      p.drawRoundedRect(QRectF(r.left(), r.top() + 4, r.width(), r.height() - 5), 2, 2);
      p.drawRect(QRectF(m.x() - 3, r.top() + 1, 6, 3));
      p.drawLine(QPointF(r.left(), m.y() + 2), QPointF(r.right(), m.y() + 2));
    } else if (*intent_ == AcgIntent::money) {  // a piggy bank
      p.drawEllipse(QRectF(r.left() + 1, r.top() + 3, r.width() - 3, r.height() - 6));
      p.drawLine(QPointF(r.left() + 4, r.bottom() - 4), QPointF(r.left() + 4, r.bottom()));
      p.drawLine(QPointF(r.right() - 5, r.bottom() - 4), QPointF(r.right() - 5, r.bottom()));
      p.drawLine(QPointF(m.x() - 2, r.top() + 5), QPointF(m.x() + 2, r.top() + 5));  // the slot
      p.drawEllipse(QRectF(r.right() - 3, m.y() - 1.5, 3, 3));                       // the snout
    } else if (*intent_ == AcgIntent::study) {  // a graduation cap
      p.drawPolygon(QPolygonF({QPointF(r.left(), m.y() - 2), QPointF(m.x(), r.top() + 2), QPointF(r.right(), m.y() - 2),
                               QPointF(m.x(), m.y() + 2)}));
      p.drawPolyline(QPolygonF({QPointF(r.left() + 3, m.y()), QPointF(r.left() + 3, r.bottom() - 3),
                                QPointF(m.x(), r.bottom() - 1), QPointF(r.right() - 3, r.bottom() - 3),
                                QPointF(r.right() - 3, m.y())}));
    } else if (*intent_ == AcgIntent::vacation) {  // a sun
      p.drawEllipse(m, r.width() / 5, r.width() / 5);
      // Eight rays, 45 degrees apart. In a 14 pixel square they run from about 4.6 to 7 pixels
      // from the centre, which leaves a gap around the disc of radius 2.8.
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(m + QPointF(std::cos(a), std::sin(a)) * (r.width() * 0.33),
                   m + QPointF(std::cos(a), std::sin(a)) * (r.width() * 0.5));
      }
    } else if (*intent_ == AcgIntent::spiritual) {  // a lamp's flame
      QPainterPath flame;
      flame.moveTo(m.x(), r.top());
      flame.cubicTo(r.right() + 1, m.y(), r.right() - 1, r.bottom(), m.x(), r.bottom());
      flame.cubicTo(r.left() + 1, r.bottom(), r.left() - 1, m.y(), m.x(), r.top());
      p.drawPath(flame);
    } else if (*intent_ == AcgIntent::finalRest) {  // a flower of three petals
      // The angles are radians with -90 degrees pointing up; adding a quarter turn makes them
      // tilts from the vertical: 0 and about 52 degrees to either side.
      for (double a : {-M_PI / 2, -M_PI / 2 - 0.9, -M_PI / 2 + 0.9}) {
        // Saved and restored per petal so that the rotations do not add up. The origin moves to
        // the foot of the flower first, so that each petal turns about its lower end.
        p.save();
        p.translate(m.x(), r.bottom() - 2);
        p.rotate((a + M_PI / 2) * 180 / M_PI);
        p.drawEllipse(QRectF(-2.5, -r.height() + 3, 5, r.height() - 3));
        p.restore();
      }
      p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
    } else {  // sparkles for a fresh start
      // Reached by whatever intent has no branch above. Eight corners alternate between the full
      // radius and 0.3 of it, beginning straight up, which gives a star with four points: the
      // larger has a radius of about 5.9 pixels in a 14 pixel square, with inner corners at about
      // 1.8.
      const auto sparkle = [&](QPointF at, double rad) {
        QPolygonF star;
        for (int i = 0; i < 8; ++i) {
          const double a = -M_PI / 2 + i * M_PI / 4;
          const double d = (i % 2 ? 0.3 : 1.0) * rad;
          star << at + QPointF(d * std::cos(a), d * std::sin(a));
        }
        p.drawPolygon(star);
      };
      sparkle(QPointF(m.x() - 1.5, m.y() + 1.5), r.width() * 0.42);
      sparkle(QPointF(r.right() - 2.5, r.top() + 2.5), r.width() * 0.2);
    }
    p.restore();
  }

  QString label_;
  std::optional<AcgIntent> intent_;
  bool selected_ = false;
};

// One row of the list: badge, city over country and line, distance at the right. It keeps its own
// copy of the hit, so it can repaint after the result it came from is gone.
class PlaceTile final : public AcgTappable {
 public:
  PlaceTile(const AcgPlaceHit& hit, QWidget* parent) : AcgTappable(parent), hit_(hit) {
    setObjectName(QStringLiteral("acgPlaceTile"));
    setFixedHeight(60);
  }
  const AcgPlaceHit& hit() const { return hit_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AcgBody body = hit_.line.body;
    QColor tint = bodyQColor(body);
    tint.setAlphaF(0.16);
    // Centred in the fixed height of 60, so it starts at y = 12; the inset of 9 on each side
    // leaves 18 pixels for the icon.
    const QRectF badge(16, (height() - 36) / 2.0, 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(badge);
    paintBodyIcon(p, body, badge.adjusted(9, 9, -9, -9), bodyQColor(body));

    const bool direct = isDirectHit(hit_.distanceKm);
    const styles::TextStyle km = AppText::chip(this, direct ? AppColors::brandStrong() : AppColors::textSecondary());
    const QString distance = distanceText(hit_.distanceKm);
    // The right column is as wide as its widest text plus the 16 pixel margin. The direct-hit note
    // is measured only when it is shown: a distance of 50 and a note of 70 give 86, the same
    // distance alone gives 66.
    const double trailing = std::max(QFontMetrics(km.font()).horizontalAdvance(distance),
                                     direct ? QFontMetrics(AppText::micro(this).font()).horizontalAdvance(
                                                  acgText("acg_direct_hit", this))
                                            : 0) +
                            16;
    const double left = badge.right() + 12;
    // What is left between the badge and the right column. With a width of 360 and a trailing of
    // 66 the text starts at 64 and gets 360 - 64 - 66 - 8 = 222 pixels; longer names and subtitles
    // are elided to that, so they cannot run into the distance.
    const double textWidth = width() - left - trailing - 8;
    const styles::TextStyle name = AppText::label(this);
    p.setFont(name.font());
    p.setPen(name.color);
    p.drawText(QRectF(left, 10, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(qs(hit_.city.name), Qt::ElideRight, int(textWidth)));
    const styles::TextStyle sub = AppText::footnote(this, AppColors::textSecondary());
    p.setFont(sub.font());
    p.setPen(sub.color);
    const QString subtitle = qs(hit_.city.country) + QStringLiteral(" · ") + qs(hit_.line.shortTitle(acgTr(this)));
    p.drawText(QRectF(left, 30, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(subtitle, Qt::ElideRight, int(textWidth)));

    const QRectF right(width() - trailing, 0, trailing - 16, height());
    p.setFont(km.font());
    p.setPen(km.color);
    // For a direct hit the distance moves up to the name's row to make room for the note under it;
    // otherwise it is centred over the whole height.
    p.drawText(direct ? QRectF(right.left(), 10, right.width(), 20) : right,
               Qt::AlignRight | Qt::AlignVCenter, distance);
    if (direct) {
      const styles::TextStyle note = AppText::micro(this, AppColors::brandStrong());
      p.setFont(note.font());
      p.setPen(note.color);
      // The box is widened to the left only, so the note ends at the same right edge as the
      // distance.
      p.drawText(QRectF(right.left() - 40, 30, right.width() + 40, 16), Qt::AlignRight | Qt::AlignVCenter,
                 acgText("acg_direct_hit", this));
    }
    p.fillRect(QRectF(16, height() - 1, width() - 32, 1), AppColors::divider());
  }

 private:
  AcgPlaceHit hit_;
};

}  // namespace

// The container is kept by reference and must outlive the list. The subtitle, pills and list
// column are all created before the closing rebuild(), which writes to each of them.
AcgPlacesList::AcgPlacesList(providers::ProviderContainer& container, AcgChartInput input,
                             std::function<void(GeoPoint)> onPlace, QWidget* parent)
    : QWidget(parent), container_(container), input_(std::move(input)), onPlace_(std::move(onPlace)) {
  setObjectName(QStringLiteral("acgPlacesList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(8);
  auto* head = new QVBoxLayout();
  head->setContentsMargins(20, 0, 20, 0);
  head->setSpacing(2);
  head->addWidget(acgLabel(acgText("acg_places_title", this), AppText::subheading(this), this));
  subtitle_ = acgLabel(QString(), AppText::caption(this), this, true);
  subtitle_->setObjectName(QStringLiteral("acgPlacesSubtitle"));
  head->addWidget(subtitle_);
  column->addLayout(head);

  auto* pillsArea = new QScrollArea(this);
  pillsArea->setFrameShape(QFrame::NoFrame);
  pillsArea->setWidgetResizable(true);
  pillsArea->setFixedHeight(52);
  pillsArea->viewport()->setAutoFillBackground(false);
  auto* pillsRow = new QWidget(pillsArea);
  pillsRow->setAutoFillBackground(false);
  auto* pills = new QHBoxLayout(pillsRow);
  pills->setContentsMargins(20, 4, 20, 8);
  pills->setSpacing(8);
  // The empty entry comes first, so "all" is the leading pill.
  std::vector<std::optional<AcgIntent>> intents{std::nullopt};
  for (AcgIntent i : kAcgIntents) intents.emplace_back(i);
  for (const std::optional<AcgIntent>& intent : intents) {
    const QString label = intent ? qs(intentLabel(*intent, acgTr(this))) : acgText("acg_intent_all", this);
    auto* pill = new IntentPill(label, intent, pillsRow);
    pill->setOnTap([this, intent] {
      // Read at the moment of the tap, and the effective intent is used because it is the one
      // rebuild() highlights: the user toggles what is seen as selected. With love in force, love
      // clears the filter and home replaces it; "all" gives an empty intent in either case.
      const std::optional<AcgIntent> inForce = container_.read(acgEffectiveIntentProvider);
      // The selected pill (or "all" with nothing selected) clears the filter.
      container_.notifier(acgSelectedIntentProvider).setState(intent == inForce ? std::nullopt : intent);
      // Nothing in this class listens to the intent, so the new one has to be applied here, after
      // it has been written.
      rebuild();
    });
    pills->addWidget(pill);
    pills_.push_back(pill);
  }
  pills->addStretch(1);
  pillsArea->setWidget(pillsRow);
  pillsArea->setObjectName(QStringLiteral("acgPills"));
  widgets::scrollSideways(pillsArea);
  column->addWidget(pillsArea);

  // Has no parent yet; scrolling() hands it to the scroll area. Tiles and state texts are created
  // as its children.
  listContent_ = new QWidget();
  listColumn_ = new QVBoxLayout(listContent_);
  listColumn_->setContentsMargins(0, 0, 0, 0);
  listColumn_->setSpacing(0);
  auto* scroll = scrolling(listContent_, this);
  scroll->setObjectName(QStringLiteral("acgPlacesScroll"));
  scroll->setMinimumHeight(240);
  column->addWidget(scroll, 1);
  rebuild();
}

AcgPlacesList::~AcgPlacesList() = default;

// Brings everything that depends on the intent in line with the container: subtitle, highlighted
// pill and the watched hits. It reads the intent back rather than taking it as an argument, so the
// first build and a tap follow the same path.
void AcgPlacesList::rebuild() {
  const std::optional<AcgIntent> intent = container_.read(acgEffectiveIntentProvider);
  if (intent) {
    QStringList names;
    // Lists the bodies that belong to the intent, joined by commas, for the {planets} placeholder
    // of the subtitle.
    for (AcgBody b : intentBodies(*intent)) names << qs(bodyDisplayName(b, acgTr(this)));
    subtitle_->setText(qs(localization::fillPlaceholders(acgText("acg_places_subtitle_intent", this).toStdString(),
                                                        {{"planets", names.join(QStringLiteral(", ")).toStdString()}})));
  } else {
    subtitle_->setText(acgText("acg_places_subtitle", this));
  }
  for (AcgTappable* pill : pills_) {
    // The cast holds because the constructor puts nothing but IntentPill objects into pills_. Two
    // empty intents compare equal, which is how "all" gets highlighted without a filter.
    auto* p = static_cast<IntentPill*>(pill);
    p->setSelected(p->intent() == intent);
  }
  watchHits();
}

void AcgPlacesList::watchHits() {
  const std::optional<AcgIntent> intent = container_.read(acgEffectiveIntentProvider);
  // Replaces the object that owns the previous listener before listening for the new key, so that
  // hits for an earlier intent are not shown over the current ones.
  watch_ = std::make_unique<QObject>();
  const auto& provider = acgPlaceHitsProvider(AcgPlaceHitsKey{input_, intent});
  container_.listen(provider, watch_.get(), [this](const AcgHitsValue& v) { showHits(v); });
  // Shows the current value at once, be it a result, an error or still loading, instead of waiting
  // for the next change.
  showHits(container_.read(provider));
}

// Empty while tiles or the spinner are shown, as showHits() sets state_ for the error and empty
// cases alone.
QString AcgPlacesList::stateText() const { return state_ ? state_->text() : QString(); }

// Throws the old content away and builds the new from scratch; nothing is carried over from one
// value to the next.
void AcgPlacesList::showHits(const AcgHitsValue& value) {
  // Taking an item from the layout frees neither it nor its widget, so both are dealt with here;
  // spacings and the stretch have no widget. deleteLater() waits for the event loop, so a tile
  // whose tap handler is still running is not destroyed under it.
  while (QLayoutItem* item = listColumn_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  // These point to the widgets just scheduled for deletion and must be reset before anything reads
  // them.
  tiles_.clear();
  state_ = nullptr;
  loading_ = value.isLoading();
  const auto centred = [this](const QString& text) {
    state_ = acgLabel(text, AppText::bodySmall(this), listContent_, true);
    state_->setObjectName(QStringLiteral("acgPlacesState"));
    state_->setAlignment(Qt::AlignCenter);
    state_->setContentsMargins(24, 40, 24, 40);
    listColumn_->addWidget(state_);
  };
  // The order matters: value() is read only after loading and error have been ruled out.
  if (value.isLoading()) {
    auto* ring = new widgets::ProgressRing(28, AppColors::brandStrong(), listContent_);
    ring->setObjectName(QStringLiteral("acgPlacesLoading"));
    listColumn_->addSpacing(40);
    listColumn_->addWidget(ring, 0, Qt::AlignHCenter);
  } else if (value.isError()) {
    centred(acgText("acg_places_error", this));
  } else if (value.value().empty()) {
    // With a filter in force the text names the intent, so an empty list is not mistaken for a
    // chart without any places.
    const std::optional<AcgIntent> intent = container_.read(acgEffectiveIntentProvider);
    centred(intent ? qs(localization::fillPlaceholders(acgText("acg_places_empty_intent", this).toStdString(),
                                                       {{"intent", intentLabel(*intent, acgTr(this))}}))
                   : acgText("acg_places_empty", this));
  } else {
    for (const AcgPlaceHit& hit : value.value()) {
      auto* tile = new PlaceTile(hit, listContent_);
      // Copied for the handler, because the hit belongs to the value being shown and may be gone
      // when the tile is tapped.
      const GeoPoint point = hit.city.point;
      tile->setOnTap([this, point] {
        if (onPlace_) onPlace_(point);
      });
      listColumn_->addWidget(tile);
      tiles_.push_back(tile);
    }
  }
  // Keeps a short list at the top. It is added anew on each call, since the loop above removes it
  // with the other items.
  listColumn_->addStretch(1);
}

// The container is passed on by reference and has to live as long as the sheet.
widgets::BottomSheetOverlay* showAcgPlacesSheet(QWidget* context, providers::ProviderContainer& container,
                                                const AcgChartInput& input, std::function<void(GeoPoint)> onPlace) {
  auto* sheet = new widgets::BottomSheetOverlay(context->window(), {0.8, 0.3, 0.8});
  sheet->setPanelColor(AppColors::surface());
  // The list sits inside the sheet and its callback refers back to it. The QPointer turns null
  // when the sheet is destroyed, so the handler can test it before calling close(); the place is
  // reported either way.
  QPointer<widgets::BottomSheetOverlay> guard(sheet);
  auto* list = new AcgPlacesList(container, input, [guard, onPlace](GeoPoint point) {
    // Close first, then move the map.
    if (guard) guard->close();
    if (onPlace) onPlace(point);
  });
  sheet->setContent(list);
  return sheet;
}

}  // namespace tarvano::astrocartography
