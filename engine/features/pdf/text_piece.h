#pragma once

// The description of one text of a PDF page. Nearly every text of the
// kundali PDF is rasterised (the embedded Latin fonts cannot draw the Indic
// scripts), so a page first lists every piece it will show, the page's image
// cache rasterises them, and the layout then looks each image up by the
// piece's cache key. A piece built twice from the same data must therefore be
// equal field for field.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvano::pdf {

// Ordinals 0 to 5 take part in the cache key.
enum class PdfTextAlign { left, right, center, justify, start, end };

// Colours as 32-bit ARGB words.
inline constexpr std::uint32_t kPdfTextBlack87 = 0xDD000000u;
inline constexpr std::uint32_t kPdfBrand = 0xFF631A25u;
inline constexpr std::uint32_t kPdfWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kPdfBlack = 0xFF000000u;
inline constexpr std::uint32_t kPdfHighlightRed = 0xFFF44336u;

struct TextPiece {
  std::string text;
  double fontSize = 8;
  bool bold = false;
  // Never set by this system; only part of the key.
  bool spareFlag = false;
  bool underline = false;
  std::uint32_t color = kPdfTextBlack87;
  double maxWidth = 0;
  // Part of the piece's identity only: the rasteriser neither clips nor
  // limits lines by it.
  double maxHeight = 24;
  PdfTextAlign textAlign = PdfTextAlign::left;
  double pixelRatio = 3.0;

  // 8 pt regular, black at 87 %.
  static TextPiece content(std::string text, double maxWidth, double maxHeight = 24);
  // 8 pt bold, black at 87 %.
  static TextPiece contentSemiBold(std::string text, double maxWidth, double maxHeight = 24);
  // 12 pt regular, maroon.
  static TextPiece heading(std::string text, double maxWidth, double maxHeight = 32);
  // 12 pt bold, maroon.
  static TextPiece headingBold(std::string text, double maxWidth, double maxHeight = 32);
  // 6 pt regular, black at 87 %, always 20 high.
  static TextPiece caption(std::string text, double maxWidth);

  struct Changes {
    std::optional<double> fontSize = std::nullopt;
    std::optional<bool> bold = std::nullopt;
    std::optional<std::uint32_t> color = std::nullopt;
    std::optional<PdfTextAlign> textAlign = std::nullopt;
  };
  // A copy with the given fields replaced; text, underline and both limits
  // stay, the spare flag is off and the pixel ratio 3.
  TextPiece copyWith(const Changes& changes) const;

  // The ten fields joined with "|": doubles in their shortest form with a
  // fractional part, booleans as true/false, the colour as an unsigned
  // decimal, the alignment as its ordinal.
  std::string cacheKey() const;

  bool operator==(const TextPiece&) const = default;
};

using TextPieces = std::vector<TextPiece>;

// Appends the pieces of `more` to `pieces`.
void appendPieces(TextPieces& pieces, const TextPieces& more);

}  // namespace tarvano::pdf
