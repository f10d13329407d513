#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"
#include "features/kundali/kundali_form_data.h"
#include "models/city_data.h"
#include "models/kundali_model.h"

class QLabel;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class CommonAppBar;
class CommonButton;
class CommonTextFormField;
class PlacesAutoCompleteWidget;
}  // namespace tarvano::widgets
namespace tarvano::kundali {
class FormIconButton;
}

namespace tarvano::panchang {

class PanchangConventionSelector;

struct PanchangPageHooks {
  // The router's go (the phone bar's back arrow goes to "/services").
  std::function<void(const QString& path)> go;
};

// The screen of "/panchang": a date and a place, the get-panchang button,
// and the panchang of that day at 06:00 at that place. The page keeps
// nothing of its own: the form lives in panchangDataProvider and the chart
// in panchangDetailsProvider, so the last panchang is there when the user
// comes back. The desktop header carries the convention selector, which the
// phone shows at the top of its details. The phone layout (below 600 wide)
// has a bar with a back arrow and computes today's panchang at Pune once
// it is first shown.
class APP_EXPORT PanchangPage : public QWidget {
 public:
  enum class Layout { desktop, phone };

  PanchangPage(providers::ProviderContainer& container, PanchangPageHooks hooks, Layout layout = Layout::desktop,
               QWidget* parent = nullptr);
  ~PanchangPage() override;

  // The get-panchang button: validates, then computes on the next turn of
  // the event loop with the button in its loading state.
  void getPanchang();
  void openDatePicker();
  // The picker's choice: the date, 06:00 and their texts.
  void applyPickedDate(const kundali_form::LocalDate& date);

  // The phone page's own place.
  static models::CityData defaultCity();

  const kundali::KundaliFormData& formData() const { return form_; }
  widgets::CommonTextFormField* dateField() const { return date_; }
  widgets::PlacesAutoCompleteWidget* placeField() const { return place_; }
  widgets::CommonButton* getPanchangButton() const { return button_; }
  QWidget* calendarButton() const;
  PanchangConventionSelector* conventionSelector() const { return selector_; }
  widgets::CommonAppBar* appBar() const { return appBar_; }
  // The details shown (PanchangDetails or PanchangDetailsMobile), or null.
  QWidget* details() const { return details_; }
  // The note that the first panchang is on its way (the city list loads).
  QWidget* loadingIndicator() const { return loading_; }
  bool isComputing() const { return computing_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  // Shows the chart's details, or holds them while the page, once shown,
  // stands out of view.
  void takeChart(const models::KundaliModelPtr& chart);
  void showChart(const models::KundaliModelPtr& chart);
  void dateEdited(const QString& text);
  void computeNow();
  void setUpToday();
  void refreshLoading();

  providers::ProviderContainer& container_;
  PanchangPageHooks hooks_;
  Layout layout_;
  kundali::KundaliFormData form_;
  int validatorId_ = 0;
  bool computing_ = false;
  // A chart whose details are still to come: the page's own first chart
  // (a turn after the page), or one that came while the page stood out of
  // view after being shown, built when it comes into view again (a page
  // passed by a language switch is built anew then, and never builds it).
  bool everShown_ = false;
  std::optional<models::KundaliModelPtr> heldChart_;

  widgets::CommonAppBar* appBar_ = nullptr;
  PanchangConventionSelector* selector_ = nullptr;
  widgets::CommonTextFormField* date_ = nullptr;
  kundali::FormIconButton* calendar_ = nullptr;
  widgets::PlacesAutoCompleteWidget* place_ = nullptr;
  widgets::CommonButton* button_ = nullptr;
  QVBoxLayout* detailsSlot_ = nullptr;
  QWidget* details_ = nullptr;
  QWidget* loading_ = nullptr;
};

// The page for the router's page builders: the phone layout below 600.
APP_EXPORT QWidget* createPanchangPage(providers::ProviderContainer& container, PanchangPageHooks hooks, bool isMobile,
                                       QWidget* parent = nullptr);

}  // namespace tarvano::panchang
