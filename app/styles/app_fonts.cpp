#include "styles/app_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QSet>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <array>
#include <mutex>

#include "extensions/app_assets.h"
#include "styles/text_style.h"

namespace tarvano::styles {

namespace {

constexpr std::array<std::string_view, 5> kDisplayLanguages = {"en", "de", "nl", "es", "fr"};

const QStringList& notoFallbacks() {
  static const QStringList families = {
      QStringLiteral("Noto Sans"),         QStringLiteral("Noto Sans Devanagari"),
      QStringLiteral("Noto Sans Gujarati"), QStringLiteral("Noto Sans Tamil"),
      QStringLiteral("Noto Sans Telugu"),  QStringLiteral("Noto Sans Kannada"),
      QStringLiteral("Noto Sans Bengali"),
  };
  return families;
}

QSet<QString>& registeredFiles() {
  static QSet<QString> files;
  return files;
}

// Tests register fonts from more than one place; the app only from the
// window's thread.
std::mutex& registrationMutex() {
  static std::mutex m;
  return m;
}

QFileInfoList fontFiles(const QString& folder) {
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return {};
  return dir.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
}

// The families fontconfig holds as application fonts.
QSet<QString> fontconfigApplicationFamilies() {
  QSet<QString> families;
  FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family) {
      families.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
  }
  return families;
}

// The default folder's fonts go to fontconfig itself before Qt first reads
// its font list, which then includes them in one reading: registering them
// one by one with Qt makes it read the whole list again for every file
// (some hundred milliseconds at start-up). When Qt had read the list
// already, or fontconfig refuses a file, Qt registers them as before.
void registerDefaultFolder() {
  const QString folder = AppFonts::defaultFolder();
  QFont::insertSubstitution(QStringLiteral("Yeseva"), QStringLiteral("Yeseva One"));
  QFileInfoList files;
  bool added = true;
  {
    const std::lock_guard lock(registrationMutex());
    const QFileInfoList all = fontFiles(folder);
    for (const QFileInfo& file : all) {
      if (!registeredFiles().contains(file.canonicalFilePath())) files.push_back(file);
    }
    if (files.isEmpty()) return;
    if (files.size() == all.size()) {
      // The whole folder at once: fontconfig keeps what it read of a
      // folder's fonts in its cache, so a later start reads one cache file
      // instead of every font (tens of milliseconds the first theme waited
      // for). Its subfolder holds copies of fonts above it, which change
      // no match.
      const QByteArray path = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
      added = FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(path.constData())) == FcTrue;
    } else {
      for (const QFileInfo& file : files) {
        const QByteArray path = QFile::encodeName(file.canonicalFilePath());
        added = FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.constData())) == FcTrue && added;
      }
    }
  }
  if (added) {
    const QStringList known = QFontDatabase::families();
    const QSet<QString> ours = fontconfigApplicationFamilies();
    added = !ours.isEmpty() &&
            std::all_of(ours.begin(), ours.end(), [&known](const QString& family) { return known.contains(family); });
  }
  if (added) {
    const std::lock_guard lock(registrationMutex());
    for (const QFileInfo& file : files) registeredFiles().insert(file.canonicalFilePath());
    return;
  }
  AppFonts::registerFonts(folder);
}

std::once_flag& defaultRegistration() {
  static std::once_flag once;
  return once;
}

}  // namespace

QString AppFonts::displayFor(std::string_view languageCode) {
  for (std::string_view code : kDisplayLanguages) {
    if (code == languageCode) return QStringLiteral("Cinzel");
  }
  return ui();
}

std::string AppFonts::languageOf(const QWidget* context) {
  const QLocale locale = context ? context->locale() : QLocale();
  if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return "en";
  // languageToCode maps retired codes to their current form ("iw" -> "he").
  return QLocale::languageToCode(locale.language()).toStdString();
}

QString AppFonts::displayOf(const QWidget* context) { return displayFor(languageOf(context)); }

QStringList AppFonts::familiesFor(const QString& family) {
  QStringList families{family};
  for (const QString& f : notoFallbacks()) {
    if (f != family) families << f;
  }
  return families;
}

QFont AppFonts::font(const QString& family, int pixelSize, int weight) {
  QFont f;
  f.setFamilies(familiesFor(family));
  f.setPixelSize(pixelSize);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

int AppFonts::registerFonts(const QString& folder) {
  // The greeting names the family by its short name.
  QFont::insertSubstitution(QStringLiteral("Yeseva"), QStringLiteral("Yeseva One"));
  int added = 0;
  const std::lock_guard lock(registrationMutex());
  for (const QFileInfo& file : fontFiles(folder)) {
    const QString path = file.canonicalFilePath();
    if (registeredFiles().contains(path)) continue;
    if (QFontDatabase::addApplicationFont(path) >= 0) {
      registeredFiles().insert(path);
      ++added;
    }
  }
  return added;
}

QString AppFonts::defaultFolder() { return AppAssets::path(QStringLiteral("fonts")); }

void AppFonts::ensureRegistered() {
  // fontconfig's configuration is not safe to change while another thread
  // reads it, and text layout reads it: the folder is added on the window's
  // thread, where text is laid out, and before the first text is.
  if (QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread()) {
    qFatal("The app's fonts are registered on the window's thread only");
  }
  std::call_once(defaultRegistration(), registerDefaultFolder);
}

bool AppFonts::isAvailable(const QString& family) { return QFontDatabase::families().contains(family); }

QFont TextStyle::font() const { return AppFonts::font(family, size, weight); }

}  // namespace tarvano::styles
