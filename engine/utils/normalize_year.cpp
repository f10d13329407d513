/*
 * Turns a short year into a full one by splitting the clock's local year into century and
 * remainder.
 */
#include "utils/normalize_year.h"

#include "time/clock.h"

namespace tarvano::utils {

int normalizeYear(int year, const Clock& clock) {
  if (year >= 100) return year;
  const int present = clock.now().toLocal().year();
  int c = present % 100;
  // C++ remainders keep the sign: a present year of -5 gives -5, which becomes 95 with century
  // -100.
  if (c < 0) c += 100;
  const int century = present - c;
  return year <= c ? century + year : century - 100 + year;
}

}  // namespace tarvano::utils
