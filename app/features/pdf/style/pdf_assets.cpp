#include "features/pdf/style/pdf_assets.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>

#if defined(__unix__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "extensions/app_assets.h"
#include "common_widgets/pdf_assets.h"
#include "features/pdf/pdf_asset_index.h"

namespace tarvano::pdf {

struct PdfPicture::Slot {
  QSize size;
  QByteArray file;
  std::mutex mutex;
  bool decoded = false;
  QImage image;

  ~Slot();
  const QImage& decode();
};

namespace {

constexpr qsizetype kMappedPixels = 256 * 1024;

#if defined(__unix__)
struct MappedPixels {
  void* pages;
  size_t bytes;
};

void unmapPixels(void* info) {
  auto* mapped = static_cast<MappedPixels*>(info);
  munmap(mapped->pages, mapped->bytes);
  delete mapped;
}
#endif

// A picture's pixels as the reader decodes them, in pages of their own
// when big (mappedPdfImage).
QImage decodePicture(const QByteArray& file) {
  QBuffer buffer;
  buffer.setData(file);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  const QImage::Format format = reader.imageFormat();
  if (size.isValid() && format != QImage::Format_Invalid) {
    QImage image = mappedPdfImage(size, format);
    // The reader decodes into an image of its size and format as it is.
    if (!image.isNull()) return reader.read(&image) ? image : QImage();
  }
  return QImage::fromData(file);
}

}  // namespace

QImage mappedPdfImage(QSize size, QImage::Format format) {
#if defined(__unix__)
  const qsizetype line =
      ((static_cast<qsizetype>(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
  const qsizetype bytes = line * size.height();
  if (size.isValid() && !size.isEmpty() && bytes >= kMappedPixels) {
    void* pages = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages != MAP_FAILED) {
      return QImage(static_cast<uchar*>(pages), size.width(), size.height(), line, format, unmapPixels,
                    new MappedPixels{pages, static_cast<size_t>(bytes)});
    }
  }
#endif
  return QImage();
}

namespace {

// Pictures decoded from their files whose pixels are alive.
std::atomic<int> picturesDecoded = 0;

}  // namespace

PdfPicture::Slot::~Slot() {
  if (decoded && !file.isEmpty()) --picturesDecoded;
}

const QImage& PdfPicture::Slot::decode() {
  std::lock_guard lock(mutex);
  if (!decoded) {
    image = compactPdfPicture(decodePicture(file));
    decoded = true;
    ++picturesDecoded;
  }
  return image;
}

PdfPicture::PdfPicture(QImage decoded) : slot_(std::make_shared<Slot>()) {
  slot_->size = decoded.size();
  slot_->image = std::move(decoded);
  slot_->decoded = true;
}

PdfPicture::PdfPicture(QByteArray file, QSize size) : slot_(std::make_shared<Slot>()) {
  slot_->size = size;
  slot_->file = std::move(file);
}

bool PdfPicture::isNull() const { return !slot_ || slot_->size.isEmpty(); }

QSize PdfPicture::size() const { return slot_ ? slot_->size : QSize(); }

QImage PdfPicture::image() const { return slot_ ? slot_->decode() : QImage(); }

void PdfPicture::decodeSoon() const {
  if (!slot_ || isDecoded()) return;
  QThreadPool::globalInstance()->start([slot = std::weak_ptr<Slot>(slot_)] {
    // Nothing to do once every holder is gone.
    if (const auto held = slot.lock()) held->decode();
  });
}

bool PdfPicture::isDecoded() const {
  if (!slot_) return false;
  std::lock_guard lock(slot_->mutex);
  return slot_->decoded;
}

namespace {

// Written once under the mutex, then only read: `loaded` is set last, so a
// reader that sees it sees the assets too.
struct State {
  std::atomic<bool> loaded = false;
  std::exception_ptr failure;
  std::map<std::string, PdfAsset> assets;
  std::vector<std::string> names;
  // The pictures decoded per page that some block holds, by key.
  std::mutex liveMutex;
  std::map<std::string, std::weak_ptr<PdfPicture::Slot>> live;
};

State& state() {
  static State s;
  return s;
}

// Held for the whole first load, so a second caller waits for it.
std::mutex& loadMutex() {
  static std::mutex m;
  return m;
}

void log(const std::string& line) { qDebug().noquote() << QString::fromStdString(line); }

QByteArray readAsset(const std::string& path) {
  const QString file = AppAssets::path(QString::fromStdString(path));
  QFile f(file);
  if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) throw PdfAssetError("Unable to load asset: \"" + path + "\".");
  return f.readAll();
}

bool endsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".svg";
}

// The big pictures a single page draws (cover, mangalik chart, natal
// wheel) and the two no page draws (the second chart style, listed for its
// position, and the Sudarshan chakra, which its page paints itself): 4 to
// 16 MB each decoded, kept as their files and decoded for the page that
// draws them.
bool decodedPerPage(const std::string& path) {
  static const std::set<std::string> paths{
      "assets/images/cover.png",           "assets/images/kundali_one.png",
      "assets/images/kundali_two.png",     "assets/images/natal_chart_final.png",
      "assets/images/natal_chart_outer.png", "assets/images/sudarshanchakra.png"};
  return paths.count(path) > 0;
}

// The picture's size from its header; invalid when it is not a picture.
QSize pictureSize(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  return reader.canRead() ? reader.size() : QSize();
}

}  // namespace

QImage compactPdfPicture(QImage image) {
  if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32) return image;
  const bool alpha = image.format() == QImage::Format_ARGB32;
  std::unordered_map<QRgb, int> index;
  QList<QRgb> table;
  bool opaque = true;
  bool few = true;
  for (int y = 0; y < image.height() && (few || opaque); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb last = 0;
    bool hasLast = false;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = alpha ? line[x] : (line[x] | 0xff000000u);
      // Drawings have long runs of one colour.
      if (hasLast && c == last) continue;
      last = c;
      hasLast = true;
      opaque = opaque && qAlpha(c) == 255;
      if (few && index.emplace(c, static_cast<int>(table.size())).second) {
        table.push_back(c);
        few = table.size() <= 256;
      }
    }
  }
  if (few) {
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    indexed.setDotsPerMeterX(image.dotsPerMeterX());
    indexed.setDotsPerMeterY(image.dotsPerMeterY());
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      uchar* out = indexed.scanLine(y);
      QRgb last = 0;
      int lastIndex = -1;
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = alpha ? line[x] : (line[x] | 0xff000000u);
        if (lastIndex < 0 || c != last) {
          last = c;
          lastIndex = index.at(c);
        }
        out[x] = static_cast<uchar>(lastIndex);
      }
    }
    return indexed;
  }
  // Kept at four bytes: the writer takes RGB32 as it is, where three bytes
  // would cost a 16 MB copy and its conversion in every document. Every
  // alpha is 255, so the pixels are RGB32's already.
  if (opaque && alpha) image.reinterpretAsFormat(QImage::Format_RGB32);
  return image;
}

const std::vector<std::string>& PDFAssets::markImagePaths() {
  static const std::vector<std::string> paths{"assets/images/up-arrow.png", "assets/images/down_arrow.png",
                                              "assets/images/combust.png"};
  return paths;
}

std::vector<std::string> PDFAssets::kundaliPdfAssetPaths() {
  return std::vector<std::string>(widgets::pdfAssets.begin(), widgets::pdfAssets.end());
}

void PDFAssets::initialize(const std::vector<std::string>& paths) {
  State& s = state();
  if (s.loaded.load(std::memory_order_acquire)) return;
  std::lock_guard lock(loadMutex());
  if (s.failure) std::rethrow_exception(s.failure);
  if (s.loaded.load(std::memory_order_relaxed)) return;
  std::vector<std::string> all = paths;
  all.insert(all.end(), markImagePaths().begin(), markImagePaths().end());
  log("[PDFAssets] initialize(): first call — loading " + std::to_string(paths.size()) + " assets");
  QElapsedTimer timer;
  timer.start();
  try {
    struct Entry {
      std::string path;
      QByteArray bytes;
      PdfAsset asset;
      bool decode = false;
      bool bad = false;
    };
    std::vector<Entry> entries;
    std::vector<Entry*> pictures;
    entries.reserve(all.size());
    for (const auto& path : all) {
      Entry& e = entries.emplace_back();
      e.path = path;
      e.bytes = readAsset(path);
      if (endsWithSvg(path)) {
        e.asset.svg = e.bytes;
      } else if (decodedPerPage(path)) {
        e.asset.fileSize = pictureSize(e.bytes);
        e.bad = e.asset.fileSize.isEmpty();
        e.asset.file = std::move(e.bytes);
        e.bytes = QByteArray();
      } else {
        e.decode = true;
      }
    }
    for (Entry& e : entries) {
      if (e.decode) pictures.push_back(&e);
    }
    // Decoding is most of the load: two threads share it, the biggest
    // files first, so the chart backgrounds do not wait for each other.
    std::sort(pictures.begin(), pictures.end(),
              [](const Entry* a, const Entry* b) { return a->bytes.size() > b->bytes.size(); });
    std::atomic<std::size_t> next = 0;
    const auto decodeShare = [&pictures, &next] {
      for (std::size_t i = next++; i < pictures.size(); i = next++) {
        Entry& e = *pictures[i];
        e.asset.image = compactPdfPicture(decodePicture(e.bytes));
        e.bad = e.asset.image.isNull();
        e.bytes = QByteArray();
      }
    };
    std::unique_ptr<QThread> helper(QThread::create(decodeShare));
    helper->start();
    decodeShare();
    helper->wait();

    std::map<std::string, PdfAsset> assets;
    std::vector<std::string> names;
    for (Entry& e : entries) {
      if (e.bad) throw PdfAssetError("\"" + e.path + "\" is not an image.");
      const std::string key = pdfAssetKey(e.path);
      if (!assets.count(key)) names.push_back(key);
      assets[key] = std::move(e.asset);
    }
    s.assets = std::move(assets);
    s.names = std::move(names);
    s.loaded.store(true, std::memory_order_release);
  } catch (...) {
    s.failure = std::current_exception();
    throw;
  }
  log("[PDFAssets] initialize(): done (" + std::to_string(timer.elapsed()) + "ms, " + std::to_string(s.names.size()) +
      " assets)");
}

bool PDFAssets::isInitialized() { return state().loaded.load(std::memory_order_acquire); }

void PDFAssets::resetForTesting() {
  std::lock_guard lock(loadMutex());
  State& s = state();
  s.loaded.store(false);
  s.failure = nullptr;
  s.assets.clear();
  s.names.clear();
  std::lock_guard liveLock(s.liveMutex);
  s.live.clear();
}

const PdfAsset* PDFAssets::getAsset(const std::string& key) {
  const State& s = state();
  if (!s.loaded.load(std::memory_order_acquire)) return nullptr;
  const auto it = s.assets.find(key);
  return it == s.assets.end() ? nullptr : &it->second;
}

const PdfAsset* PDFAssets::getAssetByIndex(int index) {
  const State& s = state();
  if (!s.loaded.load(std::memory_order_acquire)) return nullptr;
  if (index < 0 || index >= static_cast<int>(s.names.size())) return nullptr;
  return getAsset(s.names[static_cast<std::size_t>(index)]);
}

int PDFAssets::count() { return isInitialized() ? static_cast<int>(state().names.size()) : 0; }

PdfPicture PDFAssets::pictureOf(const std::string& key) {
  const PdfAsset* asset = getAsset(key);
  if (!asset || asset->isSvg()) return PdfPicture();
  if (asset->file.isEmpty()) return asset->image.isNull() ? PdfPicture() : PdfPicture(asset->image);
  // One handle while any block holds one, so the writer embeds it once.
  State& s = state();
  std::lock_guard lock(s.liveMutex);
  PdfPicture picture;
  picture.slot_ = s.live[key].lock();
  if (!picture.slot_) {
    picture = PdfPicture(asset->file, asset->fileSize);
    s.live[key] = picture.slot_;
    picture.decodeSoon();
  }
  return picture;
}

PdfPicture PDFAssets::pictureByIndex(int index) {
  const State& s = state();
  if (!s.loaded.load(std::memory_order_acquire)) return PdfPicture();
  if (index < 0 || index >= static_cast<int>(s.names.size())) return PdfPicture();
  return pictureOf(s.names[static_cast<std::size_t>(index)]);
}

QImage PDFAssets::imageOf(const std::string& key) {
  const PdfAsset* asset = getAsset(key);
  if (!asset || asset->isSvg()) return QImage();
  return asset->file.isEmpty() ? asset->image : PdfPicture(asset->file, asset->fileSize).image();
}

int PDFAssets::picturesInMemory() { return picturesDecoded.load(); }

}  // namespace tarvano::pdf
