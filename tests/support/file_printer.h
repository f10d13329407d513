#pragma once

// A printer for tests: the print dialog step answers at once (as a person
// pressing Print, or Cancel) and the job goes to a PDF file, whose pages
// the test counts. The rest of the print road is the application's.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "features/pdf/pdf_printer.h"

namespace tarvano::test {

struct FilePrinter {
  QString outputPath;
  bool printerExists = true;
  bool accept = true;
  // Pages chosen in the dialog (from 1); all when none.
  std::optional<std::pair<int, int>> range;
  // What the dialog was shown for.
  std::vector<QString> jobNames;
  std::vector<QString> opened;
  bool viewerOpens = true;

  pdf::PdfPrintServices services() {
    pdf::PdfPrintServices s;
    s.hasPrinter = [this] { return printerExists; };
    s.dialog = [this](QPrinter& printer, QWidget*, std::function<void(bool)> answer) {
      jobNames.push_back(printer.docName());
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(outputPath);
      if (range) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(range->first, range->second);
      }
      answer(accept);
    };
    s.open = [this](const QString& path) {
      opened.push_back(path);
      return viewerOpens;
    };
    return s;
  }
};

// The page count of a PDF file or of PDF bytes; -1 when it cannot be read.
inline int pdfPageCount(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) return -1;
  QPdfDocument document;
  document.load(&buffer);
  return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : -1;
}

inline int pdfFilePageCount(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? pdfPageCount(file.readAll()) : -1;
}

}  // namespace tarvano::test
