/*
 * Shows the planets of the map in a sheet at the bottom of its parent: a header with a handle and
 * a strip of chips, and below it a list with a row for each planet. Taps on chips, rows and the
 * two list buttons only call the hooks; the marks change when the owner passes the new sets to
 * setSelection(). The sheet's size is a fraction of the parent's height, from collapsed_ to
 * E::kExpanded. Drags, animation steps and parent resizes all end in setSize(), which places the
 * sheet and reports its extent.
 */
#include "ui/astrocartography/acg_legend_sheet.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "common_widgets/accessibility.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/sideways_scroll.h"
#include "features/astrocartography/acg_intent.h"
#include "features/astrocartography/acg_map_math.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/astrocartography/acg_widgets.h"

namespace tarvano::astrocartography {

using styles::AppColors;
using styles::AppText;
using E = AcgLegendExtents;

namespace {

// Height of the title row. eventFilter() compares a tap's y with the same value to tell the handle
// from the chip strip, so the layout and the hit test move together.
constexpr int kHandleArea = 58;
// Holds chips 30 high with margins of 2 above and 8 below, 40 in all.
constexpr int kChipStrip = 42;

// A pill filled with the planet's colour when selected, otherwise neutral with only the icon in
// colour. It does not change itself on a tap; setSelected() is the one way in.
class BodyChip final : public AcgTappable {
 public:
  BodyChip(AcgBody body, QWidget* parent) : AcgTappable(parent), body_(body) {
    setObjectName(QStringLiteral("acgChip_") + qs(std::string(bodyName(body))));
    setAccessibleName(label());
    widgets::setAccessibleSelected(this, false);
    const QFont f = AppText::chip(this).font();
    // The 46 covers the 32 before the text and 14 after it. A name 50 wide gives a chip of 96,
    // where paintEvent() has 96 - 40 = 56 for the text; the 6 to spare help when the selected name
    // is drawn heavier.
    setFixedSize(QFontMetrics(f).horizontalAdvance(label()) + 46, 30);
    // The chip paints its planet's name: a reader hears it, and whether the
    // planet's lines are shown.
    setAccessibleName(label());
    widgets::setAccessibleSelected(this, selected_);
  }
  void setSelected(bool selected) {
    selected_ = selected;
    widgets::setAccessibleSelected(this, selected);
    update();
  }
  bool selected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = bodyQColor(body_);
    // Moved in by half a pixel so that the one-pixel outline lies on whole pixels and is not cut
    // off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(selected_ ? color : AppColors::cardBorder(), 1));
    p.setBrush(selected_ ? color : AppColors::surfaceAlt());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor fg = selected_ ? bodyOnQColor(body_) : color;
    paintBodyIcon(p, body_, QRectF(10, (height() - 16) / 2.0, 16, 16), fg);
    styles::TextStyle style = AppText::chip(this, selected_ ? bodyOnQColor(body_) : AppColors::textPrimary());
    style = style.withWeight(selected_ ? 600 : 400);
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(QRectF(32, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, label());
  }

 private:
  QString label() const { return qs(bodyDisplayName(body_, acgTr(this))); }
  AcgBody body_;
  bool selected_ = false;
};

// The same planet as its chip, with key words and a state mark. Chip and row are kept in step by
// refreshStates(), not by each other.
class BodyRow final : public AcgTappable {
 public:
  BodyRow(AcgBody body, QWidget* parent) : AcgTappable(parent), body_(body) {
    setObjectName(QStringLiteral("acgRow_") + qs(std::string(bodyName(body))));
    setAccessibleName(qs(bodyDisplayName(body_, acgTr(this))));
    widgets::setAccessibleSelected(this, false);
    setFixedHeight(56);
    // The key words are part of the accessible name because they are only painted, and a screen
    // reader would otherwise miss them.
    setAccessibleName(qs(bodyDisplayName(body_, acgTr(this))) + QStringLiteral(", ") + keywords());
    widgets::setAccessibleSelected(this, selected_);
  }
  void setSelected(bool selected) {
    selected_ = selected;
    widgets::setAccessibleSelected(this, selected);
    update();
  }
  bool selected() const { return selected_; }
  // The first three key words joined with " · ".
  QString keywords() const {
    const std::vector<std::string> words = AcgInterpretations::keywordsFor(body_, acgTr(this));
    QStringList shown;
    // A planet with fewer than three words shows those it has; with none the string is empty.
    for (std::size_t i = 0; i < words.size() && i < 3; ++i) shown << qs(words[i]);
    return shown.join(QStringLiteral(" · "));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = bodyQColor(body_);
    QColor tint = color;
    tint.setAlphaF(0.16);
    const QRectF badge(16, (height() - 36) / 2.0, 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(badge);
    paintBodyIcon(p, body_, badge.adjusted(9, 9, -9, -9), color);

    // For a QRectF right() is x plus width, so the badge ends at 16 + 36 = 52 and the text starts
    // at 64.
    const double textLeft = badge.right() + 12;
    // Keeps the text clear of the state mark. In a row 360 wide the text gets 360 - 64 - 52 = 244
    // and ends at 308, 12 before the mark at 320.
    const double textWidth = width() - textLeft - 52;
    const styles::TextStyle name = AppText::label(this, AppColors::textPrimary());
    p.setFont(name.font());
    p.setPen(name.color);
    p.drawText(QRectF(textLeft, 8, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               qs(bodyDisplayName(body_, acgTr(this))));
    const styles::TextStyle words = AppText::footnote(this, AppColors::textSecondary());
    p.setFont(words.font());
    p.setPen(words.color);
    p.drawText(QRectF(textLeft, 28, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(keywords(), Qt::ElideRight, int(textWidth)));

    const QRectF state(width() - 40, (height() - 22) / 2.0, 22, 22);
    if (selected_) {
      widgets::paintGlyph(p, widgets::Glyph::checkCircle, state, color);
    } else {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(AppColors::divider(), 2));
      p.drawEllipse(state.adjusted(2, 2, -2, -2));
    }
  }

 private:
  AcgBody body_;
  bool selected_ = false;
};

// The line-style key: a solid stroke for MC / IC, dashes for AC / DC.
class AngleKey final : public QWidget {
 public:
  explicit AngleKey(QWidget* parent) : QWidget(parent) {
    const QFontMetrics m(AppText::micro(this).font());
    // Adds up what paintEvent() draws from left to right: a stroke of 14, a gap of 4, the first
    // text, a gap of 12, dashes of 16, a gap of 4, the second text. A change there needs the same
    // change here, or the second text is cut off.
    setFixedSize(14 + 4 + m.horizontalAdvance(meridian()) + 12 + 16 + 4 + m.horizontalAdvance(horizon()), 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const styles::TextStyle style = AppText::micro(this);
    p.setFont(style.font());
    const QColor stroke = AppColors::textMuted();
    const double y = height() / 2.0 - 1;
    p.fillRect(QRectF(0, y, 14, 2), stroke);
    double x = 18;
    p.setPen(style.color);
    p.drawText(QRectF(x, 0, 200, height()), Qt::AlignVCenter | Qt::AlignLeft, meridian());
    x += p.fontMetrics().horizontalAdvance(meridian()) + 12;
    // Dashes 4 wide start at 0, 6 and 12, so they span 16; the step of 20 below adds the gap of 4.
    for (int i = 0; i < 3; ++i) p.fillRect(QRectF(x + i * 6, y, 4, 2), stroke);
    x += 20;
    p.drawText(QRectF(x, 0, 200, height()), Qt::AlignVCenter | Qt::AlignLeft, horizon());
  }

 private:
  QString meridian() const { return acgText("acg_legend_meridian", this); }
  QString horizon() const { return acgText("acg_legend_horizon", this); }
};

// A text button with a leading icon drawn from strokes.
class ListAction final : public AcgTappable {
 public:
  ListAction(QString label, QColor color, bool selectAll, QWidget* parent)
      : AcgTappable(parent), label_(std::move(label)), color_(color), selectAll_(selectAll) {
    setAccessibleName(label_);
    const QFont f = AppText::labelSmall(this).font();
    // The text starts at 28, after the icon, and 16 are left behind it.
    setFixedSize(QFontMetrics(f).horizontalAdvance(label_) + 44, 36);
    setAccessibleName(label_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color_, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double cy = height() / 2.0;
    if (selectAll_) {  // double tick
      p.drawPolyline(QPolygonF({QPointF(8, cy), QPointF(11, cy + 3), QPointF(17, cy - 4)}));
      p.drawPolyline(QPolygonF({QPointF(13, cy + 2), QPointF(14, cy + 3), QPointF(20, cy - 4)}));
    } else {  // remove ticks: a tick struck through
      p.drawPolyline(QPolygonF({QPointF(8, cy), QPointF(12, cy + 4), QPointF(19, cy - 4)}));
      p.drawLine(QPointF(7, cy - 6), QPointF(20, cy + 6));
    }
    const styles::TextStyle style = AppText::labelSmall(this, color_);
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(QRectF(28, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
  }

 private:
  QString label_;
  QColor color_;
  bool selectAll_;
};

// Draws the glyph 4 pixels inside its bounds, so the 28 by 28 button of the header shows it at 20
// by 20.
class HelpButton final : public AcgTappable {
 public:
  using AcgTappable::AcgTappable;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    widgets::paintGlyph(p, widgets::Glyph::help, QRectF(rect()).adjusted(4, 4, -4, -4), AppColors::textSecondary());
  }
};

}  // namespace

// Builds the header and the list once, for all planets; later changes of the sets only show, hide
// and mark what is there. The hooks may each be empty. Without a parent the sheet has no size to
// follow, and relayout() returns at once.
AcgLegendSheet::AcgLegendSheet(AcgBodySet selected, AcgBodySet available, Hooks hooks, QWidget* parent)
    : QWidget(parent), selected_(std::move(selected)), available_(std::move(available)), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("acgLegendSheet"));
  setAttribute(Qt::WA_StyledBackground, false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new QWidget(this);
  header_->setObjectName(QStringLiteral("acgLegendHeader"));
  header_->setFixedHeight(int(E::kHeaderHeight));
  // Mouse events that a plain child such as the title area does not handle travel up to the
  // header, so the filter also sees a drag that begins there.
  header_->installEventFilter(this);
  auto* headerColumn = new QVBoxLayout(header_);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->setSpacing(0);
  auto* handleArea = new QWidget(header_);
  handleArea->setFixedHeight(kHandleArea);
  handleArea->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  auto* titleRow = new QHBoxLayout(handleArea);
  // The 20 on top leave room for the handle bar, which paintEvent() of the sheet draws from y = 8
  // to 12.
  titleRow->setContentsMargins(16, 20, 16, 4);
  titleRow->setSpacing(4);
  titleRow->addWidget(acgLabel(acgText("acg_legend_title", this), AppText::footnoteStrong(this), handleArea));
  auto* help = new HelpButton(handleArea);
  help->setObjectName(QStringLiteral("acgLegendHelp"));
  help->setAccessibleName(acgText("acg_info_title", this));
  help->setFixedSize(28, 28);
  help->setOnTap([this] {
    if (hooks_.openInfo) hooks_.openInfo();
  });
  help_ = help;
  titleRow->addWidget(help);
  titleRow->addStretch(1);
  titleRow->addWidget(new AngleKey(handleArea));
  headerColumn->addWidget(handleArea);

  auto* strip = new QScrollArea(header_);
  strip->setFixedHeight(kChipStrip);
  strip->setFrameShape(QFrame::NoFrame);
  strip->setObjectName(QStringLiteral("acgChipStrip"));
  strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  strip->setWidgetResizable(true);
  strip->viewport()->setAutoFillBackground(false);
  auto* chipsRow = new QWidget(strip);
  chipsRow->setAutoFillBackground(false);
  auto* chipsLayout = new QHBoxLayout(chipsRow);
  chipsLayout->setContentsMargins(16, 2, 16, 8);
  chipsLayout->setSpacing(8);
  // Made in the order of kAcgBodies and for each of its planets, available or not: refreshStates()
  // finds a chip by its index in that array.
  for (AcgBody body : kAcgBodies) {
    auto* chip = new BodyChip(body, chipsRow);
    chip->setOnTap([this, body] {
      if (hooks_.toggle) hooks_.toggle(body);
    });
    chipsLayout->addWidget(chip);
    chips_.push_back(chip);
  }
  // Keeps the chips at the left when the available ones do not fill the strip.
  chipsLayout->addStretch(1);
  strip->setWidget(chipsRow);
  widgets::scrollSideways(strip);
  headerColumn->addWidget(strip);
  column->addWidget(header_);

  list_ = new QScrollArea(this);
  list_->setObjectName(QStringLiteral("acgLegendList"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setWidgetResizable(true);
  // The collapsed sheet shows only the header: the list may shrink to nothing.
  list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  list_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  list_->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(list_);
  content->setAutoFillBackground(false);
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 24);
  rows->setSpacing(0);
  auto* actions = new QHBoxLayout();
  actions->setContentsMargins(8, 4, 8, 4);
  auto* all = new ListAction(acgText("acg_select_all", this), AppColors::brandStrong(), true, content);
  all->setObjectName(QStringLiteral("acgSelectAll"));
  all->setOnTap([this] {
    if (hooks_.selectAll) hooks_.selectAll();
  });
  auto* none = new ListAction(acgText("acg_clear_all", this), AppColors::textSecondary(), false, content);
  none->setObjectName(QStringLiteral("acgClearAll"));
  none->setOnTap([this] {
    if (hooks_.clearAll) hooks_.clearAll();
  });
  selectAll_ = all;
  clearAll_ = none;
  actions->addWidget(all);
  actions->addWidget(none);
  actions->addStretch(1);
  rows->addLayout(actions);
  // The rows follow the same order as the chips, for the same lookup by index.
  for (AcgBody body : kAcgBodies) {
    auto* row = new BodyRow(body, content);
    row->setOnTap([this, body] {
      if (hooks_.toggle) hooks_.toggle(body);
    });
    rows->addWidget(row);
    rows_.push_back(row);
  }
  rows->addStretch(1);
  list_->setWidget(content);
  column->addWidget(list_, 1);

  animation_ = new QVariantAnimation(this);
  animation_->setDuration(260);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  // Each step passes through setSize(), so the extent hook follows the sheet while it moves and
  // not only at the end.
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setSize(v.toDouble()); });

  // Needs both vectors filled, as it indexes them side by side.
  refreshStates();
  // No layout of the parent places the sheet, so it watches the parent's resize events to stay at
  // the bottom edge.
  if (parent) parent->installEventFilter(this);
  // With a parent this already calls the extent hook, before the constructor has returned; a hook
  // must not rely on the caller's pointer to the new sheet.
  relayout();
}

AcgLegendSheet::~AcgLegendSheet() {
  if (parentWidget()) parentWidget()->removeEventFilter(this);
}

// Calls no hook, so an owner can call it from inside one without starting a loop. Equal sets
// return early and cause no repaint.
void AcgLegendSheet::setSelection(AcgBodySet selected, AcgBodySet available) {
  // Sets compare by members, not order.
  const auto same = [](const AcgBodySet& a, const AcgBodySet& b) {
    // Equal sizes and every member of one found in the other are enough as long as neither holds a
    // planet twice.
    return a.size() == b.size() && std::all_of(a.begin(), a.end(), [&](AcgBody x) { return containsBody(b, x); });
  };
  if (same(selected, selected_) && same(available, available_)) return;
  selected_ = std::move(selected);
  available_ = std::move(available);
  refreshStates();
}

// Marking and showing are independent: a planet that is selected but not available keeps its mark
// while hidden. The casts hold because the constructor puts nothing but BodyChip in chips_ and
// BodyRow in rows_.
void AcgLegendSheet::refreshStates() {
  for (std::size_t i = 0; i < kAcgBodies.size(); ++i) {
    const bool on = containsBody(selected_, kAcgBodies[i]);
    static_cast<BodyChip*>(chips_[i])->setSelected(on);
    static_cast<BodyRow*>(rows_[i])->setSelected(on);
    chips_[i]->setVisible(containsBody(available_, kAcgBodies[i]));
    rows_[i]->setVisible(containsBody(available_, kAcgBodies[i]));
  }
}

// The inset enters the collapsed fraction and the bottom margin; relayout() brings both up to
// date.
void AcgLegendSheet::setBottomInset(double inset) {
  inset_ = inset;
  relayout();
}

void AcgLegendSheet::relayout() {
  if (!parentWidget()) return;
  const double h = parentWidget()->height();
  if (h != height_ || collapsed_ != E::collapsed(h, inset_)) {
    // Has to be asked before collapsed_ changes, because isExpanded() measures the size against
    // it.
    const bool wasCollapsed = !isExpanded();
    height_ = h;
    collapsed_ = E::collapsed(h, inset_);
    // A collapsed sheet follows the new fraction. If that falls from 0.2 to 0.12, a sheet left at
    // 0.2 would stand partly open; one dragged to 0.5 keeps its 0.5.
    if (wasCollapsed) size_ = collapsed_;
    size_ = std::clamp(size_, collapsed_, E::kExpanded);
  }
  // Runs even when neither height nor fraction changed, since the parent's width or the inset's
  // margin may have.
  setSize(size_);
}

// The one place that changes the geometry. The clamp needs collapsed_ to be no greater than
// E::kExpanded. Without a parent only the fraction is stored.
void AcgLegendSheet::setSize(double size) {
  size_ = std::clamp(size, collapsed_, E::kExpanded);
  if (!parentWidget()) return;
  // Pixels are rounded while the hook gets the exact value: 0.25 of 801 places a sheet 200 high
  // and reports 200.25. The top edge is counted up from the parent's bottom, so the sheet stays
  // attached there.
  const int h = int(std::round(size_ * height_));
  setGeometry(0, parentWidget()->height() - h, parentWidget()->width(), h);
  layout()->setContentsMargins(0, 0, 0, int(inset_));
  if (hooks_.onExtent) hooks_.onExtent(size_ * height_);
}

bool AcgLegendSheet::isExpanded() const { return E::isExpanded(size_, collapsed_); }

// During an animation size_ is somewhere on the way; this gives the end it is heading for.
double AcgLegendSheet::targetSize() const {
  return animation_->state() == QAbstractAnimation::Running ? animation_->endValue().toDouble() : size_;
}

// Starts from the current size, so a new target in the middle of a movement continues from there
// without a jump.
void AcgLegendSheet::animateTo(double size) {
  animation_->stop();
  animation_->setStartValue(size_);
  animation_->setEndValue(size);
  animation_->start();
}

// Stopping does not deliver the end value, so it is read first and then applied by hand.
void AcgLegendSheet::finishAnimation() {
  if (animation_->state() != QAbstractAnimation::Running) return;
  const double end = animation_->endValue().toDouble();
  animation_->stop();
  setSize(end);
}

// Decides by the size at this moment, not by the target of a running animation.
void AcgLegendSheet::tapHandle() { animateTo(isExpanded() ? collapsed_ : E::kExpanded); }

// The animation is stopped first, or its next step would overwrite the size just dragged to.
void AcgLegendSheet::dragBy(double delta) {
  animation_->stop();
  setSize(E::dragged(size_, delta, height_, collapsed_));
}

// The velocity is in pixels per second and positive downwards, as y grows towards the bottom of
// the screen.
void AcgLegendSheet::releaseDrag(double velocity) { animateTo(E::releaseTarget(velocity, size_, collapsed_)); }

// Serves two watched widgets. The parent's resize is acted on but passed along; the header's
// presses, moves and releases are consumed once a press has begun there.
bool AcgLegendSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
  if (watched == header_) {
    // Only the mouse cases below may use this pointer, as the header also receives events of other
    // types.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        pressed_ = true;
        dragging_ = false;
        // Global coordinates are used because the header moves with the sheet: a local y would
        // shift with each step of the drag.
        dragStartY_ = lastY_ = mouse->globalPosition().y();
        lastT_ = QDateTime::currentMSecsSinceEpoch();
        velocity_ = 0;
        return true;
      case QEvent::MouseMove: {
        if (!pressed_) return false;
        const double y = mouse->globalPosition().y();
        // Moves under 4 pixels may still become a tap. They leave lastY_ alone, so nothing is
        // lost: pressed at 500, a move to 502 is skipped and one to 495 drags by the full -5.
        if (!dragging_ && std::abs(y - dragStartY_) < 4) return true;
        dragging_ = true;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Pixels per millisecond times 1000: 12 pixels in 16 ms make 750. The minimum of 1 ms
        // avoids a division by zero when two moves fall in the same millisecond.
        velocity_ = (y - lastY_) / std::max<double>(1, double(now - lastT_)) * 1000.0;
        lastT_ = now;
        dragBy(y - lastY_);
        lastY_ = y;
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (!pressed_) return false;
        pressed_ = false;
        // A press that never became a drag counts as a tap, and only within the title row; on the
        // chip strip below, it does nothing.
        if (dragging_) {
          releaseDrag(velocity_);
        } else if (mouse->position().y() < kHandleArea) {
          tapHandle();
        }
        dragging_ = false;
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void AcgLegendSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A soft shadow above the rounded top.
  for (int i = 1; i <= 6; ++i) {
    p.setPen(QPen(QColor(0, 0, 0, 6), 1));
    p.drawLine(QPointF(12, 6 - i), QPointF(width() - 12, 6 - i));
  }
  QPainterPath path;
  // The shape reaches 20 pixels past the lower edge, so the rounded corners at the bottom fall
  // outside the widget and just the top ones show.
  path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
  p.fillPath(path, AppColors::surface());
  p.setPen(Qt::NoPen);
  p.setBrush(AppColors::divider());
  p.drawRoundedRect(QRectF(width() / 2.0 - 18, 8, 36, 4), 2, 2);
}

}  // namespace tarvano::astrocartography
