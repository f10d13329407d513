/*
 * Creates the home shell when a size is first known and swaps it when the width crosses the limit.
 * Resizing and the first showing both lead to layoutFor, which otherwise just refits the current
 * shell.
 */
#include "responsive_home_screen.h"

#include <QResizeEvent>

#include "desktop_home.h"
#include "mobile_home.h"

namespace tarvano {

ResponsiveHomeScreen::ResponsiveHomeScreen(providers::ProviderContainer& container,
                                           localization::LocalizationLayer* localization, QWidget* parent)
    : QWidget(parent), container_(container), localization_(localization) {}

void ResponsiveHomeScreen::layoutFor(int width) {
  const bool desktop = width >= kDesktopMinWidth;
  // From 700 to 650 the shell stays; from 600 to 599 the flag differs and a new one is built.
  if (shell_ && desktop == desktop_) {
    shell_->setGeometry(rect());
    return;
  }
  if (shell_) {
    // Later, not now: the resize may come from inside the leaving shell.
    shell_->hide();
    shell_->deleteLater();
  }
  desktop_ = desktop;
  if (desktop) {
    shell_ = new TarvanoAstrologyDesktop(container_, localization_, this);
  } else {
    shell_ = new TarvanoAstrologyMobile(container_, localization_, this);
  }
  shell_->setGeometry(rect());
  shell_->show();
}

void ResponsiveHomeScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutFor(event->size().width());
}

void ResponsiveHomeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Covers a showing that finds no shell yet.
  if (!shell_) layoutFor(width());
}

}  // namespace tarvano
