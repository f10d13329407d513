#pragma once

#include <QSize>

#include "app_export.h"

class QWidget;

namespace tarvano {

// Screen-size queries of a widget ("the context"): the media size is the size
// of the top-level window the widget lives in, in logical pixels. A widget
// that is not given yields 0 by 0.
struct APP_EXPORT BuildContextEx {
  static QSize mediaSize(const QWidget* context);
  static int width(const QWidget* context);
  static int height(const QWidget* context);
  // The media width or height times a fraction.
  static double getWidth(const QWidget* context, double fraction);
  static double getHeight(const QWidget* context, double fraction);
  // At least 600 and below 1024 wide.
  static bool isTablet(const QWidget* context);
  static bool isTabletWidth(int width) { return width >= 600 && width < 1024; }
};

// Breakpoints on the media width. The ranges overlap on purpose: callers
// pick the query they need.
struct APP_EXPORT Responsive {
  static bool isMobile(const QWidget* context);         // below 850
  static bool isTablet(const QWidget* context);         // 850 to below 1300
  static bool isDesktop(const QWidget* context);        // 1300 and up
  static bool isMediumDesktop(const QWidget* context);  // 1100 to below 1800

  static bool isMobileWidth(int width) { return width < 850; }
  static bool isTabletWidth(int width) { return width >= 850 && width < 1300; }
  static bool isDesktopWidth(int width) { return width >= 1300; }
  static bool isMediumDesktopWidth(int width) { return width >= 1100 && width < 1800; }
};

}  // namespace tarvano
