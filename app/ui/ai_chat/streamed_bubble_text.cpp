#include "ui/ai_chat/streamed_bubble_text.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>

#include "ui/ai_chat/kundali_chat_screen.h"

namespace tarvano::ai {

QStringList boldSpanLines(const QString& text) {
  // A "**" never spans a line break, so the pairs counted line by line are
  // the pairs of the whole text.
  static const QString kPair = QStringLiteral("**");
  QStringList lines;
  bool bold = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    lines << boldSpansHtml(bold ? kPair + line : line);
    if (line.split(kPair).size() % 2 == 0) bold = !bold;
  }
  return lines;
}

QString bubbleBlockHtml(const QString& html) {
  return QStringLiteral("<div style=\"line-height:%1%;\">%2</div>").arg(kBubbleLineHeightPercent).arg(html);
}

void setUpAsWrappedLabel(QTextDocument& doc, const QFont& font) {
  doc.setUndoRedoEnabled(false);
  doc.setDefaultFont(font);
  QTextOption option = doc.defaultTextOption();
  option.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  option.setWrapMode(QTextOption::WordWrap);
  doc.setDefaultTextOption(option);
  QTextFrameFormat frame = doc.rootFrame()->frameFormat();
  frame.setMargin(0);
  doc.rootFrame()->setFrameFormat(frame);
}

void drawAsWrappedLabel(const QTextDocument& doc, const QWidget& widget, QPainter& painter, const QRect& clip) {
  QAbstractTextDocumentLayout::PaintContext context;
  // A long text draws only its lines in sight.
  context.clip = clip;
  context.palette = widget.palette();
  context.palette.setColor(QPalette::Text, widget.palette().color(widget.foregroundRole()));
  doc.documentLayout()->draw(&painter, context);
}

StreamedBubbleText::StreamedBubbleText(QWidget* parent) : QWidget(parent) {
  setUpAsWrappedLabel(doc_, font());
  setCursor(Qt::IBeamCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void StreamedBubbleText::setContent(const QString& header, const QString& shown, bool cursor) {
  shown_ = shown;
  QStringList lines;
  if (!header.isEmpty()) lines << header;
  lines << boldSpanLines(shown);
  if (cursor) lines.back() += QStringLiteral("<b> ▌</b>");
  qsizetype same = 0;
  while (same < lines.size() && same < lines_.size() && lines[same] == lines_[same]) ++same;
  if (same == lines.size() && same == lines_.size()) return;

  const QSizeF before = doc_.size();
  QTextCursor edit(&doc_);
  edit.beginEditBlock();
  // Only the blocks from the first changed line on are replaced: the lines
  // before it keep their layouts.
  if (same < lines_.size()) {
    const QTextBlock from = doc_.findBlockByNumber(int(same));
    edit.setPosition(same == lines.size() && same > 0 ? from.position() - 1 : from.position());
    edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
  } else {
    edit.movePosition(QTextCursor::End);
  }
  // The first new line goes into the emptied block, or after the last kept
  // one; every further line gets a block of its own.
  const bool afterKept = same == lines_.size() && same > 0;
  QTextBlockFormat spaced;
  spaced.setLineHeight(kBubbleLineHeightPercent, QTextBlockFormat::ProportionalHeight);
  for (qsizetype i = same; i < lines.size(); ++i) {
    if (i > same || afterKept) edit.insertBlock(spaced, QTextCharFormat());
    edit.insertFragment(QTextDocumentFragment::fromHtml(lines[i]));
    edit.setBlockFormat(spaced);
    // Painting a block again then draws its shaped glyphs instead of
    // shaping its text anew.
    edit.block().layout()->setCacheEnabled(true);
  }
  edit.endEditBlock();
  lines_ = std::move(lines);
  if (doc_.size() != before) updateGeometry();
  update();
}

QString StreamedBubbleText::text() const { return lines_.join(QStringLiteral("<br>")); }

void StreamedBubbleText::layOutAt(int width) const {
  if (doc_.textWidth() != width) doc_.setTextWidth(width);
}

int StreamedBubbleText::heightForWidth(int width) const {
  // A list asks the height of its items at its own width too: the text is
  // never wider than its maximum, so that is the width it is laid out at,
  // and the layout of the lines not changed stays.
  width = std::min(width, maximumWidth());
  layOutAt(width);
  return qCeil(doc_.size().height());
}

QSize StreamedBubbleText::sizeHint() const {
  const int width = this->width() > 0 ? this->width() : qCeil(doc_.idealWidth());
  return {qCeil(doc_.idealWidth()), heightForWidth(width)};
}

QSize StreamedBubbleText::minimumSizeHint() const { return {0, heightForWidth(width())}; }

void StreamedBubbleText::paintEvent(QPaintEvent* event) {
  layOutAt(width());
  QPainter painter(this);
  drawAsWrappedLabel(doc_, *this, painter, event->rect());
}

void StreamedBubbleText::resizeEvent(QResizeEvent*) { layOutAt(width()); }

void StreamedBubbleText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    doc_.setDefaultFont(font());
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

}  // namespace tarvano::ai
