/*
 * Tests the host's side of its link with the app library: loading the library and running its
 * start, reporting a failed load, and passing messages by channel name. The loading tests give
 * loadAndStartApp a real window and messenger, and judge the start by what it does to that window.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include "app_loader.h"
#include "host_application.h"
#include "channel/standard_codec.h"
#include "host_messenger.h"

using tarvano::channel::Bytes;
using tarvano::channel::StandardCodec::decodeEnvelope;
using tarvano::channel::StandardCodec::encodeMethodCall;
using tarvano::channel::StandardCodec::encodeSuccessEnvelope;

TEST(AppLoader, LoadsAppAndRunsItsEntryPoint) {
  QMainWindow window;
  veltrana::HostMessenger messenger;
  const auto result = veltrana::loadAndStartApp(QStringLiteral(TARVANO_APP_LIBRARY), &window, &messenger);
  // A failed load ends the test here with its message, instead of waiting for a title that will
  // not come.
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  // The start runs its stages on turns of the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == QStringLiteral("Tarvano Astrology"); }, 20000))
      << window.windowTitle().toStdString();
  // These are read only after the title has appeared, since the start is still under way when
  // loadAndStartApp returns.
  EXPECT_NE(window.centralWidget(), nullptr);
  EXPECT_GE(window.minimumWidth(), 1000);
  EXPECT_GE(window.minimumHeight(), 600);
  // App's handler of errors that escape event handlers is the host's.
  EXPECT_NE(veltrana::HostApplication::eventErrorHandler(), nullptr);
}

TEST(AppLoader, ReportsAMissingLibraryWithItsPath) {
  QMainWindow window;
  veltrana::HostMessenger messenger;
  const auto result = veltrana::loadAndStartApp(QStringLiteral("/nonexistent/App"), &window, &messenger);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.contains(QStringLiteral("/nonexistent/App"))) << result.error.toStdString();
}

TEST(HostMessenger, RoutesByChannelAndAnswersEmptyWithoutHandler) {
  veltrana::HostMessenger messenger;
  messenger.setMessageHandler("a", [](const Bytes&, const auto& reply) { reply(encodeSuccessEnvelope(true)); });

  // Starts with a byte in it, so that an empty answer proves the reply was called; an untouched
  // variable would look different.
  Bytes answer{0xFF};
  messenger.send("b", encodeMethodCall({"isSupported", {}}), [&](const Bytes& r) { answer = r; });
  EXPECT_TRUE(answer.empty());

  messenger.send("a", encodeMethodCall({"isSupported", {}}), [&](const Bytes& r) { answer = r; });
  EXPECT_TRUE(decodeEnvelope(answer).value.get<bool>());

  // A null handler removes the channel's entry. The answer still holds the envelope from the step
  // before, so finding it empty again shows a fresh reply.
  messenger.setMessageHandler("a", nullptr);
  messenger.send("a", {}, [&](const Bytes& r) { answer = r; });
  EXPECT_TRUE(answer.empty());
}
