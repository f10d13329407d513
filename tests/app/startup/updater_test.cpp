/*
 * Tests of DesktopUpdater against a fake host that replies before send() returns, so futures are
 * expected to be finished as soon as a call returns. The updater first asks the host whether
 * updates are supported, and asks it to check only after a true. Its functions are static and
 * their state outlives a test, so the fixture, and each round of a table, resets the updater
 * before setting the messenger. The last test takes the same path from a tap on the settings row
 * to the snack bar.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "channel/binary_messenger.h"
#include "channel/standard_codec.h"
#include "common_widgets/common_snack_bar.h"
#include "core/updates/desktop_updater.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "ui/settings/check_for_updates_tile.h"
#include "startup_test_support.h"

namespace tarvano::updates {
namespace {

using channel::Bytes;
using channel::EncodableValue;
using channel::MethodResult;
namespace StandardCodec = channel::StandardCodec;

// A host that answers each method with a canned envelope and counts the
// calls; a method without an answer gets the empty (not implemented) reply.
class FakeHost : public channel::BinaryMessenger {
 public:
  void send(const std::string& channelName, const Bytes& message, const Reply& reply) override {
    EXPECT_EQ(channelName, DesktopUpdater::kChannel);
    const std::string method = StandardCodec::decodeMethodCall(message).method;
    calls.push_back(method);
    // Without a handler the canned answers are ignored, but the call has already been counted.
    if (!hasHandler) return reply({});
    auto it = answers.find(method);
    reply(it == answers.end() ? Bytes{} : it->second);
  }
  void setMessageHandler(const std::string&, Handler) override {}

  int count(const std::string& method) const { return static_cast<int>(std::count(calls.begin(), calls.end(), method)); }

  bool hasHandler = true;
  std::map<std::string, Bytes> answers;
  std::vector<std::string> calls;
};

Bytes success(EncodableValue v) { return StandardCodec::encodeSuccessEnvelope(v); }

// The expectation doesn't stop the test, so result() would block on a future that never finishes.
// For a failed future it rethrows the stored exception.
template <class T>
T resultOf(const QFuture<T>& future) {
  EXPECT_TRUE(future.isFinished());
  return future.result();
}

// The host is a member, so it is still alive when TearDown resets the updater that was given its
// address.
class DesktopUpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopUpdater::resetForTesting();
    DesktopUpdater::setMessenger(&host);
  }
  void TearDown() override { DesktopUpdater::resetForTesting(); }
  FakeHost host;
};

// Each row asks twice. In the "true" row the host first says true, then is switched to false; the
// second result must still be true with one call counted, which shows that it came from the kept
// answer. Errors and empty replies are kept as false in the same way.
TEST_F(DesktopUpdaterTest, SupportAnswersAreKeptForTheProcess) {
  struct Case {
    const char* name;
    bool hasHandler;
    std::optional<Bytes> answer;
    bool supported;
  } cases[] = {
      {"true", true, success(true), true},
      {"false", true, success(false), false},
      {"missing value", true, success(EncodableValue()), false},
      {"platform error", true, StandardCodec::encodeErrorEnvelope("boom", std::string("no updater")), false},
      {"method not implemented", true, std::nullopt, false},
      {"no handler on the channel", false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopUpdater::resetForTesting();
    DesktopUpdater::setMessenger(&host);
    host.calls.clear();
    host.answers.clear();
    host.hasHandler = c.hasHandler;
    if (c.answer) host.answers["isSupported"] = *c.answer;

    EXPECT_EQ(resultOf(DesktopUpdater::isSupported()), c.supported);
    host.answers["isSupported"] = success(!c.supported);
    EXPECT_EQ(resultOf(DesktopUpdater::isSupported()), c.supported);
    EXPECT_EQ(host.count("isSupported"), 1);
  }
}

// Failures are told apart from a plain "no": they reach the caller as exceptions and leave nothing
// kept. Each of the three questions therefore reaches the host, and the last, readable one
// succeeds.
TEST_F(DesktopUpdaterTest, AnUnreadableAnswerFailsAndIsNotKept) {
  host.answers["isSupported"] = Bytes{0xff, 0x01};
  auto first = DesktopUpdater::isSupported();
  ASSERT_TRUE(first.isFinished());
  EXPECT_THROW(first.result(), channel::CodecError);

  // This envelope decodes well, but its value is a string where a bool is needed, so the failure
  // comes after decoding.
  host.answers["isSupported"] = success(std::string("yes"));
  EXPECT_THROW(DesktopUpdater::isSupported().result(), std::runtime_error);

  host.answers["isSupported"] = success(true);
  EXPECT_TRUE(resultOf(DesktopUpdater::isSupported()));
  EXPECT_EQ(host.count("isSupported"), 3);
}

// A null messenger gives false from both functions instead of an exception.
TEST_F(DesktopUpdaterTest, WithoutAMessengerTheHostHasNoUpdater) {
  DesktopUpdater::setMessenger(nullptr);
  EXPECT_FALSE(resultOf(DesktopUpdater::isSupported()));
  EXPECT_FALSE(resultOf(DesktopUpdater::checkForUpdates()));
}

// Both a host that declines and a host without support give false, so the count of check calls is
// what separates them: 1 when the host was asked, 0 when the support answer already ended it.
TEST_F(DesktopUpdaterTest, CheckForUpdates) {
  struct Case {
    const char* name;
    Bytes supported;
    std::optional<Bytes> check;
    bool started;
    int checkCalls;
  } cases[] = {
      {"started", success(true), success(true), true, 1},
      {"host says no", success(true), success(false), false, 1},
      {"missing answer", success(true), success(EncodableValue()), false, 1},
      {"platform error", success(true), StandardCodec::encodeErrorEnvelope("e", std::nullopt), false, 1},
      {"unsupported: never asked to check", success(false), success(true), false, 0},
      {"support answer missing: never asked to check", success(EncodableValue()), success(true), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopUpdater::resetForTesting();
    DesktopUpdater::setMessenger(&host);
    host.calls.clear();
    // Assigning the whole map also drops the check answer of the row before.
    host.answers = {{"isSupported", c.supported}};
    if (c.check) host.answers["checkForUpdates"] = *c.check;
    EXPECT_EQ(resultOf(DesktopUpdater::checkForUpdates()), c.started);
    EXPECT_EQ(host.count("checkForUpdates"), c.checkCalls);
  }
}

// The integer 1 isn't taken as true. The error travels inside the finished future and is thrown by
// result(), not by the call itself.
TEST_F(DesktopUpdaterTest, AnUnreadableCheckAnswerIsPassedOn) {
  host.answers = {{"isSupported", success(true)}, {"checkForUpdates", success(std::int32_t{1})}};
  auto check = DesktopUpdater::checkForUpdates();
  ASSERT_TRUE(check.isFinished());
  EXPECT_THROW(check.result(), std::runtime_error);
}

// A tap on the settings row checks through the host and then says in a
// sentence what the check found, in the app's language; a check the host
// refuses says that it could not start.
TEST_F(DesktopUpdaterTest, TheSettingsRowSaysWhatTheCheckFound) {
  // The expected sentences are read from this shared manager further down, so it has to be loaded
  // before the rounds start.
  localization::TranslationsManager::shared().loadAllTranslations(
      localization::FolderAssetReader(tarvano::test::assetsDir()));
  for (const bool hostChecks : {true, false}) {
    SCOPED_TRACE(hostChecks);
    DesktopUpdater::resetForTesting();
    DesktopUpdater::setMessenger(&host);
    host.calls.clear();
    host.answers = {{"isSupported", success(true)}, {"checkForUpdates", success(hostChecks)}};
    // Created anew in each round; as the tile's parent, it deletes the tile when the round ends.
    QWidget window;
    window.resize(800, 600);
    std::function<void()> tap;
    // The builder stands in for the real row: it hands the tap callback to the test, which can
    // then fire it without a mouse event.
    auto* tile = new settings::CheckForUpdatesTile(
        [&tap](std::function<void()> onTap, QWidget* parent) {
          tap = std::move(onTap);
          return new QWidget(parent);
        },
        &window);
    window.show();
    // The builder fills `tap` when it makes the row. Without a row `tap` would be empty, and
    // calling an empty std::function throws.
    ASSERT_NE(tile->row(), nullptr);
    // The current bar is reached through static functions, so one left from earlier could be
    // mistaken for this round's.
    widgets::CommonSnackBar::dismiss();
    tap();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.count("checkForUpdates"), 1);
    auto* bar = widgets::CommonSnackBar::current();
    ASSERT_NE(bar, nullptr);
    const char* key = hostChecks ? "settings_updates_package_manager" : "settings_updates_check_failed";
    EXPECT_EQ(bar->message().toStdString(), localization::TranslationsManager::shared().getTranslation(key, "en"));
    // The comparison above would also pass if both sides held the same wrong text, such as the
    // bare key; this looks for words the key, written with underscores, doesn't contain.
    if (hostChecks) EXPECT_TRUE(bar->message().contains(QStringLiteral("package manager")));
    widgets::CommonSnackBar::dismiss();
  }
}

}  // namespace
}  // namespace tarvano::updates
