#include "styles/app_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QSet>
#include <QWidget>

#include <array>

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
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return 0;
  int added = 0;
  const QFileInfoList files =
      dir.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
  for (const QFileInfo& file : files) {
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
  static bool done = false;
  if (done) return;
  done = true;
  registerFonts(defaultFolder());
}

bool AppFonts::isAvailable(const QString& family) { return QFontDatabase::families().contains(family); }

QFont TextStyle::font() const { return AppFonts::font(family, size, weight); }

}  // namespace tarvano::styles
