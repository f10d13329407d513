/*
 * Draws the switch between a personal chart and match making, with the language selector beside
 * it. A click does not select a segment by itself: it writes the kind to kundaliTypeProvider,
 * whose listener calls refresh, and refresh sets both segments from the provider. The switch
 * therefore also follows changes of kind made elsewhere.
 */
#include "ui/kundali/widgets/kundali_header.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "common_widgets/translate.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/kundali/widgets/language_selector.h"

namespace tarvano::kundali {

using styles::AppColors;
using styles::AppText;

namespace {

// One segment of the two-segment switch: the selected one filled, its label
// bold and white, without a check mark.
class SwitchSegment : public QAbstractButton {
 public:
  // The flag first tells which end stays round. Auto-exclusion is off because refresh sets both
  // segments itself.
  SwitchSegment(const QString& label, bool first, QWidget* parent) : QAbstractButton(parent), first_(first) {
    setText(label);
    setCheckable(true);
    setAutoExclusive(false);
    // A click leaves the keyboard focus where it was; Tab reaches it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
  }
  QSize sizeHint() const override {
    // Measured in the bold weight even when not selected, so a segment keeps its width when the
    // selection moves. The 36 leaves 18 on each side of the label.
    const QFontMetrics fm(AppText::custom(this, 14, {}, false, 700).font());
    return {fm.horizontalAdvance(text()) + 36, 40};
  }

 protected:
  // The selection follows the kind of chart, not the clicks.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset keeps the outline, 1 wide and centred on the path, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(r, 20, 20);
    QPainterPath square;
    // Squares off the half that touches the neighbour. For a widget 121 wide, r runs from 0.5 to
    // 120.5, and the first segment's square covers 60.5 to 120.5. Uniting the shapes leaves no
    // inner line for the outline to draw.
    square.addRect(first_ ? r.adjusted(r.width() / 2, 0, 0, 0) : r.adjusted(0, 0, -r.width() / 2, 0));
    const QPainterPath shape = pill.united(square);
    if (isChecked()) p.fillPath(shape, AppColors::brandFill());
    p.setPen(QPen(AppColors::brand(), 1));
    p.drawPath(shape);
    const styles::TextStyle style = AppText::custom(this, 14, isChecked() ? QColor(Qt::white) : AppColors::textPrimary(),
                                                    false, isChecked() ? 700 : 400);
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  bool first_;
};

}  // namespace

KundaliHeader::KundaliHeader(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  // No spacing, so the two segments meet and read as one pill.
  row->setSpacing(0);
  row->addStretch(1);
  personal_ = new SwitchSegment(widgets::translated(QStringLiteral("personal_kundali"), this), true, this);
  personal_->setObjectName(QStringLiteral("personalSegment"));
  matchMaking_ = new SwitchSegment(widgets::translated(QStringLiteral("match_making_kundali"), this), false, this);
  matchMaking_->setObjectName(QStringLiteral("matchMakingSegment"));
  row->addWidget(personal_);
  row->addWidget(matchMaking_);
  row->addSpacing(16);
  language_ = new LanguageSelector(container_, this);
  row->addWidget(language_);

  connect(personal_, &QAbstractButton::clicked, this,
          [this] { container_.notifier(kundaliTypeProvider).setState(KundaliType::personal); });
  connect(matchMaking_, &QAbstractButton::clicked, this,
          [this] { container_.notifier(kundaliTypeProvider).setState(KundaliType::matchMaking); });
  container_.listen(kundaliTypeProvider, this, [this](const KundaliType&) { refresh(); });
  // Called once both segments exist, to show the current kind from the start.
  refresh();
}

// setChecked does not emit clicked, so updating the segments never writes back to the provider.
void KundaliHeader::refresh() {
  const KundaliType type = container_.read(kundaliTypeProvider);
  personal_->setChecked(type == KundaliType::personal);
  matchMaking_->setChecked(type == KundaliType::matchMaking);
}

}  // namespace tarvano::kundali
