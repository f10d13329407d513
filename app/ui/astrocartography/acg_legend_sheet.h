#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "app_export.h"
#include "features/astrocartography/acg_types.h"

class QVariantAnimation;
class QScrollArea;

namespace tarvano::astrocartography {

class AcgTappable;

// The draggable legend over the lower part of the map: the line-style key,
// a strip of body chips always in view, and the list of bodies with their
// key words, each switching the body's lines on or off. It rests collapsed
// ((B + 118) / H of the height offered, within 0.05..0.5) or expanded
// (0.68), and reports its height in pixels through onExtent.
class APP_EXPORT AcgLegendSheet : public QWidget {
 public:
  struct Hooks {
    std::function<void(AcgBody)> toggle;
    std::function<void()> selectAll;
    std::function<void()> clearAll;
    std::function<void()> openInfo;
    std::function<void(double pixels)> onExtent;
  };

  AcgLegendSheet(AcgBodySet selected, AcgBodySet available, Hooks hooks, QWidget* parent);
  ~AcgLegendSheet() override;

  void setSelection(AcgBodySet selected, AcgBodySet available);
  const AcgBodySet& selected() const { return selected_; }

  // Lays the sheet out in the height offered (its parent's) above the
  // bottom inset.
  void setBottomInset(double inset);
  double size() const { return size_; }
  double collapsedExtent() const { return collapsed_; }
  bool isExpanded() const;
  // The target of the running animation, or the size when none runs.
  double targetSize() const;
  void finishAnimation();

  // The gestures of the header (tests drive them directly).
  void tapHandle();
  void dragBy(double deltaPixels);
  void releaseDrag(double velocity);

  std::vector<AcgTappable*> chips() const { return chips_; }
  std::vector<AcgTappable*> rows() const { return rows_; }
  QWidget* selectAllButton() const { return selectAll_; }
  QWidget* clearAllButton() const { return clearAll_; }
  QWidget* helpButton() const { return help_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void relayout();
  void setSize(double size);
  void animateTo(double size);
  void refreshStates();

  AcgBodySet selected_;
  AcgBodySet available_;
  Hooks hooks_;
  double size_ = 0.17;
  double collapsed_ = 0.17;
  double height_ = 0;
  double inset_ = 0;
  QWidget* header_ = nullptr;
  QScrollArea* list_ = nullptr;
  QWidget* help_ = nullptr;
  QWidget* selectAll_ = nullptr;
  QWidget* clearAll_ = nullptr;
  std::vector<AcgTappable*> chips_;
  std::vector<AcgTappable*> rows_;
  QVariantAnimation* animation_;
  double dragStartY_ = 0;
  double lastY_ = 0;
  qint64 lastT_ = 0;
  double velocity_ = 0;
  bool dragging_ = false;
  bool pressed_ = false;
};

}  // namespace tarvano::astrocartography
