#include <gtest/gtest.h>

#include "features/ai_chat/sse_reader.h"

namespace tarvano::ai_chat {
namespace {

std::string delta(const std::string& text) {
  return "data: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"text_delta\",\"text\":\"" + text +
         "\"}}\n\n";
}

const std::string kStream = "event: message_start\ndata: {\"type\":\"message_start\"}\n\n" + delta("Namaste ") +
                            "event: ping\ndata: {\"type\": \"ping\"}\n\n" + delta("स्वागत ") + delta("है") +
                            "data: {\"type\":\"message_delta\"}\n\ndata: {\"type\":\"message_stop\"}\n\ndata: [DONE]\n";

std::string joined(const std::vector<std::string>& pieces) {
  std::string s;
  for (const auto& p : pieces) s += p;
  return s;
}

// Every split of the stream into two chunks, then into single bytes, reads
// the same text: inside a UTF-8 character, inside "data: ", anywhere.
TEST(SseReader, ChunksSplitAnywhereReadTheSameText) {
  for (std::size_t cut = 0; cut <= kStream.size(); ++cut) {
    SseReader reader;
    std::string text = joined(reader.feed(std::string_view(kStream).substr(0, cut)));
    text += joined(reader.feed(std::string_view(kStream).substr(cut)));
    EXPECT_EQ(text, "Namaste स्वागत है") << "cut at " << cut;
    EXPECT_NO_THROW(reader.finish());
  }
  SseReader bytes;
  std::string text;
  for (const char c : kStream) text += joined(bytes.feed(std::string_view(&c, 1)));
  EXPECT_EQ(text, "Namaste स्वागत है");
}

TEST(SseReader, SkipsLinesThatAreNotTextEvents) {
  SseReader reader;
  const std::string body = "event: content_block_delta\n"
                           "data:{\"type\":\"content_block_delta\",\"delta\":{\"text\":\"no space\"}}\n"
                           "data: \n"
                           "data: [DONE]\n"
                           "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"\"}}\n"
                           "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":5}}\n"
                           "data: {\"type\":\"brand_new_kind\",\"text\":\"x\"}\n" +
                           delta("kept") + "data: {\"type\":\"message_stop\"}\n" + delta("after stop, same chunk");
  EXPECT_EQ(joined(reader.feed(body)), "kept");
  // The next chunk is read again.
  EXPECT_EQ(joined(reader.feed(delta("next chunk"))), "next chunk");
  EXPECT_TRUE(reader.sawStop());
}

TEST(SseReader, BrokenStreamsFail) {
  struct Case {
    const char* name;
    std::string body;
    SseError::Kind kind;
  };
  const std::vector<Case> cases = {
      {"stray byte", delta("ok") + "data: \xff\n", SseError::Kind::malformedUtf8},
      {"overlong form", "\xc0\xaf", SseError::Kind::malformedUtf8},
      {"surrogate", "\xed\xa0\x80", SseError::Kind::malformedUtf8},
      {"line too long", "data: " + std::string(2 << 20, 'a'), SseError::Kind::lineTooLong},
      {"not JSON", "data: {\"type\": \"content_block_delta\"\n", SseError::Kind::unreadableEvent},
      {"in-band error", "data: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":\"Overloaded\"}}\n",
       SseError::Kind::errorEvent},
  };
  for (const Case& c : cases) {
    SseReader reader;
    try {
      reader.feed(c.body);
      ADD_FAILURE() << c.name << " did not fail";
    } catch (const SseError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name;
    }
  }
  SseReader error;
  try {
    error.feed(cases[5].body);
  } catch (const SseError& e) {
    EXPECT_STREQ(e.what(), "The AI service reported an error: Overloaded");
  }
}

TEST(SseReader, AStreamWithoutItsStopIsCutShort) {
  SseReader reader;
  EXPECT_EQ(joined(reader.feed(delta("half"))), "half");
  try {
    reader.finish();
    ADD_FAILURE() << "a body without message_stop counted as complete";
  } catch (const SseError& e) {
    EXPECT_EQ(e.kind(), SseError::Kind::endedEarly);
  }
  // A stop without text is a whole, empty answer.
  SseReader empty;
  EXPECT_TRUE(empty.feed("data: {\"type\":\"message_stop\"}\n").empty());
  EXPECT_NO_THROW(empty.finish());
}

}  // namespace
}  // namespace tarvano::ai_chat
