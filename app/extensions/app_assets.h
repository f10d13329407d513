#pragma once

#include <QString>

#include "app_export.h"

namespace tarvano {

// Where the application's assets are on disk: the build tree's assets/
// folder beside bin/ (and tests/), unless TARVANO_ASSETS_DIR or setRoot says
// otherwise.
class APP_EXPORT AppAssets {
 public:
  static QString root();
  static void setRoot(const QString& folder);
  // The file of an asset path as the code names it ("assets/icons/search.svg"
  // or "icons/search.svg"). Paths that climb out of the folder ("..") or are
  // absolute give an empty text.
  static QString path(const QString& assetPath);
};

}  // namespace tarvano
