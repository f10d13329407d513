#pragma once

// The frames every PDF page sits in: one fixed A4 sheet with a black
// border, a run of flowing A4 sheets sharing the same border (with the
// footer on each), or a full-bleed sheet (the cover). A page builder
// returns a PdfPage; the build adds it to the document, which paints it.
// The title bar and the footer that most pages show are here too.

#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/pdf/common/pdf_blocks.h"
#include "features/pdf/pdf_export_state.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

class PdfDocument;
class TextImageCache;

inline constexpr double kFixedPageMargin = 21.6;
inline constexpr double kFixedPagePadding = 15;
inline constexpr double kFlowPageMargin = 36.6;
inline constexpr double kFrameBorderWidth = 2;
inline const QColor kBrandColor{0x63, 0x1A, 0x25};

struct APP_EXPORT PdfPage {
  enum class Kind { fixed, flowing, fullBleed };
  Kind kind = Kind::fixed;
  // fixed: one column filling the frame; flowing: blocks top to bottom,
  // each centred; fullBleed: one block over the whole sheet.
  Blocks blocks;
  // Flowing pages only: repeated under the body of every sheet.
  Block footer;
  // Flowing pages only: the footer of sheet `number` of `count`, in place
  // of `footer` (a "Page n of m" line); the sheets are counted first.
  std::function<Block(int number, int count)> numberedFooter;
  // Flowing pages only: the sheet's margins (36.6 on every side unless set)
  // and the space between the body and the footer.
  std::optional<QMarginsF> margins;
  double footerGap = 8;
  // Flowing pages only: goes on where the flowing page painted just before
  // it ended, on that page's last sheet (its frame and footer drawn there
  // already), as if its blocks were that page's last ones; a long page so
  // cut in parts prints the same sheets, each part's images held only
  // until it is painted. Its own margins and footer must be that page's.
  // Not with a numbered footer (the parts' sheets are not counted); with
  // nothing to go on from it starts a sheet as any page does.
  bool continuesFlow = false;
  // Fixed and flowing pages: the black border (for fixed pages with its
  // padding; else the content fills the sheet inside its margin).
  bool framed = true;
};

// One fixed page: A4, margin 21.6, a 2-point black border, 15 points of
// padding; content 518.08 by 764.69 points. A single page never breaks:
// content taller than the frame is scaled down to fit.
APP_EXPORT PdfPage defaultPDFStyle(Block content);
// One fixed page without border: A4, margin 21.6 on every side, content
// 552.08 by 798.69 points.
APP_EXPORT PdfPage unframedPage(Block content);
// Flowing sheets: margin 36.6, the same border as fixed pages drawn on each
// sheet, blocks centred across 522.08 points; breaks between blocks and
// between the children of breakable columns.
APP_EXPORT PdfPage spanningMultiPage(Blocks blocks, Block footer = nullptr);
// A sheet without margins or border.
APP_EXPORT PdfPage fullBleedPage(Block content);

// Paints the page into the document; returns the number of sheets added.
APP_EXPORT int addPage(PdfDocument& document, const PdfPage& page);

// The block at the left of the full width (flowing pages centre blocks).
APP_EXPORT Block pdfLeftAligned(Block child);

// The maroon title bar, full width, with the (white) piece centred.
APP_EXPORT Block pdfTitleBar(const TextImageCache& cache, const TextPiece& piece);
// The same band around a block of its own (real text).
APP_EXPORT Block pdfTitleBar(Block title);
// The maroon title bar with the key's text image centred (pageTitlePiece).
APP_EXPORT Block pdfPageTitleHybrid(const TextImageCache& cache, const std::string& key,
                                    const utils::TranslateFn& tr);

// The footer row: "Astrologer: ", "Email: ", "Phone: " with the profile's
// values (defaults for missing, blank or "null" ones), and the brand line.
// Values the Latin PDF font cannot draw are rasterised.
APP_EXPORT Block pdfFooter(const std::optional<PdfProfile>& profile, const PdfContactDefaults& defaults);
// The footer of the build's profile.
APP_EXPORT Block pdfFooter(providers::ProviderContainer& ref);

// The value trimmed; the fallback when absent, blank or "null" in any case.
APP_EXPORT std::string orFallback(const std::optional<std::string>& value, const std::string& fallback);

// The brand line of the footer.
APP_EXPORT QString pdfFooterBrandLine();

}  // namespace tarvano::pdf
