// VeltranaWebView: the in-app web view's helper program. The web engine
// starts slowly (its libraries, its processes, its profile) and stays
// large, so it runs here, beside the app, and never in the app's process:
// the app's window thread goes on turning while it starts. It shows one
// page and speaks the line protocol of web_view_channel.h with the app
// over the socket the app gives it. What the view must ask (whether a
// navigation or a request may go) it asks the app and waits for the
// answer. It ends when the app closes the channel.

#include <QApplication>
#include <QChildEvent>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common_widgets/web_view.h"
#include "common_widgets/web_view_channel.h"

extern "C" tarvano::widgets::WebView* tarvano_create_web_view(const tarvano::widgets::WebViewSetup* setup,
                                                              QWidget* parent);

namespace tarvano::widgets {
namespace {

namespace wc = webchannel;

// How long a question waits for the app; unanswered, it is refused.
constexpr int kAnswerWaitMs = 10000;

class Channel {
 public:
  explicit Channel(int socket) : socket_(socket) {}

  // Any thread (the log's lines come from the engine's threads too). False
  // when the frame is longer than the app reads (it is not sent) or the
  // channel has closed.
  bool send(const QJsonObject& frame) {
    const QByteArray line = wc::frameLine(frame);
    if (line.size() > wc::kMaxLine) return false;
    const std::lock_guard lock(writing_);
    qsizetype at = 0;
    while (at < line.size()) {
      const ssize_t n = ::send(socket_, line.constData() + at, static_cast<size_t>(line.size() - at), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        closed_ = true;
        return false;
      }
      at += n;
    }
    return true;
  }

  // The next frame, waiting up to `waitMs` (-1: without end); none when the
  // wait ran out or the app closed the channel (closed() then says so).
  std::optional<QJsonObject> next(int waitMs) {
    while (true) {
      while (const std::optional<QByteArray> line = lines_.next()) {
        if (std::optional<QJsonObject> frame = wc::readFrame(*line)) return frame;
        qWarning().noquote() << "A malformed frame from the app was refused";
      }
      if (closed_) return std::nullopt;
      pollfd p{socket_, POLLIN, 0};
      const int ready = ::poll(&p, 1, waitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::nullopt;
      char bytes[65536];
      const ssize_t n = ::recv(socket_, bytes, sizeof bytes, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        closed_ = true;
        return std::nullopt;
      }
      lines_.append(QByteArray(bytes, n));
      // What is already here is taken without waiting again.
      waitMs = 0;
    }
  }

  bool closed() const { return closed_; }
  int socket() const { return socket_; }

 private:
  int socket_;
  wc::LineBuffer lines_;
  std::mutex writing_;
  std::atomic<bool> closed_ = false;
};

Channel* logChannel = nullptr;

// How long the helper's own end may take (the engine ends its processes)
// before the kernel ends it.
constexpr unsigned kEndWithinSeconds = 2;

// The helper's end: the event loop stops and the engine ends its processes
// as the helper unwinds. exit(), not quit(): quit() first asks every window
// to close, and a window that refuses (an embedded one whose parent went
// with the app) cancels it, so a helper told again and again of its closed
// channel would spin instead of ending.
void endHelper() {
  ::alarm(kEndWithinSeconds);
  QCoreApplication::exit(0);
  // Told before the event loop runs (exit() then does nothing): once it does.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// SIGTERM (the parent-death signal, or a user's kill), SIGHUP and SIGINT end
// the helper as its channel's close does; the handler only writes a byte the
// event loop reads.
int signalPipe[2] = {-1, -1};

void onEndSignal(int) {
  ::alarm(kEndWithinSeconds);
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// The view's log lines (the page's console, its messages, refused windows)
// go to the app's developer log, as they did when the view ran in the app.
void forwardLog(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (logChannel && !logChannel->closed() && type != QtFatalMsg &&
      logChannel->send({{"t", "log"}, {"text", message.left(4000)}})) {
    return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(message));
}

class Helper {
 public:
  explicit Helper(Channel& channel) : channel_(channel) {}

  bool start() {
    const std::optional<QJsonObject> setupFrame = channel_.next(kAnswerWaitMs);
    if (!setupFrame || setupFrame->value("t").toString() != QLatin1String("setup")) {
      qWarning().noquote() << "The web view's helper had no setup from the app";
      return false;
    }
    const QJsonObject& s = *setupFrame;
    bool embedded = false;
    const WId parent = s.value("parent").toString().toULongLong(&embedded);
    WebViewSetup setup;
    setup.errorPage = s.value("errorPage").toBool();
    setup.privateProfile = s.value("privateProfile").toBool();
    setup.newWindows = s.value("newWindows").toBool();
    setup.messageHandlerName = s.value("handler").toString();
    if (s.value("requestSeen").toBool()) {
      setup.requestSeen = [this](const QUrl& url) { send({{"t", "seen"}, {"url", wc::urlText(url)}}); };
    }
    if (s.value("navigation").toBool()) {
      setup.acceptNavigation = [this](const WebNavigation& n) {
        return ask({{"t", "navigation"},
                    {"url", wc::urlText(n.url)},
                    {"main", n.isMainFrame},
                    {"type", static_cast<int>(n.type)}});
      };
    }
    if (s.value("request").toBool()) {
      setup.acceptRequest = [this](const WebRequest& r) {
        return ask({{"t", "request"},
                    {"url", wc::urlText(r.url)},
                    {"initiator", wc::urlText(r.initiator)},
                    {"main", r.isMainFrame},
                    {"type", static_cast<int>(r.type)}});
      };
    }
    setup.loadStarted = [this] { send({{"t", "started"}}); };
    setup.loadProgress = [this](int percent) { send({{"t", "progress"}, {"percent", percent}}); };
    setup.loadFinished = [this](bool ok) {
      sendUrl();
      send({{"t", "finished"}, {"ok", ok}});
    };
    setup.loadingChanged = [this](WebLoadStatus status, const QUrl& url, int code) {
      static const char* const names[] = {"started", "stopped", "succeeded", "failed"};
      send({{"t", "loading"}, {"status", names[static_cast<int>(status)]}, {"url", wc::urlText(url)}, {"code", code}});
    };
    web_.reset(tarvano_create_web_view(&setup, nullptr));
    QWidget* view = web_->widget();
    view->resize(800, 600);
    if (auto* engineView = qobject_cast<QWebEngineView*>(view)) {
      QObject::connect(engineView, &QWebEngineView::urlChanged, engineView, [this] { sendUrl(); });
    }
    // On X11 the view's window goes inside the app's window (the app names
    // a window of its own for it); elsewhere it runs without being shown.
    if (embedded && parent) {
      parent_ = parent;
      embedWhenDrawn(view);
    } else {
      view->show();
    }
    notifier_ = std::make_unique<QSocketNotifier>(channel_.socket(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readCommands(); });
    // What came with the setup is read already.
    QTimer::singleShot(0, qApp, [this] { readCommands(); });
    return true;
  }

  ~Helper() {
    // The view and its page go before their profile, before the application.
    web_.reset();
  }

 private:
  bool send(const QJsonObject& frame) {
    const bool sent = channel_.send(frame);
    if (channel_.closed()) ended();
    return sent;
  }

  // The app closed the channel: nothing more can come, and nothing this
  // helper shows means anything without it.
  void ended() {
    if (notifier_) notifier_->setEnabled(false);
    endHelper();
  }

  void sendUrl() {
    if (web_) send({{"t", "url"}, {"url", wc::urlText(web_->url())}});
  }

  // The engine holds the navigation or request until this returns; what
  // else the app sends meanwhile waits its turn.
  bool ask(QJsonObject question) {
    if (channel_.closed()) return false;
    const int id = ++lastQuestion_;
    question.insert("id", id);
    if (!send(question)) {
      // An address longer than the channel carries cannot be checked: it
      // is refused now rather than after the whole wait for an answer.
      if (!channel_.closed()) {
        qWarning().noquote() << "A" << question.value("t").toString() << "to an address of"
                             << question.value("url").toString().size()
                             << "characters was refused: longer than the app's checks take";
      }
      return false;
    }
    QElapsedTimer waited;
    waited.start();
    std::optional<bool> answer;
    while (!channel_.closed()) {
      const int left = kAnswerWaitMs - static_cast<int>(waited.elapsed());
      if (left <= 0) break;
      const std::optional<QJsonObject> frame = channel_.next(left);
      if (!frame) continue;
      if (frame->value("t").toString() == QLatin1String("answer") && frame->value("id").toInt() == id) {
        answer = frame->value("ok").toBool();
        break;
      }
      // A check that refuses may stop the view from inside the engine's
      // call, as the view in the app's own process was stopped.
      if (frame->value("t").toString() == QLatin1String("stop")) {
        run(*frame);
        continue;
      }
      waiting_.push_back(*frame);
    }
    // The commands read while waiting run once the engine's call is over.
    QTimer::singleShot(0, qApp, [this] { readCommands(); });
    if (!answer) qWarning().noquote() << "A question to the app went unanswered and was refused";
    return answer.value_or(false);
  }

  // The engine adds the widget it draws in with the first page; only then
  // has the window the kind it keeps (one the engine can draw into), and
  // it is made, put inside the app's window and shown. Made any earlier,
  // it would be made again as a window of its own when the engine's widget
  // came, outside the app's.
  void embedWhenDrawn(QWidget* view) {
    class Drawn : public QObject {
     public:
      Drawn(QWidget* view, std::function<void()> embed) : QObject(view), embed_(std::move(embed)) {
        view->installEventFilter(this);
      }
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType() && embed_) {
          QTimer::singleShot(0, parent(), std::exchange(embed_, {}));
        }
        return false;
      }

     private:
      std::function<void()> embed_;
    };
    auto embed = [this, view] {
      if (view->windowHandle() && view->isVisible()) return;
      view->winId();
      view->windowHandle()->setParent(QWindow::fromWinId(parent_));
      view->move(0, 0);
      view->show();
    };
    if (!view->findChildren<QWidget*>().isEmpty()) {
      embed();
      return;
    }
    new Drawn(view, embed);
  }

  void readCommands() {
    while (!waiting_.empty()) {
      const QJsonObject frame = waiting_.front();
      waiting_.pop_front();
      run(frame);
    }
    while (const std::optional<QJsonObject> frame = channel_.next(0)) run(*frame);
    if (channel_.closed()) ended();
  }

  void run(const QJsonObject& frame) {
    const QString t = frame.value("t").toString();
    QWidget* view = web_ ? web_->widget() : nullptr;
    if (!view) return;
    if (t == QLatin1String("load")) {
      web_->load(wc::urlOf(frame.value("url")));
    } else if (t == QLatin1String("stop")) {
      web_->stop();
    } else if (t == QLatin1String("zoom")) {
      web_->setZoomFactor(frame.value("factor").toDouble());
    } else if (t == QLatin1String("size")) {
      view->resize(std::max(1, frame.value("width").toInt()), std::max(1, frame.value("height").toInt()));
    }
  }

  Channel& channel_;
  std::unique_ptr<WebView> web_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::deque<QJsonObject> waiting_;
  int lastQuestion_ = 0;
  WId parent_ = 0;
};

}  // namespace
}  // namespace tarvano::widgets

int main(int argc, char** argv) {
  namespace wc = tarvano::widgets::webchannel;
  // The channel is kept from the engine's processes.
  const int channelEnd = ::fcntl(wc::kChannelDescriptor, F_DUPFD_CLOEXEC, wc::kChannelDescriptor + 1);
  if (channelEnd < 0) {
    std::fprintf(stderr, "VeltranaWebView runs the app's web views and is started by the app.\n");
    return 2;
  }
  ::close(wc::kChannelDescriptor);
  // The app sets the parent-death signal as it starts the helper; set again
  // here for a helper started some other way, and an app that has gone
  // already leaves no helper behind.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() == 1) return 1;
  if (::pipe2(tarvano::widgets::signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    struct sigaction action {};
    action.sa_handler = tarvano::widgets::onEndSignal;
    ::sigemptyset(&action.sa_mask);
    for (const int s : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(s, &action, nullptr);
  }
  // The engine renders into GL contexts shared with the windows'.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  tarvano::widgets::Channel channel(channelEnd);
  tarvano::widgets::logChannel = &channel;
  qInstallMessageHandler(tarvano::widgets::forwardLog);
  QSocketNotifier endSignals(tarvano::widgets::signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&endSignals, &QSocketNotifier::activated, [&endSignals] {
    endSignals.setEnabled(false);
    tarvano::widgets::endHelper();
  });
  auto helper = std::make_unique<tarvano::widgets::Helper>(channel);
  if (!helper->start()) return 1;
  const int code = QApplication::exec();
  helper.reset();
  qInstallMessageHandler(nullptr);
  tarvano::widgets::logChannel = nullptr;
  return code;
}
