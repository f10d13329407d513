#include "routing/route_pages.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

#include "routing/app_router.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::routing {

void RoutePages::setBuilder(std::string_view pageName, PageBuilder builder) {
  builders_[std::string(pageName)] = std::move(builder);
}

bool RoutePages::hasBuilder(std::string_view pageName) const { return builders_.find(pageName) != builders_.end(); }

QWidget* RoutePages::build(std::string_view pageName, const PageBuildContext& context) const {
  auto it = builders_.find(pageName);
  if (it != builders_.end() && it->second) {
    if (QWidget* page = it->second(context)) return page;
  }
  return placeholder(pageName, context);
}

QWidget* RoutePages::placeholder(std::string_view pageName, const PageBuildContext& context) {
  auto* page = new PlaceholderPage(QString::fromUtf8(pageName.data(), qsizetype(pageName.size())),
                                   context.entry.location.text, context.parent);
  if (context.router.canPop()) {
    QPointer<AppRouter> router(&context.router);
    page->setOnBack([router] {
      if (router && router->canPop()) router->pop();
    });
  }
  return page;
}

QWidget* RoutePages::failure(std::string_view pageName, const PageBuildContext& context) {
  auto* page = new PlaceholderPage(QString::fromUtf8(pageName.data(), qsizetype(pageName.size())),
                                   context.entry.location.text, context.parent);
  page->setFailed(true);
  QPointer<AppRouter> router(&context.router);
  page->setOnBack([router] {
    if (!router) return;
    if (router->canPop()) router->pop();
    else router->go(QStringLiteral("/home"));
  });
  return page;
}

void RoutePages::setExtraCheck(std::string_view pageName, ExtraCheck check) {
  extraChecks_[std::string(pageName)] = std::move(check);
}

bool RoutePages::acceptsExtra(std::string_view pageName, const std::any& extra) const {
  auto it = extraChecks_.find(pageName);
  if (it != extraChecks_.end() && it->second) return it->second(extra);
  return extra.has_value();
}

void RoutePages::setLinkParser(LinkParser parser) { linkParser_ = std::move(parser); }

std::optional<std::any> RoutePages::parseLink(const QString& encodedQuery, const std::any& extra) const {
  if (!linkParser_) return std::nullopt;
  return linkParser_(encodedQuery, extra);
}

RoutePages& RoutePages::shared() {
  static RoutePages pages;
  return pages;
}

namespace detail {

RouteFallback::RouteFallback(AppRouter& router, QWidget* parent) : QWidget(parent) {
  QPointer<AppRouter> target(&router);
  // The timer's context is this page: once it is gone nothing happens.
  QTimer::singleShot(0, this, [target] {
    if (target) target->go(QStringLiteral("/home"));
  });
  timer_ = startTimer(16);
}

void RouteFallback::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return QWidget::timerEvent(event);
  phase_ = (phase_ + 6) % 360;
  update();
}

void RouteFallback::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), styles::Styles::current().scaffoldBackground);
  const qreal d = 36;
  const QRectF ring(width() / 2.0 - d / 2, height() / 2.0 - d / 2, d, d);
  QPen pen(styles::Styles::current().colorScheme.secondary, 4, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  p.drawArc(ring, -phase_ * 16, 270 * 16);
}

}  // namespace detail

}  // namespace tarvano::routing
