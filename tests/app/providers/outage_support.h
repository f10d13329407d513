#pragma once

#include <QTest>

#include "../startup/startup_test_support.h"
#include "providers/load_recovery.h"

namespace tarvano::providers::test {

// A long outage without its wait: the recovery's probes go at a hundredth
// of their pauses until `failedProbes` of them failed (a 30-second outage
// takes four: after 2, 4, 8 and 16 s), then at the real pauses again, the
// next probe already waiting one. The server must be away (its port closed:
// a probe is refused at once).
inline bool outlastAtSpeed(LoadRecovery& recovery, int failedProbes = 5) {
  using startup::test::waitUntil;
  const int sent = recovery.probesSent();
  recovery.setProbeDelaysMs(LoadRecovery::kFirstProbeMs / 100, LoadRecovery::kLongestProbeMs / 100,
                            LoadRecovery::kOnViewProbeMs / 100);
  if (!waitUntil([&] { return recovery.probesSent() >= sent + failedProbes; })) return false;
  // The last probe's refusal comes in before the real pauses do.
  QTest::qWait(50);
  recovery.setProbeDelaysMs(LoadRecovery::kFirstProbeMs, LoadRecovery::kLongestProbeMs, LoadRecovery::kOnViewProbeMs);
  QTest::qWait(50);
  return true;
}

}  // namespace tarvano::providers::test
