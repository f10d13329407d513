/*
 * Fills a 36 by 36 table of match points once and hands out a reference to it. For each pair of
 * indices cellFor first settles the cases with a fixed score (same sign, same nakshatra, barred
 * signs) and otherwise lets kootaTotal add up eight partial scores. The listed cells are written
 * last and replace whatever the rules gave. An index carries two facts: index / 3 is the sign, and
 * kNakshatraOfIndex gives the nakshatra.
 */
#include "utils/gun_melan_table.h"

#include <cmath>
#include <string_view>

#include "text/number_text.h"
#include "utils/ac_helpers.h"
#include "utils/astro_math.h"

namespace tarvano::utils {

namespace {

// Nakshatra (0 = Ashwini) of each table index; a nakshatra that straddles two
// signs holds two consecutive indices.
constexpr std::array<int, kGunMelanSize> kNakshatraOfIndex = {
    0,  1,  2,  2,  3,  4,  4,  5,  6,  6,  7,  8,  9,  10, 11, 11, 12, 13,
    13, 14, 15, 15, 16, 17, 18, 19, 20, 20, 21, 22, 22, 23, 24, 24, 25, 26};

// The enumerators index the rows and columns of kYoniPoints directly, so reordering them means
// reordering the matrix too. The same holds for Gana, Lord and Vashya with their own matrices.
enum Yoni { horse, elephant, sheep, serpent, dog, cat, rat, cow, buffalo, tiger, deer, monkey, mongoose, lion };
enum Gana { deva, manushya, rakshasa };

struct NakshatraKoota {
  Yoni yoni;
  Gana gana;
};

// The gana here is the match-making one (Ardra is manushya), which differs
// from the gan the chart details show.
constexpr std::array<NakshatraKoota, 27> kNakshatraKootas = {{
    {horse, deva},        {elephant, manushya}, {sheep, rakshasa},   {serpent, manushya}, {serpent, deva},
    {dog, manushya},      {cat, deva},          {sheep, deva},       {cat, rakshasa},     {rat, rakshasa},
    {rat, manushya},      {cow, manushya},      {buffalo, deva},     {tiger, rakshasa},   {buffalo, deva},
    {tiger, rakshasa},    {deer, deva},         {deer, rakshasa},    {dog, rakshasa},     {monkey, manushya},
    {mongoose, manushya}, {monkey, deva},       {lion, rakshasa},    {horse, rakshasa},   {lion, manushya},
    {cow, manushya},      {elephant, deva},
}};

// The row is the bride's yoni and the column the groom's, as in the other point matrices.
constexpr double kYoniPoints[14][14] = {
    {4, 2, 2, 3, 2, 2, 2, 1, 0, 1, 3, 3, 2, 1},  // horse
    {2, 4, 3, 3, 2, 2, 2, 2, 3, 1, 2, 3, 2, 0},  // elephant
    {2, 3, 4, 2, 1, 2, 1, 3, 3, 1, 2, 0, 3, 1},  // sheep
    {3, 3, 2, 4, 2, 1, 1, 1, 1, 2, 2, 2, 0, 2},  // serpent
    {2, 2, 1, 2, 4, 2, 1, 2, 2, 1, 0, 2, 1, 1},  // dog
    {2, 2, 2, 1, 2, 4, 0, 2, 2, 1, 3, 3, 2, 1},  // cat
    {2, 2, 1, 1, 1, 0, 4, 2, 2, 2, 2, 2, 1, 2},  // rat
    {1, 2, 3, 1, 2, 2, 2, 4, 3, 0, 3, 2, 2, 1},  // cow
    {0, 3, 3, 1, 2, 2, 2, 3, 4, 1, 2, 2, 2, 1},  // buffalo
    {1, 1, 1, 2, 1, 1, 2, 0, 1, 4, 1, 1, 2, 1},  // tiger
    {3, 2, 2, 2, 0, 3, 2, 3, 2, 1, 4, 2, 2, 1},  // deer
    {3, 3, 0, 2, 2, 3, 2, 2, 2, 1, 2, 4, 3, 2},  // monkey
    {2, 2, 3, 0, 1, 2, 1, 2, 2, 2, 2, 3, 4, 2},  // mongoose
    {1, 0, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 4},  // lion
};

// Bride's gana (row) with the groom's (column).
constexpr double kGanaPoints[3][3] = {{6, 5, 1}, {6, 6, 0}, {1, 0, 6}};

enum Lord { sun, moon, mars, mercury, jupiter, venus, saturn };

constexpr double kMaitriPoints[7][7] = {
    {5, 5, 5, 4, 5, 0, 0},          // Sun
    {5, 5, 4, 1, 4, 0.5, 0.5},      // Moon
    {5, 4, 5, 0.5, 5, 3, 0.5},      // Mars
    {4, 1, 0.5, 5, 0.5, 5, 4},      // Mercury
    {5, 4, 5, 0.5, 5, 0.5, 3},      // Jupiter
    {0, 0.5, 3, 5, 0.5, 5, 5},      // Venus
    {0, 0.5, 0.5, 4, 3, 5, 5},      // Saturn
};

enum Vashya { chatushpada, manava, jalachara, vanachara, keeta };

constexpr double kVashyaPoints[5][5] = {
    {2, 0.5, 1, 0, 2},  // chatushpada
    {0.5, 2, 0, 0, 0},  // manava
    {1, 0, 2, 2, 2},    // jalachara
    {0, 0, 2, 2, 0},    // vanachara
    {2, 0, 2, 0, 2},    // keeta
};

struct SignKoota {
  int varnaRank;  // 4 Brahmin .. 1 Shudra
  Vashya vashya;
  Lord lord;
};

constexpr std::array<SignKoota, 12> kSignKootas = {{
    {3, chatushpada, mars},   // Aries
    {2, chatushpada, venus},  // Taurus
    {1, manava, mercury},     // Gemini
    {4, jalachara, moon},     // Cancer
    {3, vanachara, sun},      // Leo
    {2, manava, mercury},     // Virgo
    {1, manava, venus},       // Libra
    {4, keeta, mars},         // Scorpio
    {3, manava, jupiter},     // Sagittarius
    {2, jalachara, saturn},   // Capricorn
    {1, manava, saturn},      // Aquarius
    {4, jalachara, jupiter},  // Pisces
}};

// Sign pairs (0 = Aries) that score nothing, in either order.
constexpr std::array<std::array<int, 2>, 6> kBarredSigns = {{{0, 5}, {1, 8}, {2, 7}, {3, 10}, {4, 9}, {6, 11}}};

// Holds a complete cell, so a listed entry replaces the nadi flag as well as the points. For bride
// 24 and groom 25, both in sign 8, the rules give 36 with false and the list makes it 36 with
// true.
struct ListedCell {
  int bride;
  int groom;
  GunMelanCell cell;
};

// Cells whose values the traditional table fixes apart from the rules.
constexpr std::array<ListedCell, 22> kListedCells = {{
    {2, 9, {25, false}},    {7, 0, {18, true}},     {13, 8, {26, false}},   {15, 12, {19.6, false}},
    {18, 25, {12, true}},   {22, 26, {24, false}},  {23, 15, {12.5, true}}, {23, 16, {12.5, true}},
    {25, 35, {31, false}},  {27, 11, {14.5, true}}, {30, 8, {28.5, false}}, {11, 12, {19, false}},
    {12, 11, {20, false}},  {12, 21, {22.5, false}}, {19, 21, {9, false}},  {23, 5, {24.5, true}},
    {23, 13, {23.5, true}}, {24, 25, {36, true}},   {24, 29, {19.5, true}}, {24, 30, {28.5, true}},
    {24, 34, {24.5, true}}, {26, 10, {26.5, true}},
}};

// C++ keeps the dividend's sign in %, so -2 % 27 is -2; adding n and reducing again gives 25.
// Needs a positive n.
int mod(int a, int n) { return ((a % n) + n) % n; }

// count is the inclusive distance between two nakshatras, 1..27, taken in cycles of nine: 3, 12
// and 21 all leave 3 and are unfavourable.
bool unfavourableTara(int count) {
  const int r = count % 9;
  return r == 3 || r == 5 || r == 7;
}

bool barred(int signA, int signB) {
  for (const auto& p : kBarredSigns) {
    if ((p[0] == signA && p[1] == signB) || (p[0] == signB && p[1] == signA)) return true;
  }
  return false;
}

// A sign spans two and a quarter nakshatras, so some straddling nakshatras leave just one pada in
// a sign. Index 2 is such a case: Krittika's single pada in Aries, with its other three under
// index 3.
bool isSinglePada(int index) {
  return index == 2 || index == 9 || index == 14 || index == 21 || index == 26 || index == 33;
}

// The maxima 1, 2, 3, 4, 5, 6, 7 and 8 add up to 36. Example: bride index 0 (nakshatra 0, Aries)
// and groom index 3 (nakshatra 2, Taurus) score varna 0, vashya 2, tara 1.5, yoni 2, maitri 3,
// gana 1 and bhakoot 0, which is 9.5 before nadi adds 0 or 8.
double kootaTotal(int brideNak, int brideSign, int groomNak, int groomSign, bool sameNadi) {
  const SignKoota& bs = kSignKootas[brideSign];
  const SignKoota& gs = kSignKootas[groomSign];
  const NakshatraKoota& bn = kNakshatraKootas[brideNak];
  const NakshatraKoota& gn = kNakshatraKootas[groomNak];

  // Depends on who is the bride: an Aries bride (3) with a Cancer groom (4) scores 1, the reverse
  // 0.
  const double varna = gs.varnaRank >= bs.varnaRank ? 1 : 0;
  const double vashya = kVashyaPoints[bs.vashya][gs.vashya];

  // Counted both ways, since the two can disagree: from nakshatra 0 to 2 the count is 3,
  // unfavourable, while back it is 26, which leaves 8 and is favourable, so tara is 1.5.
  const bool brideToGroom = !unfavourableTara(mod(groomNak - brideNak, 27) + 1);
  const bool groomToBride = !unfavourableTara(mod(brideNak - groomNak, 27) + 1);
  const double tara = brideToGroom && groomToBride ? 3 : (brideToGroom || groomToBride ? 1.5 : 0);

  const double yoni = kYoniPoints[bn.yoni][gn.yoni];
  const double maitri = kMaitriPoints[bs.lord][gs.lord];
  const double gana = kGanaPoints[bn.gana][gn.gana];

  double bhakoot = 0;
  // Counts signs from bride to groom inclusively, 1..12. The weaker distances earn 3 points only
  // through the lords' friendship, so maitri must be known by now. A count of 1 would score 0, but
  // cellFor settles equal signs before calling.
  switch (mod(groomSign - brideSign, 12) + 1) {
    case 3: case 4: case 7: case 10: case 11: bhakoot = 7; break;
    case 2: case 12: case 6: case 8: bhakoot = maitri >= 4 ? 3 : 0; break;
    case 5: case 9: bhakoot = maitri == 5 ? 3 : 0; break;
    default: break;
  }

  const double nadi = sameNadi ? 0 : 8;
  return varna + vashya + tara + yoni + maitri + gana + bhakoot + nadi;
}

GunMelanCell cellFor(int bride, int groom) {
  const int bs = bride / 3, gs = groom / 3;
  const int bn = kNakshatraOfIndex[bride], gn = kNakshatraOfIndex[groom];
  // This test has to precede the nakshatra test below, which would otherwise give 36 to a couple
  // sharing a single-pada index instead of 0.
  if (bs == gs) {
    if (bride == groom && isSinglePada(bride)) return {0, false};
    return {36, false};
  }
  // Reached just for a nakshatra split between two signs, such as indices 2 and 3.
  if (bn == gn) return {36, false};
  if (barred(bs, gs)) return {0, false};
  const bool sameNadi = ACHelpers::getNadi(detail::nakshatraNames[bn]) == ACHelpers::getNadi(detail::nakshatraNames[gn]);
  return {kootaTotal(bn, bs, gn, gs, sameNadi), sameNadi};
}

GunMelanTable buildTable() {
  GunMelanTable table{};
  for (int b = 0; b < kGunMelanSize; ++b) {
    for (int g = 0; g < kGunMelanSize; ++g) table[b][g] = cellFor(b, g);
  }
  // Must follow the loop, or the rules would overwrite the listed values.
  for (const ListedCell& l : kListedCells) table[l.bride][l.groom] = l.cell;
  return table;
}

}  // namespace

std::string GunMelanCell::pointsText() const {
  // The comparison is reliable because halves are exact in binary, and 19.6, though rounded, is
  // still not whole.
  if (std::floor(points) == points) return text::intToText(static_cast<std::int64_t>(points));
  return text::numberToText(points);
}

const GunMelanTable& gunMelanTable() {
  static const GunMelanTable table = buildTable();
  return table;
}

}  // namespace tarvano::utils
