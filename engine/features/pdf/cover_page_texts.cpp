#include "features/pdf/cover_page_texts.h"

#include "time/date_time.h"
#include "utils/helpers.h"

namespace tarvano::pdf {

namespace {

const std::string& required(const std::optional<std::string>& value, const char* field) {
  if (!value) throw CoverDataError(std::string("The birth data has no ") + field + " for the cover page.");
  return *value;
}

}  // namespace

std::string coverDayOfWeek(const models::KundaliDetailModel& birth, const utils::TranslateFn& tr) {
  if (!birth.year || !birth.month || !birth.day) return tr("---");
  std::string weekday = "---";
  try {
    const DateTime at = DateTime::utc(*birth.year, *birth.month, *birth.day, birth.hour.value_or(0),
                                      birth.minute.value_or(0));
    weekday = utils::Helpers::getDayOfWeekFromDate(at, birth.timezone.value_or(""));
  } catch (const std::exception&) {
    weekday = "---";
  }
  return tr(weekday);
}

CoverData readCoverData(const utils::TranslateFn& tr, const models::KundaliDetailModel* first,
                        const models::KundaliDetailModel* second, CoverProfile profile) {
  if (!first) throw CoverDataError("The chart has no birth data for the cover page.");
  CoverData cover;
  cover.title = tr(second ? "match_making_kundali" : "kundali");
  cover.profile = std::move(profile);
  auto row = [&](const char* key, auto value) {
    CoverRow r;
    r.label = tr(key);
    r.value = value(*first);
    if (second) r.second = value(*second);
    cover.rows.push_back(std::move(r));
  };
  row("name", [](const models::KundaliDetailModel& b) { return required(b.name, "name"); });
  row("dob", [](const models::KundaliDetailModel& b) { return required(b.dob, "date of birth"); });
  row("day", [&](const models::KundaliDetailModel& b) { return coverDayOfWeek(b, tr); });
  row("time", [](const models::KundaliDetailModel& b) { return b.tob.value_or("---"); });
  row("city", [](const models::KundaliDetailModel& b) { return required(b.city, "city"); });
  row("country", [](const models::KundaliDetailModel& b) { return required(b.country, "country"); });
  return cover;
}

TextSpec coverTitleSpec(const std::string& title) {
  TextSpec spec = TextSpec::headingBold(title, 400, 60).copyWith({.fontSize = 28, .textAlign = PdfTextAlign::center});
  return spec;
}

TextSpec coverLabelSpec(const std::string& label) {
  return TextSpec::contentSemiBold(label, 160, 28).copyWith({.fontSize = 12});
}

TextSpec coverValueSpec(const std::string& value) {
  return TextSpec::content(value, 180, 28).copyWith({.fontSize = 12});
}

TextSpec coverProfileSpec(const std::string& line) { return TextSpec::content(line, 320); }

std::vector<std::string> coverProfileLines(const CoverProfile& profile) {
  std::vector<std::string> lines;
  for (const auto* value : {&profile.officeName, &profile.name, &profile.email, &profile.phone}) {
    if (*value && !(*value)->empty()) lines.push_back(**value);
  }
  return lines;
}

TextSpecs coverPageSpecs(const CoverData& cover) {
  TextSpecs specs{coverTitleSpec(cover.title)};
  for (const auto& row : cover.rows) {
    specs.push_back(coverLabelSpec(row.label));
    specs.push_back(coverValueSpec(row.value));
    if (row.second) specs.push_back(coverValueSpec(*row.second));
  }
  for (const auto& line : coverProfileLines(cover.profile)) specs.push_back(coverProfileSpec(line));
  return specs;
}

}  // namespace tarvano::pdf
