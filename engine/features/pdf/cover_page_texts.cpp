/*
 * Reads the birth details of one person or a pair into rows for the cover page, then turns them
 * into styled text pieces. readCoverData does the checking and throws when a required field is
 * absent, and coverPagePieces takes its result as given. Both the title and the second value in a
 * row depend on whether second is null.
 */
#include "features/pdf/cover_page_texts.h"

#include "time/date_time.h"
#include "utils/helpers.h"

namespace tarvano::pdf {

namespace {

// An empty string counts as present; an absent value alone throws. The result refers into the
// caller's optional, and the lambdas below copy it out because they return by value.
const std::string& required(const std::optional<std::string>& value, const char* field) {
  if (!value) throw CoverDataError(std::string("The birth data has no ") + field + " for the cover page.");
  return *value;
}

}  // namespace

std::string coverDayOfWeek(const models::KundaliDetailModel& birth, const utils::TranslateFn& tr) {
  // The date parts are needed, but a missing hour or minute counts as 0 and a missing timezone as
  // an empty string.
  if (!birth.year || !birth.month || !birth.day) return tr("---");
  std::string weekday = "---";
  try {
    const DateTime at = DateTime::utc(*birth.year, *birth.month, *birth.day, birth.hour.value_or(0),
                                      birth.minute.value_or(0));
    weekday = utils::Helpers::getDayOfWeekFromDate(at, birth.timezone.value_or(""));
  } catch (const std::exception&) {
    // A failure in the date or timezone work costs the weekday alone, and the cover can still be
    // made.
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
  // Applies one reader to both people, so a required field is required of each of a pair. r.second
  // stays unset for a personal chart, and coverPagePieces then leaves out its piece.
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

TextPiece coverTitlePiece(const std::string& title) {
  TextPiece piece = TextPiece::headingBold(title, 400, 60).copyWith({.fontSize = 28, .textAlign = PdfTextAlign::center});
  return piece;
}

TextPiece coverLabelPiece(const std::string& label) {
  return TextPiece::contentSemiBold(label, 160, 28).copyWith({.fontSize = 12});
}

TextPiece coverValuePiece(const std::string& value) {
  return TextPiece::content(value, 180, 28).copyWith({.fontSize = 12});
}

TextPiece coverProfilePiece(const std::string& line) { return TextPiece::content(line, 320); }

std::vector<std::string> coverProfileLines(const CoverProfile& profile) {
  std::vector<std::string> lines;
  for (const auto* value : {&profile.officeName, &profile.name, &profile.email, &profile.phone}) {
    if (*value && !(*value)->empty()) lines.push_back(**value);
  }
  return lines;
}

// The six rows of readCoverData make 1 + 6 * 2 = 13 pieces for one person and 1 + 6 * 3 = 19 for a
// pair, before the contact lines.
TextPieces coverPagePieces(const CoverData& cover) {
  TextPieces pieces{coverTitlePiece(cover.title)};
  for (const auto& row : cover.rows) {
    pieces.push_back(coverLabelPiece(row.label));
    pieces.push_back(coverValuePiece(row.value));
    if (row.second) pieces.push_back(coverValuePiece(*row.second));
  }
  for (const auto& line : coverProfileLines(cover.profile)) pieces.push_back(coverProfilePiece(line));
  return pieces;
}

}  // namespace tarvano::pdf
