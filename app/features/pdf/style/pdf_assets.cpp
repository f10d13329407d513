#include "features/pdf/style/pdf_assets.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include "extensions/app_assets.h"
#include "common_widgets/pdf_assets.h"
#include "features/pdf/pdf_asset_index.h"

namespace tarvano::pdf {

namespace {

// Written once under the mutex, then only read: `loaded` is set last, so a
// reader that sees it sees the assets too.
struct State {
  std::atomic<bool> loaded = false;
  std::exception_ptr failure;
  std::map<std::string, PdfAsset> assets;
  std::vector<std::string> names;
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

}  // namespace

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
    std::map<std::string, PdfAsset> assets;
    std::vector<std::string> names;
    for (const auto& path : all) {
      const std::string key = pdfAssetKey(path);
      PdfAsset asset;
      const QByteArray bytes = readAsset(path);
      if (endsWithSvg(path)) {
        asset.svg = bytes;
      } else {
        asset.image = QImage::fromData(bytes);
        if (asset.image.isNull()) throw PdfAssetError("\"" + path + "\" is not an image.");
      }
      if (!assets.count(key)) names.push_back(key);
      assets[key] = std::move(asset);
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

QImage PDFAssets::imageOf(const std::string& key) {
  const PdfAsset* asset = getAsset(key);
  return asset && !asset->isSvg() ? asset->image : QImage();
}

}  // namespace tarvano::pdf
