// Two accounts on one installation: what the first leaves on screen and in
// the stores after its sign-out, what the second is offered, and a sign-out
// or deletion whose local clean-up fails: said, not shown, and done at the
// next start.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>
#include <string>

#include "../../accounts/accounts_test_support.h"
#include "../ai_chat/ai_chat_ui_support.h"
#include "features/ai_chat/ai_store.h"
#include "features/calendar_crm/pooja_diary.h"
#include "models/store_records.h"
#include "observability/app_logger.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/kundali_chat_provider.h"
#include "providers/ai/saved_chat_reports_provider.h"
#include "providers/auth_providers/account_cleanup.h"
#include "providers/store/store_providers.h"
#include "storage/memory_box.h"
#include "time/clock.h"
#include "ui/ai_chat/ai_usage_page.h"
#include "ui/ai_chat/kundali_chat_screen.h"
#include "ui/ai_chat/saved_report_screens.h"

namespace tarvano::accounts {
namespace {

using test::FakeBackend;
using test::FakeReply;
using test::FakeRequest;
using test::waitUntil;

QByteArray delta(const std::string& text) {
  return QByteArray::fromStdString("data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"" +
                                   text + "\"}}\n\n");
}

// Preferences whose writes fail while `failing` is set.
class FlakyPrefs final : public prefs::PrefsStore {
 public:
  std::optional<std::string> getString(const std::string& key) const override { return inner.getString(key); }
  void setString(const std::string& key, const std::string& value) override {
    if (failing) throw std::runtime_error("disk full");
    inner.setString(key, value);
  }
  void remove(const std::string& key) override {
    if (failing) throw std::runtime_error("disk full");
    inner.remove(key);
  }
  std::vector<std::string> keys() const override { return inner.keys(); }
  bool failing = false;
  prefs::MemoryPrefsStore inner;
};

// What lasts from one start to the next: the backend, the boxes, the
// diary's preferences and the list of clean-up steps still to do.
struct Device {
  FakeBackend backend;
  QNetworkAccessManager http;
  std::shared_ptr<storage::Box> userBox =
      storage::makeMemoryBox("astrologyUserBox", storage::BoxKind::any(), test::userRegistry());
  std::shared_ptr<storage::Box> chatHistory = storage::makeMemoryBox("chat_history", storage::BoxKind::text());
  std::shared_ptr<storage::Box> pending = storage::makeMemoryBox(kPendingCleanupBox);
  std::shared_ptr<FlakyPrefs> diaryPrefs = std::make_shared<FlakyPrefs>();
};

// One start of the app's account, AI, store and diary holders over the
// device, with the sign-out's real clean-up.
struct Start {
  explicit Start(Device& d) : device(d) {
    using providers::Provider;
    using providers::Ref;
    client = std::make_unique<network::BackendClient>(network::BackendSettings{d.backend.url(), "anon"}, &d.http);
    network::BackendClient* c = client.get();
    QNetworkAccessManager* http = &d.http;
    container.overrideWith(backendClientProvider, Provider<network::BackendClient*>("b", [c](Ref&) { return c; }));
    container.overrideWith(authRepositoryProvider, Provider<std::shared_ptr<AuthRepository>>("r", [c, http](Ref&) {
                             return std::make_shared<AuthRepository>(c, http);
                           }));
    auto userBox = d.userBox;
    container.overrideWith(astrologyUserBoxProvider, Provider<std::shared_ptr<storage::Box>>("a", [userBox](Ref&) { return userBox; }));
    auto history = d.chatHistory;
    container.overrideWith(ai::chatHistoryBoxProvider,
                           Provider<std::shared_ptr<storage::Box>>("h", [history](Ref&) { return history; }));
    auto pending = d.pending;
    container.overrideWith(pendingCleanupBoxProvider,
                           Provider<std::shared_ptr<storage::Box>>("p", [pending](Ref&) { return pending; }));
    std::shared_ptr<prefs::PrefsStore> prefs = d.diaryPrefs;
    container.overrideWith(calendar_crm::poojaDiaryPrefsProvider,
                           Provider<std::shared_ptr<prefs::PrefsStore>>("d", [prefs](Ref&) { return prefs; }));
    // The sign-out's own steps; the diary's last push and the server cart
    // are other tests' business.
    container.overrideWith(accountHooksProvider, Provider<AccountHooks>("k", [](Ref&) {
                             AccountHooks hooks;
                             hooks.clearPoojaDiaryLocalData = calendar_crm::clearPoojaDiaryLocalData;
                             hooks.clearAccountData = clearSignedOutAccountData;
                             hooks.invalidatePurgedHolders = forgetAccountHolders;
                             return hooks;
                           }));
    const QString url = d.backend.url();
    container.overrideWith(ai::aiServiceConfigProvider, Provider<ai::AiServiceConfig>("c", [http, url](Ref& ref) {
                             ai::AiServiceConfig config;
                             config.backendUrl = url;
                             config.http = http;
                             config.bookIndexAsset = tarvano::test::assetsDir() + "/book_index.db";
                             config.bookIndexCopy = tarvano::test::sandboxDir() + "/book_index.db";
                             config.clock = std::make_shared<SystemClock>();
                             config.usageBox = ref.read(ai::aiUsageBoxProvider);
                             return config;
                           }));
    container.overrideWith(ai::gocharPlanetsSourceProvider, Provider<ai::GocharSource>("g", [](Ref&) {
                             return ai::GocharSource([] { return std::optional<ai_chat::Json>(); });
                           }));
    container.notifier(ai::aiEnabledProvider).setEnabled(true);
  }

  AuthNotifier& auth() { return container.notifier(authProvider); }
  AuthValue settled() {
    waitUntil([&] { return !container.read(authProvider).isLoading(); });
    return container.read(authProvider);
  }
  bool signedOut() {
    const AuthValue s = settled();
    return !s.isError() && s.valueOrNull() && *s.valueOrNull() == AuthState::unauthenticated;
  }
  bool signIn(const char* id, const char* email, const char* name) {
    device.backend.email = email;
    device.backend.validToken = QByteArray("access-") + id;
    device.backend.profile = QByteArray(R"({"_id":")") + id + R"(","email":")" + email + R"(","displayName":")" + name +
                             R"(","key":"k"})";
    settled();  // the start's own restore first
    auth().login(email, "secret1");
    const AuthValue s = settled();
    return !s.isError() && s.valueOrNull() && *s.valueOrNull() == AuthState::authenticated;
  }
  // Why the sign-out or deletion is not a success: the sentence's key.
  std::string failure() {
    const AuthValue s = settled();
    if (!s.isError()) return {};
    try {
      std::rethrow_exception(s.providers::AsyncValueBase::error());
    } catch (const LocalCleanupIncomplete& e) {
      return e.what();
    } catch (...) {
      return "another failure";
    }
  }
  std::shared_ptr<storage::Box> box(const providers::Provider<std::shared_ptr<storage::Box>>& p) {
    return container.read(p);
  }

  Device& device;
  std::unique_ptr<network::BackendClient> client;
  providers::ProviderContainer container;
};

class SignOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ai::test::prepareUi();
    device.backend.on("POST /functions/v1/embed_query", [](const FakeRequest&) {
      std::string values = "[";
      for (int i = 0; i < 256; ++i) values += (i ? ",0." : "0.") + std::to_string(i % 7 + 1);
      return FakeReply{200, QByteArray::fromStdString("{\"values\":" + values + "]}")};
    });
    device.backend.on("POST /functions/v1/ai_report", [](const FakeRequest&) {
      FakeReply reply;
      reply.chunks = {"event: message_start\ndata: {\"type\":\"message_start\"}\n\n",
                      delta("Asha marries in 2027."), "data: {\"type\":\"message_stop\"}\n\n"};
      return reply;
    });
  }

  static calendar_crm::PoojaBooking booking(const std::string& id) {
    calendar_crm::PoojaBooking b;
    b.id = id;
    b.clientName = "Ravi Kumar";
    b.phone = "9876543210";
    b.title = "Satyanarayan";
    b.date = DateTime(2025, 3, 12);
    return b;
  }

  Device device;
};

TEST_F(SignOutTest, NothingOfTheFirstAccountReachesTheNext) {
  Start run(device);
  ASSERT_TRUE(run.signIn("ua", "asha@example.com", "Asha"));
  const ai_chat::KundaliData kundali = ai_chat::mapToKundaliData(*ai::test::delhiChart(), SystemClock());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  bool chatLeft = false;
  ai::ChatScreenHooks hooks;
  hooks.back = [&chatLeft] { chatLeft = true; };
  auto* chat = new ai::KundaliChatScreen(run.container, kundali, std::nullopt, hooks, &window);
  layout->addWidget(chat);
  window.resize(900, 900);
  window.show();

  // Account A asks, keeps a report and saves a delivery address.
  chat->notifier().ask("When will I marry?");
  ASSERT_TRUE(waitUntil([&] {
    const auto& s = chat->notifier().state();
    return !s.busy() && s.messages.size() >= 2;
  }));
  ai::test::settle();
  ASSERT_TRUE(chat->shownTexts().join("\n").contains("marries in 2027"));
  const std::string key = chat->notifier().kundaliKey();
  run.container.notifier(ai::savedChatReportsProvider(key))
      .addReport(ai_chat::handSavedReport("Asha marries in 2027.", key, "Asha", DateTime(2026, 3, 2, 9)));
  auto address = std::make_shared<models::Address>();
  address->name = "Asha Rao";
  address->phone = "9000000001";
  address->addressLine1 = "12 Temple Street";
  const std::uint32_t addressKey = run.box(store::addressesBoxProvider)->add(storage::Value(address));
  run.container.notifier(store::selectedAddressProvider).setSelectedAddress(addressKey, address);
  ASSERT_FALSE(run.box(ai::chatHistoryBoxProvider)->isEmpty());
  // The kept report open in a page of its own, behind the chat.
  auto* viewer = new ai::SavedReportViewerScreen(run.container, run.container.read(ai::savedChatReportsProvider(key)).at(0),
                                                 kundali, [] {}, &window);
  viewer->hide();
  ASSERT_TRUE(viewer->shownText().contains("2027"));
  // The AI settings page counts A's answers and their cost.
  auto* usage = new ai::AiUsagePage(run.container, [] {}, &window);
  usage->hide();
  // Its re-sync of the profile, started as it is built, ends first.
  ai::test::settle();
  ASSERT_TRUE(waitUntil([&] { return !usage->isRefreshing(); }));
  ASSERT_NE(usage->rowTexts().value(0), "Chat answers: 0");
  ASSERT_NE(usage->totalText(), "₹0.00");

  run.auth().logout();
  ASSERT_TRUE(run.signedOut());
  ai::test::settle();
  // The chat in front leaves; the report page behind it shows nothing.
  EXPECT_TRUE(chatLeft);
  EXPECT_TRUE(viewer->shownText().isEmpty());

  const auto nothingOfA = [&](const char* when, bool signedIn) {
    SCOPED_TRACE(when);
    // On screen: the open chat shows no message of A.
    EXPECT_TRUE(chat->notifier().state().messages.empty());
    const QString shown = chat->shownTexts().join("\n");
    EXPECT_FALSE(shown.contains("marry")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("2027")) << shown.toStdString();
    // Offered: no saved report, no address, no chosen address.
    EXPECT_TRUE(run.container.read(ai::savedChatReportsProvider(key)).empty());
    EXPECT_TRUE(run.container.read(ai::detailedReportHistoryProvider).empty());
    EXPECT_TRUE(store::savedAddresses(*run.box(store::addressesBoxProvider)).empty());
    EXPECT_FALSE(run.container.read(store::selectedAddressProvider).address);
    // Readable in the stores: nothing.
    EXPECT_TRUE(run.box(ai::chatHistoryBoxProvider)->isEmpty());
    EXPECT_TRUE(run.box(ai::savedChatReportsBoxProvider)->isEmpty());
    EXPECT_TRUE(run.box(ai::aiUsageBoxProvider)->isEmpty());
    // The AI settings page shows none of A's usage.
    EXPECT_EQ(usage->rowTexts().value(0), "Chat answers: 0");
    EXPECT_EQ(usage->rowTexts().value(1), "Detailed reports: 0");
    EXPECT_EQ(usage->totalText(), "₹0.00");
    EXPECT_EQ(usage->lastUseText(), "No AI calls yet");
    EXPECT_FALSE(run.box(store::localCartBoxProvider)->containsKey(storage::BoxKey(store::kSelectedAddressKey)));
    EXPECT_EQ(device.userBox->containsKey(storage::BoxKey(kProfileKey)), signedIn);
    EXPECT_EQ(run.container.read(astrologyUserProvider)->id, signedIn ? "ub" : "");
  };
  nothingOfA("after the sign-out", false);

  ASSERT_TRUE(run.signIn("ub", "bala@example.com", "Bala"));
  ai::test::settle();
  nothingOfA("once the next account is signed in", true);
  // The next question goes without A's conversation as its history.
  chat->notifier().ask("How is my career?");
  ASSERT_TRUE(waitUntil([&] { return !chat->notifier().state().busy() && chat->notifier().state().messages.size() >= 2; }));
  const auto asks = device.backend.to("/functions/v1/ai_report");
  ASSERT_FALSE(asks.empty());
  EXPECT_FALSE(asks.back().body.contains("When will I marry")) << asks.back().body.toStdString();
  EXPECT_TRUE(run.container.read(pendingCleanupBoxProvider)->isEmpty());
}

// A session the backend ends (its token refused) is a sign-out too: what
// the account left on the device goes before anyone else signs in.
TEST_F(SignOutTest, ASessionTheBackendEndsLeavesNothingOfTheAccount) {
  Start run(device);
  ASSERT_TRUE(run.signIn("ua", "asha@example.com", "Asha"));
  run.box(ai::chatHistoryBoxProvider)->put(storage::BoxKey("conversation"), storage::Value("When will I marry?"));
  run.box(ai::aiUsageBoxProvider)->put(storage::BoxKey("usage"), storage::Value("3 answers"));
  // The server no longer takes the token.
  device.backend.validToken = "another";
  ASSERT_TRUE(test::finish(refreshAccountData(run.container)));
  ASSERT_TRUE(run.signedOut());
  ai::test::settle();
  EXPECT_TRUE(run.box(ai::chatHistoryBoxProvider)->isEmpty());
  EXPECT_TRUE(run.box(ai::aiUsageBoxProvider)->isEmpty());
  EXPECT_TRUE(run.container.read(astrologyUserProvider)->id.empty());
}

TEST_F(SignOutTest, AFailedDiaryClearIsSaidHiddenAndDoneAtTheNextStart) {
  struct Case {
    const char* what;
    bool deletion;
    bool stillFailingAtNextStart;
  };
  for (const Case c : {Case{"sign-out", false, false}, Case{"deletion", true, false},
                       Case{"sign-out, and the next start fails too", false, true}}) {
    SCOPED_TRACE(c.what);
    Device d;
    {
      Start run(d);
      ASSERT_TRUE(run.signIn("ua", "asha@example.com", "Asha"));
      ASSERT_FALSE(run.container.notifier(calendar_crm::poojaBookingProvider).add(booking("b1")));
      run.box(store::addressesBoxProvider)->add(storage::Value(std::make_shared<models::Address>()));
      d.backend.reply("POST /functions/v1/auth/soft-delete", 200, R"({"success":true})");
      d.diaryPrefs->failing = true;
      if (c.deletion) {
        run.auth().deleteAccount();
      } else {
        run.auth().logout();
      }
      // Not a success: the sentence is said, the session is over.
      EXPECT_EQ(run.failure(), c.deletion ? kDeletionCleanupFailedText : kCleanupFailedText);
      EXPECT_EQ(run.container.read(localCleanupNoticeProvider).textKey, run.failure());
      EXPECT_FALSE(run.container.read(isLoggedInProvider));
      EXPECT_FALSE(d.userBox->containsKey(storage::BoxKey(kProfileKey)));
      // Every other step ran: the addresses are gone all the same.
      EXPECT_TRUE(run.box(store::addressesBoxProvider)->isEmpty());
      // The booking is still in the store, but not on screen.
      EXPECT_FALSE(d.diaryPrefs->inner.getString(calendar_crm::kBookingsKey).value_or("").empty());
      const auto& bookings = run.container.read(calendar_crm::poojaBookingProvider);
      EXPECT_TRUE(bookings.isError());
      EXPECT_FALSE(bookings.valueOrNull());
      EXPECT_TRUE(d.pending->containsKey(storage::BoxKey(kDiaryCleanupStep)));
    }
    d.diaryPrefs->failing = c.stillFailingAtNextStart;
    Start next(d);
    redoPendingLocalCleanup(next.container);
    // The clear runs on the diary's worker; until it ends the step stays
    // marked and the diary shows nothing.
    const auto shown = [&] {
      const auto& list = next.container.read(calendar_crm::poojaBookingProvider);
      return list.valueOrNull() && !list.valueOrNull()->empty();
    };
    EXPECT_FALSE(shown());
    ASSERT_TRUE(waitUntil([&] {
      return c.stillFailingAtNextStart ? next.container.read(localCleanupNoticeProvider).serial > 0
                                       : !d.pending->containsKey(storage::BoxKey(kDiaryCleanupStep));
    }));
    EXPECT_FALSE(shown());
    const auto& bookings = next.container.read(calendar_crm::poojaBookingProvider);
    if (c.stillFailingAtNextStart) {
      EXPECT_TRUE(bookings.isError());
      EXPECT_EQ(next.container.read(localCleanupNoticeProvider).textKey, kCleanupFailedText);
      EXPECT_TRUE(d.pending->containsKey(storage::BoxKey(kDiaryCleanupStep)));
    } else {
      ASSERT_TRUE(bookings.valueOrNull());
      EXPECT_TRUE(bookings.valueOrNull()->empty());
      EXPECT_TRUE(d.pending->isEmpty());
      EXPECT_EQ(next.container.read(localCleanupNoticeProvider).serial, 0);
      EXPECT_TRUE(calendar_crm::PoojaBookingStore(*d.diaryPrefs, SystemClock()).loadAll().empty());
    }
  }
}

}  // namespace
}  // namespace tarvano::accounts
