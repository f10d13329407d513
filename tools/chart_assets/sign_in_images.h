#pragma once

#include <QString>

namespace chart_assets {

// Draws the sign-in pages' pictures into the assets folder: the background
// (images/background.jpg) and the Google mark (images/google.png). False
// when a file could not be written.
bool writeSignInImages(const QString& root);

}  // namespace chart_assets
