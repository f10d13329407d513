#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "core/network/connectivity.h"
#include "core/state/provider_container.h"

namespace tarvano::network {
namespace {

class ConnectivityTest : public ::testing::Test {
 protected:
  ConnectivityTest() {
    container.overrideWith(connectivityServiceProvider,
                           providers::Provider<std::shared_ptr<ConnectivityService>>(
                               "connectivityServiceProvider", [this](providers::Ref&) { return service; }));
  }
  bool online() { return container.read(connectionProvider); }

  std::shared_ptr<ConnectivityService> service = std::make_shared<ConnectivityService>();
  providers::ProviderContainer container;
};

TEST_F(ConnectivityTest, OnlineUntilTheFirstEventEvenWhenTheDeviceStartsOffline) {
  EXPECT_TRUE(online());
  container.read(connectivityProvider);
  EXPECT_TRUE(online());  // nothing is asked at creation
}

TEST_F(ConnectivityTest, EventsSetTheOnlineState) {
  const auto& provider = container.read(connectivityProvider);
  ASSERT_TRUE(provider);
  EXPECT_EQ(&provider->service(), service.get());
  struct Step {
    QStringList kinds;
    bool online;
  } steps[] = {
      {{"none"}, false},
      {{"wifi"}, true},
      {{"wifi", "none"}, false},
      {{"ethernet", "wifi"}, true},
      {{}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.kinds.join(",").toStdString());
    service->report(s.kinds);
    EXPECT_EQ(online(), s.online);
  }
}

TEST_F(ConnectivityTest, TheStreamDeliversOnlyChangedLists) {
  QSignalSpy spy(service.get(), &ConnectivityService::connectivityChanged);
  service->report({"wifi"});
  service->report({"wifi"});
  service->report({"wifi", "ethernet"});
  service->report({"wifi", "ethernet"});
  service->report({"wifi"});
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.at(1).at(0).toStringList(), (QStringList{"wifi", "ethernet"}));
}

TEST_F(ConnectivityTest, OneProviderForTheApplication) {
  const auto first = container.read(connectivityProvider);
  EXPECT_EQ(container.read(connectivityProvider), first);
}

}  // namespace
}  // namespace tarvano::network
