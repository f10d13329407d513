// The in-app web view on Qt WebEngine, inside the helper program
// (web_view_helper.cpp). It links nothing of App.

#include <QDebug>
#include <QPointer>
#include <QThread>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <array>

#include "common_widgets/web_view.h"
#include "common_widgets/web_view_channel.h"

namespace tarvano::widgets {
namespace {

// Reports the address of a request to the hook and blocks nothing. The report is posted to the
// parent's thread, so the parent must live on the thread the hook expects; here it is the profile.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  RequestInterceptor(QObject* parent, std::function<void(const QUrl&)> seen)
      : QWebEngineUrlRequestInterceptor(parent), seen_(std::move(seen)) {}
  // Called on the engine's IO thread.
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    // The lambda holds copies of the hook and the address, because info is valid only during this
    // call. The request does not wait for the report, and Qt drops a report whose parent is
    // destroyed first.
    QMetaObject::invokeMethod(
        parent(), [seen = seen_, url] { seen(url); }, Qt::QueuedConnection);
  }

 private:
  std::function<void(const QUrl&)> seen_;
};

// Qt's two navigation enums (of a navigation, of a request) name the same
// kinds in the same order.
constexpr std::array<WebNavigationType, 7> kNavigationTypes = {
    WebNavigationType::linkClicked, WebNavigationType::typed,  WebNavigationType::formSubmitted,
    WebNavigationType::backForward, WebNavigationType::reload, WebNavigationType::other,
    WebNavigationType::redirect};
// The table is indexed with Qt's raw value, so these values must stay put. A plain cast to
// WebNavigationType would not do: Qt has other at 5 and redirect at 6, while WebNavigationType has
// redirect at 5 and other at 6.
static_assert(QWebEnginePage::NavigationTypeTyped == 1 && QWebEngineUrlRequestInfo::NavigationTypeTyped == 1);
static_assert(QWebEnginePage::NavigationTypeOther == 5 && QWebEngineUrlRequestInfo::NavigationTypeOther == 5);
static_assert(QWebEnginePage::NavigationTypeRedirect == 6 && QWebEngineUrlRequestInfo::NavigationTypeRedirect == 6);

template <class QtType>
WebNavigationType typeOf(QtType type) {
  // A value past the table, such as 7, counts as other; so does a negative one, which becomes huge
  // as size_t.
  const auto at = static_cast<std::size_t>(type);
  return at < kNavigationTypes.size() ? kNavigationTypes[at] : WebNavigationType::other;
}

// The page's own requests, each put to the setup's check before it goes.
class PageRequestCheck : public QWebEngineUrlRequestInterceptor {
 public:
  // The check must not be empty, as it is called without a test; EngineWebView installs this
  // object only when the setup has one.
  PageRequestCheck(QObject* parent, std::function<bool(const WebRequest&)> accept)
      : QWebEngineUrlRequestInterceptor(parent), accept_(std::move(accept)) {}
  // Qt 6 calls it on the window's thread and holds the request until it
  // returns. Anywhere else the check cannot be asked: the request is
  // refused rather than let through unchecked.
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (QThread::currentThread() != thread()) {
      info.block(true);
      return;
    }
    WebRequest request;
    request.url = info.requestUrl();
    request.initiator = info.initiator();
    // Documents of nested frames have a resource type of their own, so they count as not main.
    request.isMainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    request.type = typeOf(info.navigationType());
    if (!accept_(request)) info.block(true);
  }

 private:
  std::function<bool(const WebRequest&)> accept_;
};

// Puts navigations and new windows to the setup's rules and logs the page's console. It copies the
// members it needs, so the setup may go after construction.
class LoggingPage : public QWebEnginePage {
 public:
  LoggingPage(QWebEngineProfile* profile, QObject* parent, const WebViewSetup& setup)
      : QWebEnginePage(profile, parent), accept_(setup.acceptNavigation), newWindows_(setup.newWindows) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                const QString&) override {
    qDebug().noquote() << "Console message from" << webchannel::originText(url()) << "line" << line << ":"
                       << webchannel::quotedLine(message, 200);
  }
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    // The hook runs inside the engine's call and may take a while: in the helper it waits for the
    // app's answer, and a stop that arrives meanwhile reaches the view before the hook returns.
    // Qt's own handling comes only after a yes.
    if (accept_ && !accept_(WebNavigation{url, isMainFrame, typeOf(type)})) return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
  }
  QWebEnginePage* createWindow(WebWindowType type) override {
    if (!newWindows_) {
      qDebug().noquote() << "A new window of the page was refused";
      return nullptr;
    }
    return QWebEnginePage::createWindow(type);
  }

 private:
  std::function<bool(const WebNavigation&)> accept_;
  bool newWindows_ = true;
};

// The page's message handler: its messages only reach the developer log.
class MessageHandler : public QObject {
  Q_OBJECT

 public:
  MessageHandler(QWebEnginePage* page, QObject* parent) : QObject(parent), page_(page) {}
  // Q_INVOKABLE lets the page call this through QWebChannel. Once the page is gone, the origin
  // reads "(no origin)".
  Q_INVOKABLE void postMessage(const QString& message) {
    qDebug().noquote() << "JavaScript message received from" << webchannel::originText(page_ ? page_->url() : QUrl())
                       << ":" << webchannel::quotedLine(message, 200);
  }

 private:
  QPointer<QWebEnginePage> page_;
};

WebLoadStatus statusOf(QWebEngineLoadingInfo::LoadStatus status) {
  switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      return WebLoadStatus::started;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      return WebLoadStatus::stopped;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      return WebLoadStatus::succeeded;
    // Failure leaves the switch for the last return, so a status not named here is told as failed
    // too.
    case QWebEngineLoadingInfo::LoadFailedStatus:
      break;
  }
  return WebLoadStatus::failed;
}

class EngineWebView : public WebView {
 public:
  EngineWebView(const WebViewSetup& setup, QWidget* parent) {
    view_ = new QWebEngineView(parent);
    QWebEnginePage* page = nullptr;
    if (setup.privateProfile) {
      // Without a storage name the profile is off the record.
      profile_ = new QWebEngineProfile(parent);
      if (setup.requestSeen) profile_->setUrlRequestInterceptor(new RequestInterceptor(profile_, setup.requestSeen));
    }
    // The view's ready-made page serves when none of these is asked for. A private profile needs a
    // new page, since a page gets its profile at construction and keeps it.
    if (profile_ || !setup.messageHandlerName.isEmpty() || setup.acceptNavigation || setup.acceptRequest ||
        !setup.newWindows) {
      page = new LoggingPage(profile_ ? profile_.data() : QWebEngineProfile::defaultProfile(), view_, setup);
      page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
      if (setup.acceptRequest) page->setUrlRequestInterceptor(new PageRequestCheck(page, setup.acceptRequest));
      if (!setup.messageHandlerName.isEmpty()) {
        // The handler belongs to the channel and the channel to the page, so both go with the
        // page. The object is registered before the page gets the channel and before any load.
        auto* channel = new QWebChannel(page);
        channel->registerObject(setup.messageHandlerName, new MessageHandler(page, channel));
        page->setWebChannel(channel);
      }
      view_->setPage(page);
    } else {
      page = view_->page();
    }
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, setup.errorPage);
    // With the view as context the connections end when it does, so no callback of the setup fires
    // for a deleted view.
    QObject* context = view_;
    if (setup.loadStarted) QObject::connect(page, &QWebEnginePage::loadStarted, context, setup.loadStarted);
    if (setup.loadProgress) QObject::connect(page, &QWebEnginePage::loadProgress, context, setup.loadProgress);
    if (setup.loadFinished) QObject::connect(page, &QWebEnginePage::loadFinished, context, setup.loadFinished);
    if (setup.loadingChanged) {
      QObject::connect(page, &QWebEnginePage::loadingChanged, context,
                       [changed = setup.loadingChanged](const QWebEngineLoadingInfo& info) {
                         changed(statusOf(info.status()), info.url(), info.errorCode());
                       });
    }
  }

  // Either pointer may be null by now, and deleting null does nothing. The shared default profile
  // is never stored in profile_, so it is left alone.
  ~EngineWebView() override {
    // The view and its page go before their profile.
    delete view_.data();
    delete profile_.data();
  }

  QWidget* widget() const override { return view_; }
  void load(const QUrl& url) override {
    if (view_) view_->load(url);
  }
  QUrl url() const override { return view_ ? view_->url() : QUrl(); }
  void stop() override {
    if (view_) view_->stop();
  }
  void setZoomFactor(double factor) override {
    if (view_) view_->setZoomFactor(factor);
  }

 private:
  // A parent, when given, owns both objects too and may delete them first. The QPointers then turn
  // null, the methods do nothing and url() is empty.
  QPointer<QWebEngineView> view_;
  QPointer<QWebEngineProfile> profile_;
};

}  // namespace
}  // namespace tarvano::widgets

// C linkage matches the helper's own declaration of this name. The caller owns the returned view.
// The setup need only last for the call, as its hooks are copied; null means the defaults: error
// page on, the shared profile and the view's own page.
extern "C" __attribute__((visibility("default"))) tarvano::widgets::WebView* tarvano_create_web_view(
    const tarvano::widgets::WebViewSetup* setup, QWidget* parent) {
  return new tarvano::widgets::EngineWebView(setup ? *setup : tarvano::widgets::WebViewSetup{}, parent);
}

#include "web_view_engine.moc"
