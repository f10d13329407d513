#pragma once

// The pooja diary's screens: the desktop page with its month and week
// calendars and day panel, the phone page with its list, month grid and
// day sheet, the booking form, the booking search and the pooja name list.

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"
#include "common_widgets/accessibility.h"
#include "features/calendar_crm/booking_search.h"
#include "features/calendar_crm/diary_panchang.h"
#include "features/panchang/panchang_extras.h"
#include "features/calendar_crm/pooja_diary.h"
#include "features/calendar_crm/pooja_records.h"

class QLabel;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::calendar_crm {

// The booking colour (#E4935D light, #E9A777 dark).
APP_EXPORT QColor bookingColor();

// Shows the sync status: nothing while off or synced. Its words are a
// label, so a reader finds them as a sighted person does. Compact, where a
// row has no room for the words, it shows its cloud alone and says the
// words as its tooltip and its name.
class APP_EXPORT PoojaSyncStatusChip : public QWidget {
  Q_OBJECT
 public:
  PoojaSyncStatusChip(providers::ProviderContainer& container, QWidget* parent = nullptr);
  QString text() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The widths with the words and with the cloud alone.
  int fullWidth() const;
  int compactWidth() const;
  void setCompact(bool compact);
  bool isCompact() const { return compact_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void show(PoojaSyncStatus status);
  void refresh();
  QString text_;
  QLabel* words_ = nullptr;
  bool compact_ = false;
};

// Asks before a booking is deleted; onAnswer(true) only for the delete
// button.
APP_EXPORT void confirmDeleteBooking(QWidget* context, const QString& title, const QString& clientName,
                                     std::function<void(bool)> onAnswer);

// One calendar of the diary: a month (desktop cells or the phone's narrow
// cells) or a week of cards. Draws itself from its inputs; a tap on a day
// calls onDayTap with the day at local midnight. A screen reader reads it
// as a table of days (under the weekday titles in a month), each day with
// its date, tithi, nakshatra and bookings.
class APP_EXPORT DiaryCalendar : public QWidget, public widgets::AccessibleTableSource {
  Q_OBJECT
 public:
  enum class Kind { month, week, phoneMonth };
  DiaryCalendar(providers::ProviderContainer& container, Kind kind, QWidget* parent = nullptr);

  // Any day of the month (month kinds) or the Monday of the week.
  void setInputs(const DateTime& visible, std::optional<DateTime> selected, const BookingList& bookings,
                 const models::CityData& place);
  void setZoom(double scale, double aspect);
  double zoomScale() const { return scale_; }
  std::function<void(const DateTime&)> onDayTap;

  Kind kind() const { return kind_; }
  int rows() const { return rows_; }
  DateTime firstCell() const { return start_; }
  int cellCount() const { return kind_ == Kind::week ? 7 : rows_ * 7; }
  // Where a day is drawn; empty when it is not shown.
  QRect cellRect(const DateTime& day) const;
  // The day the arrow keys have reached; Return opens it.
  DateTime keyboardDay() const { return keyDay_; }
  // The texts drawn in a day's cell, line by line.
  QStringList cellTexts(const DateTime& day) const;
  bool hasPanchang() const { return panchang_.has_value(); }
  QSize sizeHint() const override;

  int accessibleRowCount() const override;
  int accessibleColumnCount() const override { return 7; }
  bool accessibleHeaderRow(int row) const override { return row == 0 && kind_ != Kind::week; }
  QString accessibleCellText(int row, int column) const override;
  QRect accessibleCellRect(int row, int column) const override;
  bool accessibleCellSelected(int row, int column) const override;
  // The month or the week shown, as its title reads.
  QString accessibleTableName() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void watchPanchang();
  int cellIndex(const DateTime& day) const;
  QRect gridRect() const;
  QRect rectOf(int index) const;
  // The day index of an accessible cell; -1 for the weekday titles.
  int dayIndexOf(int row, int column) const;

  providers::ProviderContainer& container_;
  Kind kind_;
  DateTime visible_;
  DateTime start_;
  int rows_ = 5;
  std::optional<DateTime> selected_;
  DateTime keyDay_;
  BookingsByDay bookings_;
  models::CityData place_;
  std::optional<DayPanchang> panchang_;
  std::optional<PanchangRangeKey> watched_;
  QObject* watch_ = nullptr;
  double scale_ = 1.0;
  double aspect_ = 0.56;
};

// The day's bookings and panchang.
class APP_EXPORT DayDetailContent : public QWidget {
  Q_OBJECT
 public:
  DayDetailContent(providers::ProviderContainer& container, const DateTime& day, std::function<void(const PoojaBooking&)> onEdit,
                   std::function<void()> onAdd, QWidget* parent = nullptr);
  void rebuildBookings();

 private:
  void rebuildPanchang();
  providers::ProviderContainer& container_;
  DateTime day_;
  std::function<void(const PoojaBooking&)> onEdit_;
  std::function<void()> onAdd_;
  QWidget* bookingsBox_ = nullptr;
  QWidget* panchangBox_ = nullptr;
  std::optional<panchang::PanchangSnapshot> snapshot_;
  bool snapshotDone_ = false;
  providers::AsyncValue<std::optional<panchang::PanchangExtras>> extras_ =
      providers::AsyncValue<std::optional<panchang::PanchangExtras>>::loading();
};

// The desktop side panel of a selected day, 380 wide.
class APP_EXPORT DayDetailPanel : public QWidget {
  Q_OBJECT
 public:
  DayDetailPanel(providers::ProviderContainer& container, const DateTime& day, std::function<void()> onClose,
                 QWidget* parent = nullptr);
  const DateTime& day() const { return day_; }

 private:
  DateTime day_;
};

// The phone's day sheet.
APP_EXPORT void showDayDetailSheet(providers::ProviderContainer& container, QWidget* context, const DateTime& day);

// The booking form: a dialog on the desktop, a full-window page on the
// phone. onClosed runs when it goes.
APP_EXPORT QWidget* showBookingFormDialog(providers::ProviderContainer& container, QWidget* context,
                                          const DateTime& initialDate, std::optional<PoojaBooking> existing = {},
                                          std::function<void()> onClosed = {});
APP_EXPORT QWidget* openBookingForm(providers::ProviderContainer& container, QWidget* context,
                                    const DateTime& initialDate, std::optional<PoojaBooking> existing = {},
                                    std::function<void()> onClosed = {});

// Finds a booking; onChosen gets it, or none when closed.
APP_EXPORT QWidget* showBookingSearchDialog(providers::ProviderContainer& container, QWidget* context,
                                            std::function<void(std::optional<PoojaBooking>)> onChosen);

APP_EXPORT QWidget* showPoojaNameListDialog(providers::ProviderContainer& container, QWidget* context);
APP_EXPORT QWidget* showPoojaNameListPage(providers::ProviderContainer& container, QWidget* context);

// The desktop page and the phone page of "/calendar-crm".
APP_EXPORT QWidget* createCalendarCrmPage(providers::ProviderContainer& container, QWidget* parent = nullptr);
APP_EXPORT QWidget* createPoojaDiaryPageMobile(providers::ProviderContainer& container,
                                               std::function<void()> goToServices, QWidget* parent = nullptr);

}  // namespace tarvano::calendar_crm
