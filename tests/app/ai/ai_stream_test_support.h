#pragma once

// The events of a streamed AI answer as the fake AI server sends them.

#include <QByteArray>

#include <string>

namespace tarvano::ai::stream_test {

// One piece of the answer's text.
inline QByteArray delta(const std::string& text) {
  return QByteArray::fromStdString("data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"" + text + "\"}}\n\n");
}

inline const QByteArray kStop = "data: {\"type\":\"message_stop\"}\n\n";

}  // namespace tarvano::ai::stream_test
