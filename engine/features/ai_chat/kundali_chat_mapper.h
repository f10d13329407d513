#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "time/date_time.h"

namespace tarvano {
class Clock;
}
namespace tarvano::models {
class KundaliModel;
}

// The flat summary of one computed chart that every AI request is built
// from, and the one message record of the chat.
namespace tarvano::ai_chat {

using Json = nlohmann::ordered_json;

struct KundaliData {
  std::string name = "Unknown";
  std::string birthDatetime = "Unknown";
  std::string birthPlace = "Unknown";
  std::string lagna = "Unknown";
  std::string moonSign = "Unknown";
  std::string sunSign = "Unknown";
  int lagnaSignNumber = 0;
  int moonSignNumber = 0;
  Json planets = Json::array();  // planet maps, ascendant first
  Json houses = Json::array();   // twelve house maps
  Json dashas = Json::object();  // the dasha map (full or placeholder)
  Json yogas = Json::array();    // always empty
  std::vector<int> houseSignNumbers;                 // twelve, 0 where none
  std::vector<std::vector<std::string>> housePlanets;  // twelve

  // The chart's identity is its name and birth date-time text.
  bool operator==(const KundaliData& o) const { return name == o.name && birthDatetime == o.birthDatetime; }
  bool operator<(const KundaliData& o) const {
    return name != o.name ? name < o.name : birthDatetime < o.birthDatetime;
  }
  std::size_t hash() const;
  Json toJson() const;
};

// Never fails: gaps become "Unknown", 0, "---" or the placeholder dashas.
KundaliData mapToKundaliData(const models::KundaliModel& chart, const Clock& clock);

// {"mahadasha": {"planet": "Unknown"}, "antardasha": {"planet": "Unknown"}}.
Json placeholderDashas();

// "Aries" .. "Pisces" and their lords for 1 .. 12; "---" otherwise.
std::string signNameOf(int signNumber);
std::string signLordOf(int signNumber);

struct ChatMessage {
  std::string role;  // "user" or "assistant"
  std::string content;
  DateTime timestamp;
  bool isReport = false;
  bool isRemedies = false;
  bool isError = false;
  bool isPaused = false;
  int resumeFromSection = 0;

  ChatMessage() = default;
  ChatMessage(std::string content_, std::string role_, DateTime timestamp_)
      : role(std::move(role_)), content(std::move(content_)), timestamp(timestamp_) {}

  bool isUser() const { return role == "user"; }
  bool isAssistant() const { return role == "assistant"; }

  Json toJson() const;
  Json toApiFormat() const { return Json{{"role", role}, {"content", content}}; }
  // Absent keys take their defaults ("assistant", "", `readTime`, false, 0);
  // a value of another type throws std::invalid_argument.
  static ChatMessage fromJson(const Json& json, const DateTime& readTime);
  // The message of one JSON object's text, as fromJson of its parse; a text
  // that is no JSON throws as the parse does. The shape the store writes is
  // read straight from the text, without building the JSON value.
  static ChatMessage fromJsonText(std::string_view text, const DateTime& readTime);
};

// The stand-in of the sign-in card; never stored.
inline constexpr const char* kLoginRequired = "__login_required__";

}  // namespace tarvano::ai_chat
