/*
 * Writes a report to ordered JSON and reads it back, and groups the paragraphs of a timing window
 * by planet. Each toJson nests those of the values it holds, up to GeneratedReport, and each
 * fromJson checks for an object and then reads its fields through the shared helpers below. A
 * missing or null field mostly takes a default, while a wrong JSON kind or an unknown name throws
 * ReportFormatError. One failing nested value therefore ends the reading of the whole report.
 * Fields left out by a writer are those whose reader default gives the same value back.
 */
#include "features/reports/report_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "observability/json_text.h"

namespace tarvano::reports {

namespace {

// A key that is absent or null reads as missing.
const Json* field(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  // The pointer leads into the caller's document, so it is valid only while that document lives
  // unchanged.
  return &*it;
}

// Being noreturn lets callers use a value right after the check and lets optionalInt end without a
// return.
[[noreturn]] void wrongKind(const char* key, const char* expected) {
  throw ReportFormatError(std::string("Expected ") + expected + " for \"" + key + "\"");
}

void requireObject(const Json& json, const char* what) {
  if (!json.is_object()) throw ReportFormatError(std::string(what) + " is not a JSON object");
}

std::optional<std::string> optionalText(const Json& object, const char* key) {
  const Json* v = field(object, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongKind(key, "a text");
  return v->get<std::string>();
}

std::string textOr(const Json& object, const char* key, const std::string& fallback) {
  // The fallback stands in only for a missing or null field; a stored empty text is kept as it is.
  return optionalText(object, key).value_or(fallback);
}

// A number truncated to an integer, clamped into the int range.
std::optional<int> optionalInt(const Json& value, const char* key) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    // The clamp comes before the narrowing cast, so 3000000000 reads as 2147483647 instead of
    // wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
  }
  if (value.is_number()) {
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2. The finite check and the clamp
    // must precede the cast, because converting a NaN or an out-of-range double to int is
    // undefined.
    const double d = std::trunc(value.get<double>());
    if (!std::isfinite(d)) wrongKind(key, "a finite number");
    return static_cast<int>(std::clamp(d, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
  }
  // Texts, booleans, lists and objects end here; a boolean is not counted as a number.
  wrongKind(key, "a number");
}

template <class T>
std::vector<T> listOf(const Json& object, const char* key) {
  std::vector<T> items;
  const Json* v = field(object, key);
  // A missing list and an empty one read the same, which lets writers leave out empty lists.
  if (!v) return items;
  if (!v->is_array()) wrongKind(key, "a list");
  for (const auto& element : *v) {
    // The error names the list's key, not the position of the element. An element that fails in
    // its own fromJson throws through here too, so no partial list is returned.
    if (!element.is_object()) wrongKind(key, "a list of objects");
    items.push_back(T::fromJson(element));
  }
  return items;
}

template <class T>
Json arrayOf(const std::vector<T>& items) {
  // A default-constructed Json is null, so the explicit array makes an empty list come out as [].
  Json array = Json::array();
  for (const auto& item : items) array.push_back(item.toJson());
  return array;
}

// Absence gives moderate, the same value the record structs start with, but a name that is present
// must be known.
PredictionStrength strengthIn(const Json& object) {
  const auto name = optionalText(object, "strength");
  if (!name) return PredictionStrength::moderate;
  const auto value = predictionStrengthNamed(*name);
  if (!value) throw ReportFormatError("Unknown strength \"" + *name + "\"");
  return *value;
}

// Works like strengthIn with low as the value for absence, so a document that says nothing about
// confidence claims the least.
PredictionConfidence confidenceIn(const Json& object) {
  const auto name = optionalText(object, "confidence");
  if (!name) return PredictionConfidence::low;
  const auto value = predictionConfidenceNamed(*name);
  if (!value) throw ReportFormatError("Unknown confidence \"" + *name + "\"");
  return *value;
}

// There is no default here: missing, null and non-text values give the wrong-kind error, and a
// text that does not parse gives a second one.
DateTime requiredInstant(const Json& object, const char* key) {
  const Json* v = field(object, key);
  if (!v || !v->is_string()) wrongKind(key, "a date text");
  const auto parsed = DateTime::tryParse(v->get<std::string>());
  if (!parsed) throw ReportFormatError("Unreadable date in \"" + std::string(key) + "\"");
  return *parsed;
}

// Arguments are held as text, so a stored number or boolean is turned into its text form instead
// of being rejected like a wrong kind elsewhere.
std::string textForm(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return observability::plainText(value);
}

}  // namespace

Json ReportParagraph::toJson() const {
  Json json = Json::object();
  json["key"] = key;
  // args and rule are written only when there is something to write; the reader turns their
  // absence back into an empty list and no rule.
  if (!args.empty()) {
    Json a = Json::object();
    // An object holds one value per name, so if two arguments share a name the later value
    // replaces the earlier.
    for (const auto& [name, value] : args) a[name] = value;
    json["args"] = std::move(a);
  }
  if (rule) json["rule"] = *rule;
  return json;
}

ReportParagraph ReportParagraph::fromJson(const Json& json) {
  requireObject(json, "A paragraph");
  ReportParagraph p;
  p.key = textOr(json, "key", "");
  if (const Json* a = field(json, "args")) {
    if (!a->is_object()) wrongKind("args", "an object");
    // The ordered JSON type hands the names back in document order. That matters because
    // paragraphs are compared with their arguments in sequence.
    for (const auto& [name, value] : a->items()) p.args.emplace_back(name, textForm(value));
  }
  p.rule = optionalText(json, "rule");
  return p;
}

Json ReportMetric::toJson() const {
  // A braced list whose elements are all pairs starting with a text becomes a JSON object; adding
  // an element of another shape would turn it into an array.
  return Json{{"label", label}, {"strength", valueName(strength)}, {"confidence", valueName(confidence)}};
}

ReportMetric ReportMetric::fromJson(const Json& json) {
  requireObject(json, "A metric");
  // Braced initialisers run left to right, so a bad strength is reported before a bad confidence.
  return ReportMetric{textOr(json, "label", ""), strengthIn(json), confidenceIn(json)};
}

Json ReportRanking::toJson() const { return Json{{"label", label}, {"strength", valueName(strength)}}; }

ReportRanking ReportRanking::fromJson(const Json& json) {
  requireObject(json, "A ranking");
  return ReportRanking{textOr(json, "label", ""), strengthIn(json)};
}

Json ReportSection::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  // paragraphs is written even when empty, while metrics and rankings appear only when filled.
  json["paragraphs"] = arrayOf(paragraphs);
  if (!metrics.empty()) json["metrics"] = arrayOf(metrics);
  if (!rankings.empty()) json["rankings"] = arrayOf(rankings);
  return json;
}

ReportSection ReportSection::fromJson(const Json& json) {
  requireObject(json, "A section");
  ReportSection s;
  s.id = textOr(json, "id", "");
  s.paragraphs = listOf<ReportParagraph>(json, "paragraphs");
  s.metrics = listOf<ReportMetric>(json, "metrics");
  s.rankings = listOf<ReportRanking>(json, "rankings");
  return s;
}

Json ReportTimelineEntry::toJson() const {
  Json json = Json::object();
  json["start"] = start.toIso8601String();
  json["end"] = end.toIso8601String();
  json["domain"] = valueName(domain);
  json["category"] = category;
  json["strength"] = valueName(strength);
  json["confidence"] = valueName(confidence);
  json["supporting"] = arrayOf(supporting);
  json["challenging"] = arrayOf(challenging);
  json["interpretation"] = interpretation.toJson();
  return json;
}

// start, end and domain must be present and readable, since no default could place the window in
// time or in a domain. The remaining fields fall back to empty or to the defaults of the helpers.
ReportTimelineEntry ReportTimelineEntry::fromJson(const Json& json) {
  requireObject(json, "A window");
  ReportTimelineEntry e;
  e.start = requiredInstant(json, "start");
  e.end = requiredInstant(json, "end");
  const Json* d = field(json, "domain");
  if (!d || !d->is_string()) wrongKind("domain", "a domain name");
  const auto domain = reportDomainNamed(d->get<std::string>());
  if (!domain) throw ReportFormatError("Unknown domain \"" + d->get<std::string>() + "\"");
  e.domain = *domain;
  e.category = textOr(json, "category", "");
  e.strength = strengthIn(json);
  e.confidence = confidenceIn(json);
  e.supporting = listOf<ReportParagraph>(json, "supporting");
  e.challenging = listOf<ReportParagraph>(json, "challenging");
  const Json* i = field(json, "interpretation");
  // Without an interpretation an empty object is read, giving a paragraph with an empty key and no
  // arguments.
  e.interpretation = ReportParagraph::fromJson(i ? *i : Json::object());
  return e;
}

Json ReportVersions::toJson() const { return Json{{"engine", engine}, {"rules", rules}, {"templates", templates}}; }

ReportVersions ReportVersions::fromJson(const Json& json) {
  requireObject(json, "The versions");
  // The fallback is "0" and not the struct's own defaults, so a document without versions does not
  // read as one made with the current ones.
  return ReportVersions{textOr(json, "engine", "0"), textOr(json, "rules", "0"), textOr(json, "templates", "0")};
}

Json BirthSnapshot::toJson() const {
  return Json{{"name", name}, {"dob", dob},   {"tob", tob},   {"place", place},         {"ascendant", ascendant},
              {"moon", moon}, {"sun", sun},   {"nakshatra", nakshatra}, {"pada", pada}};
}

// Every field is a text, pada included: a missing one becomes empty, but a JSON number such as 3
// throws.
BirthSnapshot BirthSnapshot::fromJson(const Json& json) {
  requireObject(json, "The birth summary");
  BirthSnapshot b;
  b.name = textOr(json, "name", "");
  b.dob = textOr(json, "dob", "");
  b.tob = textOr(json, "tob", "");
  b.place = textOr(json, "place", "");
  b.ascendant = textOr(json, "ascendant", "");
  b.moon = textOr(json, "moon", "");
  b.sun = textOr(json, "sun", "");
  b.nakshatra = textOr(json, "nakshatra", "");
  b.pada = textOr(json, "pada", "");
  return b;
}

Json GeneratedReport::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  // The namespace is spelled out because the member id hides the function of the same name.
  json["type"] = reports::id(type);
  json["kundaliId"] = kundaliId;
  json["generatedAt"] = generatedAt.toIso8601String();
  json["versions"] = versions.toJson();
  json["birth"] = birth.toJson();
  json["summary"] = arrayOf(summary);
  json["sections"] = arrayOf(sections);
  json["timeline"] = arrayOf(timeline);
  Json v = Json::object();
  // The map iterates in rule id order, so equal reports write their variants in the same order.
  for (const auto& [rule, variant] : variants) v[rule] = variant;
  json["variants"] = std::move(v);
  if (disclaimer) json["disclaimer"] = *disclaimer;
  if (omittedWindows > 0) json["omittedWindows"] = omittedWindows;
  return json;
}

std::string GeneratedReport::toJsonText() const {
  // No text from encodeJson becomes an exception, so a caller gets the complete document or none.
  auto text = observability::encodeJson(toJson());
  if (!text) throw ReportFormatError("The report holds text that is not valid UTF-8");
  return *text;
}

std::optional<GeneratedReport> GeneratedReport::fromJson(const Json& json) {
  requireObject(json, "A report");
  // The type is settled first: a document of an unknown kind gives none even if the rest is
  // malformed. A type that is not a text still throws.
  const auto typeId = optionalText(json, "type");
  if (!typeId) return std::nullopt;
  const auto type = reportTypeFromId(*typeId);
  if (!type) return std::nullopt;
  GeneratedReport r;
  r.type = *type;
  r.id = textOr(json, "id", "");
  r.kundaliId = textOr(json, "kundaliId", "");
  const auto at = optionalText(json, "generatedAt");
  const auto parsed = at ? DateTime::tryParse(*at) : std::nullopt;
  // Unlike the dates of a window, a missing or unreadable creation time does not reject the
  // report; it becomes the epoch. Only a non-text value throws.
  r.generatedAt = parsed ? *parsed : DateTime::fromMillisecondsSinceEpoch(0);
  const Json* versions = field(json, "versions");
  r.versions = ReportVersions::fromJson(versions ? *versions : Json::object());
  const Json* birth = field(json, "birth");
  r.birth = BirthSnapshot::fromJson(birth ? *birth : Json::object());
  r.summary = listOf<ReportMetric>(json, "summary");
  r.sections = listOf<ReportSection>(json, "sections");
  r.timeline = listOf<ReportTimelineEntry>(json, "timeline");
  if (const Json* v = field(json, "variants")) {
    if (!v->is_object()) wrongKind("variants", "an object");
    for (const auto& [rule, value] : v->items()) {
      // A null variant drops its rule and 2.7 is kept as 2. The number's range is not checked
      // here.
      if (const auto n = optionalInt(value, "variants")) r.variants[rule] = *n;
    }
  }
  r.disclaimer = optionalText(json, "disclaimer");
  // A count below 0 would hide windows nobody left out.
  if (const Json* o = field(json, "omittedWindows")) {
    // field has already filtered out null, so value_or only unwraps the optional.
    r.omittedWindows = std::max(0, optionalInt(*o, "omittedWindows").value_or(0));
  }
  return r;
}

std::vector<ReportFactorGroup> groupReportFactors(const std::vector<ReportParagraph>& paragraphs) {
  static constexpr std::string_view kTransitPrefix = "report_activation_transit_";
  // Dropping "level" lets the same reason told for two dasha levels compare equal. For Saturn, one
  // key with level maha and again with level antar gives one paragraph and the roles maha and
  // antar.
  const auto withoutLevel = [](const ReportArgs& args) {
    ReportArgs kept;
    for (const auto& arg : args) {
      if (arg.first != "level") kept.push_back(arg);
    }
    return kept;
  };
  std::vector<ReportFactorGroup> groups;
  for (const auto& p : paragraphs) {
    const std::string* planetArg = argOf(p.args, "planet");
    // Paragraphs without a planet argument share one group with an empty name.
    const std::string planet = planetArg ? *planetArg : std::string();
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.planet == planet; });
    if (group == groups.end()) {
      groups.push_back(ReportFactorGroup{planet, {}, {}});
      // push_back may move the groups, so the iterator is taken afresh; it then stays valid
      // because nothing else is added in this pass.
      group = std::prev(groups.end());
    }
    std::optional<ReportFactorRole> role;
    // The key prefix decides before any level argument. A level other than the three below gives
    // no role, yet the paragraph is still kept.
    if (p.key.starts_with(kTransitPrefix)) {
      role = ReportFactorRole::transit;
    } else if (const std::string* level = argOf(p.args, "level")) {
      if (*level == "maha") role = ReportFactorRole::maha;
      if (*level == "antar") role = ReportFactorRole::antar;
      if (*level == "pratyantar") role = ReportFactorRole::pratyantar;
    }
    // The role is recorded before the test for repeats, so a paragraph that is dropped below still
    // adds its role to the group.
    if (role && std::find(group->roles.begin(), group->roles.end(), *role) == group->roles.end()) {
      group->roles.push_back(*role);
    }
    const auto bare = withoutLevel(p.args);
    const bool repeated = std::any_of(group->paragraphs.begin(), group->paragraphs.end(), [&](const auto& held) {
      return held.key == p.key && withoutLevel(held.args) == bare;
    });
    // The first telling stays, with its own level argument; the roles list carries the others.
    if (!repeated) group->paragraphs.push_back(p);
  }
  // Roles end up in the order of the enum, whatever order the paragraphs came in.
  for (auto& g : groups) std::sort(g.roles.begin(), g.roles.end());
  return groups;
}

}  // namespace tarvano::reports
