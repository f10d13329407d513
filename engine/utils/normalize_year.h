#pragma once

namespace tarvano {
class Clock;
}

namespace tarvano::utils {

// Expands a two-digit year around the clock's present local year Y: values
// up to Y mod 100 fall in Y's century, larger ones in the century before
// (in 2026: 26 -> 2026, 5 -> 2005, 27 -> 1927). 100 and above are unchanged.
int normalizeYear(int year, const Clock& clock);

}  // namespace tarvano::utils
