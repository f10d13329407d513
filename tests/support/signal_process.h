#pragma once

// A signal for one process a test started. Never to pid 0 or below: once a
// process has ended its pid reads 0, and kill(0, ...) reaches the test's
// whole process group, the test runner and every test beside it included.

#include <signal.h>
#include <sys/types.h>

namespace tarvano::test {

inline bool signalProcess(long long pid, int signal) { return pid > 0 && ::kill(pid_t(pid), signal) == 0; }

}  // namespace tarvano::test
