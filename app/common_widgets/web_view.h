#pragma once

// The in-app web view. Qt WebEngine takes long to start (its libraries,
// its processes, its profile) and stays large, so it runs in a helper
// program of its own (VeltranaWebView, beside App), started with each web
// view: the window's thread only sends it what the view is told and
// answers its questions, in short turns. On X11 the helper's window is
// shown inside the view's widget. Only the helper sees the web engine's
// headers; this header is all both sides share, so it stays inline.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

#include "app_export.h"

namespace tarvano::widgets {

enum class WebLoadStatus { started, stopped, succeeded, failed };

// How a navigation came about, as the engine tells it. `typed` is the
// view's own load(); a page's scripts and links never make one.
enum class WebNavigationType { linkClicked, typed, formSubmitted, backForward, reload, redirect, other };

struct WebNavigation {
  QUrl url;
  bool isMainFrame = false;
  WebNavigationType type = WebNavigationType::other;
};

// A request of the page, about to be sent.
struct WebRequest {
  QUrl url;
  // The origin (scheme, host, port) of the document that started it; empty
  // when the view itself did (its load(), history) and for documents
  // without an origin of their own (sandboxed frames).
  QUrl initiator;
  // The request of the page's top document: a navigation of its main frame.
  bool isMainFrame = false;
  WebNavigationType type = WebNavigationType::other;
};

struct WebViewSetup {
  // The engine's own error page; without it a failed load just ends.
  bool errorPage = true;
  // An own profile off the record: nothing the page stores stays on disk.
  // Every request it makes is told to requestSeen, on the window's thread.
  bool privateProfile = false;
  std::function<void(const QUrl&)> requestSeen;
  // Asked before every navigation of the page and its frames (its first
  // load, links, scripts, form posts, server redirects), on the window's
  // thread; false refuses it and nothing is requested. Empty: all go.
  std::function<bool(const WebNavigation& navigation)> acceptNavigation;
  // Asked before every request of the page itself (documents of the main
  // frame and of its frames, pictures, scripts), after acceptNavigation let
  // a navigation go and before anything is sent, on the window's thread;
  // false blocks it: nothing is sent and a navigation ends as failed. Only
  // here does the engine tell who started a navigation. Empty: all go.
  std::function<bool(const WebRequest& request)> acceptRequest;
  // Whether the page may open windows of its own (window.open, links with a
  // target); refused, such a request opens nothing.
  bool newWindows = true;
  // A channel object of this name whose postMessage lines, and the page's
  // console lines, go to the developer log; empty: no channel.
  QString messageHandlerName;
  std::function<void()> loadStarted;
  std::function<void(int percent)> loadProgress;
  std::function<void(bool ok)> loadFinished;
  std::function<void(WebLoadStatus status, const QUrl& url, int errorCode)> loadingChanged;
  // The engine ended under the view (its helper crashed or its channel
  // dropped); the next load() starts it again. Empty: the load that was
  // running is told as failed.
  std::function<void()> engineLost;
};

class WebView {
 public:
  virtual ~WebView() = default;
  // The view's widget, a child of the parent it was made with; it goes
  // with this object.
  virtual QWidget* widget() const = 0;
  virtual void load(const QUrl& url) = 0;
  virtual QUrl url() const = 0;
  virtual void stop() = 0;
  virtual void setZoomFactor(double factor) = 0;
};

// A view whose engine starts in its helper program; it returns at once and
// the page shows once the helper has started. Null, with the reason in
// `error`, when the helper cannot be run.
APP_EXPORT std::unique_ptr<WebView> createWebView(const WebViewSetup& setup, QWidget* parent, QString* error = nullptr);

// The program later views run in place of the helper (empty: the helper
// again); tests give a stand-in that speaks the helper's protocol.
APP_EXPORT void setWebViewHelperProgram(const QString& program, const QStringList& arguments = {});

// Whether the web engine cannot run for this user: as root its sandbox
// refuses to start and the engine ends the whole program. Unless the
// sandbox was turned off on purpose (QTWEBENGINE_DISABLE_SANDBOX, or
// --no-sandbox for the engine), createWebView then makes no view.
APP_EXPORT bool webViewUnavailableForUser();

// Why createWebView would make no view.
enum class WebViewUnavailability { available, rootWithoutSandbox, helperMissing };
APP_EXPORT WebViewUnavailability webViewUnavailability();
// The sentence a page shows in place of its web view: what keeps the web
// engine from running, or that it stopped (`stopped`), and what to do.
APP_EXPORT QString webViewNotice(WebViewUnavailability why, bool stopped, const QWidget* context);

// Whether a web view has started the engine's helper yet (the start-up
// must not start it).
APP_EXPORT bool webViewModuleLoaded();

}  // namespace tarvano::widgets
