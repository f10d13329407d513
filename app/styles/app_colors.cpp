/*
 * Holds the light and dark palette and the arithmetic that keeps text legible on it. A named
 * accessor looks up its row and picks a value by the shared brightness at the time of the call, so
 * a QColor kept by a caller does not follow a later theme change. The contrast functions work on
 * relative luminance; readableOn moves a colour until it reaches a ratio, and the fill functions
 * reuse it with the roles swapped.
 */
#include "styles/app_colors.h"

#include <algorithm>
#include <cmath>

namespace tarvano::styles {

namespace {

// Plain process-wide state with no lock, so setting and reading it belong on the same thread.
Brightness gBrightness = Brightness::light;

// Rows are found by position through Index, not by name, so the order here and there must match.
// The first byte is alpha: cardBorder's light value 0x14000000 is black at 20 of 255.
constexpr std::array<ColorPair, 23> kPairs = {{
    {"brand", 0xFF631A25, 0xFFD87581},
    {"brandStrong", 0xFFAA002B, 0xFFE46C81},
    {"background", 0xFFF6F6F6, 0xFF121212},
    {"surface", 0xFFFFFFFF, 0xFF1E1D1B},
    {"surfaceAlt", 0xFFF1ECDF, 0xFF272320},
    {"card", 0xFFFFFFFF, 0xFF201F1D},
    {"cardBorder", 0x14000000, 0x1FFFFFFF},
    {"panel", 0xFFF8F8F8, 0xFF272320},
    {"headerBand", 0xFFEDEDED, 0xFF2C2A28},
    {"offWhite", 0xFFF8ECE5, 0xFF272320},
    {"textPrimary", 0xFF1E1B18, 0xFFF3EEE9},
    {"textSecondary", 0xFF514F4D, 0xFFC9C2BB},
    {"textMuted", 0xFF6B6661, 0xFF938C84},
    {"greyStrong", 0xFF272625, 0xFFE8E3DD},
    {"greyMedium", 0xFF9D9995, 0xFF8A847E},
    {"divider", 0x1F000000, 0x24FFFFFF},
    {"shadowColor", 0x1A000000, 0x66000000},
    {"scrim", 0xFF1F384C, 0xFF000000},
    {"gold", 0xFFFFE68E, 0xFFFFD66B},
    {"goldText", 0xFF8A6100, 0xFFFFD66B},
    {"accent1", 0xFFE4935D, 0xFFE9A777},
    {"accent2", 0xFFBEABA1, 0xFF8C8077},
    {"successGreen", 0xFF2E7D32, 0xFF66BB6A},
}};

// A new colour needs its row and its enumerator at the same position, and the array size of 23
// raised here and in the header.
enum Index {
  kBrand, kBrandStrong, kBackground, kSurface, kSurfaceAlt, kCard, kCardBorder, kPanel, kHeaderBand,
  kOffWhite, kTextPrimary, kTextSecondary, kTextMuted, kGreyStrong, kGreyMedium, kDivider, kShadowColor,
  kScrim, kGold, kGoldText, kAccent1, kAccent2, kSuccessGreen,
};

QColor named(Index i) { return AppColors::pick(kPairs[i].light, kPairs[i].dark); }

}  // namespace

Brightness AppColors::brightness() { return gBrightness; }
void AppColors::setBrightness(Brightness brightness) { gBrightness = brightness; }
const std::array<ColorPair, 23>& AppColors::pairs() { return kPairs; }
namespace {

// Undoes the sRGB curve per channel, then weighs the channels by their share in perceived
// brightness. The weights add up to 1, so black gives 0 and white 1; alpha is ignored.
double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, and equal
// colours give 1.
double AppColors::contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppColors::readableOn(const QColor& text, const QColor& background, double ratio) {
  if (contrast(text, background) >= ratio) return text;
  // Near luminance 0.18 black and white contrast about equally with the background: 0.23 / 0.05 =
  // 4.6 and 1.05 / 0.23 = 4.57. Choosing the end by this limit therefore keeps the default 4.5
  // reachable.
  const bool darken = luminance(background) > 0.18;
  const QColor end = darken ? QColor(Qt::black) : QColor(Qt::white);
  const auto mix = [&](double t) {
    const auto at = [t](float from, float to) { return float(from + (to - from) * t); };
    return QColor::fromRgbF(at(text.redF(), end.redF()), at(text.greenF(), end.greenF()), at(text.blueF(), end.blueF()),
                            text.alphaF());
  };
  // The least step towards the end that reaches the ratio.
  double low = 0, high = 1;
  // The search holds that low falls short and high is either the end colour or a mix that passed.
  // Halving works even if the mix crosses the background's lightness, since contrast first drops
  // and then rises, passing the ratio once. Twenty rounds narrow the gap to about a millionth.
  for (int i = 0; i < 20; ++i) {
    const double mid = (low + high) / 2;
    (contrast(mix(mid), background) >= ratio ? high : low) = mid;
  }
  // Painted, the colour has whole 8-bit channels, which may round it back
  // short of the ratio: judge it as painted, and step on while short.
  QColor out = QColor::fromRgba(mix(high).rgba());
  const int step = darken ? -1 : 1;
  // Stopping at the end colour keeps a ratio that cannot be reached, such as 21 on grey, from
  // looping forever. rgb() leaves alpha out, so translucent text meets the stop too.
  while (contrast(out, background) < ratio && out.rgb() != end.rgb()) {
    out = QColor(std::clamp(out.red() + step, 0, 255), std::clamp(out.green() + step, 0, 255),
                 std::clamp(out.blue() + step, 0, 255), out.alpha());
  }
  return out;
}

// Blends each channel by the top's alpha and returns an opaque colour in whole 8-bit channels.
// Black at alpha 20 over white gives 255 - 20 = 235.
QColor AppColors::over(const QColor& top, const QColor& ground) {
  const float a = top.alphaF();
  const auto at = [a](float t, float g) { return g + (t - g) * a; };
  return QColor::fromRgba(QColor::fromRgbF(at(top.redF(), ground.redF()), at(top.greenF(), ground.greenF()),
                                           at(top.blueF(), ground.blueF()))
                              .rgba());
}

// The fill is passed as the colour to move and the text as its background, so under white text the
// fill darkens.
QColor AppColors::fillUnder(const QColor& fill, const QColor& text) { return readableOn(fill, text); }
// With white text the light brand already passes at about 12:1 and is returned unchanged; the dark
// one has about 3.1:1 and is darkened.
QColor AppColors::brandFill() { return fillUnder(brand()); }
QColor AppColors::brandStrongFill() { return fillUnder(brandStrong()); }

QColor AppColors::pick(QRgb light, QRgb dark) { return QColor::fromRgba(isDark() ? dark : light); }

QColor AppColors::brand() { return named(kBrand); }
QColor AppColors::brandStrong() { return named(kBrandStrong); }
QColor AppColors::background() { return named(kBackground); }
QColor AppColors::surface() { return named(kSurface); }
QColor AppColors::surfaceAlt() { return named(kSurfaceAlt); }
QColor AppColors::card() { return named(kCard); }
QColor AppColors::cardBorder() { return named(kCardBorder); }
QColor AppColors::panel() { return named(kPanel); }
QColor AppColors::headerBand() { return named(kHeaderBand); }
QColor AppColors::offWhite() { return named(kOffWhite); }
QColor AppColors::textPrimary() { return named(kTextPrimary); }
QColor AppColors::textSecondary() { return named(kTextSecondary); }
QColor AppColors::textMuted() { return named(kTextMuted); }
QColor AppColors::greyStrong() { return named(kGreyStrong); }
QColor AppColors::greyMedium() { return named(kGreyMedium); }
QColor AppColors::divider() { return named(kDivider); }
QColor AppColors::shadowColor() { return named(kShadowColor); }
QColor AppColors::scrim() { return named(kScrim); }
QColor AppColors::gold() { return named(kGold); }
QColor AppColors::goldText() { return named(kGoldText); }
QColor AppColors::accent1() { return named(kAccent1); }
QColor AppColors::accent2() { return named(kAccent2); }
QColor AppColors::successGreen() { return named(kSuccessGreen); }

}  // namespace tarvano::styles
