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

TEST(SseReader, SkipsEventsThatAreNotText) {
  SseReader reader;
  const std::string body = "event: content_block_delta\n\n"
                           "data: \n\n"
                           "data: [DONE]\n\n"
                           "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"\"}}\n\n"
                           "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":5}}\n\n"
                           "data: {\"type\":\"brand_new_kind\",\"text\":\"x\"}\n\n" +
                           delta("kept") + "data: {\"type\":\"message_stop\"}\n\n" + delta("after stop, same chunk");
  EXPECT_EQ(joined(reader.feed(body)), "kept");
  EXPECT_TRUE(reader.sawStop());
}

// Every form of the stream the server-sent events standard allows reads the
// same answer, whole and fed one byte at a time (a CRLF split between two
// chunks, a byte-order mark cut in the middle).
TEST(SseReader, ReadsEveryFormTheStandardAllows) {
  const std::string a = R"({"type":"content_block_delta","delta":{"text":"Om "}})";
  const std::string b = R"({"type":"content_block_delta","delta":{"text":"namah"}})";
  const std::string stop = R"({"type":"message_stop"})";
  struct Case {
    const char* name;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"LF", "data: " + a + "\n\ndata: " + b + "\n\ndata: " + stop + "\n\n"},
      {"CRLF", "data: " + a + "\r\n\r\ndata: " + b + "\r\n\r\ndata: " + stop + "\r\n\r\n"},
      {"CR only", "data: " + a + "\r\rdata: " + b + "\r\rdata: " + stop + "\r\r"},
      {"line ends mixed", "data: " + a + "\r\n\ndata: " + b + "\r\rdata: " + stop + "\n\r\n"},
      {"no space after the colon", "data:" + a + "\n\ndata:" + b + "\n\ndata:" + stop + "\n\n"},
      {"only one space is taken", "data:  " + a + "\n\ndata: " + b + "\n\ndata: " + stop + "\n\n"},
      {"data over two lines",
       "data: {\"type\":\"content_block_delta\",\ndata: \"delta\":{\"text\":\"Om \"}}\n\n"
       "data: {\"type\":\r\ndata:\"content_block_delta\",\"delta\":\rdata: {\"text\":\"namah\"}}\r\n\r\n"
       "data: " + stop + "\n\n"},
      {"comments and other fields",
       ": keep-alive\n:\nevent: content_block_delta\nid: 7\nretry: 3000\nx-vendor: y\nfield without colon\n"
       "data: " + a + "\n\n: ping\n\nevent: ping\n\ndata: " + b + "\nid\n\ndata: " + stop + "\n\n"},
      {"empty data field", "data\n\ndata: " + a + "\n\ndata: " + b + "\n\ndata: " + stop + "\n\n"},
      {"byte-order mark first", "\xEF\xBB\xBF" "data: " + a + "\n\ndata: " + b + "\n\ndata: " + stop + "\n\n"},
      {"byte-order mark before a blank line", "\xEF\xBB\xBF\ndata: " + a + "\n\ndata: " + b + "\n\ndata: " + stop + "\n\n"},
  };
  for (const Case& c : cases) {
    SseReader whole;
    std::string text;
    ASSERT_NO_THROW(text = joined(whole.feed(c.body))) << c.name;
    EXPECT_EQ(text, "Om namah") << c.name;
    EXPECT_NO_THROW(whole.finish()) << c.name;
    SseReader bytes;
    text.clear();
    for (const char ch : c.body) {
      ASSERT_NO_THROW(text += joined(bytes.feed(std::string_view(&ch, 1)))) << c.name;
    }
    EXPECT_EQ(text, "Om namah") << c.name << ", byte by byte";
    EXPECT_TRUE(bytes.sawStop()) << c.name << ", byte by byte";
  }
}

// What the standard does not allow is not read as an event: a mark that is
// not at the start, a field spelt otherwise, an event that never ends.
TEST(SseReader, ReadsOnlyWhatTheStandardAllows) {
  SseReader late;
  EXPECT_TRUE(late.feed("data: {}\n\n\xEF\xBB\xBF" + delta("second")).empty());
  SseReader spelt;
  EXPECT_TRUE(spelt.feed("Data: " + std::string(R"({"type":"content_block_delta","delta":{"text":"x"}})") +
                         "\n\n data: {}\n\n")
                  .empty());
  // Two events without the blank line between them are one event's data:
  // two JSON objects joined by LF are not one.
  SseReader joinedEvents;
  EXPECT_THROW(joinedEvents.feed("data: {\"type\":\"ping\"}\ndata: {\"type\":\"ping\"}\n\n"), SseError);
  // The stop without its blank line is not an event yet.
  SseReader unfinished;
  unfinished.feed("data: {\"type\":\"message_stop\"}\n");
  EXPECT_FALSE(unfinished.sawStop());
  EXPECT_THROW(unfinished.finish(), SseError);
  // Many short data lines still make one event no longer than the limit.
  SseReader many(64);
  try {
    for (int i = 0; i < 20; ++i) many.feed("data: 1234\n");
    ADD_FAILURE() << "an event's joined data grew past the limit";
  } catch (const SseError& e) {
    EXPECT_EQ(e.kind(), SseError::Kind::lineTooLong);
  }
}

// A server that keeps talking after the stop adds nothing to the finished
// answer, and what it says then cannot fail it either, whether it comes in
// a later chunk or in the stop's own.
TEST(SseReader, NothingIsTakenAfterTheStop) {
  const std::string answer = delta("whole") + "data: {\"type\":\"message_stop\"}\n\n";
  const std::string longLine = "data: " + std::string(2 << 20, 'a');
  for (const std::string& late : {delta("late text"), std::string("data: {\"type\":\"error\"}\n\n"),
                                  std::string("\xff\xfe not UTF-8\n"), longLine, longLine + "\n",
                                  "data: {\"type\":\"message_delta\"}\n" + longLine + "\n\n"}) {
    SseReader later;
    EXPECT_EQ(joined(later.feed(answer)), "whole");
    EXPECT_TRUE(later.feed(late).empty());
    EXPECT_TRUE(later.feed(delta("later still")).empty());
    EXPECT_NO_THROW(later.finish());

    SseReader sameChunk;
    try {
      EXPECT_EQ(joined(sameChunk.feed(answer + late)), "whole");
    } catch (const SseError& e) {
      ADD_FAILURE() << "the bytes after the stop failed the answer: " << e.what();
    }
    EXPECT_TRUE(sameChunk.feed(delta("later still")).empty());
    EXPECT_NO_THROW(sameChunk.finish());
    EXPECT_EQ(sameChunk.bufferedBytes(), 0u);
  }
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
      {"not JSON", "data: {\"type\": \"content_block_delta\"\n\n", SseError::Kind::unreadableEvent},
      {"in-band error", "data: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":\"Overloaded\"}}\n\n",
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

// A body fed whole, with its fault after some text: the fault is reported
// with the text of the events before it, and an error event says the
// server's words whatever form its data takes.
TEST(SseReader, TheTextBeforeAFaultIsKept) {
  struct Case {
    const char* name;
    std::string fault;
    SseError::Kind kind;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"typed error", "data: {\"type\":\"error\",\"error\":{\"message\":\"Overloaded\"}}\n\n", SseError::Kind::errorEvent,
       "The AI service reported an error: Overloaded"},
      {"named error without a type", "event: error\ndata: {\"error\":{\"message\":\"Overloaded\"}}\n\n",
       SseError::Kind::errorEvent, "The AI service reported an error: Overloaded"},
      {"named error, its error as text", "event:error\r\ndata: {\"error\":\"Overloaded\"}\r\n\r\n",
       SseError::Kind::errorEvent, "The AI service reported an error: Overloaded"},
      {"named error, a message of its own", "event: error\ndata: {\"message\":\"Overloaded\"}\n\n",
       SseError::Kind::errorEvent, "The AI service reported an error: Overloaded"},
      {"named error in plain words", "event: error\ndata: Overloaded\n\n", SseError::Kind::errorEvent,
       "The AI service reported an error: Overloaded"},
      {"named error without words", "event: error\ndata: {}\n\n", SseError::Kind::errorEvent,
       "The AI service reported an error"},
      {"stray byte", "data: \xff\n\n", SseError::Kind::malformedUtf8, "The answer is not valid UTF-8 text"},
      {"not JSON", "data: {\"type\"\n\n", SseError::Kind::unreadableEvent, "An event of the answer could not be read"},
  };
  for (const Case& c : cases) {
    SseReader reader;
    try {
      reader.feed("event: content_block_delta\n" + delta("kept ") + delta("text") + c.fault + delta("after"));
      ADD_FAILURE() << c.name << " did not fail";
    } catch (const SseError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name;
      EXPECT_STREQ(e.what(), c.message) << c.name;
      EXPECT_EQ(joined(e.piecesBefore()), "kept text") << c.name;
    }
  }
  // The name belongs to its own event only.
  SseReader named;
  EXPECT_EQ(joined(named.feed("event: error\n\n" + delta("fine"))), "fine");
  // Nothing after the stop is read, a fault neither.
  SseReader stopped;
  EXPECT_EQ(joined(stopped.feed(delta("whole") + "data: {\"type\":\"message_stop\"}\n\n\xff")), "whole");
}

// The server's message of an in-band error is its own text: controls, bidi
// overrides and markup come out before it reaches a log or a screen.
TEST(SseReader, InBandErrorTextsAreCleaned) {
  struct Case {
    std::string message;  // as JSON text
    std::string shown;
  };
  const std::vector<Case> cases = {
      {R"(Over\u0007loaded\r\n\u001b[31m now)", "The AI service reported an error: Overloaded31m now"},
      {R"(\u202Eevil\u202C \u2066text\u2069 \u200Fhere)", "The AI service reported an error: evil text here"},
      {R"(<b>bold</b> &amp; **loud** `code` [link](x))", "The AI service reported an error: bbold/b amp; loud code link(x)"},
      {R"(  \u0000\u0085  )", "The AI service reported an error"},
      {"Überlastet — बाद में", "The AI service reported an error: Überlastet — बाद में"},
  };
  for (const Case& c : cases) {
    SseReader reader;
    try {
      reader.feed("data: {\"type\":\"error\",\"error\":{\"message\":\"" + c.message + "\"}}\n\n");
      ADD_FAILURE() << c.message << " did not fail";
    } catch (const SseError& e) {
      EXPECT_EQ(std::string(e.what()), c.shown) << c.message;
    }
  }
  // A long message is cut to a sentence's length.
  SseReader longOne;
  try {
    longOne.feed("data: {\"type\":\"error\",\"error\":{\"message\":\"" + std::string(5000, 'x') + "\"}}\n\n");
  } catch (const SseError& e) {
    EXPECT_LT(std::string(e.what()).size(), 400u);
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
  EXPECT_TRUE(empty.feed("data: {\"type\":\"message_stop\"}\n\n").empty());
  EXPECT_NO_THROW(empty.finish());
}

}  // namespace
}  // namespace tarvano::ai_chat
