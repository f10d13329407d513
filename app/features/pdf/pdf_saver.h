#pragma once

// The save service of every PDF export: asks where to save, appends ".pdf"
// when the chosen path lacks it, writes the bytes and tells the caller what
// actually happened (a written file, a cancelled panel or an error), so a
// caller never has to guess success from the message text.
//
// Every PDF the user keeps is written to a temporary file beside its target,
// synced and renamed, so a full disk never leaves half a file in place of an
// older one; a failure names its cause (the disk is full, no permission).

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"

class QObject;
class QWidget;

namespace tarvano::storage {
class FileSystem;
}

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

// A file name made from a document's title (a chart's name in it): control
// and bidi characters and path separators removed, cut so that `suffix`
// still fits the file system's 255 bytes.
APP_EXPORT QString pdfFileNameFrom(const std::string& title, const std::string& suffix,
                                   const std::string& fallback = "kundali");

// Writes the PDF at `path` (replacing a file there only when the new one is
// whole). Returns why it failed, in words for the user, or none.
APP_EXPORT std::optional<QString> writePdfFile(const QString& path, const QByteArray& pdf, storage::FileSystem& fs);

class APP_EXPORT PDFSaver {
 public:
  // The platform's save panel over `parent`, allowing only "pdf".
  static PdfFileChooser systemChooser(QWidget* parent);

  // Never throws: every failure is in the result. `fs` is the disk's file
  // system unless given. `title` heads the save panel: the report's own
  // name in the screen's language (the kundali report's when empty).
  static PdfSaveResult savePDF(const QByteArray& pdf, const QString& fileName, const PdfFileChooser& chooser,
                               std::shared_ptr<storage::FileSystem> fs = nullptr, const QString& title = {});
  // The same with the file written on a worker, so a large document or a
  // slow disk never holds the window: the panel is asked here and `done`
  // runs on context's thread with what happened (at once when nothing is to
  // be written; never when context is gone first).
  static void savePDFInBackground(const QByteArray& pdf, const QString& fileName, const PdfFileChooser& chooser,
                                  QObject* context, std::function<void(PdfSaveResult)> done,
                                  std::shared_ptr<storage::FileSystem> fs = nullptr, const QString& title = {});
};

}  // namespace tarvano::pdf
