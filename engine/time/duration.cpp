#include "time/duration.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

namespace tarvano {

namespace detail {
void throwDurationOverflow() { throw std::overflow_error("Duration out of range"); }
}  // namespace detail

Duration Duration::operator*(double factor) const {
  const double product = static_cast<double>(us_) * factor;
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  constexpr double limit = 9223372036854775808.0;
  if (!std::isfinite(product) || product >= limit || product < -limit) detail::throwDurationOverflow();
  const double rounded = std::round(product);  // half away from zero, as Dart's round()
  if (rounded >= limit) detail::throwDurationOverflow();
  return raw(static_cast<std::int64_t>(rounded));
}

Duration Duration::divide(std::int64_t quotient) const {
  if (quotient == 0) throw std::domain_error("Integer division by zero");
  if (quotient == -1) return -*this;
  return raw(us_ / quotient);
}

std::string Duration::toString() const {
  std::int64_t us = us_;
  // Split before negating so that the most negative value needs no negation.
  std::int64_t hours = us / microsecondsPerHour;
  us %= microsecondsPerHour;
  std::string sign;
  if (us_ < 0) {
    hours = -hours;
    us = -us;
    sign = "-";
  }
  const std::int64_t minutes = us / microsecondsPerMinute;
  us %= microsecondsPerMinute;
  const std::int64_t seconds = us / microsecondsPerSecond;
  us %= microsecondsPerSecond;

  std::string fraction = std::to_string(us);
  fraction.insert(0, 6 - fraction.size(), '0');
  std::string out = sign + std::to_string(hours) + ":";
  if (minutes < 10) out += '0';
  out += std::to_string(minutes) + ":";
  if (seconds < 10) out += '0';
  out += std::to_string(seconds) + "." + fraction;
  return out;
}

std::ostream& operator<<(std::ostream& os, const Duration& d) { return os << d.toString(); }

}  // namespace tarvano
