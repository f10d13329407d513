#pragma once

// The zodiac emblem's data: each sign's constellation as star points, its
// line figure as path steps in a unit box (x right, y down, 0 to 1), and the
// emblem's glints. Drawn by the app; defined here once, without a toolkit.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvano::home {

struct UnitPoint {
  double x = 0;
  double y = 0;
  bool operator==(const UnitPoint&) const = default;
};

struct PathStep {
  enum class Kind { move, line, quad, cubic, oval };
  Kind kind = Kind::move;
  // move/line: p[0]; quad: control p[0], end p[1]; cubic: p[0], p[1], end
  // p[2]; oval: centre p[0], width and height p[1].
  std::array<UnitPoint, 3> p{};
};

struct FigureDot {
  UnitPoint centre;
  double radius = 0;
};

struct ZodiacFigure {
  std::vector<PathStep> path;  // stroked, never filled
  std::vector<FigureDot> dots;
};

struct Asterism {
  std::vector<UnitPoint> points;
  int brightStar = 0;
};

// " Leo " and "LEO" are "leo"; none for any other name.
std::optional<std::string> zodiacKey(std::string_view sign);
bool hasZodiacEmblem(std::string_view sign);
const Asterism* asterismFor(std::string_view sign);
const ZodiacFigure* zodiacFigure(std::string_view sign);
// "assets/images/zodiac_line/<key>.png".
std::string zodiacFigureAsset(std::string_view sign);

// A path and its mirror about x = 0.5 / its copy turned half a turn.
std::vector<PathStep> symmetric(const std::vector<PathStep>& path);
std::vector<PathStep> withHalfTurn(const std::vector<PathStep>& path);

struct Glint {
  UnitPoint position;
  double size = 0;  // a fraction of the emblem's side
  double phase = 0;
  bool sparkle = false;
};

// The eleven glints of a seed (the 30-bit hash of the sign's key).
std::vector<Glint> glintLayout(std::int64_t seed);

}  // namespace tarvano::home
