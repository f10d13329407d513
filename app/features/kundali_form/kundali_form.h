#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <memory>

#include "app_export.h"
#include "features/kundali/kundali_form_data.h"
#include "core/state/provider_container.h"

class QKeyEvent;
class QLabel;
class QProgressBar;
class QTimer;

namespace tarvano::widgets {
class CountryAutoCompleteWidget;
class DialogOverlay;
class CommonTextFormField;
class PlacesAutoCompleteWidget;
}  // namespace tarvano::widgets

namespace tarvano::kundali {

// A small icon button that never takes the focus.
class APP_EXPORT FormIconButton : public QAbstractButton {
 public:
  FormIconButton(const QString& iconPath, const QString& accessibleName, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
};

// The form in which the user enters one person's birth details: name, date
// of birth (DD, MM, YYYY and a calendar), time of birth (HH, MM, AM/PM and a
// clock), country and place (with an add button for a custom place). It
// edits a KundaliFormData that the page owns and never makes a chart
// itself. Typed date and time segments are committed 350 ms after the last
// keystroke, or at once when the user moves on.
class APP_EXPORT KundaliForm : public QWidget {
 public:
  enum class Layout { desktop, phone };
  static constexpr int kDebounceMs = 350;

  KundaliForm(providers::ProviderContainer& container, KundaliFormData data, Layout layout = Layout::desktop,
              QWidget* parent = nullptr);
  ~KundaliForm() override;

  // The page passes a copy of the same form data with a new title at every
  // build; all input stays.
  void setFormData(KundaliFormData data);
  const KundaliFormData& formData() const { return data_; }

  // Cancels both pending commits, widens a short year, then commits the
  // date and the time.
  void commitActiveInputs();

  void openDatePicker();
  void openTimePicker();
  void openAddCustomPlace();

  widgets::CommonTextFormField* nameField() const { return name_; }
  widgets::CommonTextFormField* dayField() const { return day_; }
  widgets::CommonTextFormField* monthField() const { return month_; }
  widgets::CommonTextFormField* yearField() const { return year_; }
  widgets::CommonTextFormField* hourField() const { return hour_; }
  widgets::CommonTextFormField* minuteField() const { return minute_; }
  widgets::CountryAutoCompleteWidget* countryField() const { return country_; }
  widgets::PlacesAutoCompleteWidget* placeField() const { return place_; }
  QAbstractButton* calendarButton() const { return calendar_; }
  QAbstractButton* clockButton() const { return clock_; }
  QAbstractButton* addPlaceButton() const { return addPlace_; }
  QAbstractButton* amButton() const { return am_; }
  QAbstractButton* pmButton() const { return pm_; }
  QLabel* titleLabel() const { return title_; }
  QProgressBar* cityListProgress() const { return cityProgress_; }
  bool dateCommitPending() const;
  bool timeCommitPending() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void wire();
  void startLoads();
  void debouncedUpdateDate();
  void debouncedUpdateTime();
  void setPeriod(const QString& period);
  void refreshPeriod();
  // A key typed into the time row that is no digit: a separator moves on
  // to the next segment, the letters of a period word ("p", "pm", the
  // screen's own words) choose the period, as the app's time fields read
  // them (time/typed_time.h). True when the key was taken.
  bool takeTimeKey(QObject* watched, const QKeyEvent* key);
  // An hour typed past 12 is its 12-hour hour and PM ("15" -> "03" PM),
  // "0" or "00" is 12 AM.
  void normalizeTypedHour();
  void refreshCityProgress();
  void moveFocusTo(QWidget* widget);
  const Clock& clock() const;

  providers::ProviderContainer& container_;
  KundaliFormData data_;
  Layout layout_;
  int validatorId_ = 0;

  QLabel* title_ = nullptr;
  widgets::CommonTextFormField* name_ = nullptr;
  widgets::CommonTextFormField* day_ = nullptr;
  widgets::CommonTextFormField* month_ = nullptr;
  widgets::CommonTextFormField* year_ = nullptr;
  widgets::CommonTextFormField* hour_ = nullptr;
  widgets::CommonTextFormField* minute_ = nullptr;
  widgets::CountryAutoCompleteWidget* country_ = nullptr;
  widgets::PlacesAutoCompleteWidget* place_ = nullptr;
  QAbstractButton* calendar_ = nullptr;
  QAbstractButton* clock_ = nullptr;
  QAbstractButton* addPlace_ = nullptr;
  QAbstractButton* am_ = nullptr;
  QAbstractButton* pm_ = nullptr;
  QProgressBar* cityProgress_ = nullptr;
  QTimer* dateDebounce_ = nullptr;
  QTimer* timeDebounce_ = nullptr;
  // The field the auto-advance last moved the focus into, until a key is
  // pressed there or it loses the focus.
  QWidget* autoEntered_ = nullptr;
  // The letters of a period word typed so far ("p.m" of "p.m.").
  QString periodTyped_;
};

}  // namespace tarvano::kundali
