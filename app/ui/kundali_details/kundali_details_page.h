#pragma once

#include <QWidget>

#include <functional>

#include "app_export.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "ui/kundali_details/widgets/section_scroll_view.h"

class QAbstractButton;
class QFrame;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali {
class KundaliDetailsHeader;
class KundaliDetailsHeaderMobile;
}  // namespace tarvano::kundali

namespace tarvano::kundali_details {

// The page of "/kundali/kundali-details": the current chart (one person or a
// pair) one section at a time under the header of section chips and
// actions. It keeps no state but the scroll offsets of its sections; every
// change of the chart kind, the section or the charts replaces the section
// view. During a link session the page is the link delivery view only,
// which `leaveLink` leaves (its back control and Escape).
class APP_EXPORT KundaliDetailsPage : public QWidget {
 public:
  explicit KundaliDetailsPage(providers::ProviderContainer& container, QWidget* parent = nullptr,
                              std::function<void()> leaveLink = {});
  // The link view's back control; null outside a link session or without
  // `leaveLink`.
  QAbstractButton* linkBackButton() const { return linkBack_; }

  kundali::KundaliDetailsHeader* header() const { return header_; }
  // The frame around the section; null during a link session.
  QFrame* sectionFrame() const { return frame_; }
  SectionScrollView* sectionScrollView() const { return scroll_; }
  // The section view inside the scroll view.
  QWidget* sectionView() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void showSection();
  void applySizes();

  providers::ProviderContainer& container_;
  std::function<void()> leaveLink_;
  QAbstractButton* linkBack_ = nullptr;
  SectionScrollOffsets offsets_;
  bool autoStartPlaced_ = false;
  QVBoxLayout* column_ = nullptr;
  kundali::KundaliDetailsHeader* header_ = nullptr;
  QWidget* gap_ = nullptr;
  QFrame* frame_ = nullptr;
  SectionScrollView* scroll_ = nullptr;
  QWidget* delivery_ = nullptr;
};

// The phone twin: an app bar "Kundali Details" with a back button (when
// there is a way back), save and PDF buttons, the chip strip, a divider,
// and the section in a rounded box; "Ask AI" floats over it for one person.
class APP_EXPORT KundaliDetailsPageMobile : public QWidget {
 public:
  explicit KundaliDetailsPageMobile(providers::ProviderContainer& container, QWidget* parent = nullptr,
                                    std::function<void()> back = {}, std::function<void()> leaveLink = {});
  QAbstractButton* linkBackButton() const { return linkBack_; }

  kundali::KundaliDetailsHeaderMobile* header() const { return header_; }
  QWidget* appBar() const { return appBar_; }
  // Null without a way back.
  QAbstractButton* backButton() const { return back_; }
  QAbstractButton* saveButton() const { return save_; }
  QAbstractButton* pdfButton() const { return pdf_; }
  // Null for a pair.
  QAbstractButton* askAiButton() const { return askAi_; }
  SectionScrollView* sectionScrollView() const { return scroll_; }
  QWidget* sectionView() const { return section_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void showSection();
  void placeAskAi();

  providers::ProviderContainer& container_;
  std::function<void()> onBack_;
  std::function<void()> leaveLink_;
  QAbstractButton* linkBack_ = nullptr;
  SectionScrollOffsets offsets_;
  bool autoStartPlaced_ = false;
  QVBoxLayout* column_ = nullptr;
  QWidget* appBar_ = nullptr;
  QAbstractButton* back_ = nullptr;
  QAbstractButton* save_ = nullptr;
  QAbstractButton* pdf_ = nullptr;
  QAbstractButton* askAi_ = nullptr;
  kundali::KundaliDetailsHeaderMobile* header_ = nullptr;
  QWidget* body_ = nullptr;
  SectionScrollView* scroll_ = nullptr;
  QWidget* section_ = nullptr;
  QWidget* delivery_ = nullptr;
};

}  // namespace tarvano::kundali_details
