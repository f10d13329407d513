/*
 * Provides the shared parts from which the settings pages are put together. scrollingColumn()
 * gives a page its layout and returns the column that the caller fills, usually with SettingsRow
 * lines, and subPageTop() makes the fixed header that can go above it. A row paints its own label,
 * highlight and divider and places its trailing control by hand, so its size hint, resize and
 * paint code must agree on the same margins. Colours are looked up while painting, which lets a
 * repaint pick up a changed theme.
 */
#include "ui/settings/settings_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common_widgets/accessibility.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/translate.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::settings {

using styles::AppColors;
using styles::AppText;

namespace {

// Includes the one-pixel divider at the bottom of the row.
constexpr int kRowHeight = 56;

class BackArrow : public QAbstractButton {
 public:
  explicit BackArrow(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("backButton"));
    // The button shows only a drawn arrow, so screen readers need a name from here.
    setAccessibleName(widgets::translated(QStringLiteral("back"), this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus()) {
      p.setPen(Qt::NoPen);
      QColor hover = AppText::toneColor(styles::AppTextTone::primary);
      hover.setAlphaF(0.08f);
      p.setBrush(hover);
      p.drawEllipse(rect());
    }
    // The 24-pixel glyph is centred in the 40-pixel button: (40 - 24) / 2 = 8 on each side.
    widgets::paintGlyph(p, widgets::Glyph::arrowBack, QRectF(8, 8, 24, 24),
                        AppText::toneColor(styles::AppTextTone::primary));
  }
};

}  // namespace

SettingsRow::SettingsRow(const QString& labelKey, std::function<void()> onTap, QWidget* trailing, QWidget* parent)
    : QAbstractButton(parent), trailing_(trailing) {
  setObjectName(labelKey);
  widgets::setDrawnText(this, widgets::translated(labelKey, this));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(kRowHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The row becomes the owner of the control. No layout manages it; resizeEvent() sets its
  // geometry.
  if (trailing_) trailing_->setParent(this);
  connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

// Leaves 8 pixels above and below the control: one 48 high makes the row 64, one 36 high leaves it
// at 56. The vertical policy is fixed, so a layout uses this height as it is.
QSize SettingsRow::sizeHint() const {
  int height = kRowHeight;
  if (trailing_) height = std::max(height, trailing_->sizeHint().height() + 16);
  return {400, height};
}

void SettingsRow::resizeEvent(QResizeEvent*) {
  if (!trailing_) return;
  const QSize hint = trailing_->sizeHint();
  // The control sits 8 pixels from the right edge, centred in the height above the divider. In a
  // row of 400 by 56, a control of 120 by 36 lands at x = 272, y = 9.
  trailing_->setGeometry(width() - hint.width() - 8, (height() - 1 - hint.height()) / 2, hint.width(), hint.height());
}

void SettingsRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isDown() || hasFocus() || underMouse()) {
    QColor hover = AppText::toneColor(styles::AppTextTone::primary);
    hover.setAlphaF(isDown() ? 0.10f : 0.05f);
    // The last pixel line is left out so the highlight does not run under the divider.
    p.fillRect(rect().adjusted(0, 0, 0, -1), hover);
  }
  const styles::TextStyle style = AppText::body(this).withSize(16);
  p.setFont(style.font());
  p.setPen(style.color);
  // The label ends 8 pixels before the control, so this depends on the position set by
  // resizeEvent(). With the control at 272, the text may reach 264.
  const int right = trailing_ ? trailing_->x() - 8 : width() - 8;
  p.drawText(QRect(8, 0, right - 8, height() - 1), Qt::AlignVCenter | Qt::AlignLeft, text());
  p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::divider());
}

SettingsHeader::SettingsHeader(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  back_ = new BackArrow(this);
  connect(back_, &QAbstractButton::clicked, this, [onBack = std::move(onBack)] {
    if (onBack) onBack();
  });
  row->addWidget(back_);
  title_ = new QLabel(title, this);
  title_->setObjectName(QStringLiteral("pageTitle"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(AppText::headingLarge(this).font());
  // The stretch gives the title all the width between the arrow and the spacing after it.
  row->addWidget(title_, 1);
  // Balances the arrow so the title stays centred.
  row->addSpacing(40);
}

QWidget* subPageTop(const QString& title, std::function<void()> onBack, bool mobile, QWidget* page) {
  if (!mobile) return new SettingsHeader(title, std::move(onBack), page);
  auto* bar = new widgets::CommonAppBar(title, page);
  bar->setOnBack(std::move(onBack));
  return bar;
}

// Installs the page's layout, so call it once per page and before any other layout is set. The
// caller adds to the returned column, which belongs to the scrolled widget.
QVBoxLayout* scrollingColumn(QWidget* page, QWidget* above) {
  // The application palette carries the theme's background: a page that
  // keeps none of its own follows a theme switch at once.
  page->setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Stays outside the scroll area, so the header remains visible while the content moves.
  if (above) outer->addWidget(above);
  auto* scroll = new QScrollArea(page);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The column follows the width it is given; it never scrolls sideways.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget;
  inner->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(24, 16, 24, 24);
  column->setSpacing(0);
  // Follows the creation of the column because QScrollArea expects the widget's layout to be in
  // place when it is handed over.
  scroll->setWidget(inner);
  // The scroll area fills its widget by default; the page's own background
  // (the theme's) shows through.
  inner->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);
  return column;
}

}  // namespace tarvano::settings
