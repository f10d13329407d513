#include "common_widgets/web_view.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common_widgets/translate.h"
#include "common_widgets/web_view_channel.h"
#include "core/modules/app_modules.h"

namespace tarvano::widgets {

namespace {

namespace wc = webchannel;

const QString kHelper = QStringLiteral("VeltranaWebView");

// How long a closed view's helper may take to end by itself before it is
// ended.
constexpr int kHelperEndMs = 3000;

struct HelperProgram {
  QString program;
  QStringList arguments;
};

HelperProgram& helperProgram() {
  static HelperProgram program;
  return program;
}

std::atomic<bool> helperStarted{false};

// A navigation kind as the channel carries it.
WebNavigationType navigationTypeOf(const QJsonValue& value) {
  const int at = value.toInt(-1);
  return at >= 0 && at <= static_cast<int>(WebNavigationType::other) ? static_cast<WebNavigationType>(at)
                                                                     : WebNavigationType::other;
}

std::optional<WebLoadStatus> loadStatusOf(const QString& name) {
  if (name == QLatin1String("started")) return WebLoadStatus::started;
  if (name == QLatin1String("stopped")) return WebLoadStatus::stopped;
  if (name == QLatin1String("succeeded")) return WebLoadStatus::succeeded;
  if (name == QLatin1String("failed")) return WebLoadStatus::failed;
  return std::nullopt;
}

// The web view in the helper program: this side holds the widget it shows
// in, sends what the view is told and answers what the helper asks, each
// in a turn of the window's thread of its own. The engine's start happens
// in the helper, beside the window.
class HelperWebView : public WebView {
 public:
  HelperWebView(const WebViewSetup& setup, QWidget* parent) : setup_(setup) {
    area_ = new QWidget(parent);
    area_->setObjectName(QStringLiteral("webViewArea"));
    auto* layout = new QVBoxLayout(area_);
    layout->setContentsMargins(0, 0, 0, 0);
    if (embeds()) {
      // The window the helper puts the page's window in; only it is made
      // native, not the page around it.
      // It stays hidden until the helper's first page has loaded: a window
      // of another program always lies over what the page draws itself,
      // and the page's progress ring shows over its own ground meanwhile.
      host_ = new QWidget(area_);
      host_->setAttribute(Qt::WA_DontCreateNativeAncestors);
      host_->setAttribute(Qt::WA_NativeWindow);
      layout->addWidget(host_);
      host_->hide();
    }
    sizes_ = new SizeWatch(this);
    area_->installEventFilter(sizes_);
    start();
  }

  ~HelperWebView() override {
    *alive_ = false;
    end();
    delete area_.data();
    delete sizes_;
  }

  QWidget* widget() const override { return area_; }

  void load(const QUrl& url) override {
    url_ = url;
    if (!channel_) start();
    send({{"t", "load"}, {"url", wc::urlText(url)}});
  }

  QUrl url() const override { return url_; }

  void stop() override { send({{"t", "stop"}}); }

  void setZoomFactor(double factor) override {
    zoom_ = factor;
    send({{"t", "zoom"}, {"factor", factor}});
  }

 private:
  class SizeWatch : public QObject {
   public:
    explicit SizeWatch(HelperWebView* view) : view_(view) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Resize) view_->sendSize();
      return false;
    }

   private:
    HelperWebView* view_;
  };

  static bool embeds() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

  void start() {
    helperStarted = true;
    const HelperProgram& custom = helperProgram();
    QStringList arguments = custom.program.isEmpty() ? QStringList() : custom.arguments;
    if (custom.program.isEmpty()) {
      // The helper draws where the app does.
      const QString platform = QGuiApplication::platformName();
      if (platform == QLatin1String("xcb") || platform == QLatin1String("offscreen")) {
        arguments << QStringLiteral("-platform") << platform;
      }
    }
    // The channel: one end of a socket pair, the helper's descriptor 3.
    // Its own, so that nothing else the helper or the engine's processes
    // print or read reaches it.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      qWarning().noquote() << "The web view's channel could not be made";
      const int run = ++runs_;
      QTimer::singleShot(0, area_, [this, run] { lost(run); });
      return;
    }
    process_ = new QProcess;
    process_->setProgram(custom.program.isEmpty() ? modules::appModulePath(kHelper) : custom.program);
    process_->setArguments(arguments);
    // Its messages go where the app's do; it reads nothing but the channel.
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    // As root the engine runs only with its sandbox off, which the app was
    // told to allow; the engine reads that from its environment, not from
    // the helper's arguments.
    if (::geteuid() == 0 && !webViewUnavailableForUser()) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
      process_->setProcessEnvironment(env);
    }
    const int childEnd = ends[1];
    const pid_t app = ::getpid();
    process_->setChildProcessModifier([childEnd, app] {
      // The helper ends with the app however the app ends (a crash, a
      // SIGKILL): the kernel tells it when its parent goes. An app already
      // gone before this line ran has no helper either.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != app) ::_exit(1);
      if (childEnd == wc::kChannelDescriptor) {
        ::fcntl(childEnd, F_SETFD, 0);
      } else {
        ::dup2(childEnd, wc::kChannelDescriptor);
      }
    });
    channel_ = new QLocalSocket;
    channel_->setSocketDescriptor(ends[0]);
    lines_ = wc::LineBuffer();
    QObject::connect(channel_, &QLocalSocket::readyRead, area_, [this] { readFrames(); });
    // Told in a turn of their own: a helper that cannot start says so from
    // inside start(), before the page has its view. A report of an earlier
    // helper, still queued, is not this one's.
    const int run = ++runs_;
    QObject::connect(process_, &QProcess::finished, area_, [this, run] { lost(run); }, Qt::QueuedConnection);
    QObject::connect(
        process_, &QProcess::errorOccurred, area_,
        [this, run](QProcess::ProcessError error) {
          if (error == QProcess::FailedToStart) lost(run);
        },
        Qt::QueuedConnection);
    // The channel closed: the helper is no use (or has gone).
    QObject::connect(channel_, &QLocalSocket::disconnected, area_, [this, run] { lost(run); }, Qt::QueuedConnection);
    process_->start();
    ::close(childEnd);
    send({{"t", "setup"},
          {"errorPage", setup_.errorPage},
          {"privateProfile", setup_.privateProfile},
          {"requestSeen", bool(setup_.requestSeen)},
          {"navigation", bool(setup_.acceptNavigation)},
          {"request", bool(setup_.acceptRequest)},
          {"newWindows", setup_.newWindows},
          {"handler", setup_.messageHandlerName},
          {"parent", host_ ? QString::number(host_->winId()) : QString()}});
    if (zoom_) send({{"t", "zoom"}, {"factor", *zoom_}});
    sendSize();
  }

  void send(const QJsonObject& frame) {
    if (channel_ && channel_->state() == QLocalSocket::ConnectedState) channel_->write(wc::frameLine(frame));
  }

  void sendSize() {
    send({{"t", "size"}, {"width", area_->width()}, {"height", area_->height()}});
  }

  // The helper goes without waiting for it: told by its channel closing,
  // and ended if it does not go by itself.
  void end() {
    if (host_) host_->hide();
    if (channel_) {
      QObject::disconnect(channel_, nullptr, area_, nullptr);
      channel_->abort();
      channel_->deleteLater();
      channel_ = nullptr;
    }
    if (!process_) return;
    QProcess* process = process_;
    process_ = nullptr;
    QObject::disconnect(process, nullptr, area_, nullptr);
    if (process->state() == QProcess::NotRunning) {
      process->deleteLater();
      return;
    }
    // Kept by the application until it has gone, so no close waits for it.
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QTimer::singleShot(kHelperEndMs, process, [process] { process->kill(); });
  }

  // The helper ended, or could not start, with the view still open.
  void lost(int run) {
    if (run != runs_ || run == lostRun_) return;
    lostRun_ = run;
    if (!process_) {
      qWarning().noquote() << "The web view's helper program could not be started";
    } else if (process_->state() == QProcess::NotRunning) {
      qWarning().noquote() << "The web view's helper program ended:"
                           << (process_->error() == QProcess::FailedToStart ? process_->errorString()
                               : process_->exitStatus() == QProcess::CrashExit
                                   ? QStringLiteral("it crashed")
                                   : QStringLiteral("exit code %1").arg(process_->exitCode()));
    } else {
      qWarning().noquote() << "The channel to the web view's helper program dropped";
    }
    end();
    if (setup_.engineLost) {
      setup_.engineLost();
      return;
    }
    // Without a say of its own the page hears of a load that failed.
    const std::shared_ptr<bool> alive = alive_;
    if (setup_.loadingChanged) setup_.loadingChanged(WebLoadStatus::failed, url_, -1);
    if (*alive && setup_.loadFinished) setup_.loadFinished(false);
  }

  void readFrames() {
    if (!channel_) return;
    lines_.append(channel_->readAll());
    const std::shared_ptr<bool> alive = alive_;
    while (*alive && channel_) {
      const std::optional<QByteArray> line = lines_.next();
      if (!line) break;
      const std::optional<QJsonObject> frame = wc::readFrame(*line);
      if (!frame) {
        qWarning().noquote() << "A malformed frame from the web view's helper was refused";
        continue;
      }
      handle(*frame);
    }
  }

  void handle(const QJsonObject& frame) {
    const QString t = frame.value("t").toString();
    if (t == QLatin1String("navigation") || t == QLatin1String("request")) {
      answer(frame);
    } else if (t == QLatin1String("url")) {
      url_ = wc::urlOf(frame.value("url"));
    } else if (t == QLatin1String("log")) {
      // One line of the log whatever the helper sends: what a page said
      // stays quoted and cannot pass for the app's own lines.
      qDebug().noquote() << "Web view:" << wc::oneLine(frame.value("text").toString(), 1000);
    } else if (t == QLatin1String("seen")) {
      if (setup_.requestSeen) setup_.requestSeen(wc::urlOf(frame.value("url")));
    } else if (t == QLatin1String("started")) {
      if (setup_.loadStarted) setup_.loadStarted();
    } else if (t == QLatin1String("progress")) {
      if (setup_.loadProgress) setup_.loadProgress(std::clamp(frame.value("percent").toInt(), 0, 100));
    } else if (t == QLatin1String("finished")) {
      if (host_) host_->show();
      if (setup_.loadFinished) setup_.loadFinished(frame.value("ok").toBool());
    } else if (t == QLatin1String("loading")) {
      const std::optional<WebLoadStatus> status = loadStatusOf(frame.value("status").toString());
      if (!status) {
        qWarning().noquote() << "A malformed frame from the web view's helper was refused";
      } else if (setup_.loadingChanged) {
        setup_.loadingChanged(*status, wc::urlOf(frame.value("url")), frame.value("code").toInt());
      }
    }
    // Frames of the app's own kinds mean nothing here.
  }

  // The helper waits for this answer: it is sent before anything else.
  void answer(const QJsonObject& question) {
    const int id = question.value("id").toInt();
    const QUrl url = wc::urlOf(question.value("url"));
    const bool main = question.value("main").toBool();
    const WebNavigationType type = navigationTypeOf(question.value("type"));
    bool ok = false;
    const std::shared_ptr<bool> alive = alive_;
    if (question.value("t").toString() == QLatin1String("navigation")) {
      ok = !setup_.acceptNavigation || setup_.acceptNavigation(WebNavigation{url, main, type});
    } else {
      WebRequest request;
      request.url = url;
      request.initiator = wc::urlOf(question.value("initiator"));
      request.isMainFrame = main;
      request.type = type;
      ok = !setup_.acceptRequest || setup_.acceptRequest(request);
    }
    if (*alive) send({{"t", "answer"}, {"id", id}, {"ok", ok}});
  }

  WebViewSetup setup_;
  QPointer<QWidget> area_;
  QPointer<QWidget> host_;  // on X11
  SizeWatch* sizes_ = nullptr;
  QProcess* process_ = nullptr;
  QLocalSocket* channel_ = nullptr;
  int runs_ = 0;     // helpers started
  int lostRun_ = 0;  // the last of them told as lost
  wc::LineBuffer lines_;
  QUrl url_;
  std::optional<double> zoom_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

bool webViewModuleLoaded() { return helperStarted; }

void setWebViewHelperProgram(const QString& program, const QStringList& arguments) {
  helperProgram() = HelperProgram{program, arguments};
}

WebViewUnavailability webViewUnavailability() {
  if (webViewUnavailableForUser()) return WebViewUnavailability::rootWithoutSandbox;
  if (helperProgram().program.isEmpty() && !QFileInfo(modules::appModulePath(kHelper)).isExecutable()) {
    return WebViewUnavailability::helperMissing;
  }
  return WebViewUnavailability::available;
}

QString webViewNotice(WebViewUnavailability why, bool stopped, const QWidget* context) {
  switch (why) {
    case WebViewUnavailability::rootWithoutSandbox:
      return translated(QStringLiteral("web_view_root_user"), context);
    case WebViewUnavailability::helperMissing:
      return translated(QStringLiteral("web_view_helper_missing"), context);
    case WebViewUnavailability::available:
      break;
  }
  return translated(stopped ? QStringLiteral("web_view_stopped") : QStringLiteral("web_page_could_not_open"), context);
}

bool webViewUnavailableForUser() {
  if (::geteuid() != 0) return false;
  if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") &&
      qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") != QLatin1String("0")) {
    return false;
  }
  if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(QLatin1String("--no-sandbox"))) {
    return false;
  }
  return !QCoreApplication::arguments().contains(QLatin1String("--no-sandbox"));
}

std::unique_ptr<WebView> createWebView(const WebViewSetup& setup, QWidget* parent, QString* error) {
  switch (webViewUnavailability()) {
    case WebViewUnavailability::rootWithoutSandbox:
      if (error) *error = QStringLiteral("the web engine does not run as root without its sandbox");
      return nullptr;
    case WebViewUnavailability::helperMissing:
      if (error) *error = QStringLiteral("the web view's helper program %1 is missing").arg(modules::appModulePath(kHelper));
      return nullptr;
    case WebViewUnavailability::available:
      break;
  }
  return std::make_unique<HelperWebView>(setup, parent);
}

}  // namespace tarvano::widgets
