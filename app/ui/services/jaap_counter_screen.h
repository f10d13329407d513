#pragma once

#include "app_export.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVariantAnimation;
class QHBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::jaap {
class Haptics;
}

namespace tarvano::services {

class PillChip;

// The dial of the counter: breathing halos, the ripple of the last bead, the
// progress ring of the current mala and the beads in its centre.
class APP_EXPORT CounterDial : public QWidget {
 public:
  explicit CounterDial(QWidget* parent = nullptr);
  // The beads of the current mala (0..107); the ring moves to beads / 108.
  void setBeads(int beads);
  int shownBeads() const { return beads_; }
  double ringTarget() const { return ringTarget_; }
  // Restarts the ripple and the number's pop.
  void pulse();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintLayers(const QColor& brand, const QColor& surface);

  // The parts that stay: the ring's track, the shaded centre disk.
  QPixmap track_;
  QPixmap face_;
  QString layersKey_;
  int beads_ = 0;
  double ring_ = 0;
  double ringTarget_ = 0;
  double breath_ = 0;
  double ripple_ = 0;
  double bump_ = 0;
  QVariantAnimation* breathAnim_;
  QVariantAnimation* rippleAnim_;
  QVariantAnimation* bumpAnim_;
  QVariantAnimation* ringAnim_;
};

// Counts repetitions of one mantra in malas of 108 beads against a goal in
// malas. The count lives only as long as the screen.
class APP_EXPORT JaapCounterScreen : public QWidget {
 public:
  static constexpr int kBeads = 108;

  JaapCounterScreen(providers::ProviderContainer& container, QString title, QString eyebrow, QString mantraText,
                    std::int64_t initialGoal, std::function<void()> onBack, QWidget* parent = nullptr);
  ~JaapCounterScreen() override;

  std::int64_t count() const { return count_; }
  std::int64_t goalMalas() const { return goalMalas_; }
  std::int64_t goalCount() const { return goalMalas_ * kBeads; }
  bool goalReached() const { return goalCount() > 0 && count_ >= goalCount(); }

  // The counting area (a press anywhere in it counts a bead), the dial and
  // the undo button.
  QWidget* countingArea() const { return area_; }
  CounterDial* dial() const { return dial_; }
  QAbstractButton* undoButton() const { return undo_; }

  void tap();
  void undo();
  void confirmReset();
  void setGoal(std::int64_t malas);
  void openGoalCalculator();

 private:
  void refresh();
  void rebuildChips();

  std::shared_ptr<jaap::Haptics> haptics_;
  std::int64_t count_ = 0;
  std::int64_t goalMalas_;
  QLabel* summary_;
  QHBoxLayout* chipRow_;
  QWidget* area_;
  CounterDial* dial_;
  QLabel* overall_;
  QWidget* complete_;
  QWidget* bar_;
  QLabel* malasValue_;
  QLabel* totalValue_;
  QAbstractButton* undo_;
};

}  // namespace tarvano::services
