#include "ui/services/services_widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "common_widgets/accessibility.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/sideways_scroll.h"
#include "common_widgets/translate.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"

namespace tarvano::services {

using styles::AppColors;
using styles::AppText;

QString txt(const char* key, const QWidget* context, std::initializer_list<std::pair<const char*, QString>> named) {
  QString text = widgets::translated(QString::fromUtf8(key), context);
  for (const auto& [name, value] : named) {
    text.replace(QLatin1Char('{') + QString::fromUtf8(name) + QLatin1Char('}'), value);
  }
  return text;
}

QString txt(const QString& key, const QWidget* context) { return widgets::translated(key, context); }

QString goalSummary(std::int64_t malas, std::int64_t beads, const QWidget* context) {
  return txt(malas == 1 ? "jaap_goal_summary_one" : "jaap_goal_summary", context,
             {{"malas", QString::number(malas)}, {"total", QString::number(beads)}});
}

QColor alpha(QColor color, double opacity) {
  color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
  return color;
}

PillChip::PillChip(const QString& label, std::function<void()> onTap, QWidget* parent) : QAbstractButton(parent) {
  widgets::setDrawnText(this, label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void PillChip::setSelected(bool selected) {
  selected_ = selected;
  widgets::setAccessibleSelected(this, selected);
  update();
}

void PillChip::setIconPainter(std::function<void(QPainter&, const QRectF&, const QColor&)> painter) {
  icon_ = std::move(painter);
  updateGeometry();
}

QSize PillChip::sizeHint() const {
  QFont f = AppText::chip(this).font();
  f.setWeight(QFont::Bold);
  const int w = QFontMetrics(f).horizontalAdvance(text()) + 28 + (icon_ ? 18 : 0);
  return QSize(w, std::max(32, QFontMetrics(f).height() + 14));
}

void PillChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor brand = AppColors::brand();
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = box.height() / 2;
  QColor fg = brand;
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(brand);
    fg = Qt::white;
  } else if (soft_) {
    p.setPen(QPen(alpha(brand, 0.18), 1));
    p.setBrush(AppColors::surface());
  } else {
    p.setPen(QPen(alpha(brand, 0.35), 1));
    p.setBrush(Qt::NoBrush);
    fg = AppColors::textPrimary();
  }
  p.drawRoundedRect(box, radius, radius);
  QFont f = AppText::chip(this).font();
  f.setPixelSize(12);
  f.setWeight(selected_ ? (soft_ ? QFont::Bold : QFont::DemiBold) : QFont::Medium);
  p.setFont(f);
  const int textWidth = QFontMetrics(f).horizontalAdvance(text());
  double x = (width() - textWidth - (icon_ ? 18 : 0)) / 2.0;
  if (icon_) {
    icon_(p, QRectF(x, (height() - 14) / 2.0, 14, 14), fg);
    x += 18;
  }
  p.setPen(fg);
  p.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void pillChipsOneTabStop(QWidget* row) {
  widgets::oneTabStop(row, [row]() -> QWidget* {
    for (PillChip* chip : row->findChildren<PillChip*>()) {
      if (chip->selected() && chip->isVisible()) return chip;
    }
    return nullptr;
  });
}

QScrollArea* chipLine(QHBoxLayout** row, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* layout = new QHBoxLayout(body);
  layout->setContentsMargins(16, 0, 16, 0);
  layout->setSpacing(8);
  scroll->setWidget(body);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setAutoFillBackground(false);
  scroll->setFixedHeight(40);
  widgets::scrollSideways(scroll);
  *row = layout;
  return scroll;
}

IconButton::IconButton(Painter painter, QColor color, int size, QWidget* parent)
    : QAbstractButton(parent), painter_(std::move(painter)), color_(std::move(color)), size_(size) {
  setFixedSize(size, size);
  setCursor(Qt::PointingHandCursor);
}

void IconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse() && isEnabled()) {
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(color_, 0.08));
    p.drawEllipse(rect());
  }
  const double icon = size_ * 0.5;
  painter_(p, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), color_);
}

QWidget* iconWidget(IconButton::Painter painter, const QColor& color, int size, QWidget* parent) {
  auto* icon = new IconButton(
      [painter = std::move(painter)](QPainter& p, const QRectF&, const QColor& c) {
        // The icon fills the widget.
        painter(p, QRectF(p.window()), c);
      },
      color, size, parent);
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  icon->setFocusPolicy(Qt::NoFocus);
  icon->setCursor(Qt::ArrowCursor);
  return icon;
}

ServicesAppBar::ServicesAppBar(QWidget* titleContent, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
  setObjectName("servicesAppBar");
  setFixedHeight(60);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(4, 0, 8, 0);
  row_->setSpacing(4);
  if (onBack) {
    auto* back = new IconButton(widgets::lineIcons::back, AppColors::textPrimary(), 44, this);
    back->setObjectName("backButton");
    back->setToolTip(txt("back", this));
    connect(back, &QAbstractButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    back_ = back;
    row_->addWidget(back);
  } else {
    row_->addSpacing(12);
  }
  row_->addWidget(titleContent, 1);
}

void ServicesAppBar::addAction(QWidget* action) { row_->addWidget(action, 0, Qt::AlignVCenter); }

void ServicesAppBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::surface());
  p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::divider());
}

}  // namespace tarvano::services
