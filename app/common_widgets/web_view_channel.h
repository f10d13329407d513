#pragma once

// The line protocol between App and the web view's helper program (the
// program that runs the web engine beside the window), over a socket pair
// of their own. Each frame is one
// JSON object on a line of its own, its kind under "t". Both sides read
// every line through readFrame: a line that is not a frame they know, with
// the fields of that kind, is refused and nothing acts on it.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

#include "app_export.h"

namespace tarvano::widgets::webchannel {

// The helper's end of the channel, a stream socket, as its descriptor.
inline constexpr int kChannelDescriptor = 3;

// The longest line either side takes; a longer one is refused.
inline constexpr qsizetype kMaxLine = 1 << 20;

// The frame as a line, its end included.
APP_EXPORT QByteArray frameLine(const QJsonObject& frame);
// The frame of one line (its end left off), or none when it is malformed.
APP_EXPORT std::optional<QJsonObject> readFrame(const QByteArray& line);

// An address as a frame carries it: fully encoded, so that it arrives as
// it was, byte for byte; an empty address stays empty.
APP_EXPORT QString urlText(const QUrl& url);
APP_EXPORT QUrl urlOf(const QJsonValue& text);

// What a page (or the helper, for it) says, as one line of the log: quoted,
// with its line ends, quotes and other control characters written as
// escapes, so a page's text can never pass for lines of the app's own.
// Cut to `maxChars` characters first.
APP_EXPORT QString quotedLine(const QString& text, int maxChars);
// The same escapes without the quotes: a line the helper wrote stays one
// line of the app's log.
APP_EXPORT QString oneLine(const QString& text, int maxChars);
// The origin of an address ("https://pay.example:8443"), for the log.
APP_EXPORT QString originText(const QUrl& url);

// Splits what a channel delivers into lines. A line past kMaxLine is
// dropped whole, up to its end, and counted as refused.
class APP_EXPORT LineBuffer {
 public:
  void append(const QByteArray& bytes);
  // The next whole line, without its end; none until one has come.
  std::optional<QByteArray> next();
  int refused() const { return refused_; }

 private:
  QByteArray buffer_;
  bool skipping_ = false;
  int refused_ = 0;
};

}  // namespace tarvano::widgets::webchannel
