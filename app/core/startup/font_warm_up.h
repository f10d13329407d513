#pragma once

#include <QString>

#include "app_export.h"

namespace tarvano::startup {

// The fonts of the app's text roles, loaded on the window's thread in short
// slices of idle turns and kept: a screen's first build otherwise matches
// and opens every size and weight it uses on the spot (a third of the
// kundali page's first turn), and the first switch into a language of
// another script resolves that script's fallback face for each of them
// in the switch's turn. So the language's own script loads first, then the
// scripts of every other app language. Font engines are cached per thread,
// so a worker cannot do this. Nothing here is needed for correctness.
class APP_EXPORT FontWarmUp {
 public:
  // Starts loading after `delayMs`, shaping `sample` (a few letters of the
  // language's script) in each font, then the other scripts' letters; a
  // later start replaces an unfinished one and skips what is loaded.
  static void start(const QString& sample, int delayMs);
};

}  // namespace tarvano::startup
