#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tarvano::services {

// What the devotional screens ask of the router (they do not know it).
struct ServicesHooks {
  // Replaces the current location; puts a route on top of it.
  std::function<void(const QString&)> go;
  std::function<void(const QString&)> push;
  // Puts a page that is not a route on top (the builder gets the parent).
  std::function<void(std::function<QWidget*(QWidget*)>)> pushPage;
  // Removes the page in front.
  std::function<void()> pop;
};

}  // namespace tarvano::services
