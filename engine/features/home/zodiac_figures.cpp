/*
 * Builds line drawings and star layouts for the twelve signs in a unit box, and scatters glints
 * around an emblem from a seed. Each sign has a function that records strokes with a Pen;
 * half-drawn figures are completed by symmetric or withHalfTurn, which both go through mapped.
 * Drawings and star points sit in two tables built on first use and then only read, so the
 * pointers handed out stay valid while the program runs. Lookups turn a name into a key with
 * zodiacKey, which consults the star table alone, so both tables must hold the same keys.
 */
#include "features/home/zodiac_figures.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace tarvano::home {
namespace {

using K = PathStep::Kind;

// Path steps written as the drawings are read.
struct Pen {
  std::vector<PathStep> steps;
  Pen& move(double x, double y) { return add({K::move, {{{x, y}}}}); }
  Pen& line(double x, double y) { return add({K::line, {{{x, y}}}}); }
  Pen& quad(double cx, double cy, double x, double y) { return add({K::quad, {{{cx, cy}, {x, y}}}}); }
  Pen& curve(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    return add({K::cubic, {{{c1x, c1y}, {c2x, c2y}, {x, y}}}});
  }
  Pen& oval(double cx, double cy, double w, double h) { return add({K::oval, {{{cx, cy}, {w, h}}}}); }
  // Returns the pen itself so that strokes chain. The step is only recorded, and the points its
  // kind does not use stay at zero.
  Pen& add(PathStep s) {
    steps.push_back(s);
    return *this;
  }
  // Appends finished steps, such as a mirrored half. The argument must not be this pen's own
  // steps, since a vector cannot insert a range of itself.
  Pen& then(const std::vector<PathStep>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return *this;
  }
};

// Works on a copy and reflects x about 0.5; with flipY it reflects y as well, and the two together
// make a half turn about the centre. Step order and kinds are unchanged.
std::vector<PathStep> mapped(const std::vector<PathStep>& path, bool flipY) {
  std::vector<PathStep> out = path;
  for (PathStep& s : out) {
    // An oval counts one point because its p[1] holds width and height, which a reflection must
    // not alter: the head in gemini moves from x 0.335 to 0.665 but stays 0.144 wide.
    const int points = s.kind == K::quad ? 2 : s.kind == K::cubic ? 3 : 1;
    for (int i = 0; i < points; ++i) {
      s.p[std::size_t(i)].x = 1 - s.p[std::size_t(i)].x;
      if (flipY) s.p[std::size_t(i)].y = 1 - s.p[std::size_t(i)].y;
    }
  }
  return out;
}

ZodiacFigure aries() {
  Pen p;
  // The stroke starts and ends on x = 0.5, so the mirrored half meets it there and the outline
  // closes without a seam. Moving either end off the axis would open a gap.
  p.move(0.5, 0.325).curve(0.445, 0.325, 0.395, 0.39, 0.392, 0.475).curve(0.39, 0.575, 0.44, 0.655, 0.5, 0.675);
  p.move(0.415, 0.365)
      .curve(0.315, 0.285, 0.17, 0.33, 0.163, 0.455)
      .curve(0.158, 0.55, 0.29, 0.585, 0.303, 0.485)
      .curve(0.31, 0.43, 0.24, 0.42, 0.243, 0.478);
  return {symmetric(p.steps), {{{0.443, 0.47}, 0.016}}};
}

ZodiacFigure taurus() {
  Pen p;
  p.move(0.5, 0.38).curve(0.43, 0.38, 0.38, 0.44, 0.385, 0.53).curve(0.39, 0.63, 0.44, 0.7, 0.5, 0.71);
  p.move(0.41, 0.41).curve(0.33, 0.39, 0.26, 0.33, 0.25, 0.24).curve(0.3, 0.3, 0.36, 0.33, 0.43, 0.37);
  p.move(0.39, 0.45).quad(0.3, 0.43, 0.27, 0.48).quad(0.32, 0.51, 0.39, 0.49);
  return {symmetric(p.steps), {{{0.428, 0.545}, 0.017}, {{0.462, 0.65}, 0.013}}};
}

ZodiacFigure gemini() {
  Pen p;
  p.oval(0.335, 0.315, 0.144, 0.144);
  p.move(0.335, 0.39).line(0.335, 0.59);
  p.move(0.335, 0.44).curve(0.27, 0.47, 0.24, 0.52, 0.23, 0.58);
  // This stroke stops on the axis, so it and its mirror meet at (0.5, 0.487) and link the two
  // figures.
  p.move(0.335, 0.44).line(0.5, 0.487);
  p.move(0.335, 0.59).line(0.28, 0.78);
  p.move(0.335, 0.59).line(0.39, 0.78);
  return {symmetric(p.steps), {}};
}

ZodiacFigure cancer() {
  Pen p;
  p.move(0.5, 0.42).curve(0.42, 0.42, 0.36, 0.47, 0.36, 0.53).curve(0.36, 0.6, 0.43, 0.63, 0.5, 0.63);
  p.move(0.38, 0.48).curve(0.3, 0.44, 0.26, 0.38, 0.28, 0.3);
  p.move(0.28, 0.3).quad(0.22, 0.27, 0.24, 0.22).move(0.28, 0.3).quad(0.33, 0.26, 0.3, 0.22);
  p.move(0.37, 0.56).line(0.27, 0.6).move(0.39, 0.6).line(0.3, 0.67).move(0.42, 0.62).line(0.36, 0.72);
  return {symmetric(p.steps), {{{0.452, 0.505}, 0.016}}};
}

// Draws the whole ring and both eyes directly, without symmetric. The ring is ten quads of 36
// degrees each, starting at (0.675, 0.5).
ZodiacFigure leo() {
  constexpr double kPi = 3.1415926535;
  Pen p;
  const auto at = [&](double r, double a) { return UnitPoint{0.5 + r * std::cos(a), 0.5 + r * std::sin(a)}; };
  // Dividing by 10.0 keeps the fraction; with an integer 10 each i below 10 would give angle 0.
  const auto angle = [&](int i) { return i / 10.0 * 2 * kPi; };
  const UnitPoint start = at(0.175, angle(0));
  p.move(start.x, start.y);
  for (int i = 0; i < 10; ++i) {
    // The control point lies halfway between the ends in angle but farther out. A quad reaches
    // only half way to its control, so each petal peaks at about 0.236 from the centre, against
    // 0.175 where petals join.
    const UnitPoint c = at(0.30552, (angle(i) + angle(i + 1)) / 2);
    const UnitPoint e = at(0.175, angle(i + 1));
    p.quad(c.x, c.y, e.x, e.y);
  }
  p.move(0.47, 0.52).line(0.53, 0.52).line(0.5, 0.56).line(0.47, 0.52);
  p.move(0.5, 0.56).quad(0.5, 0.6, 0.46, 0.61).move(0.5, 0.56).quad(0.5, 0.6, 0.54, 0.61);
  p.move(0.46, 0.61).quad(0.5, 0.64, 0.54, 0.61);
  return {p.steps, {{{0.443, 0.462}, 0.017}, {{0.557, 0.462}, 0.017}}};
}

ZodiacFigure virgo() {
  Pen p;
  p.move(0.46, 0.3)
      .curve(0.52, 0.3, 0.56, 0.34, 0.56, 0.39)
      .curve(0.56, 0.41, 0.58, 0.43, 0.59, 0.45)
      .curve(0.58, 0.46, 0.56, 0.46, 0.56, 0.47)
      .curve(0.57, 0.49, 0.55, 0.5, 0.55, 0.52)
      .curve(0.55, 0.55, 0.52, 0.56, 0.49, 0.55);
  p.move(0.49, 0.55).curve(0.49, 0.6, 0.5, 0.64, 0.53, 0.68);
  p.move(0.46, 0.3).curve(0.38, 0.3, 0.34, 0.38, 0.35, 0.48).curve(0.36, 0.58, 0.33, 0.66, 0.3, 0.72);
  p.move(0.42, 0.34).curve(0.38, 0.42, 0.41, 0.52, 0.39, 0.62).quad(0.38, 0.68, 0.34, 0.72);
  return {p.steps, {{{0.47, 0.412}, 0.014}}};
}

ZodiacFigure libra() {
  Pen p;
  // This line lies on the axis and is its own mirror, so the finished path holds it twice.
  p.move(0.5, 0.36).line(0.5, 0.66);
  p.move(0.5, 0.36).line(0.245, 0.4);
  p.move(0.5, 0.66).curve(0.44, 0.66, 0.4, 0.68, 0.38, 0.72);
  p.move(0.245, 0.4).line(0.18, 0.56).move(0.245, 0.4).line(0.31, 0.56);
  p.move(0.18, 0.56).quad(0.245, 0.64, 0.31, 0.56).line(0.18, 0.56);
  return {symmetric(p.steps), {{{0.5, 0.338}, 0.02}}};
}

ZodiacFigure scorpio() {
  Pen p;
  p.oval(0.395, 0.588, 0.13, 0.215);
  p.move(0.44, 0.68).curve(0.52, 0.78, 0.66, 0.78, 0.7, 0.62).curve(0.72, 0.52, 0.68, 0.44, 0.62, 0.42);
  p.move(0.62, 0.42).line(0.66, 0.36);
  p.move(0.35, 0.51).curve(0.3, 0.44, 0.26, 0.4, 0.24, 0.32);
  p.move(0.24, 0.32).quad(0.19, 0.29, 0.2, 0.24).move(0.24, 0.32).quad(0.28, 0.27, 0.25, 0.23);
  p.move(0.43, 0.51).curve(0.46, 0.43, 0.46, 0.38, 0.44, 0.31);
  p.move(0.44, 0.31).quad(0.4, 0.28, 0.41, 0.23).move(0.44, 0.31).quad(0.48, 0.28, 0.46, 0.23);
  p.move(0.34, 0.6).line(0.25, 0.63).move(0.35, 0.65).line(0.27, 0.7).move(0.37, 0.69).line(0.31, 0.77);
  return {p.steps, {{{0.352, 0.56}, 0.014}}};
}

ZodiacFigure sagittarius() {
  Pen p;
  // The bow is symmetric top to bottom, which symmetric cannot produce as it mirrors x only; hence
  // both halves are written out, y 0.2 pairing with 0.8 and 0.34 with 0.66.
  p.move(0.335, 0.2).curve(0.155, 0.34, 0.155, 0.66, 0.335, 0.8);
  p.move(0.335, 0.2).line(0.335, 0.8);
  p.move(0.3, 0.5).line(0.84, 0.5);
  p.move(0.84, 0.5).line(0.735, 0.448).move(0.84, 0.5).line(0.735, 0.552);
  p.move(0.3, 0.5).line(0.372, 0.436).move(0.3, 0.5).line(0.372, 0.564);
  return {p.steps, {}};
}

ZodiacFigure capricorn() {
  Pen p;
  p.move(0.208, 0.512).curve(0.24, 0.44, 0.3, 0.42, 0.36, 0.44);
  p.move(0.208, 0.512).curve(0.22, 0.55, 0.26, 0.57, 0.3, 0.56).curve(0.33, 0.55, 0.36, 0.52, 0.38, 0.5);
  p.move(0.24, 0.55).curve(0.23, 0.6, 0.24, 0.63, 0.26, 0.66);
  p.move(0.34, 0.44).quad(0.36, 0.4, 0.4, 0.41);
  p.move(0.32, 0.43).curve(0.33, 0.34, 0.4, 0.28, 0.48, 0.27).curve(0.43, 0.31, 0.39, 0.36, 0.37, 0.43);
  p.move(0.36, 0.44).curve(0.48, 0.44, 0.58, 0.5, 0.64, 0.6);
  p.move(0.38, 0.5).curve(0.44, 0.58, 0.52, 0.64, 0.6, 0.66);
  p.move(0.42, 0.55).curve(0.4, 0.62, 0.4, 0.68, 0.42, 0.73).move(0.42, 0.73).line(0.46, 0.73);
  // Starts where the upper body line ended, at (0.64, 0.6), and returns to the end of the lower
  // one, at (0.6, 0.66), so the tail closes the body. Move these points together.
  p.move(0.64, 0.6).curve(0.7, 0.7, 0.76, 0.74, 0.8, 0.7).curve(0.78, 0.78, 0.72, 0.8, 0.68, 0.76)
      .curve(0.66, 0.72, 0.62, 0.68, 0.6, 0.66);
  return {p.steps, {{{0.336, 0.478}, 0.015}, {{0.232, 0.52}, 0.01}}};
}

ZodiacFigure aquarius() {
  // Only the left half of the jar goes into this pen. The base strokes below are added to the
  // other pen after mirroring because they already cover both sides.
  Pen jar;
  jar.move(0.5, 0.3).line(0.42, 0.3);
  jar.move(0.42, 0.3).line(0.44, 0.36);
  jar.move(0.44, 0.36).curve(0.36, 0.4, 0.36, 0.54, 0.446, 0.578);
  jar.move(0.446, 0.578).line(0.5, 0.578);
  jar.move(0.43, 0.34).curve(0.36, 0.33, 0.35, 0.42, 0.4, 0.44);
  Pen p;
  p.then(symmetric(jar.steps));
  p.move(0.44, 0.606).line(0.56, 0.606);
  p.move(0.446, 0.578).line(0.44, 0.606).move(0.554, 0.578).line(0.56, 0.606);
  for (const double y : {0.686, 0.772}) {
    // Controls alternate 0.05 above and below y, and the curve reaches half of that: the first
    // wave swings between 0.661 and 0.711.
    p.move(0.316, y).quad(0.376, y - 0.05, 0.436, y).quad(0.5, y + 0.05, 0.564, y).quad(0.624, y - 0.05, 0.684, y);
  }
  return {p.steps, {}};
}

ZodiacFigure pisces() {
  Pen fish;
  fish.move(0.212, 0.352).quad(0.352, 0.244, 0.492, 0.318);
  fish.move(0.212, 0.352).quad(0.36, 0.436, 0.492, 0.318);
  fish.move(0.492, 0.318).line(0.576, 0.256);
  fish.move(0.492, 0.318).line(0.582, 0.352);
  fish.move(0.576, 0.256).quad(0.556, 0.31, 0.582, 0.352);
  Pen p;
  // The second fish is the first turned about the centre, its nose going from (0.212, 0.352) to
  // (0.788, 0.648).
  p.then(withHalfTurn(fish.steps));
  // This cord is its own half turn, ends and controls alike, so it is drawn once and kept out of
  // the fish steps.
  p.move(0.268, 0.404).curve(0.42, 0.52, 0.58, 0.48, 0.732, 0.596);
  return {p.steps, {{{0.276, 0.34}, 0.014}, {{0.724, 0.66}, 0.014}}};
}

// A sign present in the star table but absent here would make zodiacFigure throw from at().
const std::map<std::string, ZodiacFigure>& figures() {
  static const std::map<std::string, ZodiacFigure> table{
      {"aries", aries()},   {"taurus", taurus()},   {"gemini", gemini()},           {"cancer", cancer()},
      {"leo", leo()},       {"virgo", virgo()},     {"libra", libra()},             {"scorpio", scorpio()},
      {"sagittarius", sagittarius()}, {"capricorn", capricorn()}, {"aquarius", aquarius()}, {"pisces", pisces()}};
  return table;
}

// The number after each point list is the index of the bright star, counted from 0, and must stay
// below the list's length: for aries, 1 selects (0.42, 0.52).
const std::map<std::string, Asterism>& asterisms() {
  static const std::map<std::string, Asterism> table{
      {"aries", {{{0.18, 0.64}, {0.42, 0.52}, {0.6, 0.44}, {0.82, 0.3}}, 1}},
      {"taurus", {{{0.5, 0.62}, {0.32, 0.72}, {0.68, 0.7}, {0.2, 0.4}, {0.82, 0.34}, {0.38, 0.54}, {0.64, 0.52}}, 1}},
      {"gemini",
       {{{0.32, 0.22}, {0.34, 0.44}, {0.28, 0.66}, {0.2, 0.8}, {0.64, 0.26}, {0.64, 0.48}, {0.7, 0.68}, {0.78, 0.82}},
        4}},
      {"cancer", {{{0.5, 0.44}, {0.3, 0.24}, {0.72, 0.26}, {0.52, 0.74}}, 0}},
      {"leo", {{{0.28, 0.64}, {0.28, 0.48}, {0.34, 0.34}, {0.48, 0.26}, {0.58, 0.36}, {0.78, 0.54}, {0.54, 0.64}}, 0}},
      {"virgo", {{{0.64, 0.76}, {0.52, 0.58}, {0.34, 0.48}, {0.2, 0.34}, {0.58, 0.36}, {0.76, 0.28}}, 0}},
      {"libra", {{{0.28, 0.46}, {0.5, 0.28}, {0.74, 0.44}, {0.54, 0.62}, {0.34, 0.74}, {0.72, 0.72}}, 2}},
      {"scorpio",
       {{{0.22, 0.24}, {0.36, 0.32}, {0.46, 0.44}, {0.52, 0.58}, {0.58, 0.72}, {0.72, 0.78}, {0.8, 0.68}, {0.72, 0.58}},
        2}},
      {"sagittarius",
       {{{0.2, 0.56}, {0.36, 0.46}, {0.5, 0.38}, {0.64, 0.46}, {0.76, 0.58}, {0.62, 0.7}, {0.4, 0.72}, {0.28, 0.64}},
        3}},
      {"capricorn", {{{0.2, 0.36}, {0.5, 0.26}, {0.8, 0.44}, {0.56, 0.74}, {0.32, 0.6}}, 2}},
      {"aquarius", {{{0.24, 0.28}, {0.4, 0.36}, {0.54, 0.26}, {0.7, 0.36}, {0.56, 0.52}, {0.48, 0.68}, {0.62, 0.8}}, 2}},
      {"pisces", {{{0.74, 0.7}, {0.56, 0.6}, {0.4, 0.54}, {0.22, 0.44}, {0.7, 0.5}, {0.62, 0.32}, {0.46, 0.22}}, 0}},
  };
  return table;
}

}  // namespace

// The mirror is appended as further steps, so the path should begin with a move; otherwise the
// mirrored half would continue from the last point of the original.
std::vector<PathStep> symmetric(const std::vector<PathStep>& path) {
  std::vector<PathStep> out = path;
  const std::vector<PathStep> mirror = mapped(path, false);
  out.insert(out.end(), mirror.begin(), mirror.end());
  return out;
}

std::vector<PathStep> withHalfTurn(const std::vector<PathStep>& path) {
  std::vector<PathStep> out = path;
  const std::vector<PathStep> turned = mapped(path, true);
  out.insert(out.end(), turned.begin(), turned.end());
  return out;
}

// Trims and lower-cases byte by byte, then accepts the result only if the star table has it. A
// blank name shrinks to an empty key and gives none.
std::optional<std::string> zodiacKey(std::string_view sign) {
  while (!sign.empty() && std::isspace(static_cast<unsigned char>(sign.front()))) sign.remove_prefix(1);
  while (!sign.empty() && std::isspace(static_cast<unsigned char>(sign.back()))) sign.remove_suffix(1);
  std::string key(sign);
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
  // non-ASCII text can be where char is signed.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!asterisms().count(key)) return std::nullopt;
  return key;
}

bool hasZodiacEmblem(std::string_view sign) { return zodiacKey(sign).has_value(); }

const Asterism* asterismFor(std::string_view sign) {
  const auto key = zodiacKey(sign);
  // at() cannot throw here, since zodiacKey has just found the key in this same table.
  return key ? &asterisms().at(*key) : nullptr;
}

const ZodiacFigure* zodiacFigure(std::string_view sign) {
  const auto key = zodiacKey(sign);
  return key ? &figures().at(*key) : nullptr;
}

// Normalises like zodiacKey but does not check the table, so an unknown name still yields a path.
// Use hasZodiacEmblem to tell whether the sign is known.
std::string zodiacFigureAsset(std::string_view sign) {
  while (!sign.empty() && std::isspace(static_cast<unsigned char>(sign.front()))) sign.remove_prefix(1);
  while (!sign.empty() && std::isspace(static_cast<unsigned char>(sign.back()))) sign.remove_suffix(1);
  std::string key(sign);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "assets/images/zodiac_line/" + key + ".png";
}

// The same seed gives the same layout. Only the remainder modulo 100000 of its absolute value
// counts, so 5, -5 and 100005 agree.
std::vector<Glint> glintLayout(std::int64_t seed) {
  std::int64_t state = std::llabs(seed) % 100000 + 7919;
  const auto next = [&state] {
    // The mask keeps the state within 31 bits, so the next product stays below 2^62 and cannot
    // overflow. Seed 0 starts at 7919, moves to 626273788 and draws 0.3788.
    state = (state * 1103515245 + 12345) & 0x7FFFFFFF;
    return double(state % 10000) / 10000.0;
  };
  constexpr double kTwoPi = 6.283185307179586;
  std::vector<Glint> glints;
  for (int i = 0; i < 11; ++i) {
    Glint g;
    // Each glint takes five draws in this order: angle, distance, size, phase, sparkle. Adding or
    // reordering a draw changes the layout of existing seeds.
    const double angle = next() * kTwoPi;
    // Distances run from 0.16 to just under 0.46, which leaves the middle free and keeps the
    // centres inside the unit box.
    const double distance = 0.16 + next() * 0.30;
    g.position = {0.5 + std::cos(angle) * distance, 0.5 + std::sin(angle) * distance};
    g.size = 0.014 + next() * 0.03;
    g.phase = next();
    // True for about two thirds of the possible draws.
    g.sparkle = next() > 0.34;
    glints.push_back(g);
  }
  return glints;
}

}  // namespace tarvano::home
