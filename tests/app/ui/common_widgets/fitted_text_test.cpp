// A line shrunk to fit its box, as the diary's phone cells draw their
// tithi and nakshatra: the whole name stays inside the box, two names that
// share a beginning stay two, and a line that fits is drawn as it is.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "common_widgets/fitted_text.h"

namespace tarvano::widgets {
namespace {

struct Ink {
  QImage image;
  QRect bounds;  // of every dark pixel
};

Ink drawn(const QString& text, const QRect& box, bool fitted) {
  QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    if (fitted) {
      drawShrunkToFit(p, box, Qt::AlignHCenter | Qt::AlignTop, text);
    } else {
      p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, p.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    }
  }
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 160) bounds |= QRect(x, y, 1, 1);
    }
  }
  return {image, bounds};
}

TEST(FittedText, ANameWiderThanItsBoxShrinksWholeInsideIt) {
  const QRect box(20, 10, 40, 16);
  const Ink chaturdashi = drawn(QStringLiteral("Chaturdashi"), box, true);
  const Ink chaturthi = drawn(QStringLiteral("Chaturthi"), box, true);
  for (const Ink* ink : {&chaturdashi, &chaturthi}) {
    ASSERT_FALSE(ink->bounds.isEmpty());
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink->bounds)) << ink->bounds.x() << "," << ink->bounds.width();
    // It uses the box's width, not a sliver of it.
    EXPECT_GE(ink->bounds.width(), box.width() - 4);
  }
  EXPECT_FALSE(chaturdashi.image == chaturthi.image);
  // Cut with an ellipsis, the two names would read the same.
  EXPECT_TRUE(drawn(QStringLiteral("Chaturdashi"), box, false).image ==
              drawn(QStringLiteral("Chaturthi"), box, false).image);

  // A name that fits is drawn as plain text is.
  const QRect wide(20, 10, 160, 16);
  EXPECT_TRUE(drawn(QStringLiteral("Chaturthi"), wide, true).image == drawn(QStringLiteral("Chaturthi"), wide, false).image);
}

}  // namespace
}  // namespace tarvano::widgets
