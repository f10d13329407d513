/*
 * Posts spooled crash items one at a time. A round copies the pending items into a queue, and
 * sendNext posts the front one; once that is answered for good, the finished handler removes it
 * from the spool and calls sendNext again, until the queue is empty. busy_ keeps rounds from
 * overlapping.
 */
#include "core/observability/crash_report_uploader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "core/network/resilient_http.h"
#include "core/observability/crash_report_spool.h"
#include "time/clock.h"

namespace tarvano::observability {

CrashReportUploader::CrashReportUploader(std::shared_ptr<CrashReportSpool> spool, const CrashReporterOptions& options,
                                         std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent),
      spool_(std::move(spool)),
      dsn_(parseDsn(options.dsn)),
      timeoutMs_(std::max(options.connectTimeoutMs, options.readTimeoutMs)),
      clock_(std::move(clock)) {
  if (dsn_) network_ = network::ResilientHttp::createHttpClient(this);
}

void CrashReportUploader::sendPending() {
  if (!enabled() || !spool_) return;
  if (busy_) {
    // Items spooled during a round are not in its queue. However many calls come meanwhile, the
    // flag asks for one more round.
    again_ = true;
    return;
  }
  busy_ = true;
  for (const SpoolKind kind : {SpoolKind::event, SpoolKind::log}) {
    for (auto& item : spool_->pending(kind)) queue_.emplace_back(kind, std::move(item));
  }
  sendNext();
}

void CrashReportUploader::sendNext() {
  if (queue_.empty()) {
    busy_ = false;
    emit roundFinished();
    if (again_) {
      again_ = false;
      sendPending();
    }
    return;
  }
  // A copy, as the handler needs the pair after this call returns; the entry stays queued until it
  // is answered.
  const auto [kind, item] = queue_.front();
  const std::string envelope = buildEnvelope(kind, item, clock_->now());
  QNetworkRequest request(QUrl(QString::fromStdString(envelopeEndpoint(*dsn_))));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
  request.setRawHeader("X-Sentry-Auth", QByteArray::fromStdString(envelopeAuthHeader(*dsn_, "tarvano.native/1.0")));
  request.setTransferTimeout(timeoutMs_);
  QNetworkReply* reply = network_->post(request, QByteArray::fromStdString(envelope));
  connect(reply, &QNetworkReply::finished, this, [this, reply, kind = kind, item = item] {
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // 0 stands for no HTTP answer; it ends the round as 429 or 503 do, while 200 and 400 go on to
    // the removal.
    const int code = status.isValid() ? status.toInt() : 0;
    // Accepted, or refused for a reason a retry cannot fix: either way the
    // item is done. No answer or a throttle keeps it for the next round.
    const bool done = (code >= 200 && code < 300) || (code >= 400 && code < 500 && code != 429);
    if (!done) {
      // Only the queue is emptied: the items stay in the spool, and dropping again_ avoids an
      // immediate retry.
      queue_.clear();
      busy_ = false;
      again_ = false;
      emit roundFinished();
      return;
    }
    spool_->remove(kind, {item});
    queue_.pop_front();
    sendNext();
  });
}

}  // namespace tarvano::observability
