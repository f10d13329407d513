/*
 * Finds the two Latin font files, registers them with Qt and hands out text styles built on them.
 * initialize() has to succeed first: it stores the regular and bold family names in families_, and
 * getFont() turns those names into the QFont objects that baseStyle() and withBold() put into a
 * style. There are two caches: families_ tells whether the pair is loaded, while the map by file
 * remembers what Qt has registered and outlives a failed load or a reset. Each has its own mutex,
 * and initialize() takes the families mutex first and the map's second.
 */
#include "features/pdf/style/pdf_text_styles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QThread>

#include <map>
#include <mutex>

#include "extensions/app_assets.h"

namespace tarvano::pdf {

// Read and written under familiesMutex(); empty until both weights have loaded.
std::optional<std::pair<QString, QString>> PDFPoppinsTextStyles::families_;
PDFPoppinsTextStyles::DevLog PDFPoppinsTextStyles::devLog = [](const std::string& line) {
  qDebug().noquote() << QString::fromStdString(line);
};

namespace {

// The hook is set and called on the window's thread only: a line of a
// worker's load is handed over to it.
void log(const std::string& line) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) {
    // The lambda copies the line because it runs after this call has returned. On the
    // application's thread the check above no longer holds, so the nested call reaches the hook.
    QMetaObject::invokeMethod(app, [line] { log(line); }, Qt::QueuedConnection);
    return;
  }
  // This can run while initialize() holds familiesMutex(), which is not recursive, so a hook must
  // not call getFont() or isInitialized().
  if (PDFPoppinsTextStyles::devLog) PDFPoppinsTextStyles::devLog(line);
}

// Held for the whole first load, so a second caller waits for it and then
// finds the fonts loaded.
std::mutex& familiesMutex() {
  static std::mutex m;
  return m;
}

// Application font ids by file, so a font is registered once per process.
std::map<QString, QString>& loadedFamilies() {
  static std::map<QString, QString> families;
  return families;
}

// Held from the lookup to the insertion, so two threads cannot register the same file twice.
std::mutex& loadedFamiliesMutex() {
  static std::mutex m;
  return m;
}

// The weight is set explicitly because both files may report the same family name.
QFont fontOf(const QString& family, bool bold) {
  QFont font(family);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  // No fallback to other families: the PDF embeds these fonts only.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace

// Changes the font's point size along with size: withBold() restores the size from that field, so
// the two must agree.
PdfTextStyle PdfTextStyle::withSize(double points) const {
  PdfTextStyle s = *this;
  s.size = points;
  s.font.setPointSizeF(points);
  return s;
}

PdfTextStyle PdfTextStyle::withColor(QColor c) const {
  PdfTextStyle s = *this;
  s.color = c;
  return s;
}

// Takes a fresh font from getFont(), so it throws before the fonts are loaded, and settings made
// on the old font other than its size are lost.
PdfTextStyle PdfTextStyle::withBold(bool bold) const {
  PdfTextStyle s = *this;
  const auto [regular, boldFont] = PDFPoppinsTextStyles::getFont();
  s.font = bold ? boldFont : regular;
  s.font.setPointSizeF(s.size);
  return s;
}

PdfTextStyle PdfTextStyle::withUnderline(QColor c, double thickness) const {
  PdfTextStyle s = *this;
  s.underline = true;
  s.underlineColor = c;
  s.underlineThickness = thickness;
  return s;
}

PdfTextStyle PdfTextStyle::withItalic(bool italic) const {
  // No italic face is embedded: italic text stays upright in the regular font.
  (void)italic;
  return *this;
}

const QStringList& PDFFontLoader::regularPaths() {
  static const QStringList paths{QStringLiteral("assets/fonts/Raleway-Regular.ttf"),
                                 QStringLiteral("assets/fonts/poppins/400.ttf")};
  return paths;
}

const QStringList& PDFFontLoader::boldPaths() {
  static const QStringList paths{QStringLiteral("assets/fonts/Raleway-Bold.ttf"),
                                 QStringLiteral("assets/fonts/poppins/700.ttf")};
  return paths;
}

QString PDFFontLoader::loadLocal(const std::string& label, const QStringList& paths) {
  std::string lastError = "no paths given";
  for (const QString& assetPath : paths) {
    const QString file = AppAssets::path(assetPath);
    if (file.isEmpty() || !QFile::exists(file)) {
      lastError = "Unable to load asset: \"" + assetPath.toStdString() + "\".";
      continue;
    }
    std::lock_guard lock(loadedFamiliesMutex());
    auto& cache = loadedFamilies();
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    // Qt gives -1 for a file it cannot load. Failures are not cached, so a later call tries the
    // file again.
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
      lastError = "\"" + assetPath.toStdString() + "\" is not a TrueType font.";
      continue;
    }
    cache.emplace(file, families.first());
    return families.first();
  }
  throw PdfFontError("[PDFFonts] " + label + ": no asset path matched. " + lastError);
}

// Each weight is looked up on its own, so the two may come from different families. If bold fails,
// the regular file stays registered and a retry reuses it.
std::pair<QString, QString> PDFFontLoader::loadLatinFonts() {
  QElapsedTimer timer;
  timer.start();
  QString regular = loadLocal("regular", regularPaths());
  QString bold = loadLocal("bold", boldPaths());
  log("[PDFFonts] loadLatinFonts done in " + std::to_string(timer.elapsed()) + "ms");
  return {regular, bold};
}

void PDFPoppinsTextStyles::initialize() {
  std::lock_guard lock(familiesMutex());
  if (families_) return;
  log("[PDFFonts] initialize(): first call — loading Latin fonts");
  QElapsedTimer timer;
  timer.start();
  try {
    families_ = PDFFontLoader::loadLatinFonts();
  } catch (const std::exception& e) {
    families_.reset();
    log(std::string("[PDFFonts] initialize(): FAILED — ") + e.what());
    throw;
  }
  log("[PDFFonts] initialize(): ready in " + std::to_string(timer.elapsed()) + "ms");
}

// Waits while a load is running, because initialize() keeps the mutex until it ends.
bool PDFPoppinsTextStyles::isInitialized() {
  std::lock_guard lock(familiesMutex());
  return families_.has_value();
}

// The map by file is kept, so the next initialize() finds the names again without registering the
// files twice.
void PDFPoppinsTextStyles::resetForTesting() {
  std::lock_guard lock(familiesMutex());
  families_.reset();
}

std::pair<QFont, QFont> PDFPoppinsTextStyles::getFont() {
  std::optional<std::pair<QString, QString>> families;
  {
    std::lock_guard lock(familiesMutex());
    families = families_;
  }
  if (!families) throw PdfFontError("[PDFFonts] the PDF fonts are used before initialize() completed");
  return {fontOf(families->first, false), fontOf(families->second, true)};
}

PdfTextStyle PDFPoppinsTextStyles::baseStyle(bool bold, double size, QColor color) {
  const auto [regular, boldFont] = getFont();
  PdfTextStyle style;
  style.font = bold ? boldFont : regular;
  style.font.setPointSizeF(size);
  style.size = size;
  style.color = color;
  style.wordSpacing = 1.0;
  return style;
}

PdfTextStyle PDFPoppinsTextStyles::caption() { return baseStyle(false, 6); }
PdfTextStyle PDFPoppinsTextStyles::content() { return baseStyle(false, 8); }
PdfTextStyle PDFPoppinsTextStyles::headingBold() { return baseStyle(true, 12, QColor(0x63, 0x1A, 0x25)); }

}  // namespace tarvano::pdf
