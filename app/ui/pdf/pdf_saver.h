#pragma once

// The save service of every PDF export: asks where to save, appends ".pdf"
// when the chosen path lacks it, writes the bytes and tells the caller what
// actually happened (a written file, a cancelled panel or an error), so a
// caller never has to guess success from the message text.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "app_export.h"

class QWidget;

namespace tarvano::pdf {

struct APP_EXPORT PdfSaveResult {
  enum class Outcome { saved, cancelled, failed };
  Outcome outcome = Outcome::failed;
  // The written file; empty unless saved.
  QString path;
  // What the user is told.
  QString message;

  bool saved() const { return outcome == Outcome::saved; }
};

// Asks for the target path (title, suggested file name); none when the user
// cancelled.
using PdfFileChooser = std::function<std::optional<QString>(const QString& title, const QString& suggestedName)>;

class APP_EXPORT PDFSaver {
 public:
  // The platform's save panel over `parent`, allowing only "pdf".
  static PdfFileChooser systemChooser(QWidget* parent);

  // Never throws: every failure is in the result.
  static PdfSaveResult savePDF(const QByteArray& pdf, const QString& fileName, const PdfFileChooser& chooser);
};

}  // namespace tarvano::pdf
