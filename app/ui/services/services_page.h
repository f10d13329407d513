#pragma once

#include "app_export.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "common_widgets/line_icons.h"
#include "ui/services/services_hooks.h"

class QVariantAnimation;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::services {

// One card of the hub.
struct APP_EXPORT ServiceItem {
  QString title;  // translated
  QString imagePath;  // an SVG or raster asset, or empty
  widgets::IconPainter icon;  // when there is no image
  bool tintImage = false;
  std::function<void()> action;
};

// One card: shrinks to 95 % while pressed and runs its action on the
// release of a completed tap.
class APP_EXPORT ServiceCard : public QWidget {
 public:
  ServiceCard(ServiceItem item, QWidget* parent = nullptr);
  const ServiceItem& item() const { return item_; }
  double pressDepth() const { return press_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void runPress(bool forwards);
  ServiceItem item_;
  QVariantAnimation* anim_;
  double press_ = 0;
  bool pressed_ = false;
  QImage image_;
};

// The hub: a grid of two columns of the tools' cards.
class APP_EXPORT ServicesPage : public QWidget {
 public:
  ServicesPage(providers::ProviderContainer& container, ServicesHooks hooks, QWidget* parent = nullptr);
  const std::vector<ServiceCard*>& cards() const { return cards_; }
  // The widest a card grows before the grid takes another column.
  static constexpr int kMaxCardWidth = 300;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutCards();
  std::vector<ServiceCard*> cards_;
  QWidget* grid_;
};

}  // namespace tarvano::services
