/*
 * Writes a forecast to JSON and reads it back, giving no result when a required part is absent or
 * malformed. Reading runs from the forecast down to its rows and their paragraphs, and a row that
 * cannot be read rejects the whole forecast, while optional details fall back to defaults. The
 * week is rebuilt from its stored start, so the written week key plays no part in reading.
 */
#include "features/weekly/weekly_forecast.h"

#include <exception>

#include "observability/json_text.h"

namespace tarvano::weekly {

namespace {

// A key holding null counts as missing, so callers test one pointer. The pointer leads into the
// object passed in and lasts only as long as that object does.
const Json* field(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<DateTime> dateIn(const Json& object, const char* key) {
  const Json* v = field(object, key);
  if (!v || !v->is_string()) return std::nullopt;
  return DateTime::tryParse(v->get<std::string>());
}

std::string textOr(const Json& object, const char* key, const std::string& fallback) {
  const Json* v = field(object, key);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

}  // namespace

std::string WeeklyCategory::titleKey() const { return "weekly_title_" + std::string(reports::valueName(domain)); }

Json WeeklyCategory::toJson() const {
  Json json = Json::object();
  json["domain"] = reports::valueName(domain);
  json["score"] = score;
  json["confidence"] = reports::valueName(confidence);
  json["unevidenced"] = unevidenced;
  // An absent "paras" reads back as an empty list, so leaving it out loses nothing.
  if (!paragraphs.empty()) {
    Json paras = Json::array();
    for (const auto& p : paragraphs) paras.push_back(p.toJson());
    json["paras"] = std::move(paras);
  }
  return json;
}

std::optional<WeeklyCategory> WeeklyCategory::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const Json* domainName = field(json, "domain");
  if (!domainName || !domainName->is_string()) return std::nullopt;
  const auto domain = reports::reportDomainNamed(domainName->get<std::string>());
  if (!domain) return std::nullopt;
  const Json* score = field(json, "score");
  if (!score || !score->is_number_integer()) return std::nullopt;

  WeeklyCategory c;
  c.domain = *domain;
  c.score = static_cast<int>(score->get<std::int64_t>());
  if (const Json* conf = field(json, "confidence"); conf && conf->is_string()) {
    c.confidence = reports::predictionConfidenceNamed(conf->get<std::string>()).value_or(c.confidence);
  }
  if (const Json* flag = field(json, "unevidenced"); flag && flag->is_boolean()) c.unevidenced = flag->get<bool>();
  if (const Json* paras = field(json, "paras"); paras && paras->is_array()) {
    for (const Json& element : *paras) {
      // Elements that are not objects are dropped, whereas an object with a format error rejects
      // the category and, through WeeklyForecast::fromJson, the forecast.
      if (!element.is_object()) continue;
      try {
        c.paragraphs.push_back(reports::ReportParagraph::fromJson(element));
      } catch (const reports::ReportFormatError&) {
        // A paragraph with arguments of the wrong kind: the category cannot
        // be read as written.
        return std::nullopt;
      }
    }
  }
  return c;
}

Json WeeklyForecast::toJson() const {
  Json json = Json::object();
  json["kundali"] = chartId;
  json["week"] = week.isoKey();
  json["start"] = week.start.toIso8601String();
  json["at"] = generatedAt.toIso8601String();
  json["overall"] = overallKey;
  Json rows = Json::array();
  for (const auto& c : categories) rows.push_back(c.toJson());
  json["rows"] = std::move(rows);
  return json;
}

std::string WeeklyForecast::toJsonText() const {
  auto text = observability::encodeJson(toJson());
  // An empty result from the encoder becomes an exception, so callers get either the complete text
  // or a ReportFormatError.
  if (!text) throw reports::ReportFormatError("The forecast holds text that is not valid UTF-8");
  return *text;
}

std::optional<WeeklyForecast> WeeklyForecast::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto start = dateIn(json, "start");
  const auto at = dateIn(json, "at");
  if (!start || !at) return std::nullopt;

  std::vector<WeeklyCategory> categories;
  if (const Json* rows = field(json, "rows")) {
    if (!rows->is_array()) return std::nullopt;
    for (const Json& row : *rows) {
      auto category = WeeklyCategory::fromJson(row);
      if (!category) return std::nullopt;
      categories.push_back(std::move(*category));
    }
  }
  // Missing rows leave the list empty and fail here too. The size must be checked before the loop
  // below, which indexes kWeeklyDomains by category position.
  if (categories.size() != std::size(kWeeklyDomains)) return std::nullopt;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    if (categories[i].domain != kWeeklyDomains[i]) return std::nullopt;
  }

  WeeklyForecast f;
  f.chartId = textOr(json, "kundali", "");
  // The start may be any moment of the week: a Wednesday gives the same window as its Monday.
  f.week = WeekWindow::containing(*start);
  f.generatedAt = *at;
  f.categories = std::move(categories);
  f.overallKey = textOr(json, "overall", "weekly_overall_moderate");
  return f;
}

}  // namespace tarvano::weekly
