#include "core/links/link_dispatcher.h"

#include <QPointer>

#include <exception>
#include <utility>

#include "channel/binary_messenger.h"
#include "channel/standard_codec.h"
#include "observability/app_logger.h"

namespace tarvano::links {

namespace StandardCodec = channel::StandardCodec;

namespace {

// Links longer than this are not ours (the host drops them as well).
constexpr int kMaxLinkBytes = 8 * 1024;

}  // namespace

QString unknownLinkMessage() { return QStringLiteral("This link cannot be opened by Tarvano Astrology."); }

LinkDispatcher::LinkDispatcher(QObject* parent) : QObject(parent) {}

// The messenger belongs to the host and may be gone by now: the handler left
// on it holds this dispatcher weakly and answers without it.
LinkDispatcher::~LinkDispatcher() = default;

QString LinkDispatcher::locationOf(const QUrl& link) {
  if (!link.isValid() || link.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) != 0) return {};
  QString location = QLatin1Char('/') + link.host(QUrl::FullyDecoded).toLower() + link.path(QUrl::FullyDecoded);
  while (location.size() > 1 && location.endsWith(QLatin1Char('/'))) location.chop(1);
  return location;
}

int LinkDispatcher::addHandler(const QString& location, LinkHandler handler) {
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    if (it->second.location == location)
      it = handlers_.erase(it);
    else
      ++it;
  }
  const int id = nextId_++;
  handlers_[id] = Entry{location, std::move(handler)};
  return id;
}

void LinkDispatcher::removeHandler(int id) { handlers_.erase(id); }

bool LinkDispatcher::hasHandler(const QString& location) const {
  for (const auto& [id, entry] : handlers_)
    if (entry.location == location) return true;
  return false;
}

void LinkDispatcher::attach(channel::BinaryMessenger* messenger) {
  detach();
  messenger_ = messenger;
  if (!messenger_) return;
  QPointer<LinkDispatcher> self(this);
  messenger_->setMessageHandler(kEventsChannel, [self](const channel::Bytes& message,
                                                       const channel::BinaryMessenger::Reply& reply) {
    channel::Bytes answer;
    try {
      const channel::EncodableValue value = StandardCodec::decodeMessage(message);
      if (self && value.is<std::string>()) self->dispatch(QString::fromStdString(value.get<std::string>()));
      answer = StandardCodec::encodeSuccessEnvelope(self != nullptr);
    } catch (const std::exception& e) {
      answer = StandardCodec::encodeErrorEnvelope("bad_link", std::string(e.what()));
    }
    if (reply) reply(answer);
  });
  messenger_->send(kChannel, StandardCodec::encodeMethodCall({"takePendingLinks", {}}),
                   [self](const channel::Bytes& reply) {
                     if (!self || reply.empty()) return;
                     try {
                       const channel::MethodResult result = StandardCodec::decodeEnvelope(reply);
                       if (result.kind != channel::MethodResult::Kind::success ||
                           !result.value.is<channel::EncodableList>())
                         return;
                       for (const channel::EncodableValue& v : result.value.get<channel::EncodableList>())
                         if (v.is<std::string>()) self->dispatch(QString::fromStdString(v.get<std::string>()));
                     } catch (const std::exception&) {
                       // A garbled answer brings no links.
                     }
                   });
}

void LinkDispatcher::detach() {
  if (messenger_) messenger_->setMessageHandler(kEventsChannel, {});
  messenger_ = nullptr;
}

void LinkDispatcher::start() {
  if (started_) return;
  started_ = true;
  const QStringList held = std::exchange(held_, {});
  for (const QString& link : held) run(link);
}

LinkOutcome LinkDispatcher::dispatch(const QString& link) {
  if (!started_) {
    held_ << link;
    return LinkOutcome::accepted();
  }
  return run(link);
}

LinkOutcome LinkDispatcher::run(const QString& text) {
  LinkOutcome outcome = LinkOutcome::rejected(unknownLinkMessage());
  const QUrl link(text.trimmed(), QUrl::StrictMode);
  const QString location = text.toUtf8().size() > kMaxLinkBytes ? QString() : locationOf(link);
  const Entry* entry = nullptr;
  for (const auto& [id, e] : handlers_)
    if (!location.isEmpty() && e.location == location) entry = &e;
  if (entry) {
    // A copy: the handler may replace itself.
    const LinkHandler handler = entry->handler;
    try {
      outcome = handler(link);
    } catch (const std::exception& e) {
      observability::AppLogger::e("link handler failed", "links",
                                  {{"location", location.toStdString()}, {"error", e.what()}});
      outcome = LinkOutcome::rejected(QStringLiteral("This link could not be opened."));
    } catch (...) {
      outcome = LinkOutcome::rejected(QStringLiteral("This link could not be opened."));
    }
  }
  if (outcome.handled)
    Q_EMIT handled(location);
  else
    Q_EMIT rejected(outcome.message.isEmpty() ? unknownLinkMessage() : outcome.message);
  return outcome;
}

const providers::Provider<std::shared_ptr<LinkDispatcher>> linkDispatcherProvider(
    "linkDispatcherProvider", [](providers::Ref&) { return std::make_shared<LinkDispatcher>(); });

}  // namespace tarvano::links
