/*
 * Carries JSON frames as single lines between App and its helper, and turns outside text into
 * one-line log entries. Received bytes go into a LineBuffer, which hands out whole lines;
 * readFrame then parses a line and holds it against the kKinds table, so a caller gets a frame
 * with its listed fields in place, or none. The buffer keeps its state between calls, so each
 * stream needs one of its own.
 */
#include "common_widgets/web_view_channel.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <initializer_list>
#include <utility>

namespace tarvano::widgets::webchannel {

namespace {

struct Kind {
  const char* name;
  std::initializer_list<std::pair<const char*, QJsonValue::Type>> fields;
};

using T = QJsonValue::Type;

// Every frame either side sends, with the fields it must carry.
const std::array<Kind, 15> kKinds = {{
    // App to the helper.
    {"setup",
     {{"errorPage", T::Bool},
      {"privateProfile", T::Bool},
      {"requestSeen", T::Bool},
      {"navigation", T::Bool},
      {"request", T::Bool},
      {"newWindows", T::Bool},
      {"handler", T::String},
      {"parent", T::String}}},
    {"load", {{"url", T::String}}},
    {"stop", {}},
    {"zoom", {{"factor", T::Double}}},
    {"size", {{"width", T::Double}, {"height", T::Double}}},
    {"answer", {{"id", T::Double}, {"ok", T::Bool}}},
    // The helper to App.
    {"started", {}},
    {"progress", {{"percent", T::Double}}},
    {"finished", {{"ok", T::Bool}}},
    {"loading", {{"status", T::String}, {"url", T::String}, {"code", T::Double}}},
    {"url", {{"url", T::String}}},
    {"seen", {{"url", T::String}}},
    {"navigation", {{"id", T::Double}, {"url", T::String}, {"main", T::Bool}, {"type", T::Double}}},
    {"request",
     {{"id", T::Double}, {"url", T::String}, {"initiator", T::String}, {"main", T::Bool}, {"type", T::Double}}},
    {"log", {{"text", T::String}}},
}};

}  // namespace

// JSON escapes line ends inside strings and the compact form adds none, so the one added here is
// the only one in the line.
QByteArray frameLine(const QJsonObject& frame) { return QJsonDocument(frame).toJson(QJsonDocument::Compact) + '\n'; }

std::optional<QJsonObject> readFrame(const QByteArray& line) {
  if (line.size() > kMaxLine) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  QJsonObject frame = document.object();
  const QString kind = frame.value(QLatin1String("t")).toString();
  for (const Kind& k : kKinds) {
    if (kind != QLatin1String(k.name)) continue;
    // A missing field reads as Undefined and fails like a wrong type: a zoom frame whose factor is
    // the string "2" is refused. Fields outside the table pass unnoticed, and which side sent the
    // frame is not checked.
    for (const auto& [field, type] : k.fields) {
      if (frame.value(QLatin1String(field)).type() != type) return std::nullopt;
    }
    return frame;
  }
  return std::nullopt;
}

// The encoded form is plain ASCII, so Latin-1 loses nothing in either direction.
QString urlText(const QUrl& url) { return QString::fromLatin1(url.toEncoded()); }

QUrl urlOf(const QJsonValue& text) { return QUrl::fromEncoded(text.toString().toLatin1()); }

namespace {

// The cut counts characters of the source, before escapes lengthen the line: with maxChars 3,
// abcde becomes "abc" (cut). The mark follows the closing quote, so quoted text cannot imitate it.
QString escaped(const QString& text, int maxChars, bool quoted) {
  const QString cut = text.left(maxChars);
  QString line;
  line.reserve(cut.size() + 2);
  if (quoted) line += QLatin1Char('"');
  for (const QChar c : cut) {
    switch (c.unicode()) {
      case '\n':
        line += QLatin1String("\\n");
        break;
      case '\r':
        line += QLatin1String("\\r");
        break;
      case '\t':
        line += QLatin1String("\\t");
        break;
      case '"':
        line += quoted ? QLatin1String("\\\"") : QLatin1String("\"");
        break;
      case '\\':
        line += quoted ? QLatin1String("\\\\") : QLatin1String("\\");
        break;
      default:
        // Other controls, and the separators some logs read as line ends.
        if (c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029 ||
            c.unicode() == 0x85) {
          line += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
          line += c;
        }
    }
  }
  if (quoted) line += QLatin1Char('"');
  if (text.size() > maxChars) line += QLatin1String(" (cut)");
  return line;
}

}  // namespace

QString quotedLine(const QString& text, int maxChars) { return escaped(text, maxChars, true); }

QString oneLine(const QString& text, int maxChars) { return escaped(text, maxChars, false); }

QString originText(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return url.scheme().isEmpty() ? QStringLiteral("(no origin)") : url.scheme() + QLatin1Char(':');
  // FullyEncoded writes an international host in its ASCII form, so look-alike letters show in the
  // log.
  QString origin = url.scheme() + QLatin1String("://") + url.host(QUrl::FullyEncoded);
  if (url.port() >= 0) origin += QLatin1Char(':') + QString::number(url.port());
  return origin;
}

void LineBuffer::append(const QByteArray& bytes) { buffer_ += bytes; }

std::optional<QByteArray> LineBuffer::next() {
  while (true) {
    const qsizetype end = buffer_.indexOf('\n');
    if (skipping_) {
      if (end < 0) {
        buffer_.clear();
        return std::nullopt;
      }
      buffer_.remove(0, end + 1);
      skipping_ = false;
      continue;
    }
    if (end < 0) {
      // Too long already, though its end has not come: the line is counted once here, and
      // skipping_ drops the rest as it arrives, so the buffer does not grow with it.
      if (buffer_.size() > kMaxLine) {
        ++refused_;
        skipping_ = true;
        buffer_.clear();
      }
      return std::nullopt;
    }
    // Here the oversized line and its end are both in the buffer, so no skipping is needed. A
    // length of exactly kMaxLine still passes.
    if (end > kMaxLine) {
      ++refused_;
      buffer_.remove(0, end + 1);
      continue;
    }
    QByteArray line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    return line;
  }
}

}  // namespace tarvano::widgets::webchannel
