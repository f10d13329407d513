/*
 * Breaks a text into lines for a width, and measures or paints them. layoutLines does the breaking
 * for the line count, the shown text and the painting alike, so they agree at the same width.
 * Nothing is kept between calls: each one lays the text out again.
 */
#include "common_widgets/text_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <vector>

namespace tarvano::widgets {

namespace {

struct Line {
  QString text;
  bool elided = false;
};

// Breaks the text into lines the way QTextLayout wraps it; the last allowed
// line takes the rest of the text, elided.
std::vector<Line> layoutLines(const WrappedText& t, double width) {
  std::vector<Line> lines;
  if (t.text.isEmpty() || width <= 0) return lines;
  QString text = t.text;
  // QTextLayout breaks a line at a LineSeparator, not at a line feed. The swap is one character
  // for one, so the layout's positions index this same string below.
  text.replace(QChar::LineFeed, QChar::LineSeparator);
  const QFontMetricsF fm(t.font);
  QTextLayout layout(text, t.font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // A maxLines of 0 or less sets no limit.
    if (t.maxLines > 0 && static_cast<int>(lines.size()) + 1 == t.maxLines) {
      // The last allowed line takes the rest of the text, cut with an
      // ellipsis when it does not fit.
      QString rest = text.mid(line.textStart());
      const int hardBreak = rest.indexOf(QChar::LineSeparator);
      // Only text that isn't blank counts as more, so a trailing line feed brings no ellipsis.
      const bool more = hardBreak >= 0 && !rest.mid(hardBreak + 1).trimmed().isEmpty();
      if (hardBreak >= 0) rest.truncate(hardBreak);
      rest = rest.trimmed();
      QString shown = fm.elidedText(rest, Qt::ElideRight, width);
      // The first part may fit while more text follows its hard break; the ellipsis is then added
      // by hand. "One\nTwo" in one line shows "One…" and counts as elided.
      if (more && shown == rest) shown = fm.elidedText(rest + QStringLiteral("\u2026"), Qt::ElideRight, width);
      lines.push_back({shown, more || shown != rest});
      break;
    }
    QString part = text.mid(line.textStart(), line.textLength());
    part.remove(QChar::LineSeparator);
    lines.push_back({part.trimmed(), false});
  }
  layout.endLayout();
  return lines;
}

double lineSpacing(const WrappedText& t) {
  const QFontMetricsF fm(t.font);
  // The multiple applies to pixelSize(), so a font used with a lineHeight needs its size set in
  // pixels: 1.5 at 16 pixels gives 24.
  return t.lineHeight > 0 ? t.lineHeight * t.font.pixelSize() : fm.height();
}

}  // namespace

int WrappedText::lineCountFor(double width, bool* elided) const {
  const std::vector<Line> lines = layoutLines(*this, width);
  if (elided) *elided = !lines.empty() && lines.back().elided;
  return static_cast<int>(lines.size());
}

QString WrappedText::shownAt(double width) const {
  QStringList shown;
  for (const Line& line : layoutLines(*this, width)) shown << line.text;
  return shown.join(QLatin1Char('\n'));
}

double WrappedText::heightFor(double width) const {
  // An empty text still takes the height of one line, though paint() draws nothing for it.
  const int n = std::max(1, lineCountFor(width));
  return n * lineSpacing(*this);
}

void WrappedText::paint(QPainter& painter, const QRectF& rect) const {
  const std::vector<Line> lines = layoutLines(*this, rect.width());
  const QFontMetricsF fm(font);
  const double spacing = lineSpacing(*this);
  // Half of the extra spacing goes above each line: a spacing of 24 with a font height of 18 moves
  // the text down by 3. It is negative when the spacing is tighter than the font.
  const double lead = (spacing - fm.height()) / 2;
  painter.save();
  painter.setFont(font);
  double y = rect.top();
  for (const Line& line : lines) {
    painter.drawText(QRectF(rect.left(), y + lead, rect.width(), fm.height()),
                     static_cast<int>((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), line.text);
    y += spacing;
  }
  painter.restore();
}

}  // namespace tarvano::widgets
