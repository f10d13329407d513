#pragma once

// The two embedded Latin fonts of the PDF documents and the text styles of
// the few items drawn as real PDF text (footer, Latin chart labels, legends,
// the cover's brand line). Loaded once per process; a failed load is not
// kept, so the next build tries again. The fonts never fall back to another
// family: real text is used only for what they can draw (pdfFontCanDraw).

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app_export.h"

namespace tarvano::pdf {

class APP_EXPORT PdfFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A style of real PDF text.
struct APP_EXPORT PdfTextStyle {
  QFont font;  // family, weight and size in points
  QColor color = Qt::black;
  double size = 8;
  bool underline = false;
  QColor underlineColor;
  double underlineThickness = 1;  // a multiple of the font's own
  double wordSpacing = 1.0;

  PdfTextStyle withSize(double points) const;
  PdfTextStyle withColor(QColor c) const;
  PdfTextStyle withBold(bool bold) const;
  PdfTextStyle withUnderline(QColor c, double thickness) const;
  PdfTextStyle withItalic(bool italic) const;
};

class APP_EXPORT PDFFontLoader {
 public:
  // The first path of the list (asset paths) whose file loads as a
  // TrueType font: its family name. Throws PdfFontError "[PDFFonts] " +
  // label + ": no asset path matched. " + the last error.
  static QString loadLocal(const std::string& label, const QStringList& paths);
  // (regular family, bold family).
  static std::pair<QString, QString> loadLatinFonts();

  static const QStringList& regularPaths();
  static const QStringList& boldPaths();
};

class APP_EXPORT PDFPoppinsTextStyles {
 public:
  using DevLog = std::function<void(const std::string&)>;
  // Where the "[PDFFonts]" lines go; Qt's debug output by default.
  static DevLog devLog;

  // Loads both weights on the first call; later calls reuse them. A
  // failure is thrown and forgotten.
  static void initialize();
  static bool isInitialized();
  // Forgets the loaded fonts (tests of the loader).
  static void resetForTesting();

  // (regular, bold) for every document language; throws PdfFontError
  // before initialize() completed.
  static std::pair<QFont, QFont> getFont();

  static PdfTextStyle caption();
  static PdfTextStyle content();
  static PdfTextStyle headingBold();
  static PdfTextStyle baseStyle(bool bold, double size, QColor color = Qt::black);

 private:
  static std::optional<std::pair<QString, QString>> families_;
};

}  // namespace tarvano::pdf
