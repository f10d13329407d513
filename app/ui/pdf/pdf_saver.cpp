#include "ui/pdf/pdf_saver.h"

#include <QDebug>
#include <QFileDialog>
#include <QSaveFile>

#include <exception>

namespace tarvano::pdf {

PdfFileChooser PDFSaver::systemChooser(QWidget* parent) {
  return [parent](const QString& title, const QString& suggestedName) -> std::optional<QString> {
    const QString path = QFileDialog::getSaveFileName(parent, title, suggestedName, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
  };
}

PdfSaveResult PDFSaver::savePDF(const QByteArray& pdf, const QString& fileName, const PdfFileChooser& chooser) {
  PdfSaveResult result;
  try {
    const std::optional<QString> chosen = chooser(QStringLiteral("Save Your Kundali Report"), fileName);
    if (!chosen || chosen->isEmpty()) {
      result.outcome = PdfSaveResult::Outcome::cancelled;
      result.message = QStringLiteral("User cancelled file save operation");
      return result;
    }
    QString path = *chosen;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    // Written aside and renamed, so a failed write never leaves half a file
    // in place of an older one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
      const QString reason = file.errorString();
      result.message = QStringLiteral("Error saving PDF: ") + reason;
      qWarning().noquote() << result.message;
      return result;
    }
    result.outcome = PdfSaveResult::Outcome::saved;
    result.path = path;
    result.message = QStringLiteral("PDF saved successfully at: ") + path;
  } catch (const std::exception& e) {
    result = {};
    result.message = QStringLiteral("Error saving PDF: ") + QString::fromUtf8(e.what());
    qWarning().noquote() << result.message;
  } catch (...) {
    result = {};
    result.message = QStringLiteral("Error saving PDF: unknown error");
    qWarning().noquote() << result.message;
  }
  return result;
}

}  // namespace tarvano::pdf
