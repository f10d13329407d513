/*
 * Takes a finished PDF from bytes in memory to a file in two steps: choosing the target, then
 * writing it. The choosing step yields either a path or a final result, so a cancelled panel or an
 * exception ends the save before the disk is touched. The blocking and the background save share
 * both steps and differ in where the second one runs. An exception in either step becomes a failed
 * result whose message is also logged.
 */
#include "features/pdf/pdf_saver.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <exception>
#include <variant>

#include "repos/background_work.h"
#include "storage/file_system.h"
#include "storage/replace_file.h"
#include "storage/storage_error.h"
#include "text/safe_names.h"

namespace tarvano::pdf {

namespace {

// The cause of a failed write, as the person can act on it.
QString reasonOf(int osError, const QString& path) {
  // Taken from the absolute path, so a relative target is still reported with its full folder,
  // written with the platform's separators.
  const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
  switch (osError) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("the disk is full");
    case EACCES:
    case EPERM:
      return QStringLiteral("no permission to write in %1").arg(folder);
    case EROFS:
      return QStringLiteral("the disk is read-only");
    case ENAMETOOLONG:
      return QStringLiteral("the file name is too long");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("the folder %1 does not exist").arg(folder);
    case EISDIR:
      return QStringLiteral("a folder of that name is in the way");
    default:
      // Codes without a wording above fall back to the C library's text, which comes in the
      // locale's encoding.
      return QString::fromLocal8Bit(std::strerror(osError));
  }
}

}  // namespace

QString pdfFileNameFrom(const std::string& title, const std::string& suffix, const std::string& fallback) {
  // The sizes are unsigned: without the test, a suffix of more than 255 bytes would wrap round to
  // a huge room. A suffix of "_report.pdf" takes 11 bytes and leaves 244 for the title.
  const std::size_t room = suffix.size() < 255 ? 255 - suffix.size() : 0;
  return QString::fromStdString(text::safeFileName(title, room, fallback) + suffix);
}

std::optional<QString> writePdfFile(const QString& path, const QByteArray& pdf, storage::FileSystem& fs) {
  try {
    storage::replaceFile(fs, QFile::encodeName(path).toStdString(), std::string_view(pdf.constData(), pdf.size()));
    return std::nullopt;
  } catch (const storage::FileSystemError& e) {
    // Handled before the general case because this exception carries the system's error number,
    // from which a cause can be worded. Exceptions outside std::exception pass through to
    // writeTarget.
    return reasonOf(e.osError(), path);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

PdfFileChooser PDFSaver::systemChooser(QWidget* parent) {
  // The chooser keeps the bare pointer, so it must not be called once the parent widget is
  // destroyed.
  return [parent](const QString& title, const QString& suggestedName) -> std::optional<QString> {
    // The suggestion is a bare name: the panel opens in the documents folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty folder when it cannot determine one; the dialog then gets the name
    // alone.
    const QString start = folder.isEmpty() ? suggestedName : QDir(folder).filePath(suggestedName);
    const QString path = QFileDialog::getSaveFileName(parent, title, start, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
  };
}

namespace {

PdfSaveResult failedSave(const QString& message) {
  // The outcome is left at its default, which is already failed.
  PdfSaveResult result;
  result.message = QStringLiteral("Error saving PDF: ") + message;
  qWarning().noquote() << result.message;
  return result;
}

// Asks where to save: the path to write, or the result when nothing is to
// be written (a cancelled panel, a failure).
std::variant<QString, PdfSaveResult> chooseTarget(const QString& fileName, const PdfFileChooser& chooser,
                                                  const QString& title) {
  try {
    // A bare name (no folder in it), with room for the ".pdf" it gets.
    const QString suggested = QString::fromStdString(text::safeFileName(fileName.toStdString(), 251, "kundali"));
    const std::optional<QString> chosen = chooser(title.isEmpty() ? QStringLiteral("Save Your Kundali Report") : title, suggested);
    // An empty path counts as cancelled too, so it never goes on to become a file called just
    // ".pdf".
    if (!chosen || chosen->isEmpty()) {
      PdfSaveResult result;
      result.outcome = PdfSaveResult::Outcome::cancelled;
      result.message = QStringLiteral("User cancelled file save operation");
      return result;
    }
    QString path = *chosen;
    // Case is ignored: "Chart.PDF" stays as it is, while "chart.txt" becomes "chart.txt.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    return path;
  } catch (const std::exception& e) {
    return failedSave(QString::fromUtf8(e.what()));
  } catch (...) {
    return failedSave(QStringLiteral("unknown error"));
  }
}

// Writes the chosen file; any thread.
PdfSaveResult writeTarget(const QString& path, const QByteArray& pdf, std::shared_ptr<storage::FileSystem> fs) {
  try {
    // The default is resolved inside the try, so a throw while fetching it also ends as a failed
    // result.
    if (!fs) fs = storage::localFileSystem();
    if (const std::optional<QString> failure = writePdfFile(path, pdf, *fs)) return failedSave(*failure);
    PdfSaveResult result;
    result.outcome = PdfSaveResult::Outcome::saved;
    result.path = path;
    result.message = QStringLiteral("PDF saved successfully at: ") + path;
    return result;
  } catch (const std::exception& e) {
    return failedSave(QString::fromUtf8(e.what()));
  } catch (...) {
    return failedSave(QStringLiteral("unknown error"));
  }
}

}  // namespace

PdfSaveResult PDFSaver::savePDF(const QByteArray& pdf, const QString& fileName, const PdfFileChooser& chooser,
                                std::shared_ptr<storage::FileSystem> fs, const QString& title) {
  std::variant<QString, PdfSaveResult> target = chooseTarget(fileName, chooser, title);
  if (auto* answered = std::get_if<PdfSaveResult>(&target)) return *answered;
  return writeTarget(std::get<QString>(target), pdf, std::move(fs));
}

void PDFSaver::savePDFInBackground(const QByteArray& pdf, const QString& fileName, const PdfFileChooser& chooser,
                                   QObject* context, std::function<void(PdfSaveResult)> done,
                                   std::shared_ptr<storage::FileSystem> fs, const QString& title) {
  std::variant<QString, PdfSaveResult> target = chooseTarget(fileName, chooser, title);
  if (auto* answered = std::get_if<PdfSaveResult>(&target)) {
    // Here `done` runs inside this call, before it returns, so the caller must be ready for its
    // answer by then.
    done(*answered);
    return;
  }
  // The worker captures by value: the caller may drop its byte array and file system pointer while
  // the write is under way. Copying the QByteArray shares its buffer, not its bytes.
  repos::whenSettled<PdfSaveResult>(
      repos::runInBackground<PdfSaveResult>([path = std::get<QString>(target), pdf, fs] { return writeTarget(path, pdf, fs); }),
      context, [done = std::move(done)](std::exception_ptr, std::optional<PdfSaveResult> result) {
        // writeTarget catches everything: a missing result is a lost worker.
        done(result ? *result : failedSave(QStringLiteral("the file was not written")));
      });
}

}  // namespace tarvano::pdf
