/*
 * Checks how links reach handlers chosen by location, using an in-memory host in place of the real
 * message channel. The dispatcher takes the host's pending links on attach, holds them and later
 * arrivals until start, and from then on dispatches each one as it comes. Every outcome surfaces
 * as a handled or rejected signal, which the tests read through signal spies. The last test
 * attaches no host and calls dispatch directly, to look at refusing, throwing, replaced and
 * removed handlers.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>
#include <stdexcept>
#include <string>

#include "channel/binary_messenger.h"
#include "channel/standard_codec.h"
#include "core/links/link_dispatcher.h"

namespace tarvano::links {
namespace {

namespace StandardCodec = channel::StandardCodec;
using channel::Bytes;
using channel::EncodableList;
using channel::EncodableValue;

// The host's side of the links channel: links it holds, and App's handler.
class FakeHost final : public channel::BinaryMessenger {
 public:
  // A registered handler wins over the built-in answer. Without one, only takePendingLinks on the
  // links channel gets a real reply; anything else gets an empty one, which deliver reads as not
  // taken.
  void send(const std::string& name, const Bytes& message, const Reply& reply) override {
    const auto it = handlers.find(name);
    if (it != handlers.end()) {
      it->second(message, reply);
      return;
    }
    if (name == LinkDispatcher::kChannel &&
        StandardCodec::decodeMethodCall(message).method == "takePendingLinks") {
      EncodableList list;
      // The exchange empties pending while copying it out, so each link is handed over once and a
      // second request would get an empty list.
      for (const std::string& link : std::exchange(pending, {})) list.emplace_back(link);
      reply(StandardCodec::encodeSuccessEnvelope(EncodableValue(std::move(list))));
      return;
    }
    reply({});
  }
  // An empty handler unregisters the name. After that, send falls through to the empty reply,
  // which is how the test sees that a detached dispatcher no longer takes links.
  void setMessageHandler(const std::string& name, Handler handler) override {
    if (handler)
      handlers[name] = std::move(handler);
    else
      handlers.erase(name);
  }
  // What the host does when a second launch hands over a link.
  bool deliver(const std::string& link) {
    // The reply writes into this local, so it has to arrive before send returns. Any non-empty
    // reply counts as taken, whatever it contains.
    bool taken = false;
    send(LinkDispatcher::kEventsChannel, StandardCodec::encodeMessage(EncodableValue(link)),
         [&](const Bytes& reply) { taken = !reply.empty(); });
    return taken;
  }
  std::vector<std::string> pending;
  std::map<std::string, Handler> handlers;
};

TEST(LinkDispatcher, TheLocationIsTheLinksHostAndPath) {
  // The link's host becomes the first segment of the location, so login-callback turns into
  // /login-callback. The query is dropped, upper case is folded and a trailing slash removed,
  // while a link of another scheme or plain text gives an empty location.
  const struct {
    const char* link;
    const char* location;
  } cases[] = {
      {"com.orvelle.tarvanoastrology://login-callback?code=abc", "/login-callback"},
      {"com.orvelle.tarvanoastrology://kundali/quick?n=A", "/kundali/quick"},
      {"COM.ORVELLE.TARVANOASTROLOGY://Kundali/quick/", "/kundali/quick"},
      {"https://www.tarvano.com/kundali/quick?n=A", ""},
      {"not a link", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkDispatcher::locationOf(QUrl(QString::fromUtf8(c.link))), c.location) << c.link;
}

TEST(LinkDispatcher, LinksGoToTheHandlerOfTheirLocationOnceStarted) {
  FakeHost host;
  host.pending = {"com.orvelle.tarvanoastrology://login-callback?code=first"};
  LinkDispatcher dispatcher;
  QStringList callbacks;
  dispatcher.addHandler(QStringLiteral("/login-callback"), [&](const QUrl& link) {
    callbacks << link.query();
    return LinkOutcome::accepted();
  });
  QSignalSpy rejected(&dispatcher, &LinkDispatcher::rejected);
  QSignalSpy handled(&dispatcher, &LinkDispatcher::handled);

  // The link the app was started with waits for the start.
  dispatcher.attach(&host);
  // Attaching already empties the host's list, although no handler runs before start(); from here
  // the dispatcher alone holds the link.
  EXPECT_TRUE(host.pending.empty());
  EXPECT_TRUE(host.deliver("com.orvelle.tarvanoastrology://login-callback?code=second"));
  EXPECT_TRUE(callbacks.isEmpty());
  dispatcher.start();
  // The held links come out in order of arrival: the one pending at attach first, then the one
  // delivered afterwards.
  EXPECT_EQ(callbacks, (QStringList{QStringLiteral("code=first"), QStringLiteral("code=second")}));
  EXPECT_EQ(handled.count(), 2);

  // After the start each link is dispatched as it comes.
  EXPECT_TRUE(host.deliver("com.orvelle.tarvanoastrology://login-callback?code=third"));
  EXPECT_EQ(callbacks.size(), 3);
  EXPECT_EQ(rejected.count(), 0);

  // A link nobody takes is reported, not lost silently.
  EXPECT_TRUE(host.deliver("com.orvelle.tarvanoastrology://nowhere"));
  ASSERT_EQ(rejected.count(), 1);
  // The first at(0) picks the emission, the second its first argument, which is the message for
  // the user.
  EXPECT_EQ(rejected.at(0).at(0).toString(), unknownLinkMessage());

  // Gone with the dispatcher: the host keeps later links.
  dispatcher.detach();
  EXPECT_FALSE(host.deliver("com.orvelle.tarvanoastrology://login-callback?code=late"));
}

TEST(LinkDispatcher, AHandlerCanRefuseOrFailAndBeReplaced) {
  LinkDispatcher dispatcher;
  dispatcher.start();
  QSignalSpy rejected(&dispatcher, &LinkDispatcher::rejected);
  const int refusing = dispatcher.addHandler(QStringLiteral("/kundali/quick"), [](const QUrl&) {
    return LinkOutcome::rejected(QStringLiteral("The birth date in this link is not valid."));
  });
  EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick?d=x")).handled);
  // takeFirst removes the emission it reads, so each later takeFirst in this test sees the
  // rejection of the dispatch just before it.
  EXPECT_EQ(rejected.takeFirst().at(0).toString(), QStringLiteral("The birth date in this link is not valid."));

  // A later handler of the same location takes the place of the first.
  const int failing = dispatcher.addHandler(QStringLiteral("/kundali/quick"), [](const QUrl&) -> LinkOutcome {
    throw std::runtime_error("boom");
  });
  EXPECT_FALSE(dispatcher.hasHandler(QStringLiteral("/other")));
  // The id belongs to the handler that was already replaced. Removing it must leave the newer one
  // in place, so an owner that cleans up late cannot unregister its successor.
  dispatcher.removeHandler(refusing);
  EXPECT_TRUE(dispatcher.hasHandler(QStringLiteral("/kundali/quick")));
  // An exception in a handler does not escape dispatch; it becomes a rejection with a general
  // message, and the text "boom" is not shown.
  EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick")).handled);
  EXPECT_EQ(rejected.takeFirst().at(0).toString(), QStringLiteral("This link could not be opened."));

  dispatcher.removeHandler(failing);
  EXPECT_FALSE(dispatcher.hasHandler(QStringLiteral("/kundali/quick")));
  EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("com.orvelle.tarvanoastrology://kundali/quick")).handled);
  EXPECT_EQ(rejected.takeFirst().at(0).toString(), unknownLinkMessage());
}

}  // namespace
}  // namespace tarvano::links
