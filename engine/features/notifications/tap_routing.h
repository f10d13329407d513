#pragma once

#include <string>
#include <string_view>

namespace tarvano::notifications {

// Where a tapped notification leads.
struct TapRoute {
  enum class Kind {
    ignore,            // the payload names no channel
    home,              // select home, go "/home"
    horoscope,         // open home, then today's horoscope or "/horoscope"
    verse,             // open home, then today's verse when there is one
    location,          // go `location`
    kundali,           // select the chart destination, go "/kundali"
  };
  Kind kind = Kind::ignore;
  std::string location;

  bool operator==(const TapRoute&) const = default;
};

TapRoute tapRouteForPayload(std::string_view payload);

}  // namespace tarvano::notifications
