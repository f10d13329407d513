/*
 * Follows a funnel PDF download from the plan of pages and steps to the record sent to the
 * backend. The plain tests check the plan, the file name and the progress update by themselves.
 * The fixture then runs the real builder on a computed chart, with a local fake backend, a fixed
 * clock, and a share function that captures the finished file in place of a save dialog. A
 * download reads chart, language and session from the provider container, publishes its progress
 * there, hands the file over and, if that succeeded, posts a record. The tests compare the traces
 * left on this path: progress values, builder log, shared file, request body and log lines.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <set>

#include "../../accounts/fake_backend.h"
#include "../pdf/pdf_test_assets.h"
#include "computed_chart.h"
#include "core/network/backend_client.h"
#include "features/funnel/funnel_link.h"
#include "observability/app_logger.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/funnel_session_provider.h"
#include "core/state/provider_container.h"
#include "time/clock.h"
#include "ui/funnel/funnel_pdf_service.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "utils/remedies.h"

namespace tarvano::funnel {
namespace {

using accounts::test::FakeBackend;
using kundali::KundaliDetailsType;
using startup::test::CapturingSink;
using startup::test::waitUntil;

// A plan has four steps besides its pages: two before them and two after, so 18 pages give 22
// steps and 19 give 23. The page at index i therefore has its sentence at step i + 2; steps[10],
// for instance, belongs to pages[8].
TEST(FunnelPdfPlan, EighteenPagesInTwentyTwoStepsOrNineteenInTwentyThreeWithRemedies) {
  for (const bool remedies : {false, true}) {
    SCOPED_TRACE(remedies);
    const std::vector<KundaliDetailsType> pages = funnelPdfPageTypes(remedies);
    const std::vector<QString> steps = funnelStepTexts(pages);
    ASSERT_EQ(pages.size(), remedies ? 19u : 18u);
    ASSERT_EQ(steps.size(), remedies ? 23u : 22u);
    EXPECT_EQ(pages.front(), KundaliDetailsType::basic);
    // Yoga keeps index 17 in both plans; remedies are appended after it and shift no other page.
    EXPECT_EQ(pages[17], KundaliDetailsType::yoga);
    EXPECT_EQ(pages.back(), remedies ? KundaliDetailsType::remedies : KundaliDetailsType::yoga);
    EXPECT_EQ(steps[0], QStringLiteral("Casting your birth chart"));
    EXPECT_EQ(steps[1], QStringLiteral("Loading fonts and symbols"));
    EXPECT_EQ(steps[2], QStringLiteral("Compiling your birth details"));
    EXPECT_EQ(steps[10], QStringLiteral("Calculating Vimshottari dasha, down to Sookshma"));
    // The third step from the end is the last page's: index 19 of 22 is yoga, index 20 of 23 is
    // remedies.
    EXPECT_EQ(steps[steps.size() - 3],
              remedies ? QStringLiteral("Preparing your remedies") : QStringLiteral("Looking for yogas in your chart"));
    EXPECT_EQ(steps[steps.size() - 2], QStringLiteral("Compressing your report (this takes a moment)"));
    EXPECT_EQ(steps.back(), QStringLiteral("Starting the download"));
    // Every section of the list has its own sentence.
    const std::set<QString> distinct(steps.begin(), steps.end());
    // The set drops duplicates, so equal sizes mean that no two steps share a sentence.
    EXPECT_EQ(distinct.size(), steps.size());
  }
}

// Slash, dot and brackets are dropped, while spaces, digits, hyphens and underscores stay. The
// word "Kundali" takes the place of a name that is absent or empty to begin with; a name that
// loses all its letters to the filter leaves nothing before the space.
TEST(FunnelPdfPlan, TheFileNameKeepsOnlyPlainLettersOfTheName) {
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {std::string("Sample Name/1"), "Sample Name1 Kundali.pdf"},
      {std::string("\u0906\u0936\u093E"), " Kundali.pdf"},
      {std::string("Anna-Lena_K. (2)"), "Anna-Lena_K 2 Kundali.pdf"},
      {std::nullopt, "Kundali Kundali.pdf"},
      {std::string(), "Kundali Kundali.pdf"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(funnelPdfFileName(name), QString::fromUtf8(expected)) << name.value_or("(none)");
  }
}

TEST(FunnelPdfProgress, SetProgressChangesOnlyAHeldProgress) {
  providers::ProviderContainer ref;
  // With no progress held the call must not create one, so a late report can't bring back a
  // progress that was already cleared.
  setProgress(ref, [](const FunnelExportProgress& p) { return p.copyWith(5); });
  EXPECT_FALSE(ref.read(funnelExportProgressProvider).has_value());
  ref.notifier(funnelExportProgressProvider).setState(FunnelExportProgress{{"a", "b"}, 0, 3, 9});
  // A nullopt argument keeps the held value: from 0, 3, 9 the step moves to 1, the 3 stays and the
  // last number becomes 4.
  setProgress(ref, [](const FunnelExportProgress& p) { return p.copyWith(1, std::nullopt, 4); });
  EXPECT_EQ(*ref.read(funnelExportProgressProvider), (FunnelExportProgress{{"a", "b"}, 1, 3, 4}));
}

// A link visit against the fake backend, with the hand-over captured.
class FunnelDownloadTest : public ::testing::Test {
 protected:
  // Everything a download reaches outside the builder is replaced here, before a test touches the
  // container. Tests may still add overrides or set state afterwards.
  void SetUp() override {
    pdf::test_support::setUpPdfAssets();
    pdf::TextImageCache::devLog = [](const std::string&) {};
    client = std::make_unique<network::BackendClient>(network::BackendSettings{backend.url(), "anon"}, &http);
    // The provider hands out a bare pointer; the fixture keeps ownership through client.
    network::BackendClient* c = client.get();
    using providers::Provider;
    using providers::Ref;
    ref.overrideWith(accounts::backendClientProvider, Provider<network::BackendClient*>("b", [c](Ref&) { return c; }));
    // Notes the file first and then answers at once, inside the call. A share that reports a
    // failure is therefore counted in shared as well. The outcome is read at the time of the call,
    // so a test can change shareOutcome after the setup.
    ref.overrideWith(funnelPdfShareProvider, Provider<FunnelPdfShare>("share", [this](Ref&) {
                       return FunnelPdfShare([this](const QByteArray& pdf, const QString& name, QWidget*,
                                                    std::function<void(pdf::PdfSaveResult)> done) {
                         shared.emplace_back(name, pdf);
                         pdf::PdfSaveResult r;
                         r.outcome = shareOutcome;
                         r.message = shareOutcome == pdf::PdfSaveResult::Outcome::failed
                                         ? QStringLiteral("Error saving PDF: disk full")
                                         : QString();
                         done(r);
                       });
                     }));
    ref.overrideWith(pdf::pdfDevLogProvider, Provider<pdf::PdfDevLog>("log", [this](Ref&) {
                       return pdf::PdfDevLog([this](const std::string& line) { buildLog.push_back(line); });
                     }));
    // A fixed moment keeps the current date and time from changing what is built between runs.
    ref.overrideWith(kundali::clockProvider, Provider<std::shared_ptr<const Clock>>("clock", [](Ref&) {
                       return std::shared_ptr<const Clock>(
                           std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 41, 37)));
                     }));
    backend.reply("POST /functions/v1/funnel-download", 200, "{}");
    observability::AppLogger::addSink(sink);
  }
  // The logger's sinks are shared by the whole process, so the fixture's sink is taken out again;
  // otherwise lines from later tests would still go to it.
  void TearDown() override { observability::AppLogger::removeSink(sink); }

  // Mumbai, 14 May 1990, 17:00 India time (11:30 UTC).
  static models::KundaliDetailModelFields birth() {
    // The text in tob is local time, while hour, minute and time hold the same moment in UTC:
    // 17:00 less 5:30 is 11:30, and 11 + 30/60 gives 11.5. The three have to be changed together
    // with tob.
    models::KundaliDetailModelFields f;
    f.name = "Sample Name/1";
    f.dob = "14/05/1990";
    f.tob = "17:00";
    f.city = "Mumbai";
    f.country = "India";
    f.year = 1990;
    f.month = 5;
    f.day = 14;
    f.hour = 11;
    f.minute = 30;
    f.time = 11.5;
    f.latitude = 19.07609;
    f.longitude = 72.87766;
    f.timezone = "Asia/Kolkata";
    return f;
  }

  // Runs one download to its end and returns its message, nullopt meaning success. The outer
  // optional tells whether an answer came at all, the inner one is the answer itself. The callback
  // must not run before download() has returned, and a wait that runs out yields "no answer", so
  // that it can't pass for a success.
  std::optional<QString> download() {
    std::optional<std::optional<QString>> answer;
    FunnelPdfService::download(ref, nullptr, [&](std::optional<QString> message) { answer = std::move(message); });
    EXPECT_FALSE(answer.has_value()) << "answered before the call returned";
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 120000));
    return answer.value_or(QStringLiteral("no answer"));
  }

  long linesStartingWith(const std::string& text) const {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    return std::count_if(buildLog.begin(), buildLog.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
  }

  // Members are destroyed in reverse order, and that order matters: the container goes before the
  // client whose pointer it hands out, and the client before the network manager it was given.
  FakeBackend backend;
  QNetworkAccessManager http;
  std::unique_ptr<network::BackendClient> client;
  providers::ProviderContainer ref;
  std::vector<std::pair<QString, QByteArray>> shared;
  pdf::PdfSaveResult::Outcome shareOutcome = pdf::PdfSaveResult::Outcome::saved;
  std::vector<std::string> buildLog;
  std::shared_ptr<CapturingSink> sink = std::make_shared<CapturingSink>();
};

// Every complete chart has at least the dusthana remedy, so the chart of a
// link without remedies is told to have none.
TEST_F(FunnelDownloadTest, AChartWithoutRemediesDownloadsEighteenPageTypesInTwentyTwoStepsAndRecordsThem) {
  const models::KundaliModelPtr chart = tarvano::test::computeChart(birth());
  ref.overrideWith(funnelHasRemediesProvider, providers::Provider<FunnelHasRemedies>("r", [](providers::Ref&) {
                     return FunnelHasRemedies([](const models::KundaliModelPtr&) { return false; });
                   }));
  ref.notifier(kundali::personalKundaliProvider).setState(chart);
  ref.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
  ref.notifier(funnelSessionProvider).setState(FunnelSession{"lead-42"});
  ref.notifier(pdf::pdfLanguageProvider).setState(localization::PDFLanguages::hindi);

  std::vector<FunnelExportProgress> seen;
  // Empty values are skipped, so seen holds only real progress and the clearing at the end leaves
  // no entry.
  auto watching = ref.listen(funnelExportProgressProvider, [&](const std::optional<FunnelExportProgress>& p) {
    if (p) seen.push_back(*p);
  });
  EXPECT_EQ(download(), std::nullopt);

  // The builder was asked for the eighteen sections.
  EXPECT_EQ(ref.read(kundali_details::selectedPagesProvider), funnelPdfPageTypes(false));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().steps.size(), 22u);
  EXPECT_EQ(seen.front().stepIndex, 0);
  // Steps only move on; the page rounds stop at the last page step, then
  // come the compression and the hand-over.
  std::vector<int> steps;
  // Folds runs of the same step into one entry, so 0, 0, 1, 2, 2 becomes 0, 1, 2. A step back
  // would stay in the list and fail the sorted check.
  for (const FunnelExportProgress& p : seen) {
    if (steps.empty() || steps.back() != p.stepIndex) steps.push_back(p.stepIndex);
  }
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  ASSERT_GE(steps.size(), 4u);
  // With 22 steps the indices run from 0 to 21: 21 is the hand-over, 20 the compression and 19 the
  // last page.
  EXPECT_EQ(steps[steps.size() - 1], 21);
  EXPECT_EQ(steps[steps.size() - 2], 20);
  EXPECT_EQ(steps[steps.size() - 3], 19);
  // Index 2 is the first page's step, after casting the chart and loading fonts.
  EXPECT_TRUE(std::find(steps.begin(), steps.end(), 2) != steps.end());
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const FunnelExportProgress& p) { return p.captured > 0; }));
  // No hook is left behind for the next document.
  EXPECT_FALSE(pdf::TextImageCache::onCaptureStart);
  EXPECT_FALSE(pdf::TextImageCache::onCaptureProgress);

  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].first, QStringLiteral("Sample Name1 Kundali.pdf"));
  EXPECT_TRUE(shared[0].second.startsWith("%PDF"));
  const long built = linesStartingWith("[CreateReport]   + ");
  // Cover, promotion, the sections (the divisional charts are two pages,
  // the yoga page only with yogas) and the thank-you page.
  EXPECT_GE(built, 2 + 18 + 1);
  EXPECT_EQ(linesStartingWith("[CreateReport]   + remedies[hybrid] "), 0);

  // The answer to the caller doesn't wait for the record, so the request may arrive at the backend
  // only later.
  ASSERT_TRUE(waitUntil([&] { return !backend.to("/functions/v1/funnel-download").empty(); }));
  const accounts::test::FakeRequest record = backend.to("/functions/v1/funnel-download").front();
  EXPECT_EQ(record.method, "POST");
  // An empty value here means the record carries no authorization header.
  EXPECT_EQ(record.header("authorization"), QByteArray());
  EXPECT_TRUE(record.header("content-type").startsWith("application/json"));
  const nlohmann::ordered_json body = record.json();
  std::vector<std::string> members;
  // ordered_json keeps the members in the order they were sent, so this comparison checks their
  // order as well as their names.
  for (const auto& item : body.items()) members.push_back(item.key());
  EXPECT_EQ(members, (std::vector<std::string>{"kundali_key", "tier", "language", "lead_token", "page_count",
                                               "byte_size"}));
  EXPECT_EQ(body["kundali_key"], *canonicalKeyForDetail(*chart->data));
  EXPECT_EQ(body["tier"], "paid");
  EXPECT_EQ(body["language"], "hindi");
  EXPECT_EQ(body["lead_token"], "lead-42");
  // The count is of page types asked for, not of pages in the PDF, which number at least 21 here.
  EXPECT_EQ(body["page_count"], 18);
  EXPECT_EQ(body["byte_size"], shared[0].second.size());
  EXPECT_EQ(sink->startingWith("pdf build=").size(), 1u);
}

TEST_F(FunnelDownloadTest, AChartWithRemediesAddsTheirPageAsTheNineteenthInTwentyThreeSteps) {
  // Only the chart is set. Whether it has remedies is left to the app's own check, and with no
  // language chosen the record below says "english".
  ref.notifier(kundali::personalKundaliProvider).setState(tarvano::test::computeChart(birth()));
  std::size_t stepCount = 0;
  auto watching = ref.listen(funnelExportProgressProvider, [&](const std::optional<FunnelExportProgress>& p) {
    // Keeps the latest length only; the steps are fixed by the plan, so one number is enough.
    if (p) stepCount = p->steps.size();
  });
  EXPECT_EQ(download(), std::nullopt);
  EXPECT_EQ(stepCount, 23u);
  EXPECT_EQ(ref.read(kundali_details::selectedPagesProvider).back(), KundaliDetailsType::remedies);
  EXPECT_EQ(linesStartingWith("[CreateReport]   + remedies[hybrid] "), 1);
  ASSERT_TRUE(waitUntil([&] { return !backend.to("/functions/v1/funnel-download").empty(); }));
  const nlohmann::ordered_json body = backend.to("/functions/v1/funnel-download").front().json();
  EXPECT_EQ(body["page_count"], 19);
  EXPECT_EQ(body["language"], "english");
  // No session, no lead.
  EXPECT_FALSE(body.contains("lead_token"));
}

TEST_F(FunnelDownloadTest, TheRecordLeavesOutAMissingLeadAndIsNotSentWithoutAKey) {
  // Without a key no request may go out. The second call differs in size, key and page count, so
  // the one record that arrives can be told from this one.
  FunnelPdfService::recordDownload(ref, 1000, std::nullopt, 18);
  FunnelPdfService::recordDownload(ref, 2000, std::string("k1"), 19);
  ASSERT_TRUE(waitUntil([&] { return !backend.to("/functions/v1/funnel-download").empty(); }));
  // Gives a request from the first call time to arrive before the count is taken.
  QTest::qWait(50);
  const auto records = backend.to("/functions/v1/funnel-download");
  ASSERT_EQ(records.size(), 1u);
  const nlohmann::ordered_json body = records[0].json();
  EXPECT_FALSE(body.contains("lead_token"));
  EXPECT_EQ(body["kundali_key"], "k1");
  EXPECT_EQ(body["language"], "english");
  EXPECT_EQ(body["page_count"], 19);
  EXPECT_EQ(body["byte_size"], 2000);

  // A session without a lead sends none either.
  ref.notifier(funnelSessionProvider).setState(FunnelSession{});
  FunnelPdfService::recordDownload(ref, 3000, std::string("k2"), 18);
  // The earlier record is still in the backend's list, so the new one is the second, at index 1.
  ASSERT_TRUE(waitUntil([&] { return backend.to("/functions/v1/funnel-download").size() == 2; }));
  EXPECT_FALSE(backend.to("/functions/v1/funnel-download")[1].json().contains("lead_token"));
}

TEST_F(FunnelDownloadTest, AnUnreachableBackendIsOnlyLogged) {
  // Nothing listens on port 1.
  network::BackendClient gone(network::BackendSettings{QStringLiteral("http://127.0.0.1:1"), "anon"}, &http);
  providers::ProviderContainer other;
  network::BackendClient* c = &gone;
  other.overrideWith(accounts::backendClientProvider,
                     providers::Provider<network::BackendClient*>("b", [c](providers::Ref&) { return c; }));
  // recordDownload returns nothing to its caller, so the log line is the only trace of the
  // failure. It reaches the fixture's sink although this container is a separate one.
  FunnelPdfService::recordDownload(other, 1000, std::string("k1"), 18);
  EXPECT_TRUE(waitUntil([&] { return !sink->startingWith("download log failed (ignored): ").empty(); }));
}

TEST_F(FunnelDownloadTest, WhatCannotBeBuiltOrWrittenSaysSoAndRecordsNothing) {
  // Without a chart in session the builder fails.
  ref.notifier(kundali::personalKundaliProvider).setState(nullptr);
  // The builder's failure reaches the user as the general message, while the log gets its own
  // line; nothing is handed over and the capture hook is unset on this path too.
  EXPECT_EQ(download(), FunnelPdfService::failureMessage());
  EXPECT_TRUE(shared.empty());
  EXPECT_FALSE(pdf::TextImageCache::onCaptureStart);
  EXPECT_EQ(sink->startingWith("pdf download failed").size(), 1u);

  // A file that could not be written is not a download.
  ref.notifier(kundali::personalKundaliProvider).setState(tarvano::test::computeChart(birth()));
  // From here the build succeeds and only the saving fails. The caller gets the message of the
  // share itself, and the one entry in shared is this attempt, noted before its outcome was
  // reported.
  shareOutcome = pdf::PdfSaveResult::Outcome::failed;
  EXPECT_EQ(download(), QStringLiteral("Error saving PDF: disk full"));
  EXPECT_EQ(shared.size(), 1u);
  // An absence can only be checked after some time has passed; the wait covers a record sent late
  // by either attempt.
  QTest::qWait(50);
  EXPECT_TRUE(backend.to("/functions/v1/funnel-download").empty());
}

}  // namespace
}  // namespace tarvano::funnel
