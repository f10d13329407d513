#pragma once

// One print job of a built PDF: what the print dialog chose, read off the
// printer once the dialog is closed, and the document. The job is sent off
// the window's thread: to a CUPS destination that takes PDF the document
// goes as it is (the job is the document's own size), to a destination that
// does not the pages are drawn onto the printer, and a dialog that prints to
// a file gets the chosen pages written there.
//
// Shared with the AppPrinting module, which links nothing of App: what both
// need is inline here.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_export.h"

class QPrinter;

namespace tarvano::pdf {

struct APP_EXPORT PdfPrintSettings {
  // The CUPS destination; the default one when empty.
  QString printerName;
  // Set when the dialog prints to a PDF file instead of a printer.
  QString outputFile;
  // The job's name.
  QString title;
  int copies = 1;
  bool collate = true;
  // Chosen pages, from 1, inclusive; every page when empty.
  std::vector<std::pair<int, int>> pageRanges;
  enum class Sides { oneSided, longEdge, shortEdge };
  Sides sides = Sides::oneSided;
  bool grayscale = false;
  bool landscape = false;
  // The paper's PPD name ("A4"); the destination's default when empty.
  QString media;
  // Name and value of the job options the dialog's own pages set (pages per
  // sheet, page set, banners), passed on as they are.
  std::vector<std::pair<QString, QString>> dialogOptions;
};

// The CUPS options of the job: copies and collation, page ranges, sides,
// colour, paper and orientation, then the dialog's own.
APP_EXPORT std::vector<std::pair<std::string, std::string>> cupsJobOptions(const PdfPrintSettings& settings);

// The pages (from 0) of a `count`-page document that the ranges select, in
// the document's order and each once; every page when there are no ranges.
inline std::vector<int> selectedPdfPages(const std::vector<std::pair<int, int>>& ranges, int count) {
  std::vector<int> pages;
  for (int page = 0; page < count; ++page) {
    const bool chosen = ranges.empty() || std::any_of(ranges.begin(), ranges.end(), [page](const auto& range) {
                          return page + 1 >= range.first && page + 1 <= range.second;
                        });
    if (chosen) pages.push_back(page);
  }
  return pages;
}

struct APP_EXPORT PdfPrintJob {
  QByteArray pdf;
  PdfPrintSettings settings;
  // The dialog's printer: the pages are drawn onto it for a destination
  // that takes no PDF. Used by the sending thread only.
  std::shared_ptr<QPrinter> printer;
};

}  // namespace tarvano::pdf
