#include "ui/home/share_png.h"

#include <QThread>
#include <QThreadPool>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <latch>
#include <vector>

namespace tarvano::home_ui {

namespace {

// One strip of rows, filtered and deflated on its own: a raw deflate stream
// ending on a byte boundary (or, for the last strip, the final block).
struct Strip {
  int first = 0;
  int end = 0;
  std::vector<unsigned char> deflated;
  uLong adler = 1;
  uLong rawSize = 0;
  bool ok = false;
};

// The strips' own threads, so the share's worker never waits for a slot in
// the shared pool; they end after a while of no work.
QThreadPool& stripPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    p->setExpiryTimeout(30000);
    return p;
  }();
  return *pool;
}

// A row in the file's byte order: R, G, B (and A).
void packRow(const QImage& image, int y, bool alpha, unsigned char* out) {
  const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  const int width = image.width();
  if (alpha) {
    for (int x = 0; x < width; ++x) {
      const QRgb c = pixels[x];
      out[0] = static_cast<unsigned char>(qRed(c));
      out[1] = static_cast<unsigned char>(qGreen(c));
      out[2] = static_cast<unsigned char>(qBlue(c));
      out[3] = static_cast<unsigned char>(qAlpha(c));
      out += 4;
    }
  } else {
    for (int x = 0; x < width; ++x) {
      const QRgb c = pixels[x];
      out[0] = static_cast<unsigned char>(qRed(c));
      out[1] = static_cast<unsigned char>(qGreen(c));
      out[2] = static_cast<unsigned char>(qBlue(c));
      out += 3;
    }
  }
}

// The "up" filter on every row: as small a file as the adaptive choice for
// these pictures (photo, gradients, text) at a sliver of its cost.
void encodeStrip(const QImage& image, bool alpha, bool last, Strip& strip) {
  const std::size_t rowBytes = std::size_t(image.width()) * (alpha ? 4 : 3);
  std::vector<unsigned char> above(rowBytes, 0);
  std::vector<unsigned char> row(rowBytes);
  std::vector<unsigned char> filtered(std::size_t(strip.end - strip.first) * (rowBytes + 1));
  if (strip.first > 0) packRow(image, strip.first - 1, alpha, above.data());
  unsigned char* out = filtered.data();
  for (int y = strip.first; y < strip.end; ++y) {
    packRow(image, y, alpha, row.data());
    *out++ = 2;  // up
    for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<unsigned char>(row[i] - above[i]);
    out += rowBytes;
    std::swap(above, row);
  }
  strip.rawSize = uLong(filtered.size());
  strip.adler = adler32(adler32(0, nullptr, 0), filtered.data(), uInt(filtered.size()));
  z_stream z{};
  // Level 1, as the picture was always written: the fastest, for a file a
  // little larger than the default's.
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  strip.deflated.resize(deflateBound(&z, uLong(filtered.size())) + 16);
  z.next_in = filtered.data();
  z.avail_in = uInt(filtered.size());
  z.next_out = strip.deflated.data();
  z.avail_out = uInt(strip.deflated.size());
  const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  strip.ok = last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
  strip.deflated.resize(z.total_out);
  deflateEnd(&z);
}

void bigEndian(unsigned char* at, std::uint32_t v) {
  at[0] = static_cast<unsigned char>(v >> 24);
  at[1] = static_cast<unsigned char>(v >> 16);
  at[2] = static_cast<unsigned char>(v >> 8);
  at[3] = static_cast<unsigned char>(v);
}

struct Bytes {
  const unsigned char* data;
  std::size_t size;
};

// A chunk whose data is the given pieces one after another.
void putChunk(QByteArray& out, const char* type, std::initializer_list<Bytes> pieces) {
  std::size_t size = 0;
  for (const Bytes& b : pieces) size += b.size;
  unsigned char word[4];
  bigEndian(word, std::uint32_t(size));
  out.append(reinterpret_cast<const char*>(word), 4);
  out.append(type, 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  for (const Bytes& b : pieces) {
    if (!b.size) continue;
    out.append(reinterpret_cast<const char*>(b.data), qsizetype(b.size));
    crc = crc32(crc, b.data, uInt(b.size));
  }
  bigEndian(word, std::uint32_t(crc));
  out.append(reinterpret_cast<const char*>(word), 4);
}

// Runs work(0) to work(count - 1) at once on the strips' threads and the
// caller's, and returns when all have ended.
void forEachStrip(int count, const std::function<void(int)>& work) {
  // The caller takes strips too, so the work ends even when no helper gets
  // a thread.
  std::atomic<int> next = 0;
  const auto take = [&] {
    for (int i = next++; i < count; i = next++) {
      // A strip that fails (no memory) leaves its part undone, which its
      // caller sees; nothing escapes into the pool's thread.
      try {
        work(i);
      } catch (...) {
      }
    }
  };
  const int helpers = std::clamp(count - 1, 0, stripPool().maxThreadCount());
  std::latch helped(helpers);
  for (int h = 0; h < helpers; ++h) {
    stripPool().start([&] {
      take();
      helped.count_down();
    });
  }
  take();
  helped.wait();
}

}  // namespace

QByteArray encodeSharePng(const QImage& source) {
  if (source.isNull()) return {};
  const bool alpha = source.hasAlphaChannel();
  const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int height = image.height();
  // Strips of a few hundred kilobytes: enough for every core, and each
  // strip's fresh dictionary costs the file next to nothing.
  const int pieces = std::clamp(height / 64, 1, 4 * std::max(1, QThread::idealThreadCount()));
  std::vector<Strip> strips(static_cast<std::size_t>(pieces));
  for (int i = 0; i < pieces; ++i) {
    strips[std::size_t(i)].first = int(std::int64_t(height) * i / pieces);
    strips[std::size_t(i)].end = int(std::int64_t(height) * (i + 1) / pieces);
  }
  forEachStrip(pieces, [&](int i) { encodeStrip(image, alpha, i == pieces - 1, strips[std::size_t(i)]); });

  QByteArray png;
  std::size_t total = 0;
  for (const Strip& s : strips) {
    if (!s.ok) return {};
    total += s.deflated.size() + 12;
  }
  png.reserve(qsizetype(total + 64));
  png.append("\x89PNG\r\n\x1a\n", 8);
  unsigned char header[13];
  bigEndian(header, std::uint32_t(image.width()));
  bigEndian(header + 4, std::uint32_t(height));
  header[8] = 8;              // bits per channel
  header[9] = alpha ? 6 : 2;  // RGBA or RGB
  header[10] = header[11] = header[12] = 0;
  putChunk(png, "IHDR", {{header, sizeof header}});
  // One zlib stream across the IDAT chunks, one chunk a strip: its two-byte
  // head (deflate, fastest) before the first, the checksum of all the rows
  // after the last.
  static const unsigned char head[2] = {0x78, 0x01};
  uLong adler = adler32(0, nullptr, 0);
  for (const Strip& s : strips) adler = adler32_combine(adler, s.adler, z_off_t(s.rawSize));
  unsigned char tail[4];
  bigEndian(tail, std::uint32_t(adler));
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const std::vector<unsigned char>& d = strips[i].deflated;
    putChunk(png, "IDAT",
             {{head, i == 0 ? 2u : 0u}, {d.data(), d.size()}, {tail, i + 1 == strips.size() ? 4u : 0u}});
  }
  putChunk(png, "IEND", {});
  return png;
}

}  // namespace tarvano::home_ui
