#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <string>

#include "channel/standard_codec.h"
#include "host_messenger.h"
#include "main_window.h"
#include "eventually.h"
#include "platform_plugins.h"
#include "plugin_registry.h"
#include "updater_bridge.h"

namespace veltrana {
namespace {

using tarvano::channel::Bytes;
using tarvano::channel::EncodableList;
using tarvano::channel::EncodableMap;
using tarvano::channel::EncodableValue;
using tarvano::channel::MethodResult;
namespace StandardCodec = tarvano::channel::StandardCodec;

MethodResult call(HostMessenger& messenger, const std::string& kind, const std::string& method,
                  EncodableValue arguments = {}) {
  Bytes answer;
  messenger.send(kPluginChannelPrefix + kind, StandardCodec::encodeMethodCall({method, std::move(arguments)}),
                 [&](const Bytes& reply) { answer = reply; });
  return StandardCodec::decodeEnvelope(answer);
}

std::string textOf(const MethodResult& result) {
  return result.value.is<std::string>() ? result.value.get<std::string>() : std::string("<not a text>");
}

TEST(PlatformPlugins, EveryKindRegistersOnceInItsOrder) {
  HostMessenger messenger;
  PluginRegistry registry(messenger);
  QMainWindow window;
  RegisterGeneratedPlugins(registry, PlatformContext{&window, nullptr});
  const std::vector<std::string> names = registry.pluginNames();
  ASSERT_EQ(names.size(), kPluginNames.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], kPluginNames[i]) << i;
  // Asking again for a name gives the registrar it already has.
  EXPECT_EQ(&registry.registrarForPlugin("TimeZonePlugin"), registry.registrar("TimeZonePlugin"));
  EXPECT_EQ(registry.pluginNames().size(), kPluginNames.size());
}

TEST(PlatformPlugins, ChannelsAnswerWhatThisDesktopHas) {
  HostMessenger messenger;
  QMainWindow window;
  {
    PluginRegistry registry(messenger);
    RegisterGeneratedPlugins(registry, PlatformContext{&window, nullptr});

    EXPECT_FALSE(textOf(call(messenger, "timezone", "getLocalTimezone")).empty());
    EXPECT_EQ(call(messenger, "push_messaging", "getToken").value, EncodableValue());
    EXPECT_EQ(call(messenger, "apple_sign_in", "isAvailable").value, EncodableValue(false));
    EXPECT_EQ(call(messenger, "in_app_review", "isAvailable").value, EncodableValue(false));
    EXPECT_EQ(call(messenger, "connectivity", "check").value, EncodableValue(EncodableList{"other"}));

    // Folders are made when asked for and lie in the user's own tree.
    const std::string temp = textOf(call(messenger, "path_provider", "getTemporaryDirectory"));
    EXPECT_TRUE(QDir(QString::fromStdString(temp)).exists()) << temp;
    const std::string support = textOf(call(messenger, "path_provider", "getApplicationSupportDirectory"));
    EXPECT_TRUE(QString::fromStdString(support).startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << support;

    const MethodResult info = call(messenger, "package_info", "getAll");
    ASSERT_EQ(info.kind, MethodResult::Kind::success);
    EXPECT_TRUE(info.value.is<EncodableMap>());

    // Only web and mail addresses may be opened; anything else would start
    // whatever handler the desktop has for it.
    struct Address {
      const char* url;
      bool openable;
    } addresses[] = {{"https://www.tarvano.com/download", true},
                     {"mailto:support@example.com", true},
                     {"file:///etc/passwd", false},
                     {"com.orvelle.tarvanoastrology://kundali/quick", false},
                     {"javascript:alert(1)", false},
                     {"", false}};
    for (const Address& a : addresses) {
      SCOPED_TRACE(a.url);
      EXPECT_EQ(call(messenger, "url_launcher", "canLaunch", EncodableMap{{"url", a.url}}).value,
                EncodableValue(a.openable));
      if (!a.openable)
        EXPECT_EQ(call(messenger, "url_launcher", "launch", EncodableMap{{"url", a.url}}).kind,
                  MethodResult::Kind::error);
    }
    EXPECT_EQ(call(messenger, "open_file", "open", EncodableMap{{"path", "/nonexistent/file.pdf"}}).kind,
              MethodResult::Kind::error);

    EXPECT_EQ(call(messenger, "window_manager", "setMinimumSize", EncodableMap{{"width", 1000}, {"height", 600}})
                  .value,
              EncodableValue(true));
    EXPECT_EQ(window.minimumSize(), QSize(1000, 600));
    EXPECT_EQ(call(messenger, "window_manager", "setMinimumSize", EncodableMap{{"width", "wide"}}).kind,
              MethodResult::Kind::error);

    // Unknown names, also those differing only in case, are not implemented.
    EXPECT_EQ(call(messenger, "timezone", "GetLocalTimezone").kind, MethodResult::Kind::notImplemented);
    EXPECT_EQ(call(messenger, "url_launcher", "launch", EncodableValue("not a map")).kind, MethodResult::Kind::error);
  }
  // The registry takes its channels with it.
  EXPECT_EQ(call(messenger, "timezone", "getLocalTimezone").kind, MethodResult::Kind::notImplemented);
}

TEST(MainWindowSetUp, MenuPluginsAndUpdaterChannelStandWhenAppCannotLoad) {
  MainWindow window;
  UpdaterBridge bridge;
  const AppLoadResult loaded = window.setUp(QStringLiteral("/nonexistent/App"), &bridge);
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(window.registry().pluginNames().size(), kPluginNames.size());

  Bytes answer;
  window.messenger().send(UpdaterBridge::kChannel, StandardCodec::encodeMethodCall({"isSupported", {}}),
                          [&](const Bytes& reply) { answer = reply; });
  EXPECT_EQ(StandardCodec::decodeEnvelope(answer).value, EncodableValue(true));

  // The menu follows the first frame, once, with the updater's item.
  EXPECT_FALSE(window.hasApplicationMenu());
  EXPECT_EQ(window.menuWidget(), nullptr);
  window.show();
  ASSERT_EVENTUALLY(window.hasApplicationMenu());
  window.update();
  QTest::qWait(20);
  auto* bar = qobject_cast<QMenuBar*>(window.menuWidget());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  const QList<QAction*> items = bar->actions().first()->menu()->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), QStringLiteral("About Veltrana"));
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("Check for Updates\u2026"));
  EXPECT_TRUE(items[1]->shortcut().isEmpty());
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), QStringLiteral("Quit Veltrana"));
  EXPECT_EQ(items[3]->shortcut(), QKeySequence(QKeySequence::Quit));
}

// Counts the paints of the window it watches.
class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(MainWindowSetUp, AppLoadsOnceTheFirstFrameIsPaintedInTheBrandsGround) {
  MainWindow window;
  PaintCount count;
  window.installEventFilter(&count);
  int loads = 0;
  int paintsBeforeLoad = -1;
  QImage frameAtLoad;
  window.loadAfterFirstFrame([&] {
    ++loads;
    paintsBeforeLoad = count.paints;
    frameAtLoad = window.grab().toImage();
  });
  window.show();
  ASSERT_EVENTUALLY(loads == 1);
  EXPECT_GE(paintsBeforeLoad, 1);
  // The ground App's start-up screen opens on, from corner to corner.
  ASSERT_FALSE(frameAtLoad.isNull());
  for (const QPoint at : {QPoint(0, 0), frameAtLoad.rect().center(), frameAtLoad.rect().bottomRight()})
    EXPECT_EQ(frameAtLoad.pixel(at), 0xFF101D2Cu) << at.x() << "," << at.y();
  // Once: later frames load nothing more.
  window.update();
  QTest::qWait(300);
  EXPECT_EQ(loads, 1);
}

TEST(MainWindowSetUp, AWindowThatIsNeverShownStillLoadsApp) {
  MainWindow window;
  bool loaded = false;
  window.loadAfterFirstFrame([&] { loaded = true; });
  ASSERT_EVENTUALLY(loaded);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace veltrana
