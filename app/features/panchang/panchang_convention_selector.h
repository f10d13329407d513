#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "app_export.h"
#include "features/panchang/lunar_calendar.h"

class QLabel;
class QVariantAnimation;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::panchang {

// The accent of the panchang screens (selected segment, section titles).
inline constexpr unsigned kPanchangAccent = 0xFFB0641Au;

// One segment of the convention toggle; its fill fades in and out.
class APP_EXPORT ConventionSegment : public QAbstractButton {
 public:
  ConventionSegment(const QString& label, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_ = false;
  qreal fill_ = 0;
  QVariantAnimation* animation_;
};

// The settings row of the lunar-month convention: the title "Panchang
// system" with an information button (the explanation dialog), the regions
// of the current convention under it, and the Amanta / Purnimanta toggle.
// A 1-pixel divider closes it unless it sits in a header.
class APP_EXPORT PanchangConventionSelector : public QWidget {
 public:
  explicit PanchangConventionSelector(providers::ProviderContainer& container, bool divider = true,
                                      QWidget* parent = nullptr);

  static constexpr int kFadeMs = 160;

  ConventionSegment* amantaSegment() const { return amanta_; }
  ConventionSegment* purnimantaSegment() const { return purnimanta_; }
  QAbstractButton* infoButton() const { return info_; }
  QLabel* footnote() const { return footnote_; }
  void openExplanation();

 private:
  void refresh(LunarConvention convention);
  void choose(LunarConvention convention);

  providers::ProviderContainer& container_;
  ConventionSegment* amanta_ = nullptr;
  ConventionSegment* purnimanta_ = nullptr;
  QAbstractButton* info_ = nullptr;
  QLabel* footnote_ = nullptr;
};

}  // namespace tarvano::panchang
