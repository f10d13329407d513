#pragma once

#include <QByteArray>
#include <QFile>

#include <cstring>

// The process's own memory as the kernel counts it, for the memory counters
// of the benchmarks.
namespace tarvano::bench {

// A line of /proc/self/status ("VmHWM:", "VmRSS:") in MB; -1 without it.
inline double statusMb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) {
      return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
  }
  return -1;
}

inline double residentMb() { return statusMb("VmRSS:"); }

// The highest resident set of the process since the last reset, in MB.
inline double peakResidentMb() { return statusMb("VmHWM:"); }

// Lets the peak start again from the current resident set.
inline void resetPeakResident() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace tarvano::bench
