/*
 * Runs the swetest command through the shell and turns its comma-separated output into numbers for
 * tests to compare with. Both parsers get their text from swetest(), which points the program at
 * the build's ephemeris folder: one keeps numeric columns under each row's name, the other
 * collects rise and set times as Julian days. Output without usable numbers gives empty results,
 * not an error, so haveSwetest() is worth asking first.
 */
#include "swetest_reference.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "ephemeris/ephemeris.h"
#include "sandbox.h"

namespace tarvano::test {

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// A space is dropped at the start or after another space, so padded names become stable map keys:
// " mean  Node " gives "mean Node".
std::string collapseSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string trimmed(const std::string& text) {
  const auto b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  const auto e = text.find_last_not_of(" \t");
  return text.substr(b, e - b + 1);
}

// "21.07.1969" and "00:21:15.6" to a Julian day; -1 for "-".
double julianDayOf(const std::string& date, const std::string& time) {
  int d = 0, m = 0, y = 0, h = 0, mi = 0;
  double s = 0;
  if (std::sscanf(date.c_str(), "%d.%d.%d", &d, &m, &y) != 3) return -1;
  if (std::sscanf(time.c_str(), "%d:%d:%lf", &h, &mi, &s) != 3) return -1;
  // The clock time becomes a decimal hour: 00:21:15.6 is 0 + 21/60 + 15.6/3600, about 0.3543.
  return ephemeris::julianDay(y, m, d, h + mi / 60.0 + s / 3600.0);
}

}  // namespace

std::string ephemerisDir() { return assetsDir() + "/emp"; }

bool haveSwetest() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / "swetest")) return true;
  return false;
}

// Errors are merged into the returned text; args reaches the shell unquoted, so it can carry
// several options.
std::string swetest(const std::string& args) { return run("swetest '-edir" + ephemerisDir() + "' " + args + " 2>&1"); }

std::map<std::string, std::vector<double>> swetestRows(const std::string& args) {
  std::map<std::string, std::vector<double>> rows;
  std::stringstream lines(swetest(args + " -head -g,"));
  std::string line;
  while (std::getline(lines, line)) {
    std::stringstream fields(line);
    std::string name, field;
    if (!std::getline(fields, name, ',')) continue;
    std::vector<double> values;
    while (std::getline(fields, field, ',')) {
      const char* begin = field.c_str();
      char* end = nullptr;
      const double v = std::strtod(begin, &end);
      if (end == begin) continue;
      while (*end == ' ') ++end;
      // Only trailing spaces may follow the number: "21.07.1969" parses as 21.07 with ".1969" left
      // over and is dropped.
      if (*end == '\0') values.push_back(v);
    }
    // A later row with the same name replaces the earlier one.
    if (!values.empty()) rows[collapseSpaces(name)] = values;
  }
  return rows;
}

RiseSetTimes swetestRiseSet(const std::string& args) {
  // Lines: "rise     ,21.07.1969,  00:21:15.6    ,set      ,21.07.1969,  13:20:50.2    ,dt =, ..."
  RiseSetTimes times;
  std::stringstream lines(swetest(args + " -rise -head -g,"));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::stringstream parts(line);
    std::string field;
    while (std::getline(parts, field, ',')) fields.push_back(trimmed(field));
    // A label needs a date and a time after it; adding to i avoids unsigned underflow on short
    // lines.
    for (std::size_t i = 0; i + 2 < fields.size(); ++i) {
      if (fields[i] != "rise" && fields[i] != "set") continue;
      const double jd = julianDayOf(fields[i + 1], fields[i + 2]);
      if (jd < 0) continue;
      (fields[i] == "rise" ? times.rises : times.sets).push_back(jd);
    }
  }
  return times;
}

// The list need not be sorted, and a time equal to `after` doesn't count: {8, 3, 5} after 3 gives
// 5.
double firstAfter(const std::vector<double>& times, double after) {
  double best = -1;
  for (double t : times)
    if (t > after && (best < 0 || t < best)) best = t;
  return best;
}

}  // namespace tarvano::test
