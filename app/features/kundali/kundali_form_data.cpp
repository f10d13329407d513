/*
 * Holds a birth data form's texts and turns them into committed date, time and place, and finally
 * into a chart model. The text controllers carry what is typed, while the state holders carry the
 * parsed values. The KundaliFormDataExtension functions move data between the two and leave
 * parsing to the kundali_form rules. They take the form as const but change it all the same,
 * because its members are shared pointers. Edited texts should go through commitInputs() before
 * createModel(), since a committed date or time wins over the text.
 */
#include "features/kundali/kundali_form_data.h"

#include <QDebug>

#include "features/kundali_form/place_rules.h"
#include "providers/place_providers.h"
#include "core/state/provider_container.h"

namespace tarvano::kundali {

namespace kf = kundali_form;

// Setting the same text emits nothing, which ends the loop when a listener writes a normalised
// text back. The text is stored before the signal, so listeners read the new one.
void TextController::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT changed(text_);
}

// --- FormKey

int FormKey::attach(Validator validator) {
  // Ids are counted upwards and not handed out again after detach(), so a late detach cannot
  // remove another field's validator.
  const int id = next_++;
  validators_.emplace(id, std::move(validator));
  return id;
}

void FormKey::detach(int id) { validators_.erase(id); }

// A form with no validators attached counts as valid.
bool FormKey::validate() const {
  bool ok = true;
  // Every field shows its own message, so all of them run.
  for (const auto& [id, validator] : validators_) ok = validator() && ok;
  return ok;
}

// --- KundaliFormData

namespace {

std::shared_ptr<TextController> controller(QString text = {}) { return std::make_shared<TextController>(text); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

void devLog(const std::string& line) { qDebug().noquote() << QString::fromStdString(line); }

}  // namespace

KundaliFormData KundaliFormData::personal() { return matchMaking(QString()); }

// Fills all the controllers and holders that the functions below use, because they dereference
// them without a check.
KundaliFormData KundaliFormData::matchMaking(QString title) {
  KundaliFormData d;
  d.title = std::move(title);
  d.nameController = controller();
  d.dobController = controller();
  d.tobController = controller();
  d.countryController = controller();
  d.cityController = controller();
  d.dayController = controller();
  d.monthController = controller();
  d.yearController = controller();
  d.hourController = controller();
  d.minuteController = controller();
  d.periodController = controller(QStringLiteral("AM"));
  d.formKey = std::make_shared<FormKey>();
  d.birthDateProvider = std::make_shared<FormStateHolder<LocalDate>>();
  d.birthTimeProvider = std::make_shared<FormStateHolder<TimeOfDay>>();
  d.birthCityProvider = std::make_shared<FormStateHolder<models::CityData>>();
  return d;
}

// Only the title is separate. The copy shares controllers, holders and form key with the original,
// so typing in one shows in the other.
KundaliFormData KundaliFormData::copyWith(QString newTitle) const {
  KundaliFormData d = *this;
  d.title = std::move(newTitle);
  return d;
}

kf::DateSegments KundaliFormData::segments() const {
  return {dayController->str(),  monthController->str(),  yearController->str(),
          hourController->str(), minuteController->str(), periodController->str()};
}

// --- KundaliFormDataExtension

kf::DateCheck KundaliFormDataExtension::validateDate(const KundaliFormData& data, const Clock& clock) {
  // The check works on a local set of segments and may rewrite the year in it, which is then
  // written back to the field. The date is not committed here; that is updateDate()'s work.
  kf::DateSegments s = data.segments();
  const kf::DateCheck check = kf::validateDate(s, clock);
  data.yearController->setText(qs(s.year));
  return check;
}

// Resolving also changes the form. A committed place that is dropped empties the holder, and a
// place found from the text is committed to the holder and to selectedCityProvider. Without a
// loaded city list the lookup runs against an empty one.
std::optional<models::CityData> KundaliFormDataExtension::_resolveCityData(const KundaliFormData& data,
                                                                          providers::ProviderContainer& ref) {
  const repos::CityList& cities = ref.read(places::cityDataProvider);
  static const std::vector<models::CityData> none;
  const kf::PlaceResolution found =
      kf::resolvePlace(data.birthCityProvider->state(), data.cityController->str(), cities ? *cities : none);
  if (found.droppedCommitted) data.birthCityProvider->setState(std::nullopt);
  if (found.resolvedFromText) {
    // The holder is set before the text for the same reason as in applyChosenPlace().
    data.birthCityProvider->setState(found.place);
    ref.notifier(places::selectedCityProvider).setState(found.place);
    data.cityController->setText(qs(found.place->name));
  }
  return found.place;
}

// More than a question: a place found from the text is committed on the way.
bool KundaliFormDataExtension::ensureCityResolved(const KundaliFormData& data, providers::ProviderContainer& ref) {
  return _resolveCityData(data, ref).has_value();
}

// Throws BirthDataError without a place, before any text is parsed. Committed date and time are
// used as they are; the fields are parsed only where a holder is empty, and the result is then
// committed. The place's time zone turns the local birth time into UTC.
DateTime KundaliFormDataExtension::getSelectedDateTimeInGMT(const KundaliFormData& data,
                                                           providers::ProviderContainer& ref) {
  const std::optional<models::CityData> city = _resolveCityData(data, ref);
  std::optional<LocalDate> date = data.birthDateProvider->state();
  std::optional<TimeOfDay> time = data.birthTimeProvider->state();
  if (!city) throw kf::BirthDataError(std::string(kf::kCityDataIsNull));
  if (!date) {
    date = kf::dateFromSegments(data.dayController->str(), data.monthController->str(), data.yearController->str());
    data.birthDateProvider->setState(date);
  }
  if (!time) {
    time = kf::timeFromSegments(data.hourController->str(), data.minuteController->str(),
                                data.periodController->str());
    data.birthTimeProvider->setState(time);
  }
  return kf::birthMomentUtc(*date, *time, city->timezone);
}

models::KundaliDetailModelPtr KundaliFormDataExtension::createModel(const KundaliFormData& data,
                                                                    providers::ProviderContainer& ref) {
  // Comes first because it can commit the place and rewrite the city field. The texts gathered
  // below then carry the resolved name.
  const DateTime utc = getSelectedDateTimeInGMT(data, ref);
  const std::optional<models::CityData> city = _resolveCityData(data, ref);
  if (!city) throw kf::BirthDataError(std::string(kf::kCityDataIsNull));
  const kf::FormTexts texts{data.nameController->str(), data.dobController->str(), data.tobController->str(),
                            data.countryController->str(), data.cityController->str()};
  return kf::buildKundaliDetailModel(texts, *city, utc);
}

// A skipped or failed commit returns false and leaves fields and holder as they were, so an
// earlier committed date stays in force. Only a failure is logged.
bool KundaliFormDataExtension::updateDate(const KundaliFormData& data) {
  const kf::DateCommit c =
      kf::commitDate(data.dayController->str(), data.monthController->str(), data.yearController->str());
  switch (c.kind) {
    case kf::DateCommit::Kind::skipped:
      return false;
    case kf::DateCommit::Kind::failed:
      devLog("updateDate failed: " + c.error);
      return false;
    case kf::DateCommit::Kind::committed:
      break;
  }
  data.birthDateProvider->setState(c.date);
  // The fields are rewritten with the texts the commit returned, so they agree with the committed
  // date.
  data.dayController->setText(qs(c.day));
  data.monthController->setText(qs(c.month));
  data.yearController->setText(qs(c.year));
  data.dobController->setText(qs(c.dob));
  return true;
}

// Works like updateDate(), except that the hour, minute and period fields stay as typed; only the
// holder and the combined time text change.
bool KundaliFormDataExtension::updateTime(const KundaliFormData& data) {
  const kf::TimeCommit c =
      kf::commitTime(data.hourController->str(), data.minuteController->str(), data.periodController->str());
  switch (c.kind) {
    case kf::TimeCommit::Kind::skipped:
      return false;
    case kf::TimeCommit::Kind::failed:
      devLog("updateTime failed: " + c.error);
      return false;
    case kf::TimeCommit::Kind::committed:
      break;
  }
  data.birthTimeProvider->setState(c.time);
  data.tobController->setText(qs(c.tob));
  return true;
}

void KundaliFormDataExtension::normalizeYearField(const KundaliFormData& data, const Clock& clock) {
  std::string year = data.yearController->str();
  if (kf::normalizeYearField(year, clock)) data.yearController->setText(qs(year));
}

void KundaliFormDataExtension::commitInputs(const KundaliFormData& data, const Clock& clock) {
  // The year comes first, because updateDate() reads it from the field. The results of both
  // updates are ignored, so a date that cannot be committed does not keep the time from being
  // committed.
  normalizeYearField(data, clock);
  updateDate(data);
  updateTime(data);
}

// A picked date is already a value, so it is committed without parsing, and the fields are filled
// from it. applyPickedTime() does the same for the time.
void KundaliFormDataExtension::applyPickedDate(const KundaliFormData& data, const LocalDate& date) {
  const kf::PickedDateTexts texts = kf::pickedDateTexts(date);
  data.birthDateProvider->setState(date);
  data.dayController->setText(qs(texts.day));
  data.monthController->setText(qs(texts.month));
  data.yearController->setText(qs(texts.year));
  data.dobController->setText(qs(texts.dob));
}

void KundaliFormDataExtension::applyPickedTime(const KundaliFormData& data, const TimeOfDay& time) {
  const kf::PickedTimeTexts texts = kf::pickedTimeTexts(time);
  data.birthTimeProvider->setState(time);
  data.hourController->setText(qs(texts.hour));
  data.minuteController->setText(qs(texts.minute));
  data.periodController->setText(qs(texts.period));
  data.tobController->setText(qs(texts.tob));
}

void KundaliFormDataExtension::applyChosenPlace(const KundaliFormData& data, providers::ProviderContainer& ref,
                                                const models::CityData& place) {
  // The holder first: the text change that follows must find the place
  // already committed under its own name.
  data.birthCityProvider->setState(place);
  ref.notifier(places::selectedCityProvider).setState(place);
  data.cityController->setText(qs(place.name));
}

// clear() empties only the texts. Without the three lines after it, the old date and time would
// still be used by getSelectedDateTimeInGMT(). selectedCityProvider is not touched.
void KundaliFormDataExtension::reset(const KundaliFormData& data) {
  clear(data);
  data.birthDateProvider->setState(std::nullopt);
  data.birthTimeProvider->setState(std::nullopt);
  data.birthCityProvider->setState(std::nullopt);
}

void KundaliFormDataExtension::clear(const KundaliFormData& data) {
  for (const auto& c : {data.dobController, data.tobController, data.countryController, data.cityController,
                        data.dayController, data.monthController, data.yearController, data.hourController,
                        data.minuteController})
    c->clear();
  data.nameController->clear();
  // The period goes back to its starting value instead of to empty, as matchMaking() sets it.
  data.periodController->setText(QStringLiteral("AM"));
}

const providers::Provider<std::shared_ptr<const KundaliPageForms>> kundaliPageFormsProvider(
    "kundaliPageFormsProvider", [](providers::Ref&) { return std::make_shared<const KundaliPageForms>(); });

}  // namespace tarvano::kundali
