#pragma once

#include <QCoreApplication>
#include <QObject>

#include "features/kundali_details/later_steps.h"

namespace tarvano::test {

// Runs the event loop until every part a section under root builds on
// later turns is built; false if some never finish. Each turn runs one step
// at least, so the bound is on turns, not on time.
inline bool settleLaterSteps(const QObject* root) {
  const auto pending = [root] {
    for (const kundali_details::LaterSteps* steps : root->findChildren<kundali_details::LaterSteps*>()) {
      if (!steps->isComplete()) return true;
    }
    return false;
  };
  for (int turn = 0; turn < 1000 && pending(); ++turn) QCoreApplication::processEvents();
  // The last steps post layout requests (scroll ranges, nested boxes) that
  // the turn which ran them did not deliver.
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  return !pending();
}

}  // namespace tarvano::test
