#include "common_widgets/image_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarvano::widgets {

namespace {

// Box widths whose three passes approximate a Gaussian of sigma
// (Kovesi, "Fast Almost-Gaussian Filtering", 2010).
std::array<int, 3> boxesForGauss(double sigma) {
  const int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
  const int m = static_cast<int>(std::lround(mIdeal));
  std::array<int, 3> sizes{};
  for (int i = 0; i < n; ++i) sizes[i] = i < m ? wl : wu;
  return sizes;
}

// One box pass of radius r along rows (horizontal) of a w x h image of
// 4-channel pixels; src and dst may not alias.
void boxPass(const std::vector<std::uint8_t>& src, std::vector<std::uint8_t>& dst, int w, int h, int r,
             bool horizontal) {
  const int len = horizontal ? w : h;
  const int lines = horizontal ? h : w;
  const double scale = 1.0 / (2 * r + 1);
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) -> std::size_t {
      i = std::clamp(i, 0, len - 1);
      const int x = horizontal ? i : line;
      const int y = horizontal ? line : i;
      return (static_cast<std::size_t>(y) * w + x) * 4;
    };
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int i = -r; i <= r; ++i) sum += src[at(i) + c];
      for (int i = 0; i < len; ++i) {
        dst[at(i) + c] = static_cast<std::uint8_t>(std::lround(sum * scale));
        sum += src[at(i + r + 1) + c] - src[at(i - r) + c];
      }
    }
  }
}

}  // namespace

QImage blurImage(const QImage& image, double sigma) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (sigma <= 0 || out.isNull()) return out;
  const int w = out.width();
  const int h = out.height();
  std::vector<std::uint8_t> a(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) std::copy_n(out.constScanLine(y), w * 4, a.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
  std::vector<std::uint8_t> b(a.size());
  for (int box : boxesForGauss(sigma)) {
    const int r = (box - 1) / 2;
    boxPass(a, b, w, h, r, true);
    boxPass(b, a, w, h, r, false);
  }
  for (int y = 0; y < h; ++y) std::copy_n(a.begin() + static_cast<std::ptrdiff_t>(y) * w * 4, w * 4, out.scanLine(y));
  return out;
}

}  // namespace tarvano::widgets
