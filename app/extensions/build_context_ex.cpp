/*
 * Every query ends in mediaSize, which reads the top-level window's current size on each call, so
 * answers follow a resize. A null widget has width 0 and therefore counts as mobile.
 */
#include "extensions/build_context_ex.h"

#include <QWidget>

namespace tarvano {

QSize BuildContextEx::mediaSize(const QWidget* context) {
  if (!context) return QSize(0, 0);
  return context->window()->size();
}

int BuildContextEx::width(const QWidget* context) { return mediaSize(context).width(); }
int BuildContextEx::height(const QWidget* context) { return mediaSize(context).height(); }
double BuildContextEx::getWidth(const QWidget* context, double fraction) { return width(context) * fraction; }
double BuildContextEx::getHeight(const QWidget* context, double fraction) { return height(context) * fraction; }
bool BuildContextEx::isTablet(const QWidget* context) { return isTabletWidth(width(context)); }

bool Responsive::isMobile(const QWidget* context) { return isMobileWidth(BuildContextEx::width(context)); }
// Not the same range as BuildContextEx::isTablet: a 700 wide window is a tablet there but mobile
// here, and 1200 is a tablet only here.
bool Responsive::isTablet(const QWidget* context) { return isTabletWidth(BuildContextEx::width(context)); }
bool Responsive::isDesktop(const QWidget* context) { return isDesktopWidth(BuildContextEx::width(context)); }
bool Responsive::isMediumDesktop(const QWidget* context) {
  return isMediumDesktopWidth(BuildContextEx::width(context));
}

}  // namespace tarvano
