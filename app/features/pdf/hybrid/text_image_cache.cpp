#include "features/pdf/hybrid/text_image_cache.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>

#include "features/pdf/style/pdf_assets.h"

namespace tarvano::pdf {

std::function<void(int)> TextImageCache::onCaptureStart;
std::function<void(int, int)> TextImageCache::onCaptureProgress;
TextImageCache::DevLog TextImageCache::devLog = [](const std::string& line) {
  qDebug().noquote() << QString::fromStdString(line);
};

namespace {

constexpr double kScale = 3.0;
constexpr int kYieldEvery = 16;

}  // namespace

int TextImageCache::sliceBudgetMs = 8;

namespace {

// Points are the layout's pixels: a 72 dpi device.
QImage& layoutDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dpm = static_cast<int>(std::lround(72.0 / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
  }();
  return device;
}

// Latin first, then one family per Indic script of the document languages;
// Qt's own fallback covers anything else.
const QStringList& documentFamilies() {
  static const QStringList families{QStringLiteral("Noto Sans"),         QStringLiteral("Noto Sans Devanagari"),
                                    QStringLiteral("Noto Sans Bengali"), QStringLiteral("Noto Sans Gujarati"),
                                    QStringLiteral("Noto Sans Kannada"), QStringLiteral("Noto Sans Tamil"),
                                    QStringLiteral("Noto Sans Telugu")};
  return families;
}

// The family of an Indic script in documentFamilies(), or none.
QString familyOf(QChar::Script script) {
  switch (script) {
    case QChar::Script_Devanagari: return QStringLiteral("Noto Sans Devanagari");
    case QChar::Script_Bengali: return QStringLiteral("Noto Sans Bengali");
    case QChar::Script_Gujarati: return QStringLiteral("Noto Sans Gujarati");
    case QChar::Script_Kannada: return QStringLiteral("Noto Sans Kannada");
    case QChar::Script_Tamil: return QStringLiteral("Noto Sans Tamil");
    case QChar::Script_Telugu: return QStringLiteral("Noto Sans Telugu");
    default: return {};
  }
}

// Qt gives each script run the first family of the list that supports it,
// so a run of an Indic script first asks the Latin family, which cannot
// shape it ("OpenType support missing"), then takes its own. A text in one
// Indic script alone whose every character its family has draws the same
// with that family first, without the refused try.
QStringList familiesFor(const QString& text, bool bold) {
  QString own;
  for (const QChar c : text) {
    const QChar::Script script = c.script();
    if (script <= QChar::Script_Common) continue;
    const QString family = familyOf(script);
    if (family.isEmpty() || (!own.isEmpty() && family != own)) return documentFamilies();
    own = family;
  }
  if (own.isEmpty()) return documentFamilies();
  QFont alone(own);
  alone.setWeight(bold ? QFont::Bold : QFont::Normal);
  alone.setStyleStrategy(QFont::NoFontMerging);
  const QFontMetricsF metrics(alone);
  for (const QChar c : text) {
    if (c != QChar::LineSeparator && !metrics.inFont(c)) return documentFamilies();
  }
  QStringList families = documentFamilies();
  families.removeOne(own);
  families.prepend(own);
  return families;
}

QFont fontFor(const TextPiece& piece, const QString& text) {
  QFont font;
  font.setFamilies(familiesFor(text, piece.bold));
  font.setPointSizeF(piece.fontSize > 0 ? piece.fontSize : 1);
  font.setWeight(piece.bold ? QFont::Bold : QFont::Normal);
  font.setItalic(false);
  font.setUnderline(piece.underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

Qt::Alignment alignmentOf(PdfTextAlign align) {
  switch (align) {
    case PdfTextAlign::right:
    case PdfTextAlign::end:
      return Qt::AlignRight;
    case PdfTextAlign::center:
      return Qt::AlignHCenter;
    case PdfTextAlign::justify:
      return Qt::AlignJustify;
    case PdfTextAlign::left:
    case PdfTextAlign::start:
      break;
  }
  return Qt::AlignLeft;
}

QColor colorOf(std::uint32_t argb) {
  return QColor::fromRgba(static_cast<QRgb>(argb));
}

// Lays the text out at `width` (unbounded when negative); returns the
// height and the widest natural line.
struct Laid {
  double height = 0;
  double naturalWidth = 0;
};

Laid layOut(QTextLayout& layout, double width) {
  Laid laid;
  layout.clearLayout();
  layout.beginLayout();
  double y = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    if (width >= 0) line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    laid.naturalWidth = std::max(laid.naturalWidth, line.naturalTextWidth());
  }
  layout.endLayout();
  laid.height = y;
  return laid;
}

// A text's pixels: big ones in pages of their own, so the long texts of a
// document leave no resident heap behind them.
QImage freshImage(QSize size, QImage::Format format) {
  QImage mapped = mappedPdfImage(size, format);
  return mapped.isNull() ? QImage(size, format) : mapped;
}

// The premultiplied drawing of a text in `color` as one byte a pixel, the
// pixel's alpha, with the palette of that colour at every alpha: the colour
// of each pixel is the text's own, exactly, wherever the alpha is. `ink` gets
// the bounds of the pixels that are not transparent. Null where a pixel is
// not of that colour (a colour glyph), so the caller keeps the pixels as
// they are.
QImage textPicture(const QImage& drawn, const QColor& color, QRect& ink) {
  const QRgb straight = color.rgba();
  QList<QRgb> table(256);
  for (int a = 0; a < 256; ++a) table[a] = qRgba(qRed(straight), qGreen(straight), qBlue(straight), a);
  QImage out = freshImage(drawn.size(), QImage::Format_Indexed8);
  if (out.isNull()) return out;
  out.setColorTable(table);
  const int width = drawn.width(), height = drawn.height();
  int left = width, top = height, right = -1, bottom = -1;
  // Rounding of the blend: each premultiplied channel within 2 of the exact.
  const auto near = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
  QRgb premultiplied[256];
  for (int a = 0; a < 256; ++a) premultiplied[a] = qPremultiply(table[a]);
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    uchar* to = out.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const QRgb p = line[x];
      const int a = qAlpha(p);
      to[x] = static_cast<uchar>(a);
      if (a == 0) continue;
      const QRgb exact = premultiplied[a];
      if (!near(qRed(p), qRed(exact)) || !near(qGreen(p), qGreen(exact)) || !near(qBlue(p), qBlue(exact))) {
        return QImage();
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ink = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  return out;
}

// The rectangle of `whole` as an image over the same pixels (kept alive
// with it); null for an empty rectangle.
QImage partOf(const QImage& whole, const QRect& part) {
  if (part.isEmpty() || whole.isNull()) return QImage();
  if (part == whole.rect()) return whole;
  auto* keep = new QImage(whole);
  const int bytesPerPixel = keep->depth() / 8;
  QImage view(keep->constBits() + part.y() * keep->bytesPerLine() + part.x() * bytesPerPixel, part.width(),
              part.height(), keep->bytesPerLine(), keep->format(), [](void* held) { delete static_cast<QImage*>(held); },
              keep);
  view.setColorTable(keep->colorTable());
  return view;
}

}  // namespace

QStringList pdfShapingFamilies(const QString& text, bool bold) { return familiesFor(text, bold); }

void CachedTextImage::keepEmbeddedOnly() {
  if (!embedded) return;
  image = QImage();
  inked = QImage();
}

CachedTextImage TextImageCache::rasterize(const TextPiece& piece) {
  QString text = QString::fromStdString(piece.text);
  // Typed line breaks stay line breaks.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, fontFor(piece, text), &layoutDevice());
  QTextOption option;
  option.setAlignment(alignmentOf(piece.textAlign));
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);

  // The width a single line would need, capped at the limit: a text that
  // wraps is exactly maxWidth wide.
  const Laid natural = layOut(layout, 1e9);
  const double w = std::min(std::ceil(natural.naturalWidth * 1000) / 1000, std::max(0.0, piece.maxWidth));
  const Laid laid = layOut(layout, w);
  const double h = laid.height;

  const int pxW = static_cast<int>(std::ceil((w + 2) * kScale));
  const int pxH = static_cast<int>(std::ceil((h + 2) * kScale));
  QImage image = freshImage(QSize(pxW, pxH), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    throw TextImageCacheError("toByteData returned null for \"" + piece.text + "\"");
  }
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(kScale, kScale);
    painter.setPen(colorOf(piece.color));
    layout.draw(&painter, QPointF(1, 1));
  }
  CachedTextImage cached;
  // A text is one colour over transparency: its few colours fit a palette,
  // a quarter of the memory while its page waits to be written.
  cached.image = textPicture(image, colorOf(piece.color), cached.ink);
  if (cached.image.isNull()) {
    cached.image = compactPdfPicture(image.convertToFormat(QImage::Format_ARGB32));
    cached.ink = cached.image.rect();
  }
  if (cached.image.isNull()) throw TextImageCacheError("toByteData returned null for \"" + piece.text + "\"");
  // The drawing's four bytes a pixel go before the compression below takes
  // its buffers: a paragraph's are megabytes on every rasterising thread.
  image = QImage();
  cached.inked = partOf(cached.image, cached.ink);
  // Compressed here, on the rasterising thread, not by the one writer.
  const QRgb rgb = colorOf(piece.color).rgb() & 0x00ffffffu;
  if (cached.image.format() == QImage::Format_Indexed8 && !cached.inked.isNull() &&
      cached.image.colorCount() == 256 && cached.image.color(0) == rgb && cached.image.color(128) == (rgb | 0x80000000u) &&
      cached.image.color(255) == (rgb | 0xff000000u)) {
    cached.embedded = PdfEmbeddedImage::ofAlpha(cached.inked, colorOf(piece.color).rgb());
  }
  cached.scale = kScale;
  cached.width = pxW;
  cached.height = pxH;
  return cached;
}

void TextImageCache::log(const std::string& line) {
  if (devLog) devLog(line);
}

std::vector<TextPiece> TextImageCache::pending(const TextPieces& pieces, std::size_t& uniqueCount) const {
  std::set<std::string> seen;
  std::vector<TextPiece> out;
  uniqueCount = 0;
  for (const auto& piece : pieces) {
    std::string key = piece.cacheKey();
    if (!seen.insert(key).second) continue;
    ++uniqueCount;
    if (!images_.count(key)) out.push_back(piece);
  }
  return out;
}

struct TextImageCache::Run {
  TextImageCache* cache;
  std::vector<TextPiece> todo;
  std::size_t next = 0;
  std::function<void(int)> start;
  std::function<void(int, int)> progress;
  std::function<void(std::exception_ptr)> done;
  bool mayYield = true;
  QElapsedTimer timer;

  // Rasterises until all are stored or the next yield point.
  static void step(const std::shared_ptr<Run>& run) {
    const int total = static_cast<int>(run->todo.size());
    QElapsedTimer slice;
    slice.start();
    try {
      while (run->next < run->todo.size()) {
        const TextPiece& piece = run->todo[run->next];
        CachedTextImage drawn = rasterize(piece);
        drawn.keepEmbeddedOnly();
        run->cache->images_.emplace(piece.cacheKey(), std::move(drawn));
        ++run->next;
        const int count = static_cast<int>(run->next);
        if (run->progress) run->progress(count, total);
        // Back to the event loop every 16 texts when progress shows, and
        // whenever a slice has run its budget, watched or not.
        const bool progressPoint = run->progress && count % kYieldEvery == 0;
        if (run->mayYield && run->next < run->todo.size() && (progressPoint || slice.elapsed() >= sliceBudgetMs)) {
          QTimer::singleShot(0, [run] { step(run); });
          return;
        }
      }
    } catch (...) {
      run->done(std::current_exception());
      return;
    }
    log("[TextImageCache] precapture done in " + std::to_string(run->timer.elapsed()) + "ms");
    run->done(nullptr);
  }
};

namespace {

// The rasterising threads of every cache: a few, so the window's thread and
// the page writer keep cores of their own.
QThreadPool& rasterPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 2, 1, 3));
    p->setExpiryTimeout(30000);
    return p;
  }();
  return *pool;
}

}  // namespace

struct TextImageCache::BackgroundRun {
  std::vector<TextPiece> todo;
  std::vector<CachedTextImage> images;
  std::atomic<std::size_t> next = 0;
  std::atomic<int> finished = 0;
  std::atomic<int> running = 0;
  std::atomic<bool> failed = false;
  std::mutex errorMutex;
  std::exception_ptr error;
  QObject* context = nullptr;
  std::function<void(int, int)> progress;
  std::function<void(std::exception_ptr)> done;
  TextImageCache* cache = nullptr;
  QElapsedTimer timer;

  // One worker's share: the next piece nobody took, until none is left.
  static void work(const std::shared_ptr<BackgroundRun>& run) {
    const std::size_t total = run->todo.size();
    while (!run->failed) {
      const std::size_t i = run->next++;
      if (i >= total) break;
      try {
        run->images[i] = rasterize(run->todo[i]);
        // The pixels go here, on the thread that drew them.
        run->images[i].keepEmbeddedOnly();
      } catch (...) {
        std::lock_guard lock(run->errorMutex);
        if (!run->error) run->error = std::current_exception();
        run->failed = true;
        break;
      }
      const int count = ++run->finished;
      if (run->progress && (count % kYieldEvery == 0 || count == static_cast<int>(total))) {
        QMetaObject::invokeMethod(
            run->context, [run, count] { run->progress(count, static_cast<int>(run->todo.size())); },
            Qt::QueuedConnection);
      }
    }
    if (--run->running == 0) {
      QMetaObject::invokeMethod(run->context, [run] { run->store(); }, Qt::QueuedConnection);
    }
  }

  void store() {
    std::exception_ptr failure;
    {
      std::lock_guard lock(errorMutex);
      failure = error;
    }
    if (!failure) {
      for (std::size_t i = 0; i < todo.size(); ++i) cache->images_.emplace(todo[i].cacheKey(), std::move(images[i]));
      log("[TextImageCache] precapture done in " + std::to_string(timer.elapsed()) + "ms");
    }
    auto finish = std::move(done);
    finish(failure);
  }
};

void TextImageCache::precaptureInBackground(const TextPieces& pieces, std::function<void(std::exception_ptr)> done) {
  auto run = std::make_shared<BackgroundRun>();
  run->timer.start();
  run->cache = this;
  run->context = QCoreApplication::instance();
  std::size_t unique = 0;
  run->todo = pending(pieces, unique);
  run->images.resize(run->todo.size());
  run->progress = onCaptureProgress;
  run->done = std::move(done);
  const int total = static_cast<int>(run->todo.size());
  log("[TextImageCache] precapture: " + std::to_string(total) + " (of " + std::to_string(unique) + " unique)");
  try {
    if (onCaptureStart) onCaptureStart(total);
  } catch (...) {
    auto finish = std::move(run->done);
    finish(std::current_exception());
    return;
  }
  if (run->todo.empty() || !run->context) {
    QTimer::singleShot(0, [run] { run->store(); });
    return;
  }
  QThreadPool& pool = rasterPool();
  const int workers = static_cast<int>(std::min<std::size_t>(run->todo.size(), pool.maxThreadCount()));
  run->running = workers;
  for (int i = 0; i < workers; ++i) pool.start([run] { BackgroundRun::work(run); });
}

void TextImageCache::precapture(const TextPieces& pieces) {
  std::exception_ptr failure;
  startRun(pieces, false, [&failure](std::exception_ptr e) { failure = std::move(e); });
  if (failure) std::rethrow_exception(failure);
}

void TextImageCache::precaptureAsync(const TextPieces& pieces, std::function<void(std::exception_ptr)> done) {
  startRun(pieces, true, std::move(done));
}

void TextImageCache::startRun(const TextPieces& pieces, bool mayYield, std::function<void(std::exception_ptr)> done) {
  auto run = std::make_shared<Run>();
  run->mayYield = mayYield;
  run->timer.start();
  run->cache = this;
  std::size_t unique = 0;
  run->todo = pending(pieces, unique);
  run->start = onCaptureStart;
  run->progress = onCaptureProgress;
  run->done = std::move(done);
  const int total = static_cast<int>(run->todo.size());
  log("[TextImageCache] precapture: " + std::to_string(total) + " (of " + std::to_string(unique) + " unique)");
  try {
    if (run->start) run->start(total);
  } catch (...) {
    run->done(std::current_exception());
    return;
  }
  Run::step(run);
}

bool TextImageCache::contains(const TextPiece& piece) const { return images_.count(piece.cacheKey()) > 0; }

const CachedTextImage& TextImageCache::imageFor(const TextPiece& piece) const {
  const std::string key = piece.cacheKey();
  const auto it = images_.find(key);
  if (it == images_.end()) {
    throw TextImageCacheError("TextImageCache miss for \"" + piece.text + "\" (" + key +
                              "). Call precapture() with this piece before building the pw page.");
  }
  return it->second;
}

}  // namespace tarvano::pdf
