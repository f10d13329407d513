/*
 * Lets the user switch between the light, dark and system theme. ThemeSettings joins a label and a
 * ThemeModeToggle; a click on a segment goes to the notifier of themeModeProvider, and the toggle
 * moves its highlight only when the provider reports a mode back through setMode(). The segments
 * keep no selected state and ask the toggle for its mode while painting. When the width is too
 * small for label and toggle side by side, the row turns into a stack.
 */
#include "ui/settings/theme_settings.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "common_widgets/accessibility.h"
#include "common_widgets/translate.h"
#include "observability/app_logger.h"
#include "observability/logged_error.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::settings {

using styles::AppColors;
using styles::AppText;
using styles::ThemeMode;

namespace {

struct Segment {
  ThemeMode mode;
  const char* labelKey;
  const char* objectName;
};

// The order here is the order on screen, and an index into this table is also the index into
// ThemeModeToggle's segments_. The two must stay the same length.
constexpr std::array<Segment, 3> kSegments{{
    {ThemeMode::light, "set_theme_light", "theme_light"},
    {ThemeMode::dark, "set_theme_dark", "theme_dark"},
    {ThemeMode::system, "set_theme_auto", "theme_system"},
}};

int indexOf(ThemeMode mode) {
  for (std::size_t i = 0; i < kSegments.size(); ++i) {
    if (kSegments[i].mode == mode) return int(i);
  }
  // A mode missing from the table falls back to the first segment, so segment() always has a valid
  // index.
  return 0;
}

// Draws in the current painter but restores its pen and brush at the end, so the caller's state is
// untouched.
void paintModeIcon(QPainter& p, ThemeMode mode, const QRectF& r, const QColor& color) {
  p.save();
  p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QPointF c = r.center();
  // For the 18-pixel box used by the buttons this is 4.68. The sun's rays then run from 7.18 to
  // 9.68 away from the centre, one at every 45 degrees.
  const double radius = r.width() * 0.26;
  switch (mode) {
    case ThemeMode::light:
      p.drawEllipse(c, radius, radius);
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(c + dir * (radius + 2.5), c + dir * (radius + 5));
      }
      break;
    case ThemeMode::dark: {
      QPainterPath moon;
      moon.addEllipse(c, radius * 1.5, radius * 1.5);
      QPainterPath bite;
      bite.addEllipse(c + QPointF(radius * 0.9, -radius * 0.7), radius * 1.3, radius * 1.3);
      // The crescent is a disc with a second, slightly smaller one cut out of it. The cut is
      // shifted right and up (negative y is up), so the crescent opens to the upper right.
      p.drawPath(moon.subtracted(bite));
      break;
    }
    case ThemeMode::system: {
      p.drawEllipse(c, radius * 1.5, radius * 1.5);
      QPainterPath half;
      half.moveTo(c + QPointF(0, -radius * 1.5));
      // Qt counts angles counterclockwise from three o'clock: the arc starts at the top (90) and
      // sweeps -180, clockwise, to the bottom. This fills the right half of the circle.
      half.arcTo(QRectF(c.x() - radius * 1.5, c.y() - radius * 1.5, radius * 3, radius * 3), 90, -180);
      half.closeSubpath();
      p.setBrush(color);
      p.drawPath(half);
      break;
    }
  }
  p.restore();
}

// One segment of the toggle. The toggle is also its parent, so the pointer held here stays valid
// for the button's lifetime.
class SegmentButton : public QAbstractButton {
 public:
  SegmentButton(const Segment& segment, ThemeModeToggle* toggle)
      : QAbstractButton(toggle), segment_(segment), toggle_(toggle) {
    setObjectName(QString::fromLatin1(segment.objectName));
    setText(widgets::translated(QString::fromLatin1(segment.labelKey), toggle));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetrics m(AppText::labelSmall(this).font());
    // The text plus 18 for the icon, 6 for the gap and 24 for padding: a word 40 wide asks for 88,
    // against 56 in minimumSizeHint().
    return {m.horizontalAdvance(text()) + 18 + 6 + 24, 36};
  }
  // Narrower than that the icon goes and the word stays whole.
  QSize minimumSizeHint() const override {
    const QFontMetrics m(AppText::labelSmall(this).font());
    return {m.horizontalAdvance(text()) + 16, 36};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = toggle_->mode() == segment_.mode;
    if (selected) {
      p.setPen(Qt::NoPen);
      p.setBrush(AppColors::brand());
      // A corner radius of half the drawn height gives fully round ends: a button 36 high draws a
      // shape 32 high with radius 16.
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), (height() - 4) / 2.0, (height() - 4) / 2.0);
    }
    const QColor ink = selected ? QColor(Qt::white) : AppColors::textMuted();
    const QFontMetrics m(AppText::labelSmall(this).font());
    // The icon stays until the button is more than 8 pixels short of its preferred width. With a
    // word 40 wide (hint 88) it shows from 80 up, where 8 pixels remain at each side; at 79 only
    // the word is drawn.
    const bool withIcon = width() >= sizeHint().width() - 8;
    const double icon = withIcon ? 18 + 6 : 0;
    // Centres icon, gap and word as one block. Without the icon its share is 0 and the word alone
    // is centred.
    const double left = (width() - icon - m.horizontalAdvance(text())) / 2;
    if (withIcon) paintModeIcon(p, segment_.mode, QRectF(left, (height() - 18) / 2.0, 18, 18), ink);
    p.setFont(AppText::labelSmall(this).font());
    p.setPen(ink);
    p.drawText(QRectF(left + icon, 0, width() - left - icon, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
      p.setPen(QPen(AppColors::brand(), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), (height() - 2) / 2.0, (height() - 2) / 2.0);
    }
  }

 private:
  Segment segment_;
  ThemeModeToggle* toggle_;
};

}  // namespace

ThemeModeToggle::ThemeModeToggle(ThemeMode mode, std::function<void(ThemeMode)> onChanged, QWidget* parent)
    : QWidget(parent), mode_(mode) {
  setObjectName(QStringLiteral("themeModeToggle"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  for (std::size_t i = 0; i < kSegments.size(); ++i) {
    auto* button = new SegmentButton(kSegments[i], this);
    segments_[i] = button;
    row->addWidget(button);
    const ThemeMode segmentMode = kSegments[i].mode;
    // A click only reports the mode and leaves mode_ as it is. The highlight therefore does not
    // move if the owner rejects the change.
    connect(button, &QAbstractButton::clicked, this, [onChanged, segmentMode] {
      if (onChanged) onChanged(segmentMode);
    });
  }
  // Runs after the loop because setMode() touches all the segments, which must exist by then.
  setMode(mode);
}

// Does not call onChanged, so an owner can pass a reported mode straight back without starting a
// loop. All the segments are repainted, since both the old and the new choice change their look.
void ThemeModeToggle::setMode(ThemeMode mode) {
  mode_ = mode;
  for (std::size_t i = 0; i < kSegments.size(); ++i) {
    widgets::setAccessibleSelected(segments_[i], kSegments[i].mode == mode);
    segments_[i]->update();
  }
}

QAbstractButton* ThemeModeToggle::segment(ThemeMode mode) const { return segments_[std::size_t(indexOf(mode))]; }

QSize ThemeModeToggle::sizeHint() const {
  // Starts with the 2-pixel margins at left and right. The height of 40 likewise is a 36-pixel
  // segment plus the margins above and below.
  int width = 4;
  for (QAbstractButton* s : segments_) width += s->sizeHint().width();
  return {width, 40};
}

QSize ThemeModeToggle::minimumSizeHint() const {
  int width = 4;
  for (QAbstractButton* s : segments_) width += s->minimumSizeHint().width();
  return {width, 40};
}

void ThemeModeToggle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(AppColors::divider(), 1));
  p.setBrush(AppColors::surfaceAlt());
  // The half-pixel inset puts the one-pixel outline on whole pixels and keeps it inside the
  // widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), (height() - 1) / 2.0, (height() - 1) / 2.0);
}

ThemeSettings::ThemeSettings(providers::ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("set_appearance"));
  // A plain QBoxLayout is used because arrange() changes its direction at run time.
  row_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  // The bottom margin has one pixel more than the others, for the divider drawn in paintEvent().
  row_->setContentsMargins(8, 8, 8, 9);
  row_->setSpacing(8);
  // The row is as narrow as its stacked form (minimumSizeHint): side by
  // side it would never be given the width at which it stacks.
  row_->setSizeConstraint(QLayout::SetNoConstraint);
  label_ = new QLabel(widgets::translated(QStringLiteral("set_appearance"), this), this);
  label_->setFont(AppText::body(this).withSize(16).font());
  label_->setWordWrap(true);
  row_->addWidget(label_, 1);
  providers::ProviderContainer* c = &container;
  // The click handler captures the container's address, so the container must outlive this widget.
  toggle_ = new ThemeModeToggle(container.read(styles::themeModeProvider),
                                [c](ThemeMode mode) {
                                  // A failed write keeps the old theme; it is only logged.
                                  try {
                                    // Exceptions have to be caught here, as Qt does not support
                                    // letting them pass through its signal delivery.
                                    c->notifier(styles::themeModeProvider).setMode(mode);
                                  } catch (...) {
                                    const auto e = observability::LoggedError::current();
                                    observability::AppLogger::w("Theme mode not stored: " + e.text, "settings");
                                  }
                                },
                                this);
  row_->addWidget(toggle_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  container.listen(styles::themeModeProvider, this, [this](const ThemeMode& mode) { toggle_->setMode(mode); });
  setMinimumHeight(56);
}

// Takes the wider of the two parts instead of their sum, since they can be stacked. With a label
// of 90 and a toggle of 200 the minimum is 8 + 200 + 8 = 216.
QSize ThemeSettings::minimumSizeHint() const {
  const QMargins m = row_->contentsMargins();
  const int wide = std::max(label_->minimumSizeHint().width(), toggle_->minimumSizeHint().width());
  return {m.left() + wide + m.right(), 56};
}

bool ThemeSettings::stacked() const { return row_->direction() == QBoxLayout::TopToBottom; }

// Measures the label on a single line, although it can wrap, so the row stacks before the text
// would have to break. With a label of 150 and a toggle of 260 it needs 8 + 150 + 8 + 260 + 8 =
// 434: at 434 they stand side by side, at 433 they stack.
void ThemeSettings::arrange(int width) {
  const QMargins m = row_->contentsMargins();
  const int label = QFontMetrics(label_->font()).horizontalAdvance(label_->text());
  const bool fits = m.left() + label + row_->spacing() + toggle_->sizeHint().width() + m.right() <= width;
  const QBoxLayout::Direction direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (row_->direction() != direction) row_->setDirection(direction);
}

void ThemeSettings::resizeEvent(QResizeEvent* event) {
  // The direction depends on the width alone, so a resize is the moment to check it.
  arrange(width());
  QWidget::resizeEvent(event);
}

void ThemeSettings::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::divider());
}

}  // namespace tarvano::settings
