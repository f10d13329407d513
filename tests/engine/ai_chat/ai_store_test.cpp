#include <gtest/gtest.h>

#include "features/ai_chat/ai_store.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"
#include "time/clock.h"

namespace tarvano::ai_chat {
namespace {

using localization::PDFLanguages;

std::shared_ptr<storage::Box> reportsBox() {
  auto registry = std::make_shared<storage::TypeRegistry>();
  registry->registerAdapter(std::make_shared<models::SavedChatReportModelAdapter>());
  return storage::makeMemoryBox("saved_chat_reports", storage::BoxKind::record(16), registry);
}

models::SavedChatReportModelPtr report(const std::string& id, const std::string& key, std::int64_t ms,
                                       bool complete = true) {
  models::SavedChatReportModelFields f;
  f.id = id;
  f.kundaliKey = key;
  f.name = "Asha";
  f.title = "t";
  f.content = "c" + std::to_string(ms);
  f.createdAt = DateTime::fromMillisecondsSinceEpoch(ms);
  f.isComplete = complete;
  return models::SavedChatReportModel::create(f);
}

TEST(AiSettingsStore, SwitchAndLanguage) {
  auto box = storage::makeMemoryBox("ai_settings");
  EXPECT_FALSE(readAiEnabled(*box));
  writeAiEnabled(*box, true);
  EXPECT_TRUE(readAiEnabled(*box));
  EXPECT_EQ(readReportLanguage(*box), PDFLanguages::english);
  box->put("aiReportLanguage", "hi");
  EXPECT_EQ(readReportLanguage(*box), PDFLanguages::english);  // not chosen by hand
  box->put("aiReportLanguageManual", true);
  EXPECT_EQ(readReportLanguage(*box), PDFLanguages::hindi);
  box->put("aiReportLanguage", "xx");
  EXPECT_EQ(readReportLanguage(*box), PDFLanguages::english);
  box->put("aiReportLanguage", 3);
  EXPECT_EQ(readReportLanguage(*box), PDFLanguages::english);
  writeReportLanguage(*box, PDFLanguages::french);
  EXPECT_EQ(box->get("aiReportLanguage").as<std::string>(), "fr");
  EXPECT_EQ(readReportLanguage(*box), PDFLanguages::french);
}

TEST(AiUsageStore, CountersAndCosts) {
  auto box = storage::makeMemoryBox("ai_usage");
  const AiUsage empty = readAiUsage(*box);
  EXPECT_EQ(empty.inputTokensApprox(), 0);
  EXPECT_EQ(empty.totalCostInr(), 0.0);
  EXPECT_FALSE(empty.lastUsedMs);

  struct Case {
    std::int64_t chars, tokens;
  };
  for (const Case c : {Case{2, 1}, Case{5, 1}, Case{6, 2}, Case{4000, 1000}}) {
    AiUsage u;
    u.inputCharsApprox = c.chars;
    EXPECT_EQ(u.inputTokensApprox(), c.tokens) << c.chars;
  }

  recordChatQuery(*box, 4000, 400, 1234);
  AiUsage u = readAiUsage(*box);
  EXPECT_EQ(u.chatQueries, 1);
  EXPECT_NEAR(u.inputCostInr(), 1.68, 1e-12);
  EXPECT_NEAR(u.outputCostInr(), 0.84, 1e-12);
  EXPECT_EQ(*u.lastUsedMs, 1234);

  auto reports = storage::makeMemoryBox("ai_usage2");
  recordReportRun(*reports, 10, 20, 13, 1);
  recordReportRun(*reports, 10, 20, 8, 2);
  u = readAiUsage(*reports);
  EXPECT_EQ(u.totalCostInr(), 200.0);
  EXPECT_EQ(u.reportSections, 21);
  resetAiUsage(*reports);
  EXPECT_EQ(readAiUsage(*reports).reportRuns, 0);
}

TEST(SavedReportsStore, KeysAndIds) {
  EXPECT_EQ(kundaliKeyFor("A|B", "05/01/1990 10:00"), "A|B|05/01/1990 10:00");
  EXPECT_EQ(birthDatetimeFromKey("A|B|05/01/1990 10:00"), "05/01/1990 10:00");
  EXPECT_EQ(birthDatetimeFromKey("nobar"), "");
  EXPECT_TRUE(isDetailedReportId(detailedReportIdFor("k") + "_1"));
  EXPECT_FALSE(isDetailedReportId("report_1"));
  // A name of any length keys a box entry of fixed length.
  const std::string longName(400, 'x');
  EXPECT_EQ(reportBoxKey(detailedReportIdFor(kundaliKeyFor(longName, "d")) + "_1").size(), 66u);
  EXPECT_EQ(chatHistoryBoxKey(kundaliKeyFor(longName, "d")).size(), 66u);
}

TEST(SavedReportsStore, UpsertPrunesAfterWriting) {
  auto box = reportsBox();
  const std::string key = kundaliKeyFor("Asha", "05/01/1990 10:00 AM");
  for (int i = 0; i < 12; ++i) putReport(*box, report("detailed_" + key + "_" + std::to_string(i), key, 1000 + i));
  putReport(*box, report("detailed_" + key + "_x", key, 5000, false));
  putReport(*box, report("detailed_" + key + "_y", key, 6000, false));
  putReport(*box, report("report_7", key, 10));          // saved by hand: never pruned
  putReport(*box, report("detailed_other_1", "other", 1));  // another chart
  FixedClock clock(DateTime::fromMillisecondsSinceEpoch(9000));
  const auto fresh = upsertDetailedReport(*box, "new text", key, "Asha", "Detailed Report", clock);
  EXPECT_EQ(fresh->id, "detailed_" + key + "_9000");
  int detailed = 0;
  for (const auto& r : reportsOfChart(*box, key)) {
    if (isDetailedReportId(r->id)) {
      ++detailed;
      EXPECT_TRUE(r->isComplete);
      EXPECT_GE(r->createdAt.millisecondsSinceEpoch(), 1003);
    }
  }
  EXPECT_EQ(detailed, 10);
  EXPECT_EQ(reportsOfChart(*box, key).size(), 11u);
  EXPECT_EQ(reportsOfChart(*box, "other").size(), 1u);
  EXPECT_EQ(findLatestDetailedReport(*box, key)->content, "new text");
  EXPECT_EQ(detailedReportHistory(*box).front()->id, fresh->id);
  deleteReport(*box, fresh->id);
  EXPECT_EQ(findLatestDetailedReport(*box, key)->createdAt.millisecondsSinceEpoch(), 1011);
}

// A box whose writes fail: what the disk does when it is full.
class FailingWrites final : public storage::Box {
 public:
  explicit FailingWrites(std::shared_ptr<storage::Box> inner) : in_(std::move(inner)) {}
  const std::string& name() const override { return in_->name(); }
  const storage::BoxKind& kind() const override { return in_->kind(); }
  bool isOpen() const override { return in_->isOpen(); }
  storage::Value get(const storage::BoxKey& k, const storage::Value& d) const override { return in_->get(k, d); }
  bool containsKey(const storage::BoxKey& k) const override { return in_->containsKey(k); }
  std::vector<storage::BoxKey> keys() const override { return in_->keys(); }
  std::vector<storage::Value> values() const override { return in_->values(); }
  std::size_t length() const override { return in_->length(); }
  storage::BoxEntries toMap() const override { return in_->toMap(); }
  void put(const storage::BoxKey&, const storage::Value&) override { throw std::runtime_error("disk full"); }
  void putAll(const storage::BoxEntries&) override { throw std::runtime_error("disk full"); }
  std::uint32_t add(const storage::Value&) override { throw std::runtime_error("disk full"); }
  void deleteKey(const storage::BoxKey& k) override { in_->deleteKey(k); }
  void deleteAll(const std::vector<storage::BoxKey>& k) override { in_->deleteAll(k); }
  std::size_t clear() override { return in_->clear(); }
  void compact() override {}
  void flush() override {}
  void close() override {}
  void deleteFromDisk() override {}
  storage::BoxSubscription watch(storage::BoxListener l) override { return in_->watch(std::move(l)); }

 private:
  std::shared_ptr<storage::Box> in_;
};

TEST(SavedReportsStore, AFailedWriteKeepsTheOlderReports) {
  auto box = reportsBox();
  const std::string key = kundaliKeyFor("Asha", "d");
  for (int i = 0; i < 10; ++i) putReport(*box, report("detailed_" + key + "_" + std::to_string(i), key, 1000 + i));
  putReport(*box, report("detailed_" + key + "_old", key, 1, false));
  FailingWrites failing(box);
  FixedClock clock(DateTime::fromMillisecondsSinceEpoch(9000));
  EXPECT_ANY_THROW(upsertDetailedReport(failing, "new", key, "Asha", "t", clock));
  EXPECT_EQ(box->length(), 11u);
}

TEST(SavedReportsStore, LatestSkipsIncompleteAndHandSaved) {
  auto box = reportsBox();
  putReport(*box, report("detailed_k_1", "k", 100));
  putReport(*box, report("detailed_k_2", "k", 300, false));
  putReport(*box, report("report_3", "k", 400));
  EXPECT_EQ(findLatestDetailedReport(*box, "k")->id, "detailed_k_1");
  EXPECT_EQ(findLatestDetailedReport(*box, "none"), nullptr);
}

TEST(ChatHistoryStore, SavesLoadsAndKeepsDamageAside) {
  auto box = storage::makeMemoryBox("chat_history", storage::BoxKind::text());
  std::vector<std::string> log;
  const auto devLog = [&](const std::string& line) { log.push_back(line); };
  const std::string key = kundaliKeyFor(std::string(300, 'n'), "d");
  EXPECT_TRUE(loadChatHistory(*box, key, DateTime(), devLog).empty());
  saveChatHistory(*box, key, {ChatMessage("Q", "user", DateTime(2026, 1, 1)), ChatMessage("A", "assistant", DateTime(2026, 1, 1))});
  const auto back = loadChatHistory(*box, key, DateTime(), devLog);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].content, "A");
  saveChatHistory(*box, key, {});
  EXPECT_TRUE(box->isEmpty());

  // A stored list written by an earlier version: a plain array.
  box->put(chatHistoryBoxKey(key), R"([{"role":"user","content":"old"}])");
  EXPECT_EQ(loadChatHistory(*box, key, DateTime(), devLog).at(0).content, "old");

  for (const char* damaged : {"not json", R"([{"role": 5}])", R"({"x":1})"}) {
    box->clear();
    log.clear();
    box->put(chatHistoryBoxKey(key), damaged);
    EXPECT_TRUE(loadChatHistory(*box, key, DateTime(), devLog).empty()) << damaged;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("loadChatHistory failed: ", 0), 0u);
    // The damaged text stays, under a key no save writes to.
    saveChatHistory(*box, key, {ChatMessage("Q", "user", DateTime())});
    bool kept = false;
    for (const auto& v : box->values()) kept = kept || v.as<std::string>() == damaged;
    EXPECT_TRUE(kept) << damaged;
  }
}

// A long chat is read in parts at once: the same messages in the same
// order as one read of the whole text, whatever its messages hold, and a
// message that cannot be read fails the whole, as in a short chat.
TEST(ChatHistoryStore, ALongChatReadsInPartsAsItWouldWhole) {
  auto box = storage::makeMemoryBox("chat_history", storage::BoxKind::text());
  const std::string key = kundaliKeyFor("Asha", "05/01/1990 10:00 AM");
  std::vector<ChatMessage> list;
  const char* awkward[] = {"plain", "a \"quoted\" word", "brackets ] } [ {", "a back\\slash\\", "line\nbreak, comma",
                           "नमस्ते ✦", ""};
  for (int i = 0; i < 4321; ++i) {
    ChatMessage m(std::string(awkward[i % 7]) + " " + std::to_string(i), i % 2 ? "assistant" : "user",
                  DateTime(2026, 1, 1 + i % 28, 9, i % 60));
    m.isReport = i % 11 == 0;
    m.isPaused = i % 13 == 0;
    m.resumeFromSection = i % 5;
    list.push_back(m);
  }
  saveChatHistory(*box, key, list);
  const std::string text = storedChatHistory(*box, key);
  const std::vector<ChatMessage> read = parseChatHistory(text, DateTime());
  ASSERT_EQ(read.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ChatMessage one = ChatMessage::fromJson(list[i].toJson(), DateTime());
    EXPECT_EQ(read[i].content, one.content) << i;
    EXPECT_EQ(read[i].role, one.role) << i;
    EXPECT_EQ(read[i].isReport, one.isReport) << i;
    EXPECT_EQ(read[i].isPaused, one.isPaused) << i;
    EXPECT_EQ(read[i].resumeFromSection, one.resumeFromSection) << i;
    EXPECT_EQ(read[i].timestamp.millisecondsSinceEpoch(), one.timestamp.millisecondsSinceEpoch()) << i;
  }
  // The earlier versions' plain list reads the same way.
  const std::size_t open = text.find('[');
  const std::string plain = text.substr(open, text.rfind(']') + 1 - open);
  EXPECT_EQ(parseChatHistory(plain, DateTime()).back().content, list.back().content);
  // One message of a wrong kind, late in the list: nothing is read.
  std::string damaged = text;
  damaged.replace(damaged.rfind("\"role\":\"assistant\""), 18, "\"role\":5");
  EXPECT_THROW(parseChatHistory(damaged, DateTime()), std::exception);
  EXPECT_THROW(parseChatHistory(text.substr(0, text.size() - 40), DateTime()), std::exception);
}

}  // namespace
}  // namespace tarvano::ai_chat

namespace tarvano::ai_chat {
namespace {

TEST(SavedReportsText, SearchDatesAndFileNames) {
  const auto r = [](const std::string& name, const std::string& birth) {
    models::SavedChatReportModelFields f;
    f.name = name;
    f.kundaliKey = kundaliKeyFor(name, birth);
    return models::SavedChatReportModel::create(f);
  };
  const auto asha = r("Asha Rao", "05/01/1990 10:00 AM");
  EXPECT_TRUE(historyMatches(*asha, ""));
  EXPECT_TRUE(historyMatches(*asha, "   "));  // white space only matches everything
  EXPECT_TRUE(historyMatches(*asha, " RAO "));
  EXPECT_TRUE(historyMatches(*asha, "1990"));
  EXPECT_TRUE(historyMatches(*asha, "05-01"));  // the digits, whatever the separator
  EXPECT_TRUE(historyMatches(*asha, "x0501"));
  EXPECT_FALSE(historyMatches(*asha, "Ravi"));
  EXPECT_FALSE(historyMatches(*asha, "1991"));

  // The search of a whole list keeps the same rule and the list's order,
  // and answers again after the names were read once.
  const ReportList list{r("Ravi Iyer", "1991-02-03"), asha, r("ÉLISE Rao", "1990-07-08"), r("Mohan", "Unknown")};
  const HistorySearch search(list);
  for (const char* query : {"", "   ", " RAO ", "rao", "élise", "1990", "05-01", "x0501", "Ravi", "1991", "mo", "zz"}) {
    ReportList expected;
    for (const auto& report : list) {
      if (historyMatches(*report, query)) expected.push_back(report);
    }
    EXPECT_EQ(search.matches(query), expected) << query;
  }
  EXPECT_EQ(search.matches("rao"), (ReportList{asha, list[2]}));

  EXPECT_EQ(birthDateLabel(""), "");
  EXPECT_EQ(birthDateLabel("1990-01-05"), "5 Jan 1990");
  EXPECT_EQ(birthDateLabel("05/01/1990 10:00 AM"), "5 Jan 1990");
  EXPECT_EQ(birthDateLabel("Unknown"), "Unknown");
  EXPECT_EQ(savedTimeLabel(DateTime(2025, 3, 7, 9, 5)), "2025-03-07 09:05");

  EXPECT_EQ(reportFileName("Vevo Z.  Ive", 12), "report_Vevo_Z_Ive_12");
  EXPECT_EQ(reportFileName("   ", 1), "report___1");
  EXPECT_EQ(reportFileName("", 1), "report__1");
}

}  // namespace
}  // namespace tarvano::ai_chat

namespace tarvano::ai_chat {
namespace {

TEST(SavedReportsText, TitlesOfReportsSavedByHand) {
  const DateTime at(2026, 3, 2, 10, 0);
  EXPECT_EQ(reportTitleFor("━━━━\nVEDIC ASTROLOGY DETAILED REPORT\nName: A\nBirth: b\nPlace: c\nLagna: d | Moon: e\n━━━━\n", at),
            "Detailed Report (2026-03-02)");
  const std::string report = "━━\nName: A\n<<<\x01SECTION_START\x01|PERSONALITY & ASCENDANT ANALYSIS|1>>>\n\n\n--- "
                             "PERSONALITY & ASCENDANT ANALYSIS ---\n\nBody";
  EXPECT_EQ(reportTitleFor(report, at), "--- PERSONALITY & ASCENDANT ANALYSIS --- (2026-03-02)");
  const std::string longLine(61, 'x');
  EXPECT_EQ(reportTitleFor(longLine, at), std::string(60, 'x') + "… (2026-03-02)");
  const auto saved = handSavedReport("text", "k", "Asha", at);
  EXPECT_EQ(saved->id, "report_" + std::to_string(at.millisecondsSinceEpoch()));
  EXPECT_FALSE(isDetailedReportId(saved->id));
}

}  // namespace
}  // namespace tarvano::ai_chat
