#pragma once

#include <QString>

namespace chart_assets {

// Draws the PDF-only pictures into the assets folder; the logo is copied
// from `logoSource`. False when any file could not be written.
bool writePdfImages(const QString& root, const QString& logoSource);

}  // namespace chart_assets
