#pragma once

// The state of one person's birth-details form: the texts the user types,
// the date, time and place the form has committed, and the key its field
// validators hang on. The page (or app-wide provider) that creates a form
// data owns it; the form widgets only borrow it, so a form rebuilt with a
// copy of the same data keeps every input.

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app_export.h"
#include "features/kundali_form/birth_form_rules.h"
#include "models/city_data.h"
#include "models/kundali_detail_model.h"
#include "core/state/provider.h"
#include "time/date_time.h"

namespace tarvano {
class Clock;
}
namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali {

using kundali_form::LocalDate;
using kundali_form::TimeOfDay;

// One editable text, shared by the model and the field that shows it.
class APP_EXPORT TextController : public QObject {
  Q_OBJECT

 public:
  explicit TextController(QString text = {}, QObject* parent = nullptr) : QObject(parent), text_(std::move(text)) {}

  const QString& text() const { return text_; }
  std::string str() const { return text_.toStdString(); }
  // Replaces the text (the field puts its cursor after the last
  // character); nothing happens for the same text.
  void setText(const QString& text);
  void clear() { setText(QString()); }

 Q_SIGNALS:
  void changed(const QString& text);

 private:
  QString text_;
};

// The key of a form: the form's fields register their validators, the page
// runs them all (each shows its own message under its field).
class APP_EXPORT FormKey {
 public:
  using Validator = std::function<bool()>;

  int attach(Validator validator);
  void detach(int id);
  // True when every attached validator passes; all of them run.
  bool validate() const;
  bool hasValidators() const { return !validators_.empty(); }

 private:
  std::map<int, Validator> validators_;
  int next_ = 1;
};

// A committed value of the form; none at start.
template <class T>
class FormStateHolder {
 public:
  const std::optional<T>& state() const { return state_; }
  void setState(std::optional<T> value) { state_ = std::move(value); }

 private:
  std::optional<T> state_;
};

struct APP_EXPORT KundaliFormData {
  QString title;
  std::shared_ptr<TextController> nameController;
  std::shared_ptr<TextController> dobController;  // "05/03/1990"
  std::shared_ptr<TextController> tobController;  // "19:05" or "07:05 PM"
  std::shared_ptr<TextController> countryController;
  std::shared_ptr<TextController> cityController;
  std::shared_ptr<TextController> dayController;
  std::shared_ptr<TextController> monthController;
  std::shared_ptr<TextController> yearController;
  std::shared_ptr<TextController> hourController;  // 12-hour clock
  std::shared_ptr<TextController> minuteController;
  std::shared_ptr<TextController> periodController;  // "AM" at start
  std::shared_ptr<FormKey> formKey;
  std::shared_ptr<FormStateHolder<LocalDate>> birthDateProvider;
  std::shared_ptr<FormStateHolder<TimeOfDay>> birthTimeProvider;
  std::shared_ptr<FormStateHolder<models::CityData>> birthCityProvider;

  // Fresh controllers, key and holders, with the empty title.
  static KundaliFormData personal();
  static KundaliFormData matchMaking(QString title);
  // The same texts and state under another title.
  KundaliFormData copyWith(QString title) const;

  kundali_form::DateSegments segments() const;
};

// The rules of the road from a form to the chart engine's input.
struct APP_EXPORT KundaliFormDataExtension {
  // The segment checks; may rewrite the year segment (a short year widened).
  static kundali_form::DateCheck validateDate(const KundaliFormData& data, const Clock& clock);

  // The committed place while the place text still names it; else the best
  // match of the text in the loaded city list, which is then committed (also
  // as the app-wide selected city) and whose name replaces the text.
  static std::optional<models::CityData> _resolveCityData(const KundaliFormData& data,
                                                          providers::ProviderContainer& ref);
  static bool ensureCityResolved(const KundaliFormData& data, providers::ProviderContainer& ref);

  // The birth moment in UTC: the committed date and time (committing what
  // the segments say when none is), read in the place's zone. Throws
  // kundali_form::BirthDataError ("City Data is null", "Date is null", ...)
  // and the zone lookup's own error.
  static DateTime getSelectedDateTimeInGMT(const KundaliFormData& data, providers::ProviderContainer& ref);
  static models::KundaliDetailModelPtr createModel(const KundaliFormData& data, providers::ProviderContainer& ref);

  // Commits the date segments as the form does after a pause or when the
  // user moves on: a corrected month or day is written back and committed.
  // Returns whether a date was committed.
  static bool updateDate(const KundaliFormData& data);
  static bool updateTime(const KundaliFormData& data);
  // Widens a one- or two-digit year in its segment.
  static void normalizeYearField(const KundaliFormData& data, const Clock& clock);
  // Everything pending at once: the year widened, then date and time
  // committed.
  static void commitInputs(const KundaliFormData& data, const Clock& clock);

  // A date picked in the calendar: committed, and the segments and the
  // combined text set from it.
  static void applyPickedDate(const KundaliFormData& data, const LocalDate& date);
  // A time picked in the clock: committed, the segments set on the 12-hour
  // clock and the combined text as "07:05 PM".
  static void applyPickedTime(const KundaliFormData& data, const TimeOfDay& time);
  // A place chosen from the suggestions or the custom place dialog.
  static void applyChosenPlace(const KundaliFormData& data, providers::ProviderContainer& ref,
                               const models::CityData& place);

  // clear, then the committed date, time and place emptied.
  static void reset(const KundaliFormData& data);
  // The texts emptied and the period back to "AM"; the committed values stay.
  static void clear(const KundaliFormData& data);
};

// The two forms of the kundali page. The page of the desktop shell and that
// of the phone shell are different widgets, and crossing the 600 px width
// builds the other one: held app-wide, what the user typed (and what the form
// committed) survives the switch.
struct APP_EXPORT KundaliPageForms {
  KundaliFormData personal = KundaliFormData::personal();
  KundaliFormData female = KundaliFormData::matchMaking(QString());
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<const KundaliPageForms>> kundaliPageFormsProvider;

}  // namespace tarvano::kundali
