#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>

#include <memory>
#include <string>

#include "channel/standard_codec.h"
#include "host_messenger.h"
#include "updater_bridge.h"
#include "updater_controller.h"

namespace veltrana {
namespace {

using tarvano::channel::Bytes;
using tarvano::channel::MethodResult;
namespace StandardCodec = tarvano::channel::StandardCodec;

MethodResult call(HostMessenger& messenger, const std::string& method) {
  Bytes answer;
  bool replied = false;
  messenger.send(UpdaterBridge::kChannel, StandardCodec::encodeMethodCall({method, {}}), [&](const Bytes& reply) {
    answer = reply;
    replied = true;
  });
  EXPECT_TRUE(replied);  // answered at once
  return StandardCodec::decodeEnvelope(answer);
}

class UpdaterBridgeTest : public ::testing::Test {
 protected:
  UpdaterBridgeTest() {
    QMenu* app = window.menuBar()->addMenu(QStringLiteral("Veltrana"));
    app->addAction(QStringLiteral("About Veltrana"));
    app->addAction(QStringLiteral("Quit Veltrana"));
  }
  QMainWindow window;
  HostMessenger messenger;
};

TEST_F(UpdaterBridgeTest, AnswersTheTwoMethodsAndNothingElse) {
  UpdaterBridge bridge;
  bridge.registerWith(messenger, &window);
  EXPECT_TRUE(bridge.updaterController().started());

  MethodResult supported = call(messenger, "isSupported");
  ASSERT_EQ(supported.kind, MethodResult::Kind::success);
  EXPECT_EQ(supported.value, tarvano::channel::EncodableValue(true));

  MethodResult check = call(messenger, "checkForUpdates");
  ASSERT_EQ(check.kind, MethodResult::Kind::success);
  EXPECT_EQ(check.value, tarvano::channel::EncodableValue(true));
  EXPECT_EQ(bridge.updaterController().checksRequested(), 1);
  EXPECT_EQ(bridge.findingBox(), nullptr);  // the app tells its own user

  for (const char* other : {"IsSupported", "checkforupdates", "install", ""}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(call(messenger, other).kind, MethodResult::Kind::notImplemented);
  }
  EXPECT_EQ(bridge.updaterController().checksRequested(), 1);
}

TEST_F(UpdaterBridgeTest, AGoneBridgeAnswersNotImplemented) {
  auto bridge = std::make_unique<UpdaterBridge>();
  bridge->registerWith(messenger, &window);
  QPointer<UpdaterBridge> weak(bridge.get());
  bridge.reset();
  EXPECT_EQ(UpdaterBridge::handleCall(weak, StandardCodec::encodeMethodCall({"isSupported", {}})), Bytes{});
  // Its handler left the messenger with it.
  EXPECT_EQ(call(messenger, "isSupported").kind, MethodResult::Kind::notImplemented);
}

TEST_F(UpdaterBridgeTest, TheMenuItemFollowsTheFirstEntryOfTheApplicationMenu) {
  UpdaterBridge bridge;
  bridge.registerWith(messenger, &window);
  const QList<QAction*> items = window.menuBar()->actions().first()->menu()->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), QStringLiteral("About Veltrana"));
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("Check for Updates\u2026"));
  EXPECT_TRUE(items[1]->shortcut().isEmpty());
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), QStringLiteral("Quit Veltrana"));

  // The check says in a sentence what it found, over the window; a second
  // check keeps the one message.
  items[1]->trigger();
  EXPECT_EQ(bridge.updaterController().checksRequested(), 1);
  QPointer<QMessageBox> box = bridge.findingBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->parentWidget(), &window);
  EXPECT_EQ(box->text(), UpdaterController::packageManagerFinding());
  EXPECT_TRUE(box->text().contains(QStringLiteral("package manager")));
  items[1]->trigger();
  EXPECT_EQ(bridge.updaterController().checksRequested(), 2);
  EXPECT_EQ(bridge.findingBox(), box.data());
  box->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(box);
}

TEST_F(UpdaterBridgeTest, WithoutAnApplicationMenuNoItemIsAddedAndTheChannelStillWorks) {
  struct Case {
    const char* name;
    std::function<void(QMainWindow&)> prepare;
  } cases[] = {
      {"no menu bar", [](QMainWindow&) {}},
      {"first entry without a submenu", [](QMainWindow& w) { w.menuBar()->addAction(QStringLiteral("Help")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMainWindow bare;
    c.prepare(bare);
    HostMessenger own;
    UpdaterBridge bridge;
    bridge.registerWith(own, &bare);
    EXPECT_EQ(bare.menuWidget() != nullptr, std::string(c.name) != "no menu bar");
    if (auto* bar = qobject_cast<QMenuBar*>(bare.menuWidget())) EXPECT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(call(own, "isSupported").kind, MethodResult::Kind::success);
  }
}

TEST(UpdaterControllerTest, ReadsTheFeedFromTheSettingsWhenStarted) {
  QSettings().setValue(QLatin1String(UpdaterController::kFeedUrlKey), QStringLiteral("https://updates.example/feed.xml"));
  UpdaterController controller;
  EXPECT_FALSE(controller.started());
  controller.startUpdater();
  EXPECT_EQ(controller.feedUrl(), QStringLiteral("https://updates.example/feed.xml"));
  EXPECT_EQ(controller.checkForUpdates(), UpdaterController::packageManagerFinding());
  EXPECT_EQ(controller.checksRequested(), 1);
  QSettings().remove(QLatin1String(UpdaterController::kFeedUrlKey));
}

}  // namespace
}  // namespace veltrana
