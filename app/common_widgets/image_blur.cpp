#include "common_widgets/image_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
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

// A window's sum -> its rounded mean. The window is odd, so no mean lies
// halfway between two integers: the table matches rounding sum / width.
std::vector<std::uint8_t> meanTable(int width) {
  std::vector<std::uint8_t> table(static_cast<std::size_t>(255) * width + 1);
  for (std::size_t s = 0; s < table.size(); ++s) {
    table[s] = static_cast<std::uint8_t>((2 * s + width) / (2 * static_cast<std::size_t>(width)));
  }
  return table;
}

// One box pass of radius r along each row of a w x h image of 4-channel
// pixels, edges clamped; src and dst may not alias.
void rowPass(const std::uint8_t* src, std::uint8_t* dst, int w, int h, int r, const std::vector<std::uint8_t>& mean) {
  const auto px = [w](int i) { return static_cast<std::size_t>(std::clamp(i, 0, w - 1)) * 4; };
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = src + static_cast<std::size_t>(y) * w * 4;
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * w * 4;
    std::array<std::uint32_t, 4> sum{};
    for (int i = -r; i <= r; ++i) {
      for (int c = 0; c < 4; ++c) sum[c] += in[px(i) + c];
    }
    for (int x = 0; x < w; ++x) {
      const std::size_t add = px(x + r + 1);
      const std::size_t drop = px(x - r);
      for (int c = 0; c < 4; ++c) {
        out[std::size_t(x) * 4 + c] = mean[sum[c]];
        sum[c] += in[add + c];
        sum[c] -= in[drop + c];
      }
    }
  }
}

// The same down each column, swept row by row so that memory is read in
// order: one running sum per column and channel.
void columnPass(const std::uint8_t* src, std::uint8_t* dst, int w, int h, int r, const std::vector<std::uint8_t>& mean) {
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  const auto row = [&](int i) { return src + static_cast<std::size_t>(std::clamp(i, 0, h - 1)) * stride; };
  std::vector<std::uint32_t> sum(stride, 0);
  for (int i = -r; i <= r; ++i) {
    const std::uint8_t* in = row(i);
    for (std::size_t k = 0; k < stride; ++k) sum[k] += in[k];
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * stride;
    const std::uint8_t* add = row(y + r + 1);
    const std::uint8_t* drop = row(y - r);
    for (std::size_t k = 0; k < stride; ++k) {
      out[k] = mean[sum[k]];
      sum[k] += add[k];
      sum[k] -= drop[k];
    }
  }
}

}  // namespace

QImage blurImage(const QImage& image, double sigma) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (sigma <= 0 || out.isNull()) return out;
  const int w = out.width();
  const int h = out.height();
  if (out.bytesPerLine() != qsizetype(w) * 4) {
    QImage packed(w, h, QImage::Format_ARGB32_Premultiplied);
    packed.setDevicePixelRatio(out.devicePixelRatio());
    for (int y = 0; y < h; ++y) std::copy_n(out.constScanLine(y), std::size_t(w) * 4, packed.scanLine(y));
    out = packed;
  }
  // The passes work in the image's own rows, packed without padding,
  // and one scratch buffer, left uninitialised: the first
  // pass writes all of it.
  std::uint8_t* pixels = out.bits();
  const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(out.sizeInBytes()));
  for (int box : boxesForGauss(sigma)) {
    const int r = (box - 1) / 2;
    const std::vector<std::uint8_t> mean = meanTable(2 * r + 1);
    rowPass(pixels, scratch.get(), w, h, r, mean);
    columnPass(scratch.get(), pixels, w, h, r, mean);
  }
  return out;
}

}  // namespace tarvano::widgets
