#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

#include "app_export.h"

class QWidget;

namespace tarvano::styles {

// Font families: the UI family "Poppins" everywhere, and a display family
// chosen by language ("Cinzel" for the Latin-script languages). The font
// files are prepared into <assets>/fonts by scripts/prepare_fonts; a family
// whose files are missing falls back to Noto Sans.
class APP_EXPORT AppFonts {
 public:
  static QString ui() { return QStringLiteral("Poppins"); }

  // "Cinzel" for "en", "de", "nl", "es" and "fr"; "Poppins" otherwise.
  static QString displayFor(std::string_view languageCode);
  // displayFor of the language of the widget's locale (inherited from its
  // parents, else the application default that the shell sets to the screen
  // language); "en" without a widget or for the C locale.
  static QString displayOf(const QWidget* context);
  // The language code displayOf uses.
  static std::string languageOf(const QWidget* context);

  // The family followed by the Noto fallbacks: Noto Sans for Latin, then the
  // Noto families of Devanagari, Gujarati, Tamil, Telugu, Kannada, Bengali.
  static QStringList familiesFor(const QString& family);
  static QFont font(const QString& family, int pixelSize, int weight);

  // Registers every .ttf and .otf file of the folder with the font database
  // (once per file); returns how many files were added. A missing folder adds
  // nothing. Also maps the family name "Yeseva" to "Yeseva One".
  static int registerFonts(const QString& folder);
  // <assets>/fonts (see AppAssets).
  static QString defaultFolder();
  // Registers the default folder once per process, on the window's thread
  // and before anything lays out text: the start-up calls it before its
  // first screen, and Styles::apply calls it, so the fonts are in place
  // before the first theme is installed.
  static void ensureRegistered();
  static bool isAvailable(const QString& family);
};

}  // namespace tarvano::styles
