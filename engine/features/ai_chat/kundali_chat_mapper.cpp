#include "features/ai_chat/kundali_chat_mapper.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "text/utf8_codec.h"
#include "utils/ac_helpers.h"
#include "utils/planet_dignity.h"

namespace tarvano::ai_chat {

namespace {

struct SignRow {
  const char* name;
  const char* lord;
};
constexpr std::array<SignRow, 12> kSigns{{{"Aries", "Mars"},
                                          {"Taurus", "Venus"},
                                          {"Gemini", "Mercury"},
                                          {"Cancer", "Moon"},
                                          {"Leo", "Sun"},
                                          {"Virgo", "Mercury"},
                                          {"Libra", "Venus"},
                                          {"Scorpio", "Mars"},
                                          {"Sagittarius", "Jupiter"},
                                          {"Capricorn", "Saturn"},
                                          {"Aquarius", "Saturn"},
                                          {"Pisces", "Jupiter"}}};

std::string orUnknown(const std::optional<std::string>& text) { return text ? *text : std::string("Unknown"); }

std::string twoDigits(std::int64_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
  return buf;
}

std::string dateText(const DateTime& t) {
  const auto f = t.fields();
  return std::to_string(f.year) + "-" + twoDigits(f.month) + "-" + twoDigits(f.day);
}

Json period(const std::string& planet, const DateTime& start, const DateTime& end) {
  return Json{{"planet", planet}, {"start", dateText(start)}, {"end", dateText(end)}};
}

Json planetMap(const models::Planets& p, const models::PlanetsFields& sun) {
  Json m = Json::object();
  m["name"] = orUnknown(p.name);
  m["sign"] = orUnknown(p.zodiacSign);
  m["house"] = p.houseNumber.value_or(0);
  m["nakshatra"] = orUnknown(p.nakshatra);
  m["pada"] = p.pada.value_or("");
  m["is_retrograde"] = p.isRetrograde.value_or(false);
  m["is_exalted"] = utils::isExalted(p);
  m["is_debilitated"] = utils::isDebilitated(p);
  m["is_combust"] = utils::isCombust(p, sun);
  m["nakshatra_lord"] = p.nakshtraLord.value_or("");
  m["position"] = p.position.value_or("");
  return m;
}

Json antardashaList(const std::vector<utils::AntarDasha>& list) {
  Json out = Json::array();
  for (const auto& a : list) out.push_back(period(a.planet, a.startDate, a.endDate));
  return out;
}

Json computeDashas(const models::KundaliModel& chart, const Clock& clock) {
  const auto& birth = chart.data;
  if (!birth || !birth->dob) return placeholderDashas();
  const models::PlanetsList* planets = chart.ascendantPlanets.get();
  if (!planets || planets->size() < 3 || !(*planets)[2]) return placeholderDashas();
  const models::Planets& moon = *(*planets)[2];
  if (!moon.nakshtraLord || !moon.percentageTravelledInNakshatra) return placeholderDashas();
  try {
    // The same sequence the chart's dasha pages show, counted from the birth
    // instant.
    const utils::DashaSequence s = utils::ACHelpers::dashasPlanetAndYearsInSequence(
        *moon.nakshtraLord, *moon.percentageTravelledInNakshatra, *birth);
    if (s.dashas.empty() || s.years.size() != s.dashas.size() || s.dashaStart.size() != s.dashas.size() ||
        s.dashaEnd.size() != s.dashas.size()) {
      return placeholderDashas();
    }
    const std::size_t i = static_cast<std::size_t>(utils::ACHelpers::currentDashaIndex(s, clock));
    if (i >= s.dashas.size()) return placeholderDashas();
    const auto a = utils::ACHelpers::getYearsOfAntarDashas(s.years[i], s.dashaStart[i], s.dashas[i]);
    if (a.empty()) return placeholderDashas();
    const std::size_t j = static_cast<std::size_t>(utils::ACHelpers::getCurrentAntarDashaIndex(a, clock));
    if (j >= a.size()) return placeholderDashas();
    Json out = Json::object();
    out["mahadasha"] = period(s.dashas[i], s.dashaStart[i], s.dashaEnd[i]);
    out["antardasha"] = period(a[j].planet, a[j].startDate, a[j].endDate);
    out["antardashaSequence"] = antardashaList(a);
    Json upcoming = Json::array();
    for (std::size_t k = i + 1; k < s.dashas.size() && k <= i + 3; ++k) {
      upcoming.push_back(period(s.dashas[k], s.dashaStart[k], s.dashaEnd[k]));
    }
    out["upcomingMahadashas"] = std::move(upcoming);
    out["nextMahadashaAntardashas"] =
        i + 1 < s.dashas.size()
            ? antardashaList(utils::ACHelpers::getYearsOfAntarDashas(s.years[i + 1], s.dashaStart[i + 1], s.dashas[i + 1]))
            : Json::array();
    return out;
  } catch (...) {
    return placeholderDashas();
  }
}

std::string readString(const Json& json, const char* key, const std::string& fallback) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw std::invalid_argument(std::string("ChatMessage: \"") + key + "\" is not a text");
  return it->get<std::string>();
}

bool readFlag(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw std::invalid_argument(std::string("ChatMessage: \"") + key + "\" is not a bool");
  return it->get<bool>();
}

// A stored message read straight from its text when it has the shape the
// store writes: one object of the message's own keys, each at most once,
// whose texts hold no \u escape, control character or ill-formed UTF-8,
// whose flags are true, false or null and whose section is null or a whole
// number of up to nine digits. A chat of thousands of messages is read in a
// fraction of the time a JSON value of each takes to build. Anything else is
// no plain message (nullopt), and the JSON reader reads it, or says what is
// wrong with it.
class PlainMessageReader {
 public:
  explicit PlainMessageReader(std::string_view text) : text_(text) {}

  std::optional<ChatMessage> read(const DateTime& readTime) {
    ChatMessage m;
    m.role = "assistant";
    std::string stamp;
    unsigned seen = 0;
    skipSpace();
    if (!take('{')) return std::nullopt;
    skipSpace();
    if (!take('}')) {
      do {
        skipSpace();
        std::string key;
        if (!string(key)) return std::nullopt;
        skipSpace();
        if (!take(':')) return std::nullopt;
        skipSpace();
        const int field = fieldOf(key);
        if (field < 0 || (seen & (1u << field))) return std::nullopt;
        seen |= 1u << field;
        bool ok = false;
        switch (field) {
          case 0: ok = textOrNull(m.role, "assistant"); break;
          case 1: ok = textOrNull(m.content, ""); break;
          case 2: ok = textOrNull(stamp, ""); break;
          case 3: ok = flag(m.isReport); break;
          case 4: ok = flag(m.isRemedies); break;
          case 5: ok = flag(m.isError); break;
          case 6: ok = flag(m.isPaused); break;
          default: ok = section(m.resumeFromSection); break;
        }
        if (!ok) return std::nullopt;
        skipSpace();
      } while (take(','));
      if (!take('}')) return std::nullopt;
    }
    skipSpace();
    if (at_ != text_.size()) return std::nullopt;
    const auto parsed = stamp.empty() ? std::nullopt : DateTime::tryParse(stamp);
    m.timestamp = parsed ? parsed->toLocal() : readTime;
    return m;
  }

 private:
  static int fieldOf(std::string_view key) {
    static constexpr std::string_view kFields[] = {"role",       "content", "timestamp", "isReport",
                                                    "isRemedies", "isError", "isPaused",  "resumeFromSection"};
    for (int i = 0; i < 8; ++i) {
      if (kFields[i] == key) return i;
    }
    return -1;
  }

  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }

  bool string(std::string& out) {
    if (!take('"')) return false;
    out.clear();
    std::size_t run = at_;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        out.append(text_, run, at_ - run);
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (text::decodeUtf8(text_, at_) == text::kReplacementCharacter) return false;
        continue;
      }
      if (c != '\\') {
        ++at_;
        continue;
      }
      out.append(text_, run, at_ - run);
      if (++at_ >= text_.size()) return false;
      switch (text_[at_]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;
      }
      run = ++at_;
    }
    return false;
  }
  bool textOrNull(std::string& out, const char* fallback) {
    if (word("null")) {
      out = fallback;
      return true;
    }
    return string(out);
  }
  bool flag(bool& out) {
    if (word("true")) {
      out = true;
    } else if (word("false") || word("null")) {
      out = false;
    } else {
      return false;
    }
    return true;
  }
  bool section(int& out) {
    if (word("null")) {
      out = 0;
      return true;
    }
    const bool negative = take('-');
    const std::size_t from = at_;
    int value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') value = value * 10 + (text_[at_++] - '0');
    const std::size_t digits = at_ - from;
    if (digits == 0 || digits > 9 || (digits > 1 && text_[from] == '0')) return false;
    // A fraction or an exponent makes it no whole number.
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) return false;
    out = negative ? -value : value;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::string signNameOf(int s) { return s >= 1 && s <= 12 ? kSigns[std::size_t(s - 1)].name : "---"; }
std::string signLordOf(int s) { return s >= 1 && s <= 12 ? kSigns[std::size_t(s - 1)].lord : "---"; }

Json placeholderDashas() {
  Json out = Json::object();
  out["mahadasha"] = Json{{"planet", "Unknown"}};
  out["antardasha"] = Json{{"planet", "Unknown"}};
  return out;
}

std::size_t KundaliData::hash() const {
  const std::size_t a = std::hash<std::string>{}(name);
  return a ^ (std::hash<std::string>{}(birthDatetime) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

Json KundaliData::toJson() const {
  Json j = Json::object();
  j["name"] = name;
  j["birth_datetime"] = birthDatetime;
  j["birth_place"] = birthPlace;
  j["lagna"] = lagna;
  j["moon_sign"] = moonSign;
  j["sun_sign"] = sunSign;
  j["planets"] = planets;
  j["houses"] = houses;
  j["dashas"] = dashas;
  j["yogas"] = yogas;
  return j;
}

KundaliData mapToKundaliData(const models::KundaliModel& chart, const Clock& clock) {
  KundaliData d;
  const auto& birth = chart.data;
  static const models::PlanetsList kNone;
  const models::PlanetsList& planets = chart.ascendantPlanets ? *chart.ascendantPlanets : kNone;
  models::PlanetsFields sun;
  sun.name = "Sun";
  models::PlanetsFields moon;
  moon.name = "Moon";
  bool sunSeen = false, moonSeen = false;
  for (const auto& p : planets) {
    if (!p || !p->name) continue;
    if (!sunSeen && *p->name == "Sun") {
      sun = *p;
      sunSeen = true;
    } else if (!moonSeen && *p->name == "Moon") {
      moon = *p;
      moonSeen = true;
    }
  }
  if (!planets.empty() && planets.front()) {
    d.lagna = orUnknown(planets.front()->zodiacSign);
    d.lagnaSignNumber = int(planets.front()->zodiacNumber.value_or(0));
  }
  d.moonSign = orUnknown(moon.zodiacSign);
  d.moonSignNumber = int(moon.zodiacNumber.value_or(0));
  d.sunSign = orUnknown(sun.zodiacSign);

  if (birth && birth->dob && birth->tob) {
    d.birthDatetime = *birth->dob + " " + *birth->tob;
  } else if (birth) {
    d.birthDatetime = std::to_string(birth->year.value_or(0)) + "-" +
                      (birth->month ? twoDigits(*birth->month) : std::string("00")) + "-" +
                      (birth->day ? twoDigits(*birth->day) : std::string("00"));
  }
  if (birth) {
    d.birthPlace = orUnknown(birth->city);
    d.name = orUnknown(birth->name);
  }

  for (const auto& p : planets) {
    if (p) d.planets.push_back(planetMap(*p, sun));
  }
  const models::HouseSigns* signs = chart.ascendantHouseNumbers.get();
  const models::HouseLists* houses = chart.ascedantHouses.get();
  for (int n = 1; n <= 12; ++n) {
    const int s = signs && signs->size() >= std::size_t(n) ? int((*signs)[std::size_t(n - 1)]) : 0;
    std::vector<std::string> names;
    if (houses && houses->size() >= std::size_t(n) && (*houses)[std::size_t(n - 1)]) {
      for (const auto& p : *(*houses)[std::size_t(n - 1)]) names.push_back(p && p->name ? *p->name : std::string());
    }
    Json h = Json::object();
    h["num"] = n;
    h["sign"] = signNameOf(s);
    h["sign_number"] = s;
    h["lord_id"] = signLordOf(s);
    h["planets"] = names;
    d.houses.push_back(std::move(h));
    d.houseSignNumbers.push_back(s);
    d.housePlanets.push_back(std::move(names));
  }
  d.dashas = computeDashas(chart, clock);
  return d;
}

Json ChatMessage::toJson() const {
  Json j = Json::object();
  j["role"] = role;
  j["content"] = content;
  j["timestamp"] = timestamp.toLocal().toIso8601String();
  j["isReport"] = isReport;
  j["isRemedies"] = isRemedies;
  j["isError"] = isError;
  j["isPaused"] = isPaused;
  j["resumeFromSection"] = resumeFromSection;
  return j;
}

ChatMessage ChatMessage::fromJson(const Json& json, const DateTime& readTime) {
  if (!json.is_object()) throw std::invalid_argument("ChatMessage: not a JSON object");
  ChatMessage m;
  m.role = readString(json, "role", "assistant");
  m.content = readString(json, "content", "");
  const std::string stamp = readString(json, "timestamp", "");
  const auto parsed = stamp.empty() ? std::nullopt : DateTime::tryParse(stamp);
  m.timestamp = parsed ? parsed->toLocal() : readTime;
  m.isReport = readFlag(json, "isReport");
  m.isRemedies = readFlag(json, "isRemedies");
  m.isError = readFlag(json, "isError");
  m.isPaused = readFlag(json, "isPaused");
  const auto it = json.find("resumeFromSection");
  if (it != json.end() && !it->is_null()) {
    if (!it->is_number_integer()) throw std::invalid_argument("ChatMessage: \"resumeFromSection\" is not an integer");
    m.resumeFromSection = it->get<int>();
  }
  return m;
}

ChatMessage ChatMessage::fromJsonText(std::string_view text, const DateTime& readTime) {
  if (auto plain = PlainMessageReader(text).read(readTime)) return std::move(*plain);
  return fromJson(Json::parse(text), readTime);
}

}  // namespace tarvano::ai_chat
