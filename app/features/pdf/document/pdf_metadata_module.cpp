// The AppPdfMetadata module: the libqpdf post-pass of a written PDF. It
// links nothing of App.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <utility>

#include "features/pdf/document/pdf_document.h"
#include "features/pdf/document/pdf_metadata_module.h"
#include "features/pdf/document/qpdf_byte_array_pipeline.h"


extern "C" __attribute__((visibility("default"))) bool tarvano_apply_pdf_metadata(
    const QByteArray* pdf, const tarvano::pdf::PdfDocumentInfo* info, QByteArray* out, std::string* error) {
  try {
    QPDF doc;
    doc.setSuppressWarnings(true);
    doc.processMemoryFile("document", pdf->constData(), static_cast<size_t>(pdf->size()));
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
    *out = tarvano::pdf::writeQpdfBytes(doc, pdf->size() + 4096);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "unknown error";
  }
  return false;
}
