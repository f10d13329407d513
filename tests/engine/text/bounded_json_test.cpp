/*
 * Checks JSON handling that has to cope with hostile or damaged text. Nesting is measured on the
 * raw text before the parser runs, arrays are cut into element texts without needing a complete
 * document, and printing tolerates invalid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/bounded_json.h"

namespace tarvano::text {
namespace {

std::vector<std::string> elementsOf(const std::string& text) {
  const JsonArraySlices slices = sliceJsonArray(text);
  // Copies the slices into strings, so they compare directly with the expected lists.
  return {slices.elements.begin(), slices.elements.end()};
}

TEST(BoundedJson, DeepNestingIsRefusedBeforeParsing) {
  // 200,000 nested arrays: parsed, a copy or a print of it would recurse
  // once per level.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_FALSE(jsonNestsWithin(deep));
  EXPECT_FALSE(parseBoundedJson(deep).has_value());
  // The limit is inclusive: exactly kMaxJsonNesting levels parse, and one more pair of brackets is
  // refused.
  const std::string atLimit = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  EXPECT_TRUE(parseBoundedJson(atLimit).has_value());
  EXPECT_FALSE(parseBoundedJson("[" + atLimit + "]").has_value());
  // Brackets inside strings, escaped quotes included, do not count.
  EXPECT_TRUE(jsonNestsWithin(R"({"a":"[[[[\"[[[["})", 1));
  EXPECT_FALSE(jsonNestsWithin(R"({"a":[1]})", 1));
  EXPECT_FALSE(parseBoundedJson("{not json").has_value());
}

TEST(BoundedJson, ArraysAreSlicedIntoTheirElements) {
  struct Case {
    const char* text;
    bool isArray;
    std::vector<std::string> elements;
  };
  // Blanks around elements are dropped, and commas or brackets inside strings do not split. In a
  // text cut short, the unfinished last element is kept as it stands, while a trailing comma adds
  // no empty one.
  const std::vector<Case> cases{
      {"[]", true, {}},
      {"  [ 1 , \"a,]\" ,{\"k\":[1,2]} ]  ", true, {"1", "\"a,]\"", "{\"k\":[1,2]}"}},
      {R"([{"id":"a"},{"id":"b)", true, {R"({"id":"a"})", R"({"id":"b)"}},  // cut short
      {R"([{"id":"a"},)", true, {R"({"id":"a"})"}},
      {R"([{"id":"x\"}"},2])", true, {R"({"id":"x\"}"})", "2"}},
      {"{\"id\":1}", false, {}},
      {"", false, {}},
      {"not json", false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sliceJsonArray(c.text).isArray, c.isArray) << c.text;
    EXPECT_EQ(elementsOf(c.text), c.elements) << c.text;
  }
}

TEST(BoundedJson, PrintingReplacesBytesThatAreNotUtf8) {
  // The literal is split because b is a hex digit and would otherwise join the \xff escape.
  const nlohmann::json value = std::string("a\xff" "b");
  EXPECT_THROW(value.dump(), nlohmann::json::type_error);
  EXPECT_EQ(dumpJsonLenient(value), "\"a\xEF\xBF\xBD" "b\"");
}

}  // namespace
}  // namespace tarvano::text
