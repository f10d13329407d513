#include "utils/name_translation.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvano::utils {

namespace {

constexpr std::array<std::string_view, 14> kMonths = {
    "Chaitra", "Vaishakha", "Jyeshtha", "Ashadha", "Shravan", "Shravana", "Bhadrapada",
    "Ashwin",  "Kartik",    "Kartika",  "Margashirsha", "Pausha", "Magha", "Phalguna"};

constexpr std::string_view kAdhik = "Adhik ";

}  // namespace

std::string lunarMonthKey(std::string_view englishName) {
  for (std::string_view month : kMonths) {
    if (month != englishName) continue;
    std::string key = "panchang_month_";
    for (char c : month) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
  }
  return std::string(englishName);
}

namespace {

// The month by its key; a translation that lacks the key gets the name.
std::string monthByKey(std::string_view month, const TranslateFn& translate) {
  const std::string key = lunarMonthKey(month);
  std::string shown = translate(key);
  return shown == key ? translate(std::string(month)) : shown;
}

}  // namespace

std::string translateLunarMonth(std::string_view text, const TranslateFn& translate) {
  if (text.substr(0, kAdhik.size()) == kAdhik) {
    const std::string_view month = text.substr(kAdhik.size());
    if (lunarMonthKey(month) != month) return translate("Adhik") + " " + monthByKey(month, translate);
  }
  return monthByKey(text, translate);
}

namespace {

std::vector<std::string> splitOn(const std::string& text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + separator.size();
  }
}

std::string translateWords(const std::string& part, const TranslateFn& translate) {
  const std::string whole = translate(part);
  if (whole != part) return whole;
  const std::vector<std::string> words = splitOn(part, " ");
  if (words.size() < 2) return part;
  std::string out;
  for (std::size_t i = 0; i < words.size();) {
    // The longest run of words from i that has a translation; else the word.
    std::size_t end = i + 1;
    std::string shown = words[i];
    for (std::size_t j = words.size(); j > i; --j) {
      std::string run = words[i];
      for (std::size_t k = i + 1; k < j; ++k) run += " " + words[k];
      const std::string translated = translate(run);
      if (translated != run || j == i + 1) {
        end = j;
        shown = translated;
        break;
      }
    }
    if (!out.empty()) out += " ";
    out += shown;
    i = end;
  }
  return out;
}

}  // namespace

std::string translatePieces(const std::string& text, const TranslateFn& translate) {
  const std::string whole = translate(text);
  if (whole != text) return whole;
  std::string out;
  bool first = true;
  for (const std::string& part : splitOn(text, " - ")) {
    if (!first) out += " - ";
    first = false;
    out += translateWords(part, translate);
  }
  return out;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Rewrites the "h:mm " that ends `out` as the 24-hour "HH:mm" of that
// half of the day; false (and `out` unchanged) when no such time ends it.
bool toDayClock(std::string& out, bool afternoon) {
  std::size_t end = out.size();
  if (end < 5 || out[end - 1] != ' ') return false;
  --end;
  std::size_t colon = end;
  while (colon > 0 && isDigit(out[colon - 1])) --colon;
  if (end - colon != 2 || colon == 0 || out[colon - 1] != ':') return false;
  std::size_t start = colon - 1;
  while (start > 0 && isDigit(out[start - 1])) --start;
  if (colon - 1 - start < 1 || colon - 1 - start > 2) return false;
  const int hour = std::stoi(out.substr(start, colon - 1 - start));
  const int minute = std::stoi(out.substr(colon, 2));
  if (hour < 1 || hour > 12) return false;
  const int hour24 = hour % 12 + (afternoon ? 12 : 0);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour24, minute);
  out.replace(start, out.size() - start, buffer);
  return true;
}

}  // namespace

// A language that tells the time on a 24-hour clock (its "clock_pattern"
// is "HH:mm": German, Spanish, French, Dutch) gets "06:41", "21:00" instead
// of its words for the day halves.
std::string translateDayHalves(const std::string& clockText, const TranslateFn& translate) {
  if (!translate) return clockText;
  const bool dayClock = translate("clock_pattern") == "HH:mm";
  std::string out;
  out.reserve(clockText.size());
  std::size_t i = 0;
  while (i < clockText.size()) {
    // A day half follows a digit and a space and ends the text or a word.
    const bool half = i >= 2 && clockText[i - 1] == ' ' && isDigit(clockText[i - 2]) &&
                      clockText.compare(i + 1, 1, "M") == 0 && (clockText[i] == 'A' || clockText[i] == 'P') &&
                      (i + 2 == clockText.size() || clockText[i + 2] == ' ');
    if (half) {
      if (!dayClock || !toDayClock(out, clockText[i] == 'P')) out += translate(clockText[i] == 'A' ? "AM" : "PM");
      i += 2;
    } else {
      out += clockText[i++];
    }
  }
  return out;
}

std::string withRetrogradeMark(std::string name, bool retrograde, const TranslateFn& translate) {
  if (!retrograde) return name;
  static const std::string key = "retrograde_mark";
  std::string mark = translate ? translate(key) : key;
  if (mark == key) mark = "(R)";
  return name + " " + mark;
}

}  // namespace tarvano::utils
