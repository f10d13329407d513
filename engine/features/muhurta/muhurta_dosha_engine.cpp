#include "features/muhurta/muhurta_dosha_engine.h"

#include <algorithm>
#include <array>

namespace tarvano::muhurta {

namespace {

struct Slots {
  int rahu, gulika, yamaganda;
};
// Eighth of the daytime (0 begins at sunrise) of each period, Monday first.
// No two periods of a day share a slot, so they never overlap.
constexpr std::array<Slots, 7> kDaySlots = {{
    {1, 5, 3}, {6, 4, 2}, {4, 3, 1}, {5, 2, 0}, {3, 1, 6}, {2, 0, 5}, {7, 6, 4},
}};

constexpr std::array<std::string_view, 5> kPanchakaNakshatras = {"Dhanishta", "Shatabhisha", "Purva Bhadrapada",
                                                                 "Uttara Bhadrapada", "Revati"};

}  // namespace

std::string_view label(DoshaKind kind) {
  switch (kind) {
    case DoshaKind::rahuKaal: return "Rahu Kaal";
    case DoshaKind::gulikaKaal: return "Gulika Kaal";
    case DoshaKind::yamaganda: return "Yamaganda";
  }
  return "Rahu Kaal";
}

std::vector<DoshaPeriod> MuhurtaDoshaEngine::dayPeriods(const ZonedTime& sunrise, const ZonedTime& sunset) {
  const Duration part = sunset.difference(sunrise) / 8;
  if (part < Duration::microseconds(1)) return {};
  // Weekday 1 (Monday) .. 7 (Sunday) of the sunrise's wall-clock date.
  const Slots s = kDaySlots[static_cast<std::size_t>(sunrise.fields().weekday - 1)];
  const auto period = [&](DoshaKind kind, int slot) {
    const ZonedTime start = sunrise.add(part * slot);
    return DoshaPeriod{kind, start, start.add(part)};
  };
  return {period(DoshaKind::rahuKaal, s.rahu), period(DoshaKind::gulikaKaal, s.gulika),
          period(DoshaKind::yamaganda, s.yamaganda)};
}

bool MuhurtaDoshaEngine::isBhadra(std::string_view karana) { return karana == "Vishti"; }

bool MuhurtaDoshaEngine::isPanchaka(std::string_view nakshatra) {
  return std::find(kPanchakaNakshatras.begin(), kPanchakaNakshatras.end(), nakshatra) != kPanchakaNakshatras.end();
}

}  // namespace tarvano::muhurta
