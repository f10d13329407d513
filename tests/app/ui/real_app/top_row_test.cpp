// Every page of the route table, opened through the running app at the
// three desktop widths a user meets: the drawer button (below 1,300) or the
// rail (from 1,300) stays free and clickable over every page, and every
// page that was pushed has a control that leads back to where the user
// came from. A page that lies over the drawer button is a dead end: the
// user sees no way to another screen.
#include <QTest>

#include <sstream>

#include "common_widgets/translate.h"
#include "real_app_fixture.h"
#include "route_pages_walk.h"
#include "routing/navigation_rail.h"
#include "routing/route_table.h"

namespace tarvano::real_app {
namespace {

bool isTopLevelPath(const QString& location) {
  for (const routing::TopLevelRoute& r : routing::topLevelRoutes()) {
    if (location == QString::fromUtf8(r.path.data(), qsizetype(r.path.size()))) return true;
  }
  return false;
}

bool within(const QWidget* w, const QWidget* ancestor) {
  for (; w; w = w->parentWidget()) {
    if (w == ancestor) return true;
  }
  return false;
}

class TopRowTest : public RealAppTest, public ::testing::WithParamInterface<int> {
 protected:
  routing::ResponsiveNavigationRail* frame() const {
    for (auto* f : window->findChildren<routing::ResponsiveNavigationRail*>()) {
      if (f->isVisible()) return f;
    }
    return nullptr;
  }

  // What a click at the point of the window reaches.
  QWidget* hit(QPoint inWindow) const { return window->childAt(inWindow); }

  // The drawer button is on screen, nothing of the page overlaps it, and a
  // click anywhere on it reaches it.
  void expectFreeDrawerButton(const QString& where, std::ostringstream& out) {
    routing::ResponsiveNavigationRail* f = frame();
    if (!f) {
      out << "\n  " << where.toStdString() << ": no navigation frame in front";
      return;
    }
    if (f->isWide()) {
      QWidget* rail = f->inlineRail();
      if (!rail || !rail->isVisible() || rail->width() < 100) {
        out << "\n  " << where.toStdString() << ": the rail is not shown";
        return;
      }
      const QPoint centre = rail->mapTo(window.get(), QPoint(rail->width() / 2, 120));
      if (!within(hit(centre), rail)) out << "\n  " << where.toStdString() << ": something lies over the rail";
      return;
    }
    QAbstractButton* button = f->leadingButton();
    if (!button || !button->isVisible()) {
      out << "\n  " << where.toStdString() << ": no drawer button";
      return;
    }
    const QRect onWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
    for (const QPoint p : {onWindow.center(), onWindow.topLeft() + QPoint(6, 6), onWindow.topRight() + QPoint(-6, 6),
                           onWindow.bottomLeft() + QPoint(6, -6), onWindow.bottomRight() + QPoint(-6, -6)}) {
      if (!within(hit(p), button)) {
        QWidget* over = hit(p);
        out << "\n  " << where.toStdString() << ": " << (over ? over->metaObject()->className() : "nothing") << " "
            << (over ? over->objectName().toStdString() : "") << " lies over the drawer button at " << p.x() << ","
            << p.y();
        return;
      }
    }
    // Under the button is no part of the page either: whatever lay there
    // would be hidden by it.
    if (QWidget* shown = page()) {
      for (QWidget* w : shown->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        if (!w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) continue;  // leaves only
        const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        if (r.intersects(onWindow.adjusted(2, 2, -2, -2))) {
          out << "\n  " << where.toStdString() << ": " << w->metaObject()->className() << " "
              << w->objectName().toStdString() << " lies under the drawer button";
          return;
        }
      }
    }
  }

  // A visible control that says it goes back, in the page or the frame.
  QAbstractButton* backControl() const {
    if (routing::ResponsiveNavigationRail* f = frame()) {
      if (QAbstractButton* b = f->backButton(); b && b->isVisible()) return b;
    }
    QWidget* shown = page();
    if (!shown) return nullptr;
    const QString translatedBack = widgets::translated(QStringLiteral("back"), shown);
    for (QAbstractButton* b : shown->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || !b->isEnabled()) continue;
      const QString name = b->accessibleName();
      if (name == QStringLiteral("Back") || name == translatedBack || b->objectName().contains(QStringLiteral("back"), Qt::CaseInsensitive) ||
          b->objectName().contains(QStringLiteral("close"), Qt::CaseInsensitive)) {
        return b;
      }
    }
    return nullptr;
  }

  // A pushed page has a way back, and it leads back to the page it came from.
  void expectWayBack(const QString& where, const QString& cameFrom, std::ostringstream& out) {
    QAbstractButton* back = backControl();
    if (!back) {
      out << "\n  " << where.toStdString() << ": no way back";
      return;
    }
    const QPoint centre = back->mapTo(window.get(), back->rect().center());
    if (!within(hit(centre), back)) {
      out << "\n  " << where.toStdString() << ": the back control is covered";
      return;
    }
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    settle();
    if (!waitUntil([&] { return router().location() == cameFrom; }, 3000)) {
      out << "\n  " << where.toStdString() << ": back led to " << router().location().toStdString() << ", not "
          << cameFrom.toStdString();
    }
  }
};

TEST_P(TopRowTest, EveryRoutePageLeavesTheDrawerButtonFreeAndHasAWayBack) {
  start(GetParam(), 800);
  finishFirstRun();
  giveChart();
  const RouteWalk walk = routePagesToWalk();
  std::ostringstream out;
  for (const QString& location : walk.afterFirstRun) {
    go(QStringLiteral("/home"));
    if (isTopLevelPath(location) || location.startsWith(QStringLiteral("/kundali/"))) {
      // Pages over the shell and the kundali's child pages are reached by
      // a push from where the user is.
      const QString from = location.startsWith(QStringLiteral("/kundali/")) ? QStringLiteral("/kundali")
                                                                             : QStringLiteral("/home");
      go(from);
      router().push(location);
      settle();
      waitUntil([&] { return page() != nullptr; }, 3000);
      QTest::qWait(100);
      settle();
      if (!isTopLevelPath(location)) expectFreeDrawerButton(location, out);
      expectWayBack(location, from, out);
      continue;
    }
    go(location);
    QTest::qWait(100);
    settle();
    expectFreeDrawerButton(location, out);
  }
  EXPECT_TRUE(out.str().empty()) << "at " << GetParam() << " px:" << out.str();
}

INSTANTIATE_TEST_SUITE_P(DesktopWidths, TopRowTest, ::testing::Values(1000, 1280, 1440),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace tarvano::real_app
