// The AppPdfMetadata module: the libqpdf post-pass of a written PDF. It
// links nothing of App.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/pdf/document/pdf_document.h"
#include "features/pdf/document/pdf_metadata_module.h"
#include "features/pdf/document/qpdf_byte_array_pipeline.h"


namespace {

// Runs `work` over the document read from `pdf`: true once it wrote `out`,
// else false with qpdf's reason.
template <class Work>
bool guarded(const QByteArray* pdf, QByteArray* out, std::string* error, Work work) {
  try {
    QPDF doc;
    doc.setSuppressWarnings(true);
    doc.processMemoryFile("document", pdf->constData(), static_cast<size_t>(pdf->size()));
    work(doc);
    *out = tarvano::pdf::writeQpdfBytes(doc, pdf->size() + 4096);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "unknown error";
  }
  return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool tarvano_apply_pdf_metadata(
    const QByteArray* pdf, const tarvano::pdf::PdfDocumentInfo* info, QByteArray* out, std::string* error) {
  return guarded(pdf, out, error, [info](QPDF& doc) {
    QPDFObjectHandle trailer = doc.getTrailer();
    QPDFObjectHandle infoDict = trailer.getKey("/Info");
    if (!infoDict.isDictionary()) {
      infoDict = doc.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", infoDict);
    }
    auto put = [&](const char* key, const QString& value) {
      infoDict.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
    };
    put("/Title", info->title);
    put("/Author", info->author);
    put("/Creator", info->creator);
    put("/Producer", info->producer);
    if (info->fullScreen) doc.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/FullScreen"));
  });
}

namespace {

// A number for a content stream: fixed, three decimals, never a locale's.
std::string num(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

// The text as a PDF text string: UTF-16BE with its byte order mark, in hex.
std::string utf16Hex(const QString& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "<FEFF";
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 0xF];
  }
  return out + ">";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool tarvano_apply_pdf_text_layer(
    const QByteArray* pdf, const tarvano::pdf::PdfTextRun* runs, std::size_t count, QByteArray* out,
    std::string* error) {
  return guarded(pdf, out, error, [runs, count](QPDF& doc) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(doc).getAllPages();
    std::map<int, std::vector<const tarvano::pdf::PdfTextRun*>> byPage;
    for (std::size_t i = 0; i < count; ++i) {
      if (runs[i].page >= 0 && runs[i].page < static_cast<int>(pages.size()) && !runs[i].text.trimmed().isEmpty()) {
        byPage[runs[i].page].push_back(&runs[i]);
      }
    }
    // One standard font, never drawn (render mode 3): only its glyphs'
    // places carry the spans.
    QPDFObjectHandle font = doc.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    for (const auto& [index, lines] : byPage) {
      QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
      QPDFObjectHandle box = page.getAttribute("/MediaBox", false);
      double top = 0;
      if (box.isArray() && box.getArrayNItems() == 4) top = box.getArrayItem(3).getNumericValue();
      QPDFObjectHandle resources = page.getAttribute("/Resources", true);
      if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
      }
      QPDFObjectHandle fonts = resources.getKey("/Font");
      if (!fonts.isDictionary()) {
        fonts = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
      }
      fonts.replaceKey("/TvTextLayer", font);
      // The writer's own drawing keeps its graphics state to itself; the
      // layer starts from the sheet's own coordinates (origin bottom left).
      std::string layer = "Q\nBT\n3 Tr\n";
      for (const tarvano::pdf::PdfTextRun* run : lines) {
        const int fillers = std::max<int>(1, static_cast<int>(run->text.size()));
        const double size = std::max(1.0, run->fontSize);
        // "x" is 0.5 em wide in Helvetica: stretched to the line's width.
        const double stretch = std::max(1.0, 100.0 * run->width / (fillers * 0.5 * size));
        layer += "/TvTextLayer " + num(size) + " Tf\n/Span <</ActualText " + utf16Hex(run->text) + ">> BDC\n" +
                 num(stretch) + " Tz\n1 0 0 1 " + num(run->x) + " " + num(top - run->baseline) + " Tm\n(" +
                 std::string(static_cast<std::size_t>(fillers), 'x') + ") Tj\nEMC\n";
      }
      layer += "ET\n";
      page.addPageContents(QPDFObjectHandle::newStream(&doc, "q\n"), true);
      page.addPageContents(QPDFObjectHandle::newStream(&doc, layer), false);
    }
  });
}
