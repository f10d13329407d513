/*
 * Turns marked report text back into a header and sections, into display text, into a count of end
 * markers, or into the part that trimToResumePoint keeps. parseReport first gathers the start
 * markers through nextStart, then bounds each body by its own marker and the next one, with
 * readHouses and dropTitleLine filling in the details. reportDisplayText works on the output of
 * stripReportMarkers, while the count and the resume point search for markers directly. No state
 * is kept between calls, so a growing text is read afresh from its start each time.
 */
#include "features/ai_chat/report_section_parser.h"

#include <charconv>
#include <optional>

#include "features/ai_chat/report_sections.h"
#include "text/unicode.h"

namespace tarvano::ai_chat {

namespace {

// The title and houses are views into the scanned text, so a marker must not outlive it;
// parseReport copies both into its result.
struct StartMarker {
  std::size_t begin = 0;      // where "<<<" stands
  std::size_t bodyStart = 0;  // after ">>>" and its line feed
  std::string_view title;
  std::string_view houses;
};

// The next whole start marker at or after `from`; a half received one, or
// one whose houses field holds a ">", is no marker.
std::optional<StartMarker> nextStart(std::string_view text, std::size_t from) {
  while (true) {
    const std::size_t p = text.find(kSectionStartPrefix, from);
    if (p == std::string_view::npos) return std::nullopt;
    const std::size_t titleBegin = p + kSectionStartPrefix.size();
    const std::size_t bar = text.find('|', titleBegin);
    if (bar != std::string_view::npos) {
      const std::size_t gt = text.find('>', bar + 1);
      // The first ">" after the bar has to open the full ">>>". A text that so far ends in
      // "|1,9>>" yields no marker until the last ">" arrives.
      if (gt != std::string_view::npos && text.substr(gt, 3) == ">>>") {
        StartMarker m;
        m.begin = p;
        m.title = text.substr(titleBegin, bar - titleBegin);
        m.houses = text.substr(bar + 1, gt - bar - 1);
        m.bodyStart = gt + 3;
        // sectionStartMarker ends with one line feed of its own, so only that one is skipped;
        // further line feeds belong to the body.
        if (m.bodyStart < text.size() && text[m.bodyStart] == '\n') ++m.bodyStart;
        return m;
      }
    }
    // Going on just past the rejected prefix's first character still finds a whole marker that
    // begins later.
    from = p + 1;
  }
}

// A fixed ASCII set, which unlike std::isspace has no undefined behaviour for the negative char
// values of UTF-8 bytes.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads "1,9,10" as {1, 9, 10}. An empty field gives one empty piece and so an empty list.
std::vector<int> readHouses(std::string_view field) {
  std::vector<int> houses;
  std::size_t start = 0;
  while (start <= field.size()) {
    const std::size_t comma = field.find(',', start);
    const std::string piece = text::trimUnicode(field.substr(start, comma == std::string_view::npos ? field.npos : comma - start));
    int value = 0;
    if (!piece.empty()) {
      const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
      // The whole piece must be a number that fits an int: "9a" stops early and an overflow sets
      // the error, so both are left out while their neighbours stay.
      if (error == std::errc() && end == piece.data() + piece.size()) houses.push_back(value);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return houses;
}

// Drops one "--- TITLE ---" line (with the white space around it) from the
// start of a body.
std::string_view dropTitleLine(std::string_view body) {
  std::size_t i = 0;
  while (i < body.size() && isSpace(body[i])) ++i;
  if (body.substr(i, 3) != "---") return body;
  std::size_t lineEnd = body.find('\n', i);
  if (lineEnd == std::string_view::npos) lineEnd = body.size();
  const std::size_t last = body.substr(0, lineEnd).rfind("---");
  // The closing dashes must not overlap the opening ones. In "--- A ---" they are found at 6, past
  // 3, and the line goes; in a lone "---" they are found at 0, and the body stays as it is.
  if (last == std::string_view::npos || last < i + 3) return body;
  std::size_t j = last + 3;
  while (j < body.size() && isSpace(body[j])) ++j;
  return body.substr(j);
}

}  // namespace

ParsedReport parseReport(std::string_view text) {
  ParsedReport parsed;
  std::vector<StartMarker> markers;
  // Each search resumes at the last marker's bodyStart, which lies beyond its begin, so the loop
  // moves forward and the markers come out in text order.
  for (std::optional<StartMarker> m = nextStart(text, 0); m; m = nextStart(text, m->bodyStart)) markers.push_back(*m);
  if (markers.empty()) {
    parsed.header = std::string(text);
    return parsed;
  }
  parsed.header = std::string(text.substr(0, markers.front().begin));
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const StartMarker& m = markers[i];
    // A section reaches at most to the next start marker, or to the end of the text for the last
    // one.
    const std::size_t limit = i + 1 < markers.size() ? markers[i + 1].begin : text.size();
    ReportSectionView section;
    section.title = text::trimUnicode(m.title);
    section.houses = readHouses(m.houses);
    const std::size_t end = text.find(kSectionEndMarker, m.bodyStart);
    // An end marker beyond the limit belongs to a later section, so this one stays incomplete and
    // its body runs up to the limit. Text between an end marker and the next start marker lands in
    // no body.
    section.complete = end != std::string_view::npos && end < limit;
    const std::string_view raw = text.substr(m.bodyStart, (section.complete ? end : limit) - m.bodyStart);
    section.body = text::trimUnicode(dropTitleLine(raw));
    parsed.sections.push_back(std::move(section));
  }
  return parsed;
}

std::string stripReportMarkers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Only the prefix and a closing ">>>" are checked here; an unclosed start marker is copied
    // through as ordinary text.
    if (text.compare(i, kSectionStartPrefix.size(), kSectionStartPrefix) == 0) {
      const std::size_t gt = text.find('>', i + kSectionStartPrefix.size());
      if (gt != std::string_view::npos && text.substr(gt, 3) == ">>>") {
        i = gt + 3;
        if (i < text.size() && text[i] == '\n') ++i;
        continue;
      }
    }
    if (text.compare(i, kSectionEndMarker.size(), kSectionEndMarker) == 0) {
      i += kSectionEndMarker.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string reportDisplayText(std::string_view text) {
  const std::string plain = stripReportMarkers(text);
  std::string out;
  out.reserve(plain.size());
  int blanks = 0;
  std::size_t start = 0;
  while (start <= plain.size()) {
    std::size_t end = plain.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = plain.size();
    std::string_view line(plain.data() + start, end - start);
    const std::string trimmed = text::trimUnicode(line);
    std::string shown(line);
    // A title line: "--- TITLE ---" with a title between the dashes.
    if (trimmed.size() > 6 && trimmed.compare(0, 3, "---") == 0 && trimmed.compare(trimmed.size() - 3, 3, "---") == 0) {
      const std::string title = text::trimUnicode(std::string_view(trimmed).substr(3, trimmed.size() - 6));
      // A line of dashes alone, such as "-------", leaves "-" between its ends and is shown
      // unchanged instead of as a heading.
      if (!title.empty() && title.find_first_not_of('-') != std::string::npos) shown = "**" + title + "**";
    }
    if (trimmed.empty()) {
      ++blanks;
    } else {
      // One blank line at most between two lines, none before the first.
      if (!out.empty()) out += blanks > 0 ? "\n\n" : "\n";
      out += shown;
      blanks = 0;
    }
    if (last) break;
    start = end + 1;
  }
  return out;
}

int countCompletedReportSections(std::string_view text) {
  int n = 0;
  for (std::size_t p = text.find(kSectionEndMarker); p != std::string_view::npos;
       p = text.find(kSectionEndMarker, p + kSectionEndMarker.size())) {
    ++n;
  }
  return n;
}

std::string trimToResumePoint(std::string_view text) {
  const std::size_t end = text.rfind(kSectionEndMarker);
  if (end != std::string_view::npos) return std::string(text.substr(0, end + kSectionEndMarker.size()));
  // With no section finished, the prefix alone is enough to cut at, even if the rest of its marker
  // has not arrived.
  const std::size_t start = text.find(kSectionStartPrefix);
  if (start != std::string_view::npos) return std::string(text.substr(0, start));
  return std::string(text);
}

}  // namespace tarvano::ai_chat
