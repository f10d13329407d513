/*
 * Follows log records and exceptions from the logger into the spool files on disk and, with a
 * project key, on to an HTTP server. Logger, reporter, clock and settings are process-wide, so the
 * fixture resets them around the body of a test and stops the reporting first. Some tests run the
 * whole chain through start(); others build a spool or an uploader directly on the temporary
 * folder. The privacy tests read the raw file bytes as well as pending(), because what lies on
 * disk must obey the same rules as what is handed out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "core/observability/crash_report_spool.h"
#include "core/observability/crash_report_uploader.h"
#include "core/observability/crash_reporting.h"
#include "observability/app_logger.h"
#include "observability/telemetry.h"
#include "observability_support.h"

using namespace tarvano::observability;
using namespace tarvano::observability::test;

namespace {

// Spins the Qt event loop between checks, since the fake server's sockets live on this thread and
// would stall under a plain sleep. The condition is tested before the clock, so one that already
// holds succeeds at once; after the limit the caller gets false and has to assert on it.
bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

class CrashReportingTest : public ::testing::Test {
 protected:
  // The e-mail test edits `settings` after this has run and counts on the edit being seen, so the
  // override points at the fixture's own object.
  void SetUp() override {
    CrashReportConfig::overrideSettingsForTesting(&settings);
    AppLogger::reset();
    AppLogger::setSinks({});
  }
  void TearDown() override {
    // Stopping comes first, while the settings and the temporary folder still exist; both are
    // destroyed with the fixture after this method.
    CrashReporting::stop();
    AppLogger::reset();
    Telemetry::setClock(nullptr);
    // The settings object dies with the fixture, so a pointer left in the process-wide config
    // would dangle in the next test.
    CrashReportConfig::overrideSettingsForTesting(nullptr);
  }

  CrashReportBuildSettings settings;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(CrashReportingTest, StandardBuildSpoolsEventsLocallyAndSendsNothing) {
  CrashReporting::start("1.4.0", "27");
  EXPECT_EQ(CrashReporting::uploader(), nullptr) << "no project key, no sender";
  ASSERT_EQ(AppLogger::reporter(), CrashReporting::reporter());

  AppLogger::i("Started", "boot");
  AppLogger::w("Low disk", "storage");
  const auto spool = CrashReporting::spool();
  const QString folder = CrashReportSpool::defaultDirectory();
  EXPECT_TRUE(spool->filePath(SpoolKind::event).startsWith(folder));
  QFile events(spool->filePath(SpoolKind::event));
  ASSERT_TRUE(events.open(QIODevice::ReadOnly));
  // Items stand one to a line, so the first line is a whole JSON document. That it holds the
  // warning shows that the info record before it made no event.
  const auto event = nlohmann::ordered_json::parse(events.readLine().toStdString());
  EXPECT_EQ(event["message"]["formatted"], "Low disk");
  EXPECT_EQ(event["release"], "com.orvelle.tarvano_astrology@1.4.0+27");
  EXPECT_FALSE(QFile::exists(spool->filePath(SpoolKind::log))) << "logs are kept only to be sent";
  // The mask leaves just the bits that must be off, so zero means none is set. On a folder the
  // execute bit is the right to enter it.
  EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
  const auto groupOrOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_EQ(QFile::permissions(spool->filePath(SpoolKind::event)) & groupOrOthers, 0)
      << "events carry user ids and names";
}

TEST_F(CrashReportingTest, SpoolKeepsTheNewestItemsAndSurvivesARestart) {
  {
    // With a limit of 3, writing 1 to 5 pushes out 1 and 2 and leaves 3, 4, 5, oldest first. Items
    // are removed by their exact text, not by position.
    CrashReportSpool spool(dir.path(), 3, true);
    for (int i = 1; i <= 5; ++i) spool.write(SpoolKind::event, "{\"n\":" + std::to_string(i) + "}");
    EXPECT_EQ(spool.pending(SpoolKind::event), (std::vector<std::string>{"{\"n\":3}", "{\"n\":4}", "{\"n\":5}"}));
    spool.remove(SpoolKind::event, {"{\"n\":4}"});
  }
  // The first spool is gone by now, so 3 and 5 can only have come from the file, and the removal
  // of 4 must have reached the disk too.
  CrashReportSpool reopened(dir.path(), 3, true);
  EXPECT_EQ(reopened.pending(SpoolKind::event), (std::vector<std::string>{"{\"n\":3}", "{\"n\":5}"}));
  // With the third argument false a log write is dropped without an error.
  CrashReportSpool noLogs(dir.path(), 3, false);
  noLogs.write(SpoolKind::log, "{}");
  EXPECT_TRUE(noLogs.pending(SpoolKind::log).empty());
}

TEST_F(CrashReportingTest, WithAKeyItemsAreSentAndNoEmailLeavesWhenSendingEmailsIsOff) {
  // The flag is text, and capitals must count as off as well. It is set before the options are
  // made and reporting starts, so both can see it.
  settings.sendUserEmail = "FALSE";
  FakeHttpServer server({200});
  CrashReporterOptions options = CrashReportConfig::reporterOptions("1.4.0", "27");
  // The part before the @ is the key and the last path segment the project: abc123 comes back as
  // sentry_key, and 7 as the path /api/7/envelope/.
  options.dsn = "http://abc123@127.0.0.1:" + std::to_string(server.port()) + "/7";
  CrashReporting::start(options, dir.path());
  ASSERT_NE(CrashReporting::uploader(), nullptr);

  Telemetry::setUser("u-1", "Asha", "asha@example.com");
  AppLogger::w("Low battery", "device");
  Telemetry::captureException(std::runtime_error("boom"), "", "sync", {{"email", "asha@example.com"}});
  const auto spool = CrashReporting::spool();
  // Both halves of the condition matter: five requests may have arrived while the last answer is
  // still on its way, and an empty spool alone could mean that nothing was queued yet.
  ASSERT_TRUE(waitUntil([&] {
    return server.requests.size() >= 5 && spool->pending(SpoolKind::event).empty() &&
           spool->pending(SpoolKind::log).empty();
  })) << server.requests.size() << " requests";

  // Joining the raw requests lets one search cover headers and bodies alike. The address went in
  // twice, as the user's and in the exception's data, and neither may come out.
  const QByteArray all = server.requests.join("\n");
  EXPECT_TRUE(server.requests.first().startsWith("POST /api/7/envelope/ HTTP/1.1"));
  EXPECT_TRUE(all.contains("X-Sentry-Auth: Sentry sentry_version=7, sentry_key=abc123"));
  EXPECT_TRUE(all.contains("Low battery"));
  EXPECT_TRUE(all.contains("\"user_id_hashed\""));
  EXPECT_FALSE(all.contains("asha@example.com"));
  EXPECT_FALSE(all.contains("user.email"));
}

// The spool is a file on disk: it knows the user by id, never by name or
// e-mail (the e-mail flag on, as in a standard build).
TEST_F(CrashReportingTest, TheSpoolFilesHoldNoNameOrEmail) {
  // A 503 keeps the items in the spool; after a 200 they would be removed and there would be no
  // file content left to inspect.
  FakeHttpServer server({503});
  CrashReporterOptions options = CrashReportConfig::reporterOptions("1.4.0", "27");
  options.dsn = "http://abc123@127.0.0.1:" + std::to_string(server.port()) + "/7";
  options.enableLogs = true;
  CrashReporting::start(options, dir.path());

  Telemetry::setUser("u-17", "Asha Kumari", "asha.kumari@example.com");
  AppLogger::w("Low battery", "device");
  Telemetry::captureException(std::runtime_error("boom"), "", "sync");
  const auto spool = CrashReporting::spool();
  // Both kinds must have been written before the files are read, or the checks for absent text
  // would pass on nothing.
  ASSERT_TRUE(waitUntil([&] {
    return !spool->pending(SpoolKind::event).empty() && !spool->pending(SpoolKind::log).empty();
  }));
  for (const SpoolKind kind : {SpoolKind::event, SpoolKind::log}) {
    QFile file(spool->filePath(kind));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    // Events name the user by id; a log line by pseudonym only.
    EXPECT_EQ(bytes.contains("u-17"), kind == SpoolKind::event) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("asha.kumari@example.com")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("Asha Kumari")) << bytes.toStdString();
  }
}

// An address seen in any letter case, and in items spooled before the
// user was known (before the sign-in, or by an earlier run), leaves the
// spool files once the user's address is known.
TEST_F(CrashReportingTest, TheSpoolForgetsAnAddressWrittenBeforeTheSignInOrInCapitals) {
  // A file that cannot be opened counts as not holding the text, so the positive checks at the end
  // are what prove that the files were really read.
  const auto fileHolds = [&](const CrashReportSpool& spool, SpoolKind kind, const QString& text) {
    QFile file(spool.filePath(kind));
    return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text, Qt::CaseInsensitive);
  };
  {
    CrashReportSpool earlierRun(dir.path(), 10, true);
    earlierRun.write(SpoolKind::event, R"({"message":"crash while Asha.K@Example.com waited"})");
  }
  CrashReportSpool spool(dir.path(), 10, true);
  spool.write(SpoolKind::log, R"({"body":"Sign-in failed for ASHA.K@EXAMPLE.COM","attributes":{}})");
  // Shaped like an address, it goes even before it is known.
  EXPECT_FALSE(fileHolds(spool, SpoolKind::log, "asha.k@example.com"));
  EXPECT_FALSE(fileHolds(spool, SpoolKind::event, "asha.k@example.com"));
  // This event names the user: the id has to stay, the address beside it has to go.
  spool.write(SpoolKind::event, R"({"user":{"id":"u-17","email":"asha.k@example.com"},"message":"signed in"})");
  spool.write(SpoolKind::log,
              R"({"body":"Mail to Asha.K@example.COM bounced","attributes":{"user.id":{"value":"u-17","type":"string"}}})");
  for (const SpoolKind kind : {SpoolKind::event, SpoolKind::log}) {
    EXPECT_FALSE(fileHolds(spool, kind, "asha.k@example.com")) << int(kind);
    for (const std::string& item : spool.pending(kind)) {
      EXPECT_EQ(QString::fromStdString(item).indexOf("asha.k@example.com", 0, Qt::CaseInsensitive), -1) << item;
    }
  }
  EXPECT_TRUE(fileHolds(spool, SpoolKind::event, "u-17"));
  // Scrubbing rewrites an item and keeps it: one event from the earlier run and one from this make
  // two, and both log lines are still there.
  EXPECT_EQ(spool.pending(SpoolKind::event).size(), 2u);
  EXPECT_EQ(spool.pending(SpoolKind::log).size(), 2u);
  EXPECT_TRUE(fileHolds(spool, SpoolKind::log, "Sign-in failed for [REDACTED]"));
}

// The forms an address or a name hides in: percent-encoded in a link, as a
// key, and quoted by a later run before the user is known again. A user
// who signs out is forgotten: no id, name or address of theirs stays.
TEST_F(CrashReportingTest, TheSpoolScrubsEveryFormAndForgetsAUserWhoSignedOut) {
  // The spool's files, and with `withKnown` what it keeps to scrub with.
  const auto files = [&](const CrashReportSpool& spool, bool withKnown = false) {
    QString all;
    for (const SpoolKind kind : {SpoolKind::event, SpoolKind::log}) {
      QFile file(spool.filePath(kind));
      if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
    }
    // While the user is signed in this file has to hold the names, so it is added only for the
    // check after forgetUser(), when it must hold none of them either.
    QFile known(QDir(dir.path()).filePath(QStringLiteral("known.json")));
    if (withKnown && known.open(QIODevice::ReadOnly)) all += QString::fromUtf8(known.readAll());
    return all;
  };
  const LoggedUser asha{"user-7f3a9c21", "Asha Kumari", "asha.k@example.com"};
  {
    CrashReportSpool run(dir.path(), 20, true);
    // The address appears plain, as a key, encoded once (%40 is the @) and encoded twice: %2540
    // decodes to %40, and that to the @, so a single decoding would miss it.
    run.write(SpoolKind::event, R"({"user":{"id":"user-7f3a9c21","username":"Asha Kumari","email":"asha.k@example.com"},)"
                                R"("breadcrumbs":{"values":[{"data":{"url":"https://api.example/rows?owner=asha.k%40example.com"}},)"
                                R"({"data":{"url":"https://api.example/find?q=ASHA.K%2540EXAMPLE.COM"}}]},)"
                                R"("extra":{"asha.k@example.com":1,"other@mail.example.org":2}})");
    // The names learned are kept for the next run, for this user only.
    QFile known(QDir(dir.path()).filePath(QStringLiteral("known.json")));
    ASSERT_TRUE(known.exists());
    EXPECT_EQ(known.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
  }
  // Nobody is signed in on this spool, so it can know the name only from what the earlier one left
  // in the folder.
  CrashReportSpool later(dir.path(), 20, true);
  // Before anybody signed in: the label of the earlier run still comes out.
  later.write(SpoolKind::log, R"({"body":"[Asha Kumari<user-7f3a9c21>] Opened","attributes":{}})");
  later.write(SpoolKind::event, R"({"message":"Saved Asha%20Kumari<user-7f3a9c21> chart"})");
  QString all = files(later);
  // This search is case-sensitive, which is why the address is listed in both small and capital
  // letters.
  for (const char* form : {"asha.k", "ASHA.K", "other@mail", "Asha Kumari<", "Asha%20Kumari<"}) {
    EXPECT_FALSE(all.contains(QLatin1String(form))) << form << "\n" << all.toStdString();
  }
  EXPECT_TRUE(all.contains(QLatin1String("user-7f3a9c21")));

  // Both addresses were keys: neither is, and both entries stay.
  EXPECT_EQ(nlohmann::json::parse(later.pending(SpoolKind::event).front())["extra"].size(), 2u);

  // Signing out reaches back into items already spooled and into the kept names. Until this call
  // the id was allowed to stay; afterwards it must be gone, though the items themselves remain.
  later.forgetUser(asha);
  all = files(later, true);
  for (const char* form : {"user-7f3a9c21", "Asha Kumari", "Asha", "asha.k"}) {
    EXPECT_FALSE(all.contains(QLatin1String(form))) << form << "\n" << all.toStdString();
  }
  EXPECT_EQ(later.pending(SpoolKind::event).size(), 2u);
  EXPECT_EQ(later.pending(SpoolKind::log).size(), 1u);
}

// A known name goes wherever it stands as a word (alone, percent-encoded
// in a link), not only as a label; an address goes in any script. Words
// that merely hold a name stay.
TEST_F(CrashReportingTest, TheSpoolScrubsANameStandingAloneAndAnAddressInAnyScript) {
  // The limit of 50 is well above the 13 events written here, so none is pushed out and the
  // positions used below hold.
  CrashReportSpool spool(dir.path(), 50, true);
  // Teaches the spool two names, one from the user object and one from the user_name tag; the
  // cases below depend on it being written first.
  spool.write(SpoolKind::event, R"({"user":{"id":"user-7f3a9c21","name":"Asha Kumari"},"tags":{"user_name":"Ravi"}})");
  struct Case {
    const char* text;
    const char* gone;  // empty: the text stays as it is
  };
  // In %22Asha%20Kumari%22 the digits of the encoded quote touch the name, so the word's edge
  // shows only after decoding. Ravindra and Ashadha begin with a known name but are longer words
  // and stay, as does a host name without an @.
  const Case cases[] = {
      {"Opened the chart of Asha Kumari", "Asha Kumari"},
      {"asha kumari: sync failed", "asha kumari"},
      {"Ravi", "Ravi"},
      {"https://api.example/find?q=Asha%20Kumari&page=2", "Asha%20Kumari"},
      {"https://api.example/find?q=%22Asha%20Kumari%22", "Asha%20Kumari"},
      {"https://api.example/find?q=Asha+Kumari", "Asha+Kumari"},
      {"Mail to asha@bücher.de bounced", "bücher"},
      {"Mail to ravi@उदाहरण.भारत bounced", "उदाहरण"},
      {"https://api.example/rows?owner=asha%40b%C3%BCcher.de", "b%C3%BCcher"},
      {"https://api.example/rows?owner=ravi%2540%E0%A4%89.%E0%A4%AD%E0%A4%BE", "%E0%A4%89"},
      {"Ravindra Jadeja and Ashadha month", ""},
      {"mail.example.com is down", ""},
  };
  for (const Case& c : cases) spool.write(SpoolKind::event, nlohmann::json{{"message", c.text}}.dump());
  const std::vector<std::string> items = spool.pending(SpoolKind::event);
  ASSERT_EQ(items.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Item 0 is the event that taught the names, so case i is found at i + 1. Parsing also fails
    // the test if scrubbing has broken the JSON.
    const std::string kept = nlohmann::json::parse(items[i + 1])["message"].get<std::string>();
    if (*c.gone) {
      EXPECT_EQ(kept.find(c.gone), std::string::npos) << c.text << " -> " << kept;
      EXPECT_NE(kept.find("[REDACTED]"), std::string::npos) << c.text << " -> " << kept;
    } else {
      EXPECT_EQ(kept, c.text);
    }
  }
  // The label keeps its id.
  spool.write(SpoolKind::log, R"({"body":"[Asha Kumari<user-7f3a9c21>] Opened","attributes":{}})");
  // In a label the name vanishes without a [REDACTED] mark, unlike in running text, since the id
  // still tells whose line it is.
  EXPECT_EQ(nlohmann::json::parse(spool.pending(SpoolKind::log).back())["body"], "[<user-7f3a9c21>] Opened");
}

// The whole road: a sign-out through the logger forgets the user in the
// spool it writes to.
TEST_F(CrashReportingTest, ClearingTheUserForgetsItInTheSpool) {
  CrashReporterOptions options = CrashReportConfig::reporterOptions("1.4.0", "27");
  options.enableLogs = true;
  CrashReporting::start(options, dir.path());
  Telemetry::setUser("user-7f3a9c21", "Asha Kumari", "asha.k@example.com");
  Telemetry::captureException(std::runtime_error("boom"), "", "sync");
  const auto spool = CrashReporting::spool();
  ASSERT_TRUE(waitUntil([&] { return !spool->pending(SpoolKind::event).empty(); }));
  // The items are checked straight after this call with no waiting, so the forgetting must be
  // finished by the time it returns.
  AppLogger::clearUser();
  for (const std::string& item : spool->pending(SpoolKind::event)) {
    EXPECT_EQ(item.find("user-7f3a9c21"), std::string::npos) << item;
  }
}

TEST_F(CrashReportingTest, UnansweredItemsStayForTheNextRound) {
  FakeHttpServer server({503});
  CrashReporterOptions options = CrashReportConfig::reporterOptions("1", "1");
  options.dsn = "http://k@127.0.0.1:" + std::to_string(server.port()) + "/1";
  auto spool = std::make_shared<CrashReportSpool>(dir.path(), 10, false);
  spool->write(SpoolKind::event, R"({"event_id":"e1"})");
  CrashReportUploader uploader(spool, options, std::make_shared<tarvano::FixedClock>());
  // The spy is attached before the round starts, so its end cannot be missed.
  QSignalSpy finished(&uploader, &CrashReportUploader::roundFinished);
  uploader.sendPending();
  ASSERT_TRUE(finished.wait(5000));
  // Exactly one request: a refused item is not tried again within the round, and it is still
  // pending when the round ends.
  EXPECT_EQ(server.requests.size(), 1);
  EXPECT_EQ(spool->pending(SpoolKind::event).size(), 1u);
}

TEST_F(CrashReportingTest, UploaderWithoutAKeyIsInert) {
  auto spool = std::make_shared<CrashReportSpool>(dir.path(), 10, false);
  spool->write(SpoolKind::event, "{}");
  CrashReportUploader uploader(spool, CrashReportConfig::reporterOptions("1", "1"),
                               std::make_shared<tarvano::FixedClock>());
  EXPECT_FALSE(uploader.enabled());
  QSignalSpy finished(&uploader, &CrashReportUploader::roundFinished);
  uploader.sendPending();
  // Without a key no round begins, so roundFinished never comes; code that waits for it has to
  // check enabled() first. The item stays in the spool untouched.
  EXPECT_FALSE(finished.wait(100));
  EXPECT_TRUE(uploader.findChildren<QObject*>().isEmpty()) << "no network object is made";
  EXPECT_EQ(spool->pending(SpoolKind::event).size(), 1u);
}
