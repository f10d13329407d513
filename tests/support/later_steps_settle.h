#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include "features/kundali_details/later_steps.h"

namespace tarvano::test {

// Runs the event loop until every part a section under root builds on
// later turns is built, and every part waiting for a worker (a child named
// "sectionPending") has its result; false if some never finish. Each turn
// runs one step at least, so the bound on steps is on turns; a worker's is
// a generous time.
inline bool settleLaterSteps(const QObject* root) {
  const auto pending = [root] {
    for (const kundali_details::LaterSteps* steps : root->findChildren<kundali_details::LaterSteps*>()) {
      if (!steps->isComplete()) return true;
    }
    return root->findChild<QObject*>("sectionPending") != nullptr;
  };
  const QDeadlineTimer workers(60000);
  for (int turn = 0; pending() && (turn < 1000 || !workers.hasExpired()); ++turn) {
    QCoreApplication::processEvents();
    if (turn >= 1000) QThread::msleep(1);
  }
  // The last steps post layout requests (scroll ranges, nested boxes) that
  // the turn which ran them did not deliver.
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  return !pending();
}

}  // namespace tarvano::test
