/*
 * Builds a settings row that shows the lunar-month convention held by panchangPreferencesProvider
 * and lets the user change it. A click on a segment goes through choose(), which writes to the
 * provider's notifier and touches no widget. When the provider publishes new preferences, the
 * listener set up in the constructor calls refresh(), which marks the segments and sets the region
 * line. Each segment animates a single fill value between 0 and 1, and its painting derives both
 * the ground and the text colour from that value.
 */
#include "features/panchang/panchang_convention_selector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "common_widgets/accessibility.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/glyphs.h"
#include "features/panchang/panchang_providers.h"
#include "core/state/provider_container.h"
#include "core/observability/uncaught.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::panchang {

using styles::AppColors;
using styles::AppText;

namespace {

// These English texts are also what is handed to widgets::translated, so editing one changes the
// key that is looked up. The title serves both the row and the explanation dialog.
constexpr const char* kTitle = "Panchang system";
constexpr const char* kAmantaRegions = "Maharashtra, South India, Gujarat";
constexpr const char* kPurnimantaRegions = "UP, MP, Bihar, Rajasthan, Punjab";

// How the two systems name the lunar months, as one text to translate.
QString explanationText() { return QStringLiteral("panchang_convention_explanation"); }

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return widgets::styledLabel(text, style, QString(), parent, false);
}

// The information glyph in a round hit area.
class InfoButton : public QAbstractButton {
 public:
  explicit InfoButton(QWidget* parent) : QAbstractButton(parent) {
    // A click leaves the keyboard focus where it was; Tab reaches it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The button draws only a glyph and has no text, so a screen reader depends on this name.
    setAccessibleName(widgets::translated(QStringLiteral("panchang_convention_about"), parent));
  }
  QSize sizeHint() const override { return {24, 24}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves a 16 pixel circle inside the 24 pixel hit area, with room for the outline's
    // pen, which reaches 0.8 pixels beyond the circle's edge.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    const QColor c = AppColors::textSecondary();
    p.setPen(QPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const QPointF centre = r.center();
    // Dot and stem are placed as fractions of the circle's height. With the circle from y 4 to 20,
    // the dot's centre is at 4 + 16 * 0.28 = 8.48 and the stem runs from 10.72 to 16.48.
    p.drawEllipse(QPointF(centre.x(), r.top() + r.height() * 0.28), 1.3, 1.3);
    p.drawRoundedRect(QRectF(centre.x() - 1.1, r.top() + r.height() * 0.42, 2.2, r.height() * 0.36), 1, 1);
  }
};

}  // namespace

ConventionSegment::ConventionSegment(const QString& label, QWidget* parent)
    : QAbstractButton(parent), animation_(new QVariantAnimation(this)) {
  setText(label);
  // A click leaves the keyboard focus where it was; Tab reaches it.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  // Set on the widget itself so that sizeHint() measures with the same font that paintEvent()
  // draws with.
  setFont(AppText::labelSmall(this).font());
  animation_->setDuration(PanchangConventionSelector::kFadeMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    fill_ = v.toReal();
    update();
  });
}

void ConventionSegment::setSelected(bool selected) {
  // Done before the early return, because a new segment is already unselected: a first call with
  // false changes nothing else but must still record the accessible state.
  widgets::setAccessibleSelected(this, selected);
  if (selected == selected_) return;
  selected_ = selected;
  // A fade still running would go on overwriting fill_, also after the jump made below for a
  // hidden widget.
  animation_->stop();
  // Starting from the current fill avoids a jump when the choice is reversed mid-fade: a segment
  // at 0.4 that loses the selection goes from 0.4 to 0.
  animation_->setStartValue(fill_);
  animation_->setEndValue(selected ? 1.0 : 0.0);
  // Hidden widgets jump to the end; nobody would see the fade.
  if (isVisible()) {
    animation_->start();
  } else {
    fill_ = selected ? 1.0 : 0.0;
    update();
  }
}

QSize ConventionSegment::sizeHint() const {
  const QFontMetrics fm(font());
  // Leaves 14 pixels at each side of the text and 7 above and below, so a text of 40 by 16 asks
  // for 68 by 30.
  return {fm.horizontalAdvance(text()) + 28, fm.height() + 14};
}

void ConventionSegment::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  // The selected one's ground carries white text.
  QColor fill = AppColors::fillUnder(QColor::fromRgba(kPanchangAccent));
  // At fill 0 the ground is fully transparent and the toggle behind it shows through.
  fill.setAlphaF(float(fill_));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  QColor text = AppColors::textPrimary();
  const QColor white(Qt::white);
  // Each channel moves linearly from the normal text colour to white along with the ground, so the
  // text stays in step with the fade: a channel of 0.2 at fill 0.5 becomes 0.2 + 0.8 * 0.5 = 0.6.
  text.setRgbF(text.redF() + (white.redF() - text.redF()) * float(fill_),
               text.greenF() + (white.greenF() - text.greenF()) * float(fill_),
               text.blueF() + (white.blueF() - text.blueF()) * float(fill_));
  p.setPen(text);
  p.setFont(font());
  // The local colour named text hides the method, hence the explicit this.
  p.drawText(rect(), Qt::AlignCenter, this->text());
}

PanchangConventionSelector::PanchangConventionSelector(providers::ProviderContainer& container, bool divider,
                                                       QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("PanchangConventionSelector"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(12);

  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(4);
  auto* title = styledLabel(widgets::translated(QString::fromUtf8(kTitle), this), AppText::labelMedium(this), this);
  title->setObjectName(QStringLiteral("conventionTitle"));
  titleRow->addWidget(title);
  info_ = new InfoButton(this);
  info_->setObjectName(QStringLiteral("conventionInfo"));
  connect(info_, &QAbstractButton::clicked, this, [this] { openExplanation(); });
  titleRow->addWidget(info_);
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  footnote_ = styledLabel(QString(), AppText::footnote(this, AppColors::textSecondary()), this);
  footnote_->setObjectName(QStringLiteral("conventionFootnote"));
  texts->addWidget(footnote_);
  // The texts take all the spare width; the toggle, added with stretch 0, stays at the right.
  row->addLayout(texts, 1);

  // The two segments inside one rounded outline.
  auto* toggle = new QWidget(this);
  toggle->setObjectName(QStringLiteral("conventionToggle"));
  // A plain QWidget does not draw a style sheet border without this attribute.
  toggle->setAttribute(Qt::WA_StyledBackground, true);
  // Selecting by object name keeps the border off the segments inside, so the name here must match
  // the one set above.
  toggle->setStyleSheet(QStringLiteral("#conventionToggle { border: 1px solid %1; border-radius: 16px; }")
                            .arg(AppColors::greyMedium().name()));
  auto* segments = new QHBoxLayout(toggle);
  segments->setContentsMargins(2, 2, 2, 2);
  segments->setSpacing(0);
  amanta_ = new ConventionSegment(widgets::translated(QStringLiteral("Amanta"), this), toggle);
  amanta_->setObjectName(QStringLiteral("amantaSegment"));
  purnimanta_ = new ConventionSegment(widgets::translated(QStringLiteral("Purnimanta"), this), toggle);
  purnimanta_->setObjectName(QStringLiteral("purnimantaSegment"));
  segments->addWidget(amanta_);
  segments->addWidget(purnimanta_);
  connect(amanta_, &QAbstractButton::clicked, this, [this] { choose(LunarConvention::amanta); });
  connect(purnimanta_, &QAbstractButton::clicked, this, [this] { choose(LunarConvention::purnimanta); });
  row->addWidget(toggle, 0, Qt::AlignVCenter);
  outer->addLayout(row);

  if (divider) {
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("conventionDivider"));
    line->setFixedHeight(1);
    // Without this a plain child widget does not paint its Window colour, and the line would not
    // show.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, AppColors::divider());
    line->setPalette(p);
    outer->addWidget(line);
  }

  container_.listen(panchangPreferencesProvider, this,
                    [this](const PanchangPreferences& prefs) { refresh(prefs.convention); });
  // The listener serves later changes, while this read sets the first state. It has to follow the
  // building of the segments and the footnote, which refresh() uses without a null check.
  routing::runGuarded([this] { refresh(container_.read(panchangPreferencesProvider).convention); });
}

// Both segments are set on each call, so the old one is cleared along with marking the new one.
// The footnote shows the Purnimanta regions for any value other than amanta.
void PanchangConventionSelector::refresh(LunarConvention convention) {
  amanta_->setSelected(convention == LunarConvention::amanta);
  purnimanta_->setSelected(convention == LunarConvention::purnimanta);
  footnote_->setText(
      widgets::translated(QString::fromUtf8(convention == LunarConvention::amanta ? kAmantaRegions : kPurnimantaRegions), this));
}

void PanchangConventionSelector::choose(LunarConvention convention) {
  // Also for the current convention: the choice is written and the
  // notifications are rebuilt again.
  routing::runGuarded([&] { container_.notifier(panchangPreferencesProvider).setConvention(convention); });
}

void PanchangConventionSelector::openExplanation() {
  widgets::showCustomDialog(this, QStringLiteral("got_it"), explanationText(), {}, widgets::translated(QString::fromUtf8(kTitle), this));
}

}  // namespace tarvano::panchang
