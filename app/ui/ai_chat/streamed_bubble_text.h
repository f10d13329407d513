#pragma once

#include <QStringList>
#include <QTextDocument>
#include <QWidget>

class QPainter;

#include "app_export.h"

namespace tarvano::ai {

// A bubble's text runs at 1.4 times its font's line height.
inline constexpr int kBubbleLineHeightPercent = 140;
// The rich text of a finished bubble's label: `html` in one block of that
// line height.
APP_EXPORT QString bubbleBlockHtml(const QString& html);

// `doc` set up as a word-wrapped rich-text label sets up its own, in `font`.
APP_EXPORT void setUpAsWrappedLabel(QTextDocument& doc, const QFont& font);
// Draws `doc`, laid out at the width of `widget`, as a word-wrapped
// rich-text label draws its text: in the widget's palette, the text in its
// foreground colour, only the lines that cross `clip`.
APP_EXPORT void drawAsWrappedLabel(const QTextDocument& doc, const QWidget& widget, QPainter& painter, const QRect& clip);

// The text of an answer while it streams in. A rich-text label parses its
// whole text again for every piece and lays the growing paragraph out at
// several widths; this keeps one block per line, so a piece parses and
// lays out only the lines it changed, at the one width it is given. It
// paints as a word-wrapped rich-text label of the same text does. Its
// maximum width is the width of the bubble's inside.
class APP_EXPORT StreamedBubbleText : public QWidget {
  Q_OBJECT

 public:
  explicit StreamedBubbleText(QWidget* parent = nullptr);

  // header: rich text of a first line of its own (the remedies title), or
  // empty; shown: the answer so far, its bold spans in "**" pairs; cursor:
  // the running cursor after the last word.
  void setContent(const QString& header, const QString& shown, bool cursor);
  // The answer as last given to setContent.
  const QString& shown() const { return shown_; }
  // The rich text shown, its lines joined by line breaks.
  QString text() const;
  const QTextDocument& document() const { return doc_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void layOutAt(int width) const;

  mutable QTextDocument doc_;
  // The rich text of each block of doc_.
  QStringList lines_;
  QString shown_;
};

// The rich text of each line of an answer: the bold spans of its "**"
// pairs, a span running on over a line break bold on the next line too.
// Joined by line breaks it shows as boldSpansHtml of the whole text does.
APP_EXPORT QStringList boldSpanLines(const QString& text);

}  // namespace tarvano::ai
