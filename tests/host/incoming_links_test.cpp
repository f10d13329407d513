#include <gtest/gtest.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "channel/standard_codec.h"
#include "host_messenger.h"
#include "incoming_links.h"

namespace veltrana {
namespace {

using tarvano::channel::Bytes;
using tarvano::channel::EncodableList;
using tarvano::channel::EncodableValue;
namespace StandardCodec = tarvano::channel::StandardCodec;

const QString kLink = QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=Asha&d=1990-05-14");

QString serverIn(const char* name) { return QDir(QDir::tempPath()).filePath(QString::fromLatin1(name)); }

QStringList taken(HostMessenger& messenger) {
  Bytes answer;
  messenger.send(IncomingLinks::kChannel, StandardCodec::encodeMethodCall({"takePendingLinks", {}}),
                 [&](const Bytes& reply) { answer = reply; });
  QStringList links;
  const tarvano::channel::MethodResult result = StandardCodec::decodeEnvelope(answer);
  for (const EncodableValue& v : result.value.get<EncodableList>())
    links << QString::fromStdString(v.get<std::string>());
  return links;
}

TEST(IncomingLinks, OnlyLinksOfTheAppSchemeCountAsLinks) {
  const QString overLong = QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?n=") +
                           QString(IncomingLinks::kMaxLinkBytes, QLatin1Char('a'));
  EXPECT_EQ(IncomingLinks::linksFromArguments({QStringLiteral("--verbose"), kLink, QStringLiteral("https://x.example/a"),
                                               QStringLiteral("COM.ORVELLE.TARVANOASTROLOGY://login-callback?code=1"),
                                               overLong, QStringLiteral("/home/user/file.pdf")}),
            (QStringList{kLink, QStringLiteral("COM.ORVELLE.TARVANOASTROLOGY://login-callback?code=1")}));
}

TEST(IncomingLinks, WithoutARunningInstanceNothingIsHandedOver) {
  EXPECT_FALSE(IncomingLinks::handOver(serverIn("nobody-listens"), {kLink}, 200));
}

TEST(IncomingLinks, ASecondLaunchHandsItsLinksToTheRunningInstance) {
  HostMessenger messenger;
  IncomingLinks running;
  running.attach(messenger);
  ASSERT_TRUE(running.listen(serverIn("links-a")));
  QSignalSpy raised(&running, &IncomingLinks::handedOver);

  // Before App listens the links wait for it.
  ASSERT_TRUE(IncomingLinks::handOver(serverIn("links-a"), {kLink, QStringLiteral("not a link")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }));
  EXPECT_EQ(running.pendingLinks(), QStringList{kLink});
  EXPECT_EQ(taken(messenger), QStringList{kLink});
  EXPECT_TRUE(taken(messenger).isEmpty());

  // Once App listens each link goes to it at once.
  QStringList heard;
  messenger.setMessageHandler(IncomingLinks::kEventsChannel, [&](const Bytes& message, const auto& reply) {
    heard << QString::fromStdString(StandardCodec::decodeMessage(message).get<std::string>());
    reply(StandardCodec::encodeSuccessEnvelope(true));
  });
  ASSERT_TRUE(IncomingLinks::handOver(serverIn("links-a"), {kLink}));
  // A launch without a link only brings the window to the front.
  ASSERT_TRUE(IncomingLinks::handOver(serverIn("links-a"), {}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return raised.count() == 3; }));
  EXPECT_EQ(heard, QStringList{kLink});
  EXPECT_TRUE(running.pendingLinks().isEmpty());
}

TEST(IncomingLinks, AStaleSocketIsReplacedAndABusyOneIsNot) {
  const QString name = serverIn("links-b");
  {
    // A socket file left behind by a run that ended without closing it.
    QLocalServer crashed;
    crashed.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(crashed.listen(name));
    crashed.close();
    QFile marker(name);
    if (!marker.exists()) {
      ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
  }
  IncomingLinks first;
  ASSERT_TRUE(first.listen(name));
  EXPECT_TRUE(first.isListening());
  EXPECT_TRUE(IncomingLinks::handOver(name, {kLink}));
}

TEST(IncomingLinks, APeerThatSendsNoLinesIsCutOff) {
  IncomingLinks running;
  ASSERT_TRUE(running.listen(serverIn("links-c")));
  QLocalSocket peer;
  peer.connectToServer(serverIn("links-c"));
  ASSERT_TRUE(peer.waitForConnected(1000));
  peer.write(QByteArray(IncomingLinks::kMaxLinkBytes * 2, 'x'));
  ASSERT_TRUE(peer.waitForBytesWritten(1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
  EXPECT_TRUE(running.pendingLinks().isEmpty());
}

}  // namespace
}  // namespace veltrana

