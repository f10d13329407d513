#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app_export.h"
#include "features/ai_chat/sse_reader.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace tarvano::ai {

// One POST to an AI function, its answer read as server-sent events while
// the bytes arrive. Exactly one of onDone and onError runs, unless the
// request is cancelled first; pieces arrive in order before either. A
// connection that brings no byte for the idle time fails with a time-out
// (the text received so far stays with the listener).
class APP_EXPORT AiFunctionRequest : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultIdleTimeoutMs = 60000;
  // A refused answer's body is read up to this size.
  static constexpr qint64 kMaxErrorBody = 64 * 1024;

  struct Listener {
    std::function<void(const std::string& piece)> onPiece;
    std::function<void()> onDone;
    std::function<void(std::exception_ptr)> onError;
  };

  AiFunctionRequest(QNetworkAccessManager* http, QUrl url, std::optional<QString> token, nlohmann::ordered_json body,
                    int idleTimeoutMs, Listener listener, QObject* parent = nullptr);
  ~AiFunctionRequest() override;

  void start();
  // Aborts without telling the listener anything more.
  void cancel();

 private:
  void onReadyRead();
  void onFinished();
  void fail(std::exception_ptr error);
  void dropReply();

  QPointer<QNetworkAccessManager> http_;
  QUrl url_;
  std::optional<QString> token_;
  QByteArray payload_;
  Listener listener_;
  QTimer idle_;
  QPointer<QNetworkReply> reply_;
  ai_chat::SseReader reader_;
  int status_ = 0;
  QByteArray errorBody_;
  bool ended_ = false;
  bool timedOut_ = false;
};

}  // namespace tarvano::ai
