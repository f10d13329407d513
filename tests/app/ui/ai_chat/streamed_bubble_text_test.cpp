// The text of a running answer against the rich-text label the finished
// answer is shown in: grown piece by piece, it holds the same characters,
// takes the same height at each width and paints the same pixels.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTextDocument>

#include "ai_chat_ui_support.h"
#include "ui/ai_chat/kundali_chat_screen.h"
#include "ui/ai_chat/streamed_bubble_text.h"

namespace tarvano::ai {
namespace {

const QString kRemedies = QStringLiteral("<span style='color:#E65100'><b>✦ Remedies</b></span>");

// Builds the reference text for the label. The line break after the header is added only when
// there is a header, as an empty one must not leave a blank line on top.
QString labelHtml(const QString& header, const QString& shown, bool cursor) {
  QString html = header.isEmpty() ? QString() : header + QStringLiteral("<br>");
  html += boldSpansHtml(shown);
  if (cursor) html += QStringLiteral("<b> ▌</b>");
  return bubbleBlockHtml(html);
}

QImage painted(QWidget& widget, int width, int height) {
  widget.resize(width, height);
  // An image of height 0 would be null and could not be painted on, so one row is the least. The
  // white fill gives both widgets the same ground; undefined memory would make equal text compare
  // as different.
  QImage image(width, std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  widget.render(&image);
  return image;
}

TEST(StreamedBubbleText, GrownPieceByPieceItShowsAsTheLabelOfTheWholeText) {
  test::prepareUi();
  const char* const texts[] = {
      "Your career rises **after 2027** with new work.",
      "Line one\nLine two **bold\nstill bold** plain",
      "  leading  spaces   and\ttabs \n  next line  \n\n\nafter blanks",
      "ends with a line break\n",
      "***odd stars*** and ** an open span\nnext",
      "a & b < c > d \"q\" 'x'\r\nwindows line",
      "Supercalifragilisticexpialidocious Supercalifragilisticexpialidocious Supercalifragilisticexpialidocious end",
      "स्वागत है। **गुरु** दसवें भाव में\nதமிழ் உரை **இது**",
      "trailing space before the cursor ",
  };
  // Pieces of one character, of a few, and the whole text at once.
  for (const char* raw : texts) {
    const QString text = QString::fromUtf8(raw);
    // A step equal to the length skips the loop below, since n starts at the full size, and so
    // sets the text once.
    for (const int step : {1, 7, int(text.size())}) {
      for (const bool cursor : {true, false}) {
        for (const QString& header : {QString(), kRemedies}) {
          StreamedBubbleText streamed;
          // Each prefix is set with the cursor, as during streaming. left(n) counts UTF-16 units,
          // so in the Hindi and Tamil text a vowel sign can arrive after its letter and change how
          // that letter is drawn.
          for (qsizetype n = step; n < text.size(); n += step) streamed.setContent(header, text.left(n), true);
          streamed.setContent(header, text, cursor);
          const QString html = labelHtml(header, text, cursor);
          QLabel label(html);
          label.setTextFormat(Qt::RichText);
          label.setWordWrap(true);
          QTextDocument whole;
          whole.setHtml(html);
          const std::string what = std::string(raw) + " step " + std::to_string(step) + (cursor ? " cursor" : "") +
                                   (header.isEmpty() ? "" : " header");
          EXPECT_EQ(streamed.document().toPlainText(), whole.toPlainText().replace(QChar::LineSeparator, u'\n'))
              << what;
          for (const int width : {120, 420}) {
            const int height = label.heightForWidth(width);
            // ASSERT, because pictures of different heights would say nothing about the text.
            ASSERT_EQ(streamed.heightForWidth(width), height) << what << " at " << width;
            EXPECT_TRUE(painted(streamed, width, height) == painted(label, width, height)) << what << " at " << width;
          }
        }
      }
    }
  }
}

TEST(StreamedBubbleText, TextReplacedMidwayShowsOnlyTheNewText) {
  // A report's section marker is shown until it is complete, then dropped.
  test::prepareUi();
  StreamedBubbleText streamed;
  streamed.setContent({}, QStringLiteral("First part\nSecond [[SEC"), true);
  // This text is shorter than the one before, so the widget cannot simply append: the dropped
  // marker has to leave the document.
  streamed.setContent({}, QStringLiteral("First part\n"), true);
  streamed.setContent({}, QStringLiteral("First part\nThird"), false);
  EXPECT_EQ(streamed.document().toPlainText(), "First part\nThird");
  EXPECT_EQ(streamed.text(), "First part<br>Third");
  streamed.setContent({}, QStringLiteral("Other"), false);
  EXPECT_EQ(streamed.document().toPlainText(), "Other");
  // One block left shows that the earlier lines were removed and not just emptied.
  EXPECT_EQ(streamed.document().blockCount(), 1);
}

TEST(BoldSpanLines, EachLineCarriesTheSpanOpenAtItsStart) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  // A span open at a line's end is closed there and opened again on the next, so each line is
  // valid HTML alone: "a **b\nc** d" gives "a <b>b</b>" and "<b>c</b> d". In "***" two stars open
  // the span and the third is text. Stars on either side of a line break do not pair, and a final
  // break yields an empty last line.
  const Case cases[] = {
      {"plain", {"plain"}},
      {"a **b\nc** d", {"a <b>b</b>", "<b>c</b> d"}},
      {"**x**\n**y", {"<b>x</b>", "<b>y</b>"}},
      {"***\nz", {"<b>*</b>", "<b>z</b>"}},
      {"a*\n*b", {"a*", "*b"}},
      {"<&>\n", {"&lt;&amp;&gt;", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(boldSpanLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

}  // namespace
}  // namespace tarvano::ai
