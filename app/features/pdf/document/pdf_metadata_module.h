#pragma once

// The AppPdfMetadata module's entry point: libqpdf (with the TLS stack it
// links) is loaded with the first PDF written, not with App.

#include <QByteArray>

#include <cstddef>
#include <string>

namespace tarvano::pdf {

struct PdfDocumentInfo;
struct PdfTextRun;

// Writes the Info dictionary and the page mode into `pdf` (see
// applyPdfMetadata); false with the reason in `error` for bytes qpdf cannot
// read.
using ApplyPdfMetadataFunction = bool (*)(const QByteArray* pdf, const PdfDocumentInfo* info, QByteArray* out,
                                          std::string* error);
inline constexpr const char* kApplyPdfMetadataEntry = "tarvano_apply_pdf_metadata";

// Lays `count` runs on their sheets as invisible text in ActualText spans
// (see applyPdfTextLayer).
using ApplyPdfTextLayerFunction = bool (*)(const QByteArray* pdf, const PdfTextRun* runs, std::size_t count,
                                           QByteArray* out, std::string* error);
inline constexpr const char* kApplyPdfTextLayerEntry = "tarvano_apply_pdf_text_layer";

}  // namespace tarvano::pdf
