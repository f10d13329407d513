#pragma once

// JSON read from outside the program (a server, a stored text another
// version or a torn write left behind): parsed only when its arrays and
// objects nest no deeper than a limit, because copying, printing and
// comparing a parsed value recurse once per level; and a stored array read
// element by element, so one damaged element costs only itself.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarvano::text {

// As deep as the boxes let a stored value nest.
inline constexpr int kMaxJsonNesting = 512;

// Whether the arrays and objects of the text (outside its strings) nest at
// most `maxNesting` deep. Only the brackets are counted: the text need not
// be valid JSON.
bool jsonNestsWithin(std::string_view text, int maxNesting = kMaxJsonNesting);

// The parsed value, or none when the text is not JSON or nests too deeply.
template <class J = nlohmann::ordered_json>
std::optional<J> parseBoundedJson(std::string_view text, int maxNesting = kMaxJsonNesting) {
  if (!jsonNestsWithin(text, maxNesting)) return std::nullopt;
  J parsed = J::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

struct JsonArraySlices {
  // The text (after white space) opens an array.
  bool isArray = false;
  // The text of every top-level element in order, white space trimmed; the
  // last one may be cut off where the text ends.
  std::vector<std::string_view> elements;
};

// Splits the text of a JSON array into its elements without parsing them.
// A text cut short gives the elements that were complete and the torn rest;
// a text that is not an array gives no elements.
JsonArraySlices sliceJsonArray(std::string_view text);

// Reads a stored array of objects element by element. `take` gets the text
// of each element and answers whether it was JSON at all (it keeps or sets
// aside what it parsed itself); `unreadable` gets each piece of text that is
// not. An element that is not JSON (a torn write, a flipped bit, even one
// that put the rest of the text out of step) is searched for whole objects
// that parse, so the damage costs the element it hit and no more. A text
// that is JSON but not an array is one unreadable piece.
void forEachJsonElement(std::string_view text, const std::function<bool(std::string_view)>& take,
                        const std::function<void(std::string_view)>& unreadable);

// The compact text of the value; bytes that are not UTF-8 are replaced by
// U+FFFD instead of failing.
template <class J>
std::string dumpJsonLenient(const J& value) {
  return value.dump(-1, ' ', false, J::error_handler_t::replace);
}

}  // namespace tarvano::text
