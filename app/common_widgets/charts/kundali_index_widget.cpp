/*
 * Measures and paints a small legend: a translated heading above one row of marks, each with its
 * translated label. Both the size answered by sizeFor and the drawing done by paint start from
 * layoutFor, so the space a caller reserves matches what is drawn. The widget keeps its rounded
 * size in hint_ until changeEvent empties it, while painting measures afresh each time.
 */
#include "common_widgets/charts/kundali_index_widget.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::charts {

namespace {

constexpr double kIcon = 14;
constexpr double kIconGap = 4;
constexpr double kEntryGap = 12;
constexpr double kHeadingGap = 8;
// Counted in the height by sizeFor, though paint draws nothing there.
constexpr double kBottomGap = 16;

struct Entry {
  DignityMark mark;
  const char* key;
};
constexpr Entry kEntries[] = {
    {DignityMark::exalted, "exalted"}, {DignityMark::debilitated, "debilitated"}, {DignityMark::combust, "combust"}};

struct Layout {
  styles::TextStyle heading;
  styles::TextStyle entry;
  double headingHeight = 0;
  double rowHeight = 0;
  double width = 0;
  std::vector<double> textWidths;
};

Layout layoutFor(const ChartTranslate& translate, const QWidget* context) {
  Layout l;
  l.heading = styles::AppText::value(context);
  l.entry = styles::AppText::ui(12, 400, styles::AppTextTone::primary, styles::AppColors::textPrimary());
  const QFontMetricsF heading(l.heading.font());
  const QFontMetricsF entry(l.entry.font());
  l.headingHeight = heading.height();
  // The taller of mark and text sets the row, so neither is cut.
  l.rowHeight = std::max(kIcon, entry.height());
  double row = 0;
  for (const Entry& e : kEntries) {
    const double w = entry.horizontalAdvance(translate(QString::fromLatin1(e.key)));
    l.textWidths.push_back(w);
    row += kIcon + kIconGap + w;
  }
  // Three entries have two gaps between them, 24 in all; another entry in kEntries needs another
  // gap here.
  row += kEntryGap * 2;
  l.width = std::max(row, heading.horizontalAdvance(translate(QStringLiteral("legend"))));
  return l;
}

}  // namespace

KundaliIndexWidget::KundaliIndexWidget(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSizeF KundaliIndexWidget::sizeFor(const ChartTranslate& translate, const QWidget* context) {
  const Layout l = layoutFor(translate, context);
  return {l.width, l.headingHeight + kHeadingGap + l.rowHeight + kBottomGap};
}

QSize KundaliIndexWidget::sizeHint() const {
  // A default QSize is invalid, which here means not yet measured.
  if (hint_.isValid()) return hint_;
  const QSizeF s = sizeFor(translatorFor(this), this);
  // Rounded up, since 120.2 cut to 120 would clip the last label.
  hint_ = QSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height())));
  return hint_;
}

// The texts follow the widget's language and the fonts its style.
void KundaliIndexWidget::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::LanguageChange:
    case QEvent::LocaleChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
      hint_ = QSize();
      updateGeometry();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

void KundaliIndexWidget::paint(QPainter& painter, const QRectF& rect, const ChartTranslate& translate,
                               const QWidget* context) {
  const Layout l = layoutFor(translate, context);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(l.heading.font());
  painter.setPen(l.heading.color);
  // A rectangle narrower than the legend is widened to its width, so the heading is not clipped.
  painter.drawText(QRectF(rect.left(), rect.top(), std::max(rect.width(), l.width), l.headingHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, translate(QStringLiteral("legend")));
  double x = rect.left();
  const double y = rect.top() + l.headingHeight + kHeadingGap;
  painter.setFont(l.entry.font());
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    // Centres the mark in the row: with a row of 18 it starts 2 below the top.
    paintDignityMark(painter, kEntries[i].mark, QRectF(x, y + (l.rowHeight - kIcon) / 2, kIcon, kIcon));
    x += kIcon + kIconGap;
    painter.setPen(l.entry.color);
    // The spare unit of width guards the last letter against rounding; the step to the next entry
    // leaves it out.
    painter.drawText(QRectF(x, y, l.textWidths[i] + 1, l.rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     translate(QString::fromLatin1(kEntries[i].key)));
    x += l.textWidths[i] + kEntryGap;
  }
  painter.restore();
}

void KundaliIndexWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, QRectF(rect()), translatorFor(this), this);
}

}  // namespace tarvano::charts
