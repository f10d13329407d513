#include "text/bounded_json.h"

#include <algorithm>

namespace tarvano::text {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Calls `visit(i, c)` for every character from `from` on that is outside
// the strings (a string is read as if `from` were outside one), until it
// answers false; returns where it stopped, or the text's size.
template <class Visit>
std::size_t scanOutsideStrings(std::string_view text, std::size_t from, Visit&& visit) {
  bool inString = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (!visit(i, c)) {
      return i;
    }
  }
  return text.size();
}

// Where the object opening at `open` closes (one past its brace); npos when
// the text ends first, it nests too deeply or the reading budget is spent.
std::size_t objectEnd(std::string_view text, std::size_t open, std::size_t& budget) {
  const std::string_view within = text.substr(0, open + std::min(budget, text.size() - open));
  int depth = 0;
  bool closed = false;
  const std::size_t stop = scanOutsideStrings(within, open, [&](std::size_t, char c) {
    if (c == '{' || c == '[') return ++depth <= kMaxJsonNesting;
    if ((c == '}' || c == ']') && --depth == 0) closed = true;
    return !closed;
  });
  budget -= std::min(budget, stop - open + 1);
  return closed ? stop + 1 : std::string_view::npos;
}

std::string_view withoutSeparators(std::string_view s) {
  while (!s.empty() && (isSpace(s.front()) || s.front() == ',')) s.remove_prefix(1);
  while (!s.empty() && (isSpace(s.back()) || s.back() == ',')) s.remove_suffix(1);
  return s;
}

// Whole objects inside damaged text: every brace not after a colon (so not
// a value inside an object) is tried as the start of one.
void salvage(std::string_view span, const std::function<bool(std::string_view)>& take,
             const std::function<void(std::string_view)>& unreadable) {
  std::size_t kept = 0;  // the text before this is taken or reported
  char previous = 0;
  // Damaged text full of braces would otherwise be read once per brace.
  std::size_t budget = 16 * span.size() + (1u << 20);
  for (std::size_t i = 0; i < span.size(); ++i) {
    const char c = span[i];
    if (c == '{' && previous != ':') {
      const std::size_t end = objectEnd(span, i, budget);
      if (end != std::string_view::npos && take(span.substr(i, end - i))) {
        const std::string_view before = withoutSeparators(span.substr(kept, i - kept));
        if (!before.empty()) unreadable(before);
        kept = end;
        i = end - 1;
        previous = '}';
        continue;
      }
    }
    if (!isSpace(c)) previous = c;
  }
  const std::string_view rest = withoutSeparators(span.substr(kept));
  if (!rest.empty()) unreadable(rest);
}

}  // namespace

bool jsonNestsWithin(std::string_view text, int maxNesting) {
  int depth = 0;
  return scanOutsideStrings(text, 0, [&](std::size_t, char c) {
           if (c == '[' || c == '{') return ++depth <= maxNesting;
           if ((c == ']' || c == '}') && depth > 0) --depth;
           return true;
         }) == text.size();
}

JsonArraySlices sliceJsonArray(std::string_view text) {
  JsonArraySlices out;
  const std::size_t open = text.find_first_not_of(" \t\r\n");
  if (open == std::string_view::npos || text[open] != '[') return out;
  out.isArray = true;
  std::size_t start = open + 1;
  const auto take = [&](std::size_t end) {
    const std::string_view element = trimmed(text.substr(start, end - start));
    if (!element.empty()) out.elements.push_back(element);
  };
  int depth = 0;
  const std::size_t stop = scanOutsideStrings(text, open + 1, [&](std::size_t i, char c) {
    if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (depth == 0 && c == ',') {
      take(i);
      start = i + 1;
    } else if (depth == 0 && c == ']') {
      return false;  // the array's end
    }
    return true;
  });
  take(stop);  // at the array's end, or where the text was cut off
  return out;
}

void forEachJsonElement(std::string_view text, const std::function<bool(std::string_view)>& take,
                        const std::function<void(std::string_view)>& unreadable) {
  const JsonArraySlices slices = sliceJsonArray(text);
  if (!slices.isArray) {
    const std::string_view whole = trimmed(text);
    if (whole.empty()) return;
    if (jsonNestsWithin(whole) && nlohmann::json::accept(whole.begin(), whole.end())) {
      unreadable(whole);
    } else {
      salvage(whole, take, unreadable);
    }
    return;
  }
  for (const std::string_view element : slices.elements) {
    if (!take(element)) salvage(element, take, unreadable);
  }
}

}  // namespace tarvano::text
