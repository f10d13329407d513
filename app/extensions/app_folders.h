#pragma once

#include <QString>

#include "app_export.h"

namespace tarvano {

// The app's own folders, each named for the application alone:
// "<data home>/Veltrana" and "<cache home>/Veltrana". Qt's per-application
// locations would put the organisation's name in between, and the
// organisation's name is given only to place the settings file
// ("<config home>/Veltrana/Veltrana.conf"): the boxes, the book index and
// the caches stay where every earlier start kept them.
struct APP_EXPORT AppFolders {
  static QString data();
  static QString cache();
};

}  // namespace tarvano
