/*
 * Shows a bead counter in which count_ and goalMalas_ are the whole state and the labels, dial and
 * bar are derived from them. A press in the counting area calls tap(), the buttons lead to undo()
 * and confirmReset(), and the chips to setGoal(); each changes a number and then calls refresh(),
 * which writes the new values into the widgets. The dial and the bar animate from what they
 * currently show towards the value they are given. The goal chips are built anew by rebuildChips()
 * when the goal changes, since it need not be one of the presets. The constructor calls both
 * functions last, as they use the widgets made before.
 */
#include "ui/services/jaap_counter_screen.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <set>

#include "common_widgets/dialogs.h"
#include "common_widgets/plain_tool_tip.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/shown_animation.h"
#include "providers/jaap/jaap_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/services/mala_goal_field.h"
#include "ui/services/services_widgets.h"

namespace tarvano::services {

using styles::AppColors;
using styles::AppText;

namespace {

// Goals in malas, not beads. rebuildChips() adds the current goal to them.
constexpr std::array<std::int64_t, 6> kGoalPresets{1, 5, 11, 21, 51, 108};
const QColor kAmber(0xFF, 0xA9, 0x41);

// Makes an animation that feeds 0 to 1, shaped by the curve, into step over ms milliseconds. It
// belongs to owner and is not started here; owner is also the context of the connection, so step
// is not called once owner is destroyed and may use its members.
QVariantAnimation* animation(QWidget* owner, int ms, QEasingCurve curve, std::function<void(double)> step) {
  auto* a = new QVariantAnimation(owner);
  a->setDuration(ms);
  a->setStartValue(0.0);
  a->setEndValue(1.0);
  a->setEasingCurve(curve);
  QObject::connect(a, &QVariantAnimation::valueChanged, owner,
                   [step = std::move(step)](const QVariant& v) { step(v.toDouble()); });
  return a;
}

// The area that takes the whole remaining height: a press anywhere in it
// counts, the dial sits in its centre.
class CountingArea : public QWidget {
 public:
  CountingArea(CounterDial* dial, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), dial_(dial), onTap_(std::move(onTap)) {
    setObjectName("countingArea");
    setCursor(Qt::PointingHandCursor);
    dial_->setParent(this);
    // Lets presses on the dial fall through to this area; otherwise the dial would receive those
    // that land on it.
    dial_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(160);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Counts on the press, not on the release, so a bead registers as soon as the finger or button
    // goes down. Other mouse buttons are ignored.
    if (event->button() == Qt::LeftButton) onTap_();
  }
  void resizeEvent(QResizeEvent*) override {
    // The dial is a centred square of 78% of the shorter side: an area of 400 by 300 gives a side
    // of 234, placed at x 83 and y 33.
    const int side = int(0.78 * std::min(width(), height()));
    dial_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
  }

 private:
  CounterDial* dial_;
  std::function<void()> onTap_;
};

// The overall bar: the fraction in the brand colour on a faint track,
// moving to each new value over 320 ms.
class OverallBar : public QWidget {
 public:
  explicit OverallBar(QWidget* parent) : QWidget(parent) {
    setObjectName("overallBar");
    setFixedHeight(6);
    anim_ = animation(this, 320, QEasingCurve::OutCubic, [this](double t) {
      value_ = from_ + (to_ - from_) * t;
      update();
    });
  }
  // Starts from the value being drawn, not from the old target, so a change in mid-move does not
  // jump: at 0.3 on the way to 0.5, a new 0.6 runs from 0.3 to 0.6. The stop() is needed because
  // start() does nothing on a running animation.
  void setFraction(double f) {
    if (f == to_) return;
    from_ = value_;
    to_ = f;
    anim_->stop();
    anim_->start();
  }
  // The target, which the painted value_ may still be moving towards.
  double fraction() const { return to_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(AppColors::brand(), 0.08));
    p.drawRoundedRect(rect(), 3, 3);
    if (value_ > 0) {
      p.setBrush(AppColors::brand());
      p.drawRoundedRect(QRectF(0, 0, width() * value_, height()), 3, 3);
    }
  }

 private:
  QVariantAnimation* anim_;
  double value_ = 0, from_ = 0, to_ = 0;
};

// Adds a tile with a caption and an empty value to the layout and returns the value label, which
// refresh() fills. The object name plus "Tile" is the style sheet's selector, so the border stays
// on the tile and is not inherited by the labels inside.
QLabel* statTile(const char* labelKey, const QString& objectName, QWidget* parent, QLayout* into) {
  auto* tile = new QWidget(parent);
  tile->setObjectName(objectName + "Tile");
  tile->setAttribute(Qt::WA_StyledBackground);
  tile->setStyleSheet(QStringLiteral("#%1Tile { background: %2; border: 1px solid %3; border-radius: 14px; }")
                          .arg(objectName, AppColors::surface().name(), AppColors::cardBorder().name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(2);
  QLabel* label = styledLabel(txt(labelKey, parent), AppText::badge(parent, AppColors::brand()), objectName + "Label",
                              tile, false);
  label->setFont(spacedFont(AppText::badge(parent, AppColors::brand()), 1.2, parent));
  column->addWidget(label);
  QLabel* value = styledLabel(QString(), AppText::display(parent, 20, 600, {}), objectName, tile, false);
  // An explicit minimum replaces the one the label would derive from its text, so a long count
  // cannot force the tile, and with it the screen, to grow wider.
  value->setMinimumWidth(10);
  column->addWidget(value);
  into->addWidget(tile);
  return value;
}

}  // namespace

// --- dial ---

CounterDial::CounterDial(QWidget* parent) : QWidget(parent) {
  setObjectName("counterDial");
  breathAnim_ = animation(this, 2400, QEasingCurve::Linear, [this](double v) {
    breath_ = v;
    update();
  });
  // Forwards and backwards for as long as the dial is shown.
  breathAnim_->setKeyValueAt(0.5, 1.0);
  breathAnim_->setEndValue(0.0);
  // One loop now holds both directions, so it takes twice the 2400 ms given above: breath_ is 0.5
  // at 1200 ms, 1 at 2400, 0.5 again at 3600 and 0 at 4800, where the next loop joins without a
  // jump.
  breathAnim_->setDuration(4800);
  breathAnim_->setLoopCount(-1);
  widgets::runWhileShown(breathAnim_, this);
  breathAnim_->start();
  rippleAnim_ = animation(this, 700, QEasingCurve::Linear, [this](double v) {
    // The finished ripple goes back to 0, the value at which paintEvent() leaves it out.
    ripple_ = v >= 1.0 ? 0.0 : v;
    update();
  });
  bumpAnim_ = animation(this, 260, QEasingCurve::Linear, [this](double v) {
    bump_ = v;
    update();
  });
  // Built without the helper because its start and end differ from run to run; setBeads() sets
  // both before each start.
  ringAnim_ = new QVariantAnimation(this);
  ringAnim_->setDuration(320);
  ringAnim_->setEasingCurve(QEasingCurve::OutCubic);
  connect(ringAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    ring_ = v.toDouble();
    update();
  });
}

// Moves the ring to beads / 108, so 27 beads give 0.25. It sets off from ring_, the position now
// drawn, which keeps quick taps smooth. When a mala is completed the screen passes 0, and the ring
// runs back to empty. An unchanged target does not restart the motion.
void CounterDial::setBeads(int beads) {
  beads_ = beads;
  const double target = std::clamp(beads / 108.0, 0.0, 1.0);
  if (target != ringTarget_) {
    ringTarget_ = target;
    ringAnim_->stop();
    ringAnim_->setStartValue(ring_);
    ringAnim_->setEndValue(target);
    ringAnim_->start();
  }
  update();
}

// Each animation is stopped first, since start() has no effect on one that is running and a fast
// second tap would otherwise show no new ripple or pop.
void CounterDial::pulse() {
  rippleAnim_->stop();
  rippleAnim_->start();
  bumpAnim_->stop();
  bumpAnim_->start();
}

void CounterDial::paintLayers(const QColor& brand, const QColor& surface) {
  // Only the halos, the ripple, the arc and the number move: the track and
  // the shaded disk are painted once per size and colours, as each of their
  // large antialiased circles costs more to fill than the picture to copy.
  const QString key = QStringLiteral("%1x%2@%3 %4 %5")
                          .arg(width())
                          .arg(height())
                          .arg(devicePixelRatioF())
                          .arg(brand.rgba())
                          .arg(surface.rgba());
  // The key must name everything the two pictures depend on. A new input to the painting below
  // that is missing from it would leave an old picture on the screen.
  if (key == layersKey_) return;
  layersKey_ = key;
  const double s = std::min(width(), height());
  const QPointF c(width() / 2.0, height() / 2.0);
  const auto layer = [this](const std::function<void(QPainter&)>& paint) {
    // The pixmap is sized in device pixels but painted in widget units: a dial of 200 at a ratio
    // of 2 gets 400 by 400 pixels and still draws with coordinates up to 200. The transparent fill
    // matters because a new pixmap's content is undefined.
    QPixmap picture(size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return picture;
  };
  track_ = layer([&](QPainter& p) {
    // The pen is 8 wide and centred on the radius, so taking off 4 puts the outer edge at 0.74 of
    // the side: for 200 the radius is 70 and the edge lies at 74. paintEvent() computes the same
    // radius for the arc, and the two must change together.
    const double radius = 0.74 * s / 2 - 4;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(brand, 0.08), 8));
    p.drawEllipse(c, radius, radius);
  });
  // The centre disk with a soft brand shadow.
  face_ = layer([&](QPainter& p) {
    const double disk = 0.62 * s / 2;
    p.setPen(Qt::NoPen);
    // Builds the blur from six stacked disks, widest and faintest first: 9 pixels beyond the disk
    // at 0.012 opacity, down to 1.5 pixels at 0.072. Their overlap darkens towards the disk, and
    // the offset of 3 moves the shadow down.
    for (int i = 6; i > 0; --i) {
      p.setBrush(alpha(brand, 0.012 * (7 - i)));
      p.drawEllipse(c + QPointF(0, 3), disk + i * 1.5, disk + i * 1.5);
    }
    p.setBrush(surface);
    p.drawEllipse(c, disk, disk);
  });
}

// Paints from back to front: halos, ripple, track, arc, disk, number. The order matters, as the
// disk's shadow spreads over the inner edge of the ring when the dial is small.
void CounterDial::paintEvent(QPaintEvent*) {
  const QColor brand = AppColors::brand();
  paintLayers(brand, AppColors::surface());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(width(), height());
  const QPointF c(width() / 2.0, height() / 2.0);
  const QEasingCurve inOut(QEasingCurve::InOutQuad);
  const double b = inOut.valueForProgress(breath_);
  // Runs opposite to b, so one halo grows while the other shrinks. With a side of 200 the outer
  // diameter goes from 184 to 200 as the inner goes from 168 to 156.
  const double b2 = inOut.valueForProgress(1 - breath_);
  p.setPen(Qt::NoPen);
  p.setBrush(alpha(brand, 0.04 + 0.04 * b));
  const double outer = s * (0.92 + 0.08 * b) / 2;
  p.drawEllipse(c, outer, outer);
  p.setBrush(alpha(brand, 0.05 + 0.05 * b2));
  const double inner = s * (0.78 + 0.06 * b2) / 2;
  p.drawEllipse(c, inner, inner);
  if (ripple_ > 0) {
    const double r = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(ripple_);
    // The diameter grows from 0.7 of the side and is capped at the full side, so the ring is not
    // cut off by the widget. The cap is reached at r = 0.75, halfway through the run, and from
    // there the ring just fades.
    const double d = std::min(s, s * (0.7 + 0.4 * r));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(brand, 0.35 * (1 - r)), 2));
    p.drawEllipse(c, d / 2 - 1, d / 2 - 1);
  }
  // Ring: track, then the arc from the top, clockwise, brand to amber.
  const double ringSide = 0.74 * s;
  const double radius = ringSide / 2 - 4;
  const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
  p.drawPixmap(0, 0, track_);
  if (ring_ > 0) {
    QLinearGradient gradient(QPointF(c.x(), circle.top()), QPointF(c.x(), circle.bottom()));
    gradient.setColorAt(0, brand);
    gradient.setColorAt(1, kAmber);
    p.setPen(QPen(QBrush(gradient), 8, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, from three o'clock and anticlockwise. So 90 * 16
    // is the top and a negative span runs clockwise: ring_ 0.25 gives -1440, a quarter turn.
    p.drawArc(circle, 90 * 16, -int(std::round(ring_ * 360 * 16)));
  }
  const double disk = 0.62 * s / 2;
  p.drawPixmap(0, 0, face_);
  const QEasingCurve back(QEasingCurve::OutBack);
  // The sine is 0 at both ends, so the number rests at its normal size whether bump_ is 0 or 1. In
  // between it peaks at 1.15, and because OutBack overshoots 1 the sine turns negative near the
  // end and the number dips slightly below its size.
  const double scale = 1 + 0.15 * std::sin(M_PI * back.valueForProgress(bump_));
  QFont number = AppText::display(this, std::max(8, int(0.22 * s)), 600, {}).font();
  const QFontMetricsF nm(number);
  const QFont slash = AppText::labelMedium(this).font();
  const QFontMetricsF sm(slash);
  // The 10 is the sum of the steps taken below, 4 before the thin line and 6 after it; it has to
  // follow them for the block to stay centred.
  const double block = nm.height() + 10 + sm.height();
  double y = c.y() - block / 2;
  p.save();
  // The origin moves to the middle of the number so that it scales about its own centre; restore()
  // then leaves the line and the "/ 108" unscaled.
  p.translate(c.x(), y + nm.height() / 2);
  p.scale(scale, scale);
  p.setFont(number);
  p.setPen(AppColors::textPrimary());
  p.drawText(QRectF(-disk, -nm.height() / 2, 2 * disk, nm.height()), Qt::AlignCenter, QString::number(beads_));
  p.restore();
  y += nm.height() + 4;
  p.fillRect(QRectF(c.x() - 22, y, 44, 1), alpha(brand, 0.18));
  y += 6;
  p.setFont(slash);
  p.setPen(AppColors::textMuted());
  p.drawText(QRectF(c.x() - disk, y, 2 * disk, sm.height()), Qt::AlignCenter, QStringLiteral("/ 108"));
}

// --- screen ---

JaapCounterScreen::JaapCounterScreen(providers::ProviderContainer& container, QString title, QString eyebrow,
                                     QString mantraText, std::int64_t initialGoal, std::function<void()> onBack,
                                     QWidget* parent)
    : QWidget(parent), haptics_(container.read(jaap::hapticsProvider)), goalMalas_(initialGoal < 1 ? 1 : initialGoal) {
  setObjectName("jaapCounterScreen");
  fillWithBackground(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // App bar: the eyebrow over the title, and reset.
  auto* titles = new QWidget;
  auto* titleColumn = new QVBoxLayout(titles);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(1);
  QLabel* eyebrowLabel =
      styledLabel(eyebrow.toUpper(), AppText::badge(this, AppColors::brand()), "counterEyebrow", titles, false);
  eyebrowLabel->setFont(spacedFont(AppText::badge(this, AppColors::brand()), 1.4, this));
  titleColumn->addWidget(eyebrowLabel);
  QLabel* titleLabel = styledLabel(title, AppText::display(this, 16, 500, {}), "counterTitle", titles, false);
  titleLabel->setMinimumWidth(10);
  // The text's width is ignored in the layout, so a long title is cut short rather than pushing
  // the reset button out of the bar.
  titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The title may be a mantra's name as its user typed it.
  widgets::setPlainToolTip(titleLabel, title);
  titleColumn->addWidget(titleLabel);
  auto* bar = new ServicesAppBar(titles, std::move(onBack), this);
  auto* reset = new IconButton(widgets::lineIcons::refresh, AppColors::brand(), 44, bar);
  reset->setObjectName("resetButton");
  reset->setToolTip(txt("jaap_counter_reset", this));
  reset->setAccessibleName(reset->toolTip());
  connect(reset, &QAbstractButton::clicked, this, [this] { confirmReset(); });
  bar->addAction(reset);
  column->addWidget(bar);

  auto* content = new QVBoxLayout;
  content->setContentsMargins(16, 12, 16, 16);
  content->setSpacing(12);
  column->addLayout(content, 1);

  // Goal selector.
  summary_ = styledLabel(QString(), AppText::footnoteStrong(this, AppColors::brand()), "goalSummary", this);
  summary_->setFont(spacedFont(AppText::footnoteStrong(this, AppColors::brand()), 0.6, this));
  content->addWidget(summary_);
  // chipLine() sets chipRow_ through its argument; rebuildChips() fills that row later.
  QScrollArea* chips = chipLine(&chipRow_, this);
  chipRow_->setContentsMargins(0, 0, 0, 0);
  chips->setObjectName("goalChips");
  pillChipsOneTabStop(chips->widget());
  content->addWidget(chips);

  // Mantra banner.
  QLabel* banner = styledLabel(mantraText, AppText::heading(this, AppColors::brand()), "mantraBanner", this);
  banner->setAlignment(Qt::AlignCenter);
  banner->setTextInteractionFlags(Qt::NoTextInteraction);
  banner->setStyleSheet(QStringLiteral("#mantraBanner { background: %1; border: 1px solid %2; border-radius: 18px;"
                                       " padding: 14px 16px; color: %3; }")
                            .arg(AppColors::surfaceAlt().name(), alpha(AppColors::brand(), 0.15).name(QColor::HexArgb),
                                 AppColors::brand().name()));
  content->addWidget(banner);

  // Counting area with the dial.
  dial_ = new CounterDial;
  area_ = new CountingArea(dial_, [this] { tap(); }, this);
  // The dial paints its number: without a name the largest control of the
  // screen reads as nothing.
  area_->setAccessibleName(txt("jaap_counter_count_bead", this));
  content->addWidget(area_, 1);

  // Overall progress.
  auto* progressRow = new QHBoxLayout;
  progressRow->setSpacing(6);
  overall_ = styledLabel(QString(), AppText::chip(this, AppColors::textSecondary()), "overallCount", this, false);
  progressRow->addWidget(overall_);
  progressRow->addStretch(1);
  complete_ = new QWidget(this);
  complete_->setObjectName("goalComplete");
  auto* completeRow = new QHBoxLayout(complete_);
  completeRow->setContentsMargins(0, 0, 0, 0);
  completeRow->setSpacing(4);
  completeRow->addWidget(iconWidget(widgets::lineIcons::verified, AppColors::brand(), 14, complete_));
  completeRow->addWidget(styledLabel(txt("jaap_counter_goal_complete", this), AppText::chip(this, AppColors::brand()),
                                     "goalCompleteText", complete_, false));
  progressRow->addWidget(complete_);
  content->addLayout(progressRow);
  bar_ = new OverallBar(this);
  content->addWidget(bar_);

  // Bottom bar: malas, total, undo.
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(10);
  malasValue_ = statTile("jaap_counter_malas", "malasValue", this, bottom);
  totalValue_ = statTile("jaap_counter_total", "totalValue", this, bottom);
  bottom->setStretch(0, 1);
  bottom->setStretch(1, 1);
  undo_ = new IconButton(widgets::lineIcons::undo, AppColors::brand(), 52, this);
  undo_->setObjectName("undoButton");
  undo_->setToolTip(txt("jaap_counter_undo", this));
  undo_->setAccessibleName(undo_->toolTip());
  // refresh() fetches this effect and casts it, so it has to be in place before the first refresh
  // and must not be swapped for another kind.
  undo_->setGraphicsEffect(new QGraphicsOpacityEffect(undo_));
  connect(undo_, &QAbstractButton::clicked, this, [this] { undo(); });
  bottom->addWidget(undo_, 0, Qt::AlignVCenter);
  content->addLayout(bottom);

  rebuildChips();
  refresh();
}

JaapCounterScreen::~JaapCounterScreen() = default;

// The old state is read before the count goes up, so the strong pulse marks the crossing and not
// each bead after it. With a goal of 1, bead 108 gives the light, medium and heavy pulses
// together, and bead 109 the light one alone.
void JaapCounterScreen::tap() {
  haptics_->lightImpact();
  const bool wasReached = goalReached();
  ++count_;
  refresh();
  if (count_ % kBeads == 0) haptics_->mediumImpact();
  if (!wasReached && goalReached()) haptics_->heavyImpact();
  dial_->pulse();
}

// Does nothing at zero, so the count cannot go negative. Stepping back below the goal arms its
// heavy pulse again for the next tap.
void JaapCounterScreen::undo() {
  if (count_ <= 0) return;
  haptics_->selectionClick();
  --count_;
  refresh();
}

void JaapCounterScreen::confirmReset() {
  if (count_ == 0) return;
  // The answer comes through a callback, by which time the screen may be gone; the QPointer then
  // reads null. A confirmed reset clears the count and keeps the goal.
  QPointer<JaapCounterScreen> self(this);
  widgets::showConfirmDialog(this, txt("jaap_counter_cancel", this), txt("jaap_counter_reset", this),
                             txt("jaap_counter_reset_body", this), widgets::Glyph::help,
                             txt("jaap_counter_reset_title", this), [self](bool confirmed) {
                               if (!self || !confirmed) return;
                               self->count_ = 0;
                               self->refresh();
                             });
}

// Values below 1 become 1, which keeps goalCount() above zero. The count is kept, so a lower goal
// can be complete at once, without the heavy pulse that tap() gives.
void JaapCounterScreen::setGoal(std::int64_t malas) {
  haptics_->selectionClick();
  goalMalas_ = malas < 1 ? 1 : malas;
  rebuildChips();
  refresh();
}

void JaapCounterScreen::openGoalCalculator() {
  QPointer<JaapCounterScreen> self(this);
  showMalaGoalSheet(this, goalMalas_, [self](std::optional<std::int64_t> malas) {
    if (self && malas) self->setGoal(*malas);
  });
}

void JaapCounterScreen::rebuildChips() {
  // A chip may be the sender of the tap being handled: it goes later.
  while (QLayoutItem* item = chipRow_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // deleteLater() waits for the event loop, so the old chip is hidden now to keep it from
      // showing among the new ones.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // The set sorts the goals and drops duplicates: a goal of 11 leaves the six presets, while 40
  // gives 1, 5, 11, 21, 40, 51, 108. A custom goal loses its chip once another goal is chosen.
  std::set<std::int64_t> values(kGoalPresets.begin(), kGoalPresets.end());
  values.insert(goalMalas_);
  QWidget* host = chipRow_->parentWidget();
  for (const std::int64_t v : values) {
    auto* chip = new PillChip(QString::number(v), [this, v] { setGoal(v); }, host);
    chip->setObjectName("goalChip");
    chip->setProperty("malas", QVariant::fromValue<qlonglong>(v));
    chip->setSoft(true);
    chip->setSelected(v == goalMalas_);
    // A bare number says nothing to a reader: the chip is read as the goal
    // it sets.
    chip->setAccessibleName(
        goalSummary(v, v * kBeads, this));
    chipRow_->addWidget(chip);
  }
  auto* custom = new PillChip(txt("jaap_goal_custom", this), [this] { openGoalCalculator(); }, host);
  custom->setObjectName("goalCustomChip");
  custom->setSoft(true);
  custom->setIconPainter(widgets::lineIcons::tune);
  chipRow_->addWidget(custom);
  chipRow_->addStretch(1);
  // The chips, built after the dial below them, come before it for Tab, as
  // they are drawn.
  if (area_) widgets::tabInOrder({host, area_, undo_});
}

// Derives each display from the two numbers. With 250 beads and a goal of 3 malas, the goal is 324
// beads, the dial shows 250 % 108 = 34, the malas tile reads "2 / 3", the total "250 / 324", and
// the bar stands at about 0.77. Counting may go past the goal: the texts go on rising while the
// bar stays at 1.
void JaapCounterScreen::refresh() {
  const std::int64_t goal = goalCount();
  summary_->setText(goalSummary(goalMalas_, goal, this));
  dial_->setBeads(int(count_ % kBeads));
  overall_->setText(QStringLiteral("%1 / %2").arg(count_).arg(goal));
  complete_->setVisible(goalReached());
  // The header knows bar_ as a plain QWidget, since OverallBar is local to this source. The cast
  // is unchecked, so bar_ must keep pointing to an OverallBar.
  static_cast<OverallBar*>(bar_)->setFraction(goal > 0 ? std::clamp(double(count_) / double(goal), 0.0, 1.0) : 0.0);
  malasValue_->setText(QStringLiteral("%1 / %2").arg(count_ / kBeads).arg(goalMalas_));
  totalValue_->setText(QStringLiteral("%1 / %2").arg(count_).arg(goal));
  undo_->setEnabled(count_ > 0);
  static_cast<QGraphicsOpacityEffect*>(undo_->graphicsEffect())->setOpacity(count_ > 0 ? 1.0 : 0.4);
}

}  // namespace tarvano::services
