// The blur against a direct reckoning of its three box passes: every pixel
// the rounded mean of its window, edges clamped. Sizes smaller than the
// window, odd shapes and alpha catch a sliding sum that adds or drops the
// wrong pixel, or walks a column with the wrong stride.
#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common_widgets/image_blur.h"

namespace tarvano::widgets {
namespace {

// One box pass of width `box`, computed window by window.
QImage directBox(const QImage& in, int box, bool alongRows) {
  QImage out = in;
  const int r = (box - 1) / 2;
  for (int y = 0; y < in.height(); ++y) {
    for (int x = 0; x < in.width(); ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int k = -r; k <= r; ++k) {
        const int sx = alongRows ? std::clamp(x + k, 0, in.width() - 1) : x;
        const int sy = alongRows ? y : std::clamp(y + k, 0, in.height() - 1);
        const QRgb p = reinterpret_cast<const QRgb*>(in.constScanLine(sy))[sx];
        sum[0] += qAlpha(p);
        sum[1] += qRed(p);
        sum[2] += qGreen(p);
        sum[3] += qBlue(p);
      }
      const auto mean = [box](int s) { return int(std::lround(double(s) / box)); };
      reinterpret_cast<QRgb*>(out.scanLine(y))[x] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
    }
  }
  return out;
}

QImage noise(int w, int h, quint32 seed) {
  QImage image(w, h, QImage::Format_ARGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, random.generate());
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(ImageBlur, MatchesTheDirectBoxPasses) {
  struct Case {
    int w, h;
    double sigma;
    std::vector<int> boxes;  // the three widths that approximate the sigma
  };
  const Case cases[] = {
      {1, 1, 5.0, {9, 9, 11}},  {7, 3, 5.0, {9, 9, 11}},    {37, 23, 5.0, {9, 9, 11}},
      {64, 5, 1.5, {3, 3, 3}},  {3, 41, 1.5, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    const QImage input = noise(c.w, c.h, quint32(c.w * 100 + c.h));
    QImage expected = input;
    for (int box : c.boxes) expected = directBox(directBox(expected, box, true), box, false);
    EXPECT_EQ(blurImage(input, c.sigma), expected) << c.w << "x" << c.h << " sigma " << c.sigma;
  }
}

TEST(ImageBlur, KeepsAnEvenImageAndItsPixelRatio) {
  QImage even(50, 30, QImage::Format_RGB32);
  even.fill(QColor(12, 200, 99));
  even.setDevicePixelRatio(2);
  const QImage blurred = blurImage(even, 4);
  EXPECT_EQ(blurred.devicePixelRatio(), 2);
  EXPECT_EQ(blurred, even.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  // No blur asked: the pixels as they were.
  const QImage picture = noise(9, 9, 7);
  EXPECT_EQ(blurImage(picture, 0), picture);
}

TEST(ImageBlur, ReadsAnImageWhoseRowsArePadded) {
  // Rows of 3 pixels inside a buffer 5 pixels wide.
  const QImage source = noise(5, 6, 3);
  const QImage padded(source.constBits(), 3, 6, source.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(blurImage(padded, 1.5), blurImage(source.copy(0, 0, 3, 6), 1.5));
}

}  // namespace
}  // namespace tarvano::widgets
