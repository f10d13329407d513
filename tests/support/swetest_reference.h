#pragma once

#include <map>
#include <string>
#include <vector>

// The swetest program (the Swiss Ephemeris' own command-line tool) as an
// independent reference for the ephemeris-based engines, run on the build's
// data files.
namespace tarvano::test {

std::string ephemerisDir();
bool haveSwetest();

// swetest's output for the arguments (with -edir of the build's files).
std::string swetest(const std::string& args);

// Rows of "-head -g," output: the row name (spaces collapsed), then every
// column that is a number.
std::map<std::string, std::vector<double>> swetestRows(const std::string& args);

// Julian days (UT) of every rise and every set that "-rise" printed, in the
// order printed; days without the event are left out.
struct RiseSetTimes {
  std::vector<double> rises;
  std::vector<double> sets;
};
RiseSetTimes swetestRiseSet(const std::string& args);

// The first value after `after`, or -1 when there is none.
double firstAfter(const std::vector<double>& times, double after);

}  // namespace tarvano::test

#define REQUIRE_SWETEST() \
  if (!::tarvano::test::haveSwetest()) GTEST_SKIP() << "swetest is not installed"
