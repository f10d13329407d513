/*
 * Shows two joined segments that switch the saved list between personal and match making entries.
 * The chosen type lives in a provider, not in the buttons: a click selects the type there, and
 * refresh() copies the provider's value back into both segments. Changes made elsewhere arrive
 * through the listener and take the same way.
 */
#include "ui/saved_kundalis/saved_kundali_header.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "common_widgets/translate.h"
#include "extensions/build_context_ex.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::saved_kundalis {

using styles::AppColors;

const providers::NotifierProvider<SavedKundaliTypeNotifier> savedKundaliTypeProvider("savedKundaliTypeProvider");

// The keys go through translated() to become the segment labels. Any type other than matchMaking
// gets the personal key.
const char* savedKundaliTypeKey(SavedKundaliType type) {
  return type == SavedKundaliType::matchMaking ? "match_making_kundalis" : "personal_kundalis";
}

namespace {

constexpr int kRadius = 20;

}  // namespace

SavedKundaliSegment::SavedKundaliSegment(const QString& label, bool first, bool phone, QWidget* parent)
    : QAbstractButton(parent), first_(first), phone_(phone) {
  setText(label);
  setCheckable(true);
  // The header sets both checked states itself, so Qt's own exclusive handling stays off.
  setAutoExclusive(false);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

QFont SavedKundaliSegment::labelFont() const {
  styles::TextStyle style = styles::AppText::label(this).withWeight(isChecked() ? 700 : 500);
  if (phone_) {
    // Scaled down until the label fits half the screen, less the padding.
    const int room = std::max(60, BuildContextEx::width(this) / 2 - 32);
    while (style.size > 10 && QFontMetrics(style.font()).horizontalAdvance(text()) > room) style.size -= 1;
  }
  return style.font();
}

QSize SavedKundaliSegment::sizeHint() const {
  // Measured in bold in either state, because the checked label is drawn bold and must fit as
  // well.
  QFont bold = labelFont();
  bold.setWeight(QFont::Bold);
  const QFontMetrics fm(bold);
  return {fm.horizontalAdvance(text()) + (phone_ ? 24 : 48), fm.height() + (phone_ ? 18 : 22)};
}

void SavedKundaliSegment::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Rounded on the outer side only, so the two segments read as one switch.
  QPainterPath path;
  // The rounded shape and the square half overlap; the default odd-even rule would leave that
  // overlap unfilled.
  path.setFillRule(Qt::WindingFill);
  path.addRoundedRect(r, kRadius, kRadius);
  path.addRect(first_ ? r.adjusted(r.width() / 2, 0, 0, 0) : r.adjusted(0, 0, -r.width() / 2, 0));
  const QColor brand = AppColors::brand();
  p.fillPath(path.simplified(), isChecked() ? brand : AppColors::surface());
  p.setPen(QPen(brand, 1));
  // Simplifying joins both shapes into one outline, so no edge is drawn across the middle of the
  // segment.
  p.drawPath(path.simplified());
  p.setFont(labelFont());
  p.setPen(isChecked() ? QColor(Qt::white) : AppColors::textPrimary());
  p.drawText(rect(), Qt::AlignCenter, text());
}

SavedKundaliHeader::SavedKundaliHeader(providers::ProviderContainer& container, bool phone, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(phone ? QStringLiteral("SavedKundaliHeaderMobile") : QStringLiteral("SavedKundaliHeader"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  personal_ = new SavedKundaliSegment(
      widgets::translated(QString::fromLatin1(savedKundaliTypeKey(SavedKundaliType::personal)), this), true, phone, this);
  matchMaking_ = new SavedKundaliSegment(
      widgets::translated(QString::fromLatin1(savedKundaliTypeKey(SavedKundaliType::matchMaking)), this), false, phone,
      this);
  personal_->setObjectName(QStringLiteral("personalSegment"));
  matchMaking_->setObjectName(QStringLiteral("matchMakingSegment"));
  row->addStretch(1);
  row->addWidget(personal_);
  row->addWidget(matchMaking_);
  row->addStretch(1);
  const auto choose = [this](SavedKundaliType type) {
    container_.notifier(savedKundaliTypeProvider).select(type);
    // A click on the checked segment has already unchecked it. Refreshing here checks it again
    // even though the selected type stays the same.
    refresh();
  };
  connect(personal_, &QAbstractButton::clicked, this, [choose] { choose(SavedKundaliType::personal); });
  connect(matchMaking_, &QAbstractButton::clicked, this, [choose] { choose(SavedKundaliType::matchMaking); });
  container_.listen(savedKundaliTypeProvider, this, [this](const SavedKundaliType&) { refresh(); });
  // Sets the first checked state and the widths, before any click or change.
  refresh();
}

// setChecked() does not emit clicked, so this cannot lead back into a selection. The states are
// set before measuring because the label font depends on them.
void SavedKundaliHeader::refresh() {
  const SavedKundaliType type = container_.read(savedKundaliTypeProvider);
  personal_->setChecked(type == SavedKundaliType::personal);
  matchMaking_->setChecked(type == SavedKundaliType::matchMaking);
  // Equal segments, as wide as the wider label needs.
  const int width = std::max(personal_->sizeHint().width(), matchMaking_->sizeHint().width());
  personal_->setFixedWidth(width);
  matchMaking_->setFixedWidth(width);
  update();
}

}  // namespace tarvano::saved_kundalis
