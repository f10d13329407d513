#pragma once

// The fonts and images every PDF document needs, loaded once per process on
// a worker thread so the window never waits for them. The report dialog
// starts the load when it opens; a build asks to be told when they are
// ready, and a build that comes first starts the load itself. However many
// ask, and from whichever thread, the files are read once.

#include <QObject>

#include <exception>
#include <functional>

#include "app_export.h"

namespace tarvano::pdf {

class APP_EXPORT PdfResources {
 public:
  // Starts loading the PDF fonts and the kundali assets on a worker unless
  // they are loaded or loading; returns at once.
  static void preload();

  // Runs `ready` on the thread of `context` (from its event loop, never
  // inside this call) once both are loaded, with null, or with the load's
  // failure. Starts the load when nothing loads. Nothing runs when
  // `context` is gone by then.
  static void whenReady(QObject* context, std::function<void(std::exception_ptr)> ready);

  // True once both are loaded.
  static bool isReady();
  // How many loads ran on a worker in this process (tests of the guard).
  static int loadsStarted();
};

}  // namespace tarvano::pdf
