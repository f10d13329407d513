/*
 * Prepares report text and chart labels as plain strings for a PDF. Long text enters through
 * splitParagraphs, which replaces special characters, sorts lines into paragraphs and list items,
 * and passes each through chunkParagraph so that no piece exceeds a fixed length. Lengths are
 * counted in UTF-16 units, hence the conversions from and back to UTF-8. The remaining functions
 * are independent formatters, and nothing here keeps state between calls.
 */
#include "features/ai_chat/report_pdf_text.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <cctype>

#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::ai_chat {

namespace {

// Resumes after the inserted text, so a replacement that contains the pattern can't loop. The
// pattern must not be empty, as an empty one matches everywhere.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// Expects a trimmed line. Whitespace must follow the marker, so "- item" and "12) item" match
// while "**bold**", "-5" and "3.5" don't.
bool isListItem(const std::string& line) {
  for (const char* bullet : {"-", "*", "\u2022", "\u2023", "\u25E6"}) {
    const std::size_t n = std::char_traits<char>::length(bullet);
    if (line.size() > n && line.compare(0, n, bullet) == 0 && std::isspace(static_cast<unsigned char>(line[n]))) {
      return true;
    }
  }
  std::size_t i = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  return i > 0 && i + 1 < line.size() && (line[i] == '.' || line[i] == ')') &&
         std::isspace(static_cast<unsigned char>(line[i + 1]));
}

}  // namespace

std::string sanitizeForPdf(std::string_view text) {
  std::string s(text);
  // Replacements are pure ASCII and patterns are not, so no step can feed a later one.
  replaceAll(s, "\u2192", " to ");
  replaceAll(s, "\u2190", " from ");
  replaceAll(s, "\u2194", " to ");
  replaceAll(s, "\u21D2", " to ");
  replaceAll(s, "\u2014", "-");
  replaceAll(s, "\u2013", "-");
  replaceAll(s, "\u201C", "\"");
  replaceAll(s, "\u201D", "\"");
  replaceAll(s, "\u2019", "'");
  replaceAll(s, "\u2018", "'");
  replaceAll(s, "\u2022", "-");
  replaceAll(s, "\u2026", "...");
  return s;
}

// Cuts at the last sentence end within 1500 units, else at the last space, else at the limit.
// Empty text gives no chunks, and text within the limit comes back untrimmed.
std::vector<std::string> chunkParagraph(std::string_view text) {
  constexpr std::size_t kMax = 1500;
  std::vector<std::string> chunks;
  std::u16string rest = text::toUtf16(text);
  while (rest.size() > kMax) {
    const std::u16string window = rest.substr(0, kMax);
    std::size_t cut = std::u16string::npos;
    std::size_t best = 0;
    bool found = false;
    for (const char16_t* end : {u". ", u"? ", u"! "}) {
      const std::size_t p = window.rfind(end);
      if (p != std::u16string::npos && (!found || p > best)) {
        best = p;
        found = true;
      }
    }
    if (found && best > 0) {
      // Keeps the punctuation mark: ". " found at 1480 cuts at 1481, and the space is trimmed off
      // the rest.
      cut = best + 1;
    } else if (const std::size_t space = window.rfind(u' '); space != std::u16string::npos && space > 0) {
      cut = space;
    } else {
      cut = kMax;
    }
    chunks.push_back(text::trimUnicode(text::fromUtf16(rest.substr(0, cut))));
    rest = text::toUtf16(text::trimUnicode(text::fromUtf16(rest.substr(cut))));
  }
  if (!rest.empty()) chunks.push_back(text::fromUtf16(rest));
  return chunks;
}

std::vector<std::string> splitParagraphs(std::string_view text) {
  std::string s = sanitizeForPdf(text);
  // A line drawn only with this character becomes empty and so acts as a paragraph break.
  replaceAll(s, "\u2501", "");
  std::vector<std::string> paragraphs;
  std::string buffer;
  const auto flush = [&] {
    const std::string t = text::trimUnicode(buffer);
    buffer.clear();
    if (t.empty()) return;
    for (auto& c : chunkParagraph(t)) paragraphs.push_back(std::move(c));
  };
  std::size_t start = 0;
  // At start == size the substring is still valid and empty, so empty text or a final line feed
  // just adds one blank line.
  while (start <= s.size()) {
    std::size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    std::string line = text::trimUnicode(std::string_view(s).substr(start, end - start));
    start = end + 1;
    // A section's title line keeps its place but loses its text.
    if (line.size() >= 6 && line.rfind("---", 0) == 0 && line.compare(line.size() - 3, 3, "---") == 0) line.clear();
    if (line.empty()) {
      flush();
    } else if (isListItem(line)) {
      // Emits the pending paragraph first, which keeps the order and stops the item from merging
      // with the text before it.
      flush();
      for (auto& c : chunkParagraph(line)) paragraphs.push_back(std::move(c));
    } else {
      if (!buffer.empty()) buffer += " ";
      buffer += line;
    }
  }
  flush();
  return paragraphs;
}

std::string dashaCoverLine(const nlohmann::ordered_json& dashas) {
  const auto part = [](const nlohmann::ordered_json& p) -> std::string {
    const std::string planet = p.value("planet", "");
    if (!p.contains("start")) return planet;
    return planet + " (" + p.value("start", "") + " to " + p.value("end", "") + ")";
  };
  // On a const JSON object, operator[] needs an existing key, so contains has to be tested first.
  if (!dashas.is_object() || !dashas.contains("mahadasha") || !dashas["mahadasha"].is_object()) return {};
  std::string line = "Mahadasha: " + part(dashas["mahadasha"]) + "\nAntardasha: ";
  const auto it = dashas.find("antardasha");
  if (it != dashas.end() && it->is_object()) line += part(*it);
  return line;
}

// Pads all but the year, as in "2027-03-05 09:07".
std::string pdfDateText(const DateTime& time) {
  const auto f = time.fields();
  const auto pad = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return std::to_string(f.year) + "-" + pad(f.month) + "-" + pad(f.day) + " " + pad(f.hour) + ":" + pad(f.minute);
}

namespace {

constexpr std::pair<std::string_view, std::string_view> kPlanetShort[] = {
    {"Sun", "Su"},     {"Moon", "Mo"},  {"Mars", "Ma"},   {"Mercury", "Me"}, {"Jupiter", "Ju"},
    {"Venus", "Ve"},   {"Saturn", "Sa"}, {"Rahu", "Ra"},  {"Ketu", "Ke"},    {"Ascendant", "As"}};

std::optional<std::string_view> shortOf(std::string_view name) {
  for (const auto& [full, two] : kPlanetShort) {
    if (name == full) return two;
  }
  return std::nullopt;
}

}  // namespace

std::string gridPlanetAbbrev(std::string_view name) {
  // Tested before the table, so "Sun" stays "Sun" here while northPlanetAbbrev gives "Su". "Moon"
  // becomes "Mo", and an unlisted "Uranus" becomes "Ura".
  if (text::utf16Length(name) <= 3) return std::string(name);
  if (const auto two = shortOf(name)) return std::string(*two);
  return text::utf16Substring(name, 0, 3);
}

std::string northPlanetAbbrev(std::string_view name) {
  if (name.empty()) return {};
  if (const auto two = shortOf(name)) return std::string(*two);
  if (text::utf16Length(name) <= 2) return std::string(name);
  return text::utf16Substring(name, 0, 2);
}

std::vector<std::vector<std::string>> gridPlanetRows(const std::vector<std::string>& names) {
  std::vector<std::vector<std::string>> rows;
  // Up to three names get a row each; five names give rows of 2, 2 and 1.
  const std::size_t perRow = names.size() > 3 ? 2 : 1;
  for (std::size_t i = 0; i < names.size(); i += perRow) {
    std::vector<std::string> line;
    for (std::size_t j = i; j < std::min(names.size(), i + perRow); ++j) line.push_back(gridPlanetAbbrev(names[j]));
    rows.push_back(std::move(line));
  }
  return rows;
}

}  // namespace tarvano::ai_chat
