#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "app_export.h"
#include "features/kundali/kundali_form_data.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"

class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;

namespace tarvano::widgets {
class CommonAppBar;
class CommonButton;
}  // namespace tarvano::widgets

namespace tarvano::kundali {

class KundaliForm;
class KundaliHeader;

// Where the page leads and what it tells others: the router's push and go,
// and the rating moment of a created chart. Any of them may be empty.
struct KundaliPageHooks {
  std::function<void(const QString& path)> push;
  std::function<void(const QString& path)> go;
  std::function<void()> noteKundaliCreated;
};

// The screen of "/kundali": the birth data of one person, or of a man and a
// woman for match making, the ayanamsa, and the create button, which
// validates the input, computes the charts, puts them into the current-chart
// holders and opens "/kundali/reports" (one person) or
// "/kundali/kundali-details" (a pair). The phone layout (below 600 wide)
// stacks the forms under a top bar instead of the header.
class APP_EXPORT KundaliPage : public QWidget {
 public:
  enum class Layout { desktop, phone };

  KundaliPage(providers::ProviderContainer& container, KundaliPageHooks hooks, Layout layout = Layout::desktop,
              QWidget* parent = nullptr);
  ~KundaliPage() override;

  // The create action.
  void createKundali();
  // The new-chart button: both forms reset.
  void resetKundaliForms();

  const KundaliFormData& personalKundaliData() const { return personalKundaliData_; }
  const KundaliFormData& femaleKundaliData() const { return femaleKundaliData_; }
  KundaliForm* firstForm() const { return first_; }
  // Null until match making first shows it.
  KundaliForm* femaleForm() const { return second_; }
  KundaliHeader* header() const { return header_; }
  widgets::CommonAppBar* appBar() const { return appBar_; }
  widgets::CommonButton* createButton() const { return create_; }
  QAbstractButton* newKundaliButton() const { return newKundali_; }
  QComboBox* ayanamsaBox() const { return ayanamsa_; }
  QLabel* kindTitle() const { return kindTitle_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void applyKind();
  void ensureFemaleForm();
  void refreshAyanamsa();
  void showError(const QString& message);
  void createPersonal();
  void createPair();
  bool stillShown() const;

  providers::ProviderContainer& container_;
  KundaliPageHooks hooks_;
  Layout layout_;
  KundaliFormData personalKundaliData_;
  KundaliFormData femaleKundaliData_;
  bool creating_ = false;

  KundaliHeader* header_ = nullptr;
  widgets::CommonAppBar* appBar_ = nullptr;
  QAbstractButton* newKundali_ = nullptr;
  QLabel* kindTitle_ = nullptr;
  QWidget* formsBox_ = nullptr;
  QHBoxLayout* formsRow_ = nullptr;
  KundaliForm* first_ = nullptr;
  KundaliForm* second_ = nullptr;
  widgets::CommonButton* create_ = nullptr;
  QComboBox* ayanamsa_ = nullptr;
};

// The page for the router's page builders: the phone layout below 600.
APP_EXPORT QWidget* createKundaliPage(providers::ProviderContainer& container, KundaliPageHooks hooks, bool isMobile,
                                      QWidget* parent = nullptr);

}  // namespace tarvano::kundali
