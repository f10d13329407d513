/*
 * Tests the report's PDF stack from the bottom up: texts rasterised into a TextImageCache,
 * pictures handed out by PDFAssets, blocks laid out on the pages of a PdfDocument, and whole
 * reports made through createPDFAndWait. Drawing follows one order throughout: the text pieces are
 * precaptured first, then blocks look them up, and a lookup that finds nothing throws. Results are
 * judged by pixels, by recorded log lines, and by what the external programs qpdf, pdftotext and
 * pdfimages print about files written to the sandbox. The cache hooks, the slice budget, the asset
 * root, the loaded pictures and the fonts are static state shared by the tests, so a test that
 * changes them puts them back or resets them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <set>

#include "computed_chart.h"
#include "pdf_sheets.h"
#include "pdf_test_assets.h"
#include "extensions/app_assets.h"
#include "features/pdf/pdf_asset_index.h"
#include "features/pdf/pdf_chart_labels.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "features/kundali_details/details_inputs.h"
#include "features/pdf/common/fixed_pages.h"
#include "features/pdf/common/pdf_blocks.h"
#include "features/pdf/common/pdf_chart_blocks.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/common/pdf_page_frame.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/style/pdf_assets.h"
#include "features/pdf/style/pdf_text_styles.h"
#include "common_widgets/pdf_assets.h"

namespace tarvano::pdf {
namespace {

using kundali::KundaliDetailsType;
using kundali::KundaliType;

void setUpAssets() { test_support::setUpPdfAssets(); }

// Collects the developer log lines of the text image cache while alive.
struct CacheLog {
  std::vector<std::string> lines;
  CacheLog() {
    // The hook is static and holds `this`, so a CacheLog has to stay where it was built and must
    // not be copied or moved while it listens.
    TextImageCache::devLog = [this](const std::string& line) { lines.push_back(line); };
  }
  // Clears the hook, which would otherwise push into a destroyed vector at the next capture. It
  // does not bring back an earlier hook, so two logs cannot be nested.
  ~CacheLog() { TextImageCache::devLog = {}; }
};

// The promotion page's code: the encoder is loaded when the first code is
// drawn, and its modules reach the page (finder squares in the corners,
// their light separators, about half the modules dark).
TEST(PdfBlocksTest, TheQrCodeBlockDrawsTheCodeOfItsText) {
  const Block code = qrCode(QStringLiteral("https://example.com/download/tarvano-astrology"), 116);
  QImage image(116, 116, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner scope ends the painter before the pixels are read back.
    QPainter painter(&image);
    code->paint(painter, QRectF(0, 0, 116, 116));
  }
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  int darkPixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) darkPixels += dark(x, y);
  }
  // A blank block gives a share of 0 and a solid one gives 1; both fall outside the band checked
  // next.
  const double share = double(darkPixels) / (image.width() * image.height());
  EXPECT_GT(share, 0.3);
  EXPECT_LT(share, 0.7);
  // The top left finder square is seven modules wide: its top edge gives
  // the module size to a pixel, and so the code's size, one of 21, 25,
  // 29, ... modules.
  int run = 0;
  while (run < image.width() && dark(run, 0)) ++run;
  // Guards the division by `run` below: a light first pixel would leave it at 0.
  ASSERT_GT(run, 0);
  // The finder square spans 7 of n modules, so n = 116 * 7 / run, and n = 17 + 4 * version is
  // solved for the version. With a run of 28 pixels, 812 / 28 = 29 modules and (29 - 17) / 4 = 3.
  // Rounding takes up the pixel that the edge may be off, and n is then rebuilt from the whole
  // version.
  const int versions = int(std::lround((116 * 7.0 / run - 17) / 4));
  ASSERT_GE(versions, 1);
  const int n = 17 + 4 * versions;
  const double m = 116.0 / n;
  // Samples the middle of a module, away from edges that fall between pixels. With 29 modules of 4
  // pixels, column 6 is read at pixel 26.
  const auto module = [&](int column, int row) { return dark(int((column + 0.5) * m), int((row + 0.5) * m)); };
  const int last = n - 1;
  // Dark points: corners of the three finder squares and their centres at three modules from the
  // edges. The bottom right corner of the code has no such square, so nothing is asked of it.
  for (const auto [column, row] : {std::pair{0, 0}, {6, 0}, {0, 6}, {3, 3}, {last, 0}, {last - 6, 6}, {0, last},
                                   {6, last - 6}, {last - 3, 3}, {3, last - 3}}) {
    EXPECT_TRUE(module(column, row)) << column << "," << row;
  }
  // Light points: the separator module diagonally outside each finder square, and the ring between
  // its outer frame and its core.
  for (const auto [column, row] : {std::pair{7, 7}, {1, 1}, {last - 7, 7}, {7, last - 7}, {last - 1, 1}, {1, last - 1}}) {
    EXPECT_FALSE(module(column, row)) << column << "," << row;
  }
}

TEST(TextImageCacheTest, MissingPieceThrowsTheMissMessage) {
  setUpAssets();
  TextImageCache cache;
  const TextPiece held = TextPiece::content("Sun", 110, 24);
  // The cache key takes in the whole piece with its limits, so this entry answers for a maximum
  // height of 24 and for no other.
  cache.precapture({held});
  EXPECT_NO_THROW(cache.imageFor(held));
  // Caught by hand and not with EXPECT_THROW because the full message matters: it shows the key
  // that was looked up, which is what tells a maintainer how the two pieces differ.
  try {
    cache.imageFor(TextPiece::content("Sun", 110, 30));
    FAIL() << "a piece that was not captured must throw";
  } catch (const TextImageCacheError& e) {
    EXPECT_STREQ(e.what(),
                 "TextImageCache miss for \"Sun\" (Sun|8.0|false|false|false|3707764736|110.0|30.0|0|3.0). "
                 "Call precapture() with this piece before building the pw page.");
  }
  // The miss comes when the block is made, before there is a page or a painter, so a layout that
  // asks for an uncaptured text fails early.
  EXPECT_THROW(pwImageText(cache, TextPiece::content("Moon", 110)), TextImageCacheError);
}

TEST(TextImageCacheTest, PrecaptureRasterisesEachDistinctPieceOnceAndLogsCounts) {
  setUpAssets();
  CacheLog log;
  std::vector<int> starts;
  std::vector<std::pair<int, int>> progress;
  // Both hooks are static and refer to local vectors, so they are cleared again before the test
  // ends.
  TextImageCache::onCaptureStart = [&](int total) { starts.push_back(total); };
  TextImageCache::onCaptureProgress = [&](int done, int total) { progress.emplace_back(done, total); };
  TextImageCache cache;
  const TextPiece s = TextPiece::content("Sun", 110);
  cache.precapture({s, s, s});
  EXPECT_EQ(cache.size(), 1u);
  // "Sun" is already held, so one text is new out of two distinct ones. The logged pair is "1 (of
  // 2 unique)" and the progress total counts the new one alone.
  cache.precapture({s, TextPiece::heading("Moon", 220)});
  // An empty list still reports its start and logs its two lines, but makes no progress call.
  cache.precapture({});
  TextImageCache::onCaptureStart = {};
  TextImageCache::onCaptureProgress = {};

  // A call logs a start line and a done line, so three calls give six: starts at 0, 2 and 4, ends
  // at 1, 3 and 5.
  ASSERT_EQ(log.lines.size(), 6u);
  EXPECT_EQ(log.lines[0], "[TextImageCache] precapture: 1 (of 1 unique)");
  EXPECT_EQ(log.lines[2], "[TextImageCache] precapture: 1 (of 2 unique)");
  EXPECT_EQ(log.lines[4], "[TextImageCache] precapture: 0 (of 0 unique)");
  // Compared by its beginning, since what follows changes from run to run.
  EXPECT_EQ(log.lines[1].rfind("[TextImageCache] precapture done in ", 0), 0u);
  EXPECT_EQ(starts, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}}));
}

TEST(TextImageCacheTest, BitmapSizesFollowTheOnePointMarginAtThreePixelsPerPoint) {
  setUpAssets();
  const CachedTextImage empty = TextImageCache::rasterize(TextPiece::content("", 100));
  // No text leaves the two side margins: (0 + 2 * 1 point) * 3 pixels = 6. The height still has a
  // line in it, so it is more than 6.
  EXPECT_EQ(empty.width, 6);
  EXPECT_GT(empty.height, 6);
  EXPECT_EQ(empty.image.width(), empty.width);
  EXPECT_EQ(empty.image.format(), QImage::Format_Indexed8);  // one colour: a palette
  EXPECT_EQ(empty.scale, 3.0);

  const CachedTextImage oneLine = TextImageCache::rasterize(TextPiece::content("Sun", 110));
  // A text that fits on one line gets a bitmap of its own width and not of the allowed one: less
  // than (110 + 2) * 3 = 336 pixels.
  EXPECT_LT(oneLine.width, static_cast<int>(std::ceil(112 * 3)));
  EXPECT_GT(oneLine.width, 6);

  // A text longer than its width wraps: exactly maxWidth wide, taller, and
  // the maximum height does not cut it.
  const std::string longText(40, 'x');
  const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor";
  const CachedTextImage wrapped = TextImageCache::rasterize(TextPiece::content(words, 60, 10));
  // (60 + 2) * 3 = 186 pixels.
  EXPECT_EQ(wrapped.width, static_cast<int>(std::ceil((60 + 2) * 3.0)));
  EXPECT_GT(wrapped.height, 3 * oneLine.height);

  // Straight alpha: the margin is fully transparent, the glyphs are not.
  const QImage& img = oneLine.image;
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
  int inked = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) inked += qAlpha(img.pixel(x, y)) > 0;
  }
  EXPECT_GT(inked, 20);
}

TEST(TextImageCacheTest, TheWriterGetsOnlyTheInkedPartInTheTextsOwnColourWhereTheBitmapPutsIt) {
  setUpAssets();
  TextPiece underlined = TextPiece::content("Ascendant", 110);
  underlined.underline = true;
  // One plain line, a bold Devanagari heading in white, an underline that has to count as ink, and
  // a text that wraps over several lines. White shows that the colour comes from the piece.
  const TextPiece cases[] = {
      TextPiece::content("Sun", 110),
      TextPiece::headingBold("\xE0\xA4\x97\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xB9 (1-2)", 200)  // ग्रह (1-2)
          .copyWith({.color = kPdfWhite}),
      underlined,
      TextPiece::content("lorem ipsum dolor sit amet consectetur adipiscing elit", 60, 10),
  };
  for (const TextPiece& piece : cases) {
    SCOPED_TRACE(piece.text);
    const CachedTextImage drawn = TextImageCache::rasterize(piece);
    const QImage& whole = drawn.image;
    ASSERT_FALSE(drawn.ink.isEmpty());
    ASSERT_TRUE(whole.rect().contains(drawn.ink));
    // The alpha is left out of the comparison below: it varies along smoothed glyph edges, while
    // red, green and blue must be the text's own in each inked pixel.
    const QRgb own = QColor::fromRgba(piece.color).rgb();
    // Every pixel with ink lies inside the part, in the text's colour; the
    // part is tight (each of its edges has ink).
    QRect found;
    for (int y = 0; y < whole.height(); ++y) {
      for (int x = 0; x < whole.width(); ++x) {
        const QRgb p = whole.pixel(x, y);
        if (qAlpha(p) == 0) continue;
        // Grows from an empty rectangle by one pixel at a time, so it ends as the tightest box
        // around the ink.
        found |= QRect(x, y, 1, 1);
        EXPECT_EQ(p & 0xFFFFFFu, own & 0xFFFFFFu) << x << "," << y;
      }
    }
    EXPECT_EQ(found, drawn.ink);
    // A size mismatch has to stop the test here, as the loop reads both images by the same
    // offsets.
    ASSERT_EQ(drawn.inked.size(), drawn.ink.size());
    for (int y = 0; y < drawn.ink.height(); ++y) {
      for (int x = 0; x < drawn.ink.width(); ++x) {
        ASSERT_EQ(drawn.inked.pixel(x, y), whole.pixel(drawn.ink.x() + x, drawn.ink.y() + y)) << x << "," << y;
      }
    }
    // Painted pixel for pixel, the block gives the whole bitmap's pixels.
    TextImageCache cache;
    cache.precapture({piece});
    QImage painted(whole.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
      QPainter painter(&painted);
      // The block draws in points. Scaling by the bitmap's pixels per point maps one bitmap pixel
      // onto one target pixel, so no resampling blurs the comparison.
      painter.scale(drawn.scale, drawn.scale);
      pwImageText(cache, piece)->paint(painter, QRectF(0, 0, drawn.widthPt(), drawn.heightPt()));
    }
    // The painter worked on premultiplied pixels, so the bitmap is converted to that form before
    // the two are compared.
    EXPECT_EQ(painted, whole.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  // A blank text has no ink and gives the writer nothing.
  const CachedTextImage blank = TextImageCache::rasterize(TextPiece::content(" ", 100));
  EXPECT_TRUE(blank.ink.isEmpty());
  EXPECT_TRUE(blank.inked.isNull());
}

TEST(TextImageCacheTest, IndicScriptsShapeIntoRealGlyphs) {
  setUpAssets();
  // A Devanagari conjunct shapes into one cluster narrower than its three
  // code points laid side by side; tofu boxes would not.
  const auto width = [](const std::string& t) { return TextImageCache::rasterize(TextPiece::content(t, 400)).width; };
  const int conjunct = width("\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7");  // क्ष
  // Each bitmap carries 6 pixels of margin. Three of them carry 18, and taking off 2 * 6 leaves
  // the one margin that the conjunct's bitmap has too.
  const int apart = width("\xE0\xA4\x95") + width("\xE0\xA5\x8D") + width("\xE0\xA4\xB7") - 2 * 6;
  EXPECT_LT(conjunct, apart);
  for (const char* text : {"\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D",  // தமிழ்
                           "\xE0\xA6\xAC\xE0\xA6\xBE\xE0\xA6\x82\xE0\xA6\xB2\xE0\xA6\xBE",  // বাংলা
                           "\xE0\xB0\xA4\xE0\xB1\x86\xE0\xB0\xB2\xE0\xB1\x81\xE0\xB0\x97\xE0\xB1\x81"}) {  // తెలుగు
    // The margins account for 6 of the 20 pixels, so the rest must come from glyphs.
    EXPECT_GT(width(text), 20) << text;
  }
}

// Qt's warnings while `run` runs.
std::vector<std::string> warningsDuring(const std::function<void()>& run) {
  // Qt takes a plain function as its message handler, so the lambda can capture nothing and
  // reaches the list through this static pointer. One call at a time can therefore collect.
  static std::vector<std::string>* seen = nullptr;
  std::vector<std::string> lines;
  seen = &lines;
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
    // Messages of other types are dropped while this handler is in place; it does not pass them on
    // to the previous one.
    if (type == QtWarningMsg && seen) seen->push_back(m.toStdString());
  });
  run();
  // The previous handler returns before the pointer is cleared, and both happen before `lines`
  // leaves the function.
  qInstallMessageHandler(previous);
  seen = nullptr;
  return lines;
}

TEST(TextImageCacheTest, ATextInOneIndicScriptGoesStraightToItsFont) {
  setUpAssets();
  // Sizes no other test draws, so Qt matches the fonts afresh.
  const struct {
    const char* text;
    double size;
  } cases[] = {{"\xE0\xA4\xA7\xE0\xA4\xA8 \xE0\xA4\xAF\xE0\xA5\x8B\xE0\xA4\x97 (1-2)", 13.3},  // धन योग (1-2)
               {"\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D", 13.4}};   // தமிழ்
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The weights are checked apart because a bold text is matched to a font of its own.
    for (const bool bold : {false, true}) {
      CachedTextImage drawn;
      TextPiece piece = TextPiece::content(c.text, 400);
      piece.fontSize = c.size;
      piece.bold = bold;
      const auto warnings = warningsDuring([&] { drawn = TextImageCache::rasterize(piece); });
      // Qt gives this warning when a font it tries lacks the shaping tables for the script, which
      // would mean that the text passed through an unsuited font first.
      for (const auto& w : warnings) EXPECT_EQ(w.find("OpenType support missing"), std::string::npos) << w;
      EXPECT_GT(drawn.width, 30);
    }
  }
}

TEST(TextImageCacheTest, AsyncPrecaptureLetsEventsThroughWatchedOrNot) {
  setUpAssets();
  TextPieces pieces;
  for (int i = 0; i < 20; ++i) pieces.push_back(TextPiece::caption("t" + std::to_string(i), 40));
  // Runs the event loop for at most 100 turns, so a capture that never calls back fails the
  // expectation after it and does not hang the test. `done` is taken by reference because the
  // callback changes it between turns.
  const auto finish = [](bool& done) {
    QEventLoop loop;
    for (int i = 0; i < 100 && !done; ++i) loop.processEvents();
  };
  {
    // Nobody watches and every slice is spent at once: one text per turn.
    const int budget = TextImageCache::sliceBudgetMs;
    // With no time allowed, a slice ends after its first text. That first slice runs inside
    // precaptureAsync itself, which is why one text is held as soon as the call returns and the
    // other 19 need the loop.
    TextImageCache::sliceBudgetMs = 0;
    TextImageCache cache;
    bool done = false;
    // A null pointer means success, so a capture that fails leaves `done` false and the test
    // reports it.
    cache.precaptureAsync(pieces, [&](std::exception_ptr e) { done = !e; });
    EXPECT_FALSE(done) << "an unwatched capture must still yield";
    EXPECT_EQ(cache.size(), 1u);
    finish(done);
    // The budget is shared by all caches and would slow down later tests if it stayed at 0.
    TextImageCache::sliceBudgetMs = budget;
    EXPECT_TRUE(done);
    EXPECT_EQ(cache.size(), 20u);
  }
  // Watched, with time to spare: the progress point after 16 texts.
  const int budget = TextImageCache::sliceBudgetMs;
  // About 17 minutes in milliseconds, so time cannot end the slice and a yield must come from the
  // progress point.
  TextImageCache::sliceBudgetMs = 1 << 20;
  TextImageCache cache;
  int seen = 0;
  // A hook that is set is what makes the capture a watched one. It is cleared below, since it
  // refers to a local.
  TextImageCache::onCaptureProgress = [&](int d, int) { seen = d; };
  bool done = false;
  cache.precaptureAsync(pieces, [&](std::exception_ptr e) { done = !e; });
  EXPECT_FALSE(done);
  // Of 20 texts, 16 are reported before control first comes back; the last 4 are drawn in later
  // turns.
  EXPECT_EQ(seen, 16);
  finish(done);
  TextImageCache::onCaptureProgress = {};
  TextImageCache::sliceBudgetMs = budget;
  EXPECT_TRUE(done);
  EXPECT_EQ(cache.size(), 20u);
}

TEST(PdfFontsTest, EachWeightTakesTheFirstLoadableFileAndAFailureIsRetried) {
  setUpAssets();
  QTemporaryDir root;
  const QString fonts = test::assetsDir().c_str() + QStringLiteral("/fonts/");
  QDir().mkpath(root.path() + "/fonts/poppins");
  // This root holds one file for each weight: Poppins for regular and Raleway for bold. The
  // regular list has to pass over its missing Raleway file to get to Poppins, while with the full
  // assets, further down, the font is Raleway.
  ASSERT_TRUE(QFile::copy(fonts + "poppins/400.ttf", root.path() + "/fonts/poppins/400.ttf"));
  ASSERT_TRUE(QFile::copy(fonts + "Raleway-Bold.ttf", root.path() + "/fonts/Raleway-Bold.ttf"));
  AppAssets::setRoot(root.path());
  const QString regular = PDFFontLoader::loadLocal("regular", PDFFontLoader::regularPaths());
  const QString bold = PDFFontLoader::loadLocal("bold", PDFFontLoader::boldPaths());
  EXPECT_EQ(regular, "Poppins");
  EXPECT_EQ(bold, "Raleway");

  // A root without a single font file, so no path of the first weight can match.
  QTemporaryDir empty;
  AppAssets::setRoot(empty.path());
  // Drops the fonts that earlier calls set up, so that initialize has to look at the empty root.
  PDFPoppinsTextStyles::resetForTesting();
  try {
    PDFPoppinsTextStyles::initialize();
    FAIL();
  } catch (const PdfFontError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("[PDFFonts] regular: no asset path matched. ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(PDFPoppinsTextStyles::isInitialized());
  // After a failure the accessors throw as well; there is no half initialised state to draw from.
  EXPECT_THROW(PDFPoppinsTextStyles::getFont(), PdfFontError);
  // The root is shared with the other tests and the temporary directories go away with this one,
  // so the real root must be back by the end.
  AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
  // Succeeds without a reset in between: a font failure is not remembered, unlike the failure of
  // the picture list in the next test.
  PDFPoppinsTextStyles::initialize();
  EXPECT_EQ(PDFPoppinsTextStyles::getFont().first.family(), "Raleway");
  EXPECT_TRUE(PDFPoppinsTextStyles::headingBold().font.bold());
  EXPECT_EQ(PDFPoppinsTextStyles::caption().size, 6);
}

TEST(PdfAssetsTest, TheKundaliListLoadsWithTheMarksAndAFailureIsKept) {
  setUpAssets();
  // Pictures loaded by an earlier test would otherwise decide the counts below.
  PDFAssets::resetForTesting();
  PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
  EXPECT_EQ(PDFAssets::count(), 59);
  // Valid positions run from 0 to 58. One step outside at either end gives null.
  EXPECT_EQ(PDFAssets::getAssetByIndex(-1), nullptr);
  EXPECT_EQ(PDFAssets::getAssetByIndex(59), nullptr);
  ASSERT_NE(PDFAssets::getAssetByIndex(1), nullptr);
  // The size is known without decoding the picture, which lets a layout reserve its place; the
  // next check shows that no pixels were loaded for it.
  EXPECT_EQ(PDFAssets::pictureByIndex(1).size(), QSize(1240, 1754));  // the cover picture
  // The big pictures a single page draws wait for that page.
  EXPECT_EQ(PDFAssets::picturesInMemory(), 0);
  EXPECT_TRUE(PDFAssets::getAssetByIndex(getPDFSvgIndex("Retrograde"))->isSvg());
  EXPECT_FALSE(PDFAssets::imageOf("combust").isNull());
  // The named positions agree with the asset list itself.
  for (const char* sign : {"Aries", "Libra", "Pisces"}) {
    EXPECT_EQ(pdfAssetKey(widgets::pdfAssets[static_cast<std::size_t>(getPDFAssetIndex(sign))]), sign);
  }
  EXPECT_EQ(pdfAssetKey(widgets::pdfAssets[static_cast<std::size_t>(getPDFSvgIndex("Moon Warning Gibbous"))]),
            "moon-waning-gibbous");

  PDFAssets::resetForTesting();
  EXPECT_THROW(PDFAssets::initialize({"assets/images/none_such.png"}), PdfAssetError);
  // The second list is a good one and still fails, because the first failure is kept until a
  // reset.
  EXPECT_THROW(PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths()), PdfAssetError);
  // Clears the kept failure, which would otherwise make later tests fail.
  PDFAssets::resetForTesting();
}

// A picture of `colours` distinct colours (opaque or with varied alpha).
QImage pictureOf(int colours, bool translucent, QImage::Format format = QImage::Format_ARGB32) {
  QImage image(64, 48, format);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // 64 * 48 pixels in runs of four are 768 runs, so up to 768 colours really appear. Red takes
      // c % 256 and blue steps up with c / 256, which keeps them distinct: 1 gives (1, 7, 0) and
      // 257 gives (1, 7, 60).
      const int c = (y * image.width() + x) / 4 % colours;  // runs of four
      // Lies between 40 and 239, so a translucent pixel is neither fully clear nor opaque.
      const int alpha = translucent ? 40 + c % 200 : 255;
      image.setPixel(x, y, qRgba(c % 256, (c * 7) % 256, c / 256 * 60, alpha));
    }
  }
  return image;
}

// The first sheet of the PDF drawn at 150 dpi.
QImage firstSheet(const QByteArray& pdf, const QString& name) {
  const std::vector<QImage> sheets = test_support::pdfSheets(pdf, name, QSize(1240, 1754));
  // A null image stands for "no sheet came out", and the callers check for it before they compare.
  return sheets.empty() ? QImage() : sheets.front();
}

TEST(PdfAssetsTest, PicturesAreKeptCompactWithEveryPixelAndPrintAsTheirFiles) {
  struct Case {
    const char* what;
    QImage picture;
    QImage::Format kept;
  };
  // An 8 bit palette has room for 256 colours, so 256 is the last count kept as Indexed8 and 257
  // the first that is not. Beyond that the alpha decides between RGB32 and ARGB32, and the grey
  // picture keeps its own format.
  const Case cases[] = {
      {"opaque, few colours", pictureOf(200, false), QImage::Format_Indexed8},
      {"translucent, few colours", pictureOf(256, true), QImage::Format_Indexed8},
      {"opaque RGB32, few colours", pictureOf(3, false, QImage::Format_RGB32), QImage::Format_Indexed8},
      {"opaque, many colours", pictureOf(257, false), QImage::Format_RGB32},
      {"translucent, many colours", pictureOf(700, true), QImage::Format_ARGB32},
      {"another format", pictureOf(3, false).convertToFormat(QImage::Format_Grayscale8), QImage::Format_Grayscale8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage kept = compactPdfPicture(c.picture);
    EXPECT_EQ(kept.format(), c.kept);
    // Both sides are brought to one format, so that this compares colours and alpha and not the
    // way they are stored.
    EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32), c.picture.convertToFormat(QImage::Format_ARGB32));
  }

  // The loaded pictures hold the pixels of their files; the opaque ones
  // have no alpha channel left.
  setUpAssets();
  PDFAssets::resetForTesting();
  PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
  const auto fileOf = [](const char* name) {
    return QImage(AppAssets::path(QStringLiteral("assets/images/%1.png").arg(QLatin1String(name))));
  };
  for (const char* name : {"kundali_one", "kundali_three", "cover", "natal_chart_final", "sudarshanchakra", "Aries"}) {
    SCOPED_TRACE(name);
    const QImage file = fileOf(name);
    const QImage kept = PDFAssets::imageOf(name);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32), file.convertToFormat(QImage::Format_ARGB32));
    if (QString::fromLatin1(name).startsWith("kundali") || QString(name) == "cover") EXPECT_FALSE(kept.hasAlphaChannel());
  }
  EXPECT_EQ(PDFAssets::imageOf("kundali_three").format(), QImage::Format_Indexed8);
  // Listed for its position only: checked, not decoded until asked.
  ASSERT_NE(PDFAssets::getAsset("kundali_two"), nullptr);
  EXPECT_TRUE(PDFAssets::getAsset("kundali_two")->image.isNull());
  EXPECT_FALSE(PDFAssets::getAsset("kundali_two")->file.isEmpty());

  // A sheet drawn from the kept pictures is the sheet drawn from the files:
  // the writer expands them to the same pixels.
  PDFPoppinsTextStyles::initialize();
  // Both documents use this one layout, so a difference between their sheets can come from the
  // pictures alone.
  const auto sheet = [](const std::vector<QImage>& pictures, const QString& name) {
    PdfDocument document(PdfDocumentInfo{});
    Blocks blocks;
    for (const QImage& p : pictures) blocks.push_back(image(p, 250, 250));
    addPage(document, defaultPDFStyle(column(std::move(blocks))));
    return firstSheet(document.finish(), name);
  };
  const QImage fromFiles =
      sheet({fileOf("kundali_three"), fileOf("kundali_one"), fileOf("natal_chart_final"), pictureOf(256, true)},
            "files.pdf");
  const QImage fromKept = sheet({PDFAssets::imageOf("kundali_three"), PDFAssets::imageOf("kundali_one"),
                                 PDFAssets::imageOf("natal_chart_final"), compactPdfPicture(pictureOf(256, true))},
                                "kept.pdf");
  // Two null sheets would compare as equal, so one of them must be shown to exist first.
  ASSERT_FALSE(fromFiles.isNull());
  EXPECT_EQ(fromKept, fromFiles);
}

TEST(PdfAssetsTest, APictureDecodedPerPageIsOneImageWhileHeldAndGoesWithItsLastHolder) {
  setUpAssets();
  PDFAssets::resetForTesting();
  PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
  // Decoding runs on the global thread pool. Waiting for it keeps a leftover task from changing
  // the count while it is read.
  QThreadPool::globalInstance()->waitForDone();
  ASSERT_EQ(PDFAssets::picturesInMemory(), 0);
  {
    // Two pages assembled before either is written share one image, so the
    // writer embeds it once.
    const PdfPicture first = PDFAssets::pictureOf("kundali_one");
    // Position 0 is "kundali_one" too, so the name and the position must lead to the same decoded
    // image.
    const PdfPicture second = PDFAssets::pictureByIndex(0);
    EXPECT_EQ(first.size(), QSize(2000, 2000));
    const QImage pixels = first.image();
    // Equal cache keys mean that both QImages share one set of pixels, which equal content alone
    // would not prove.
    EXPECT_EQ(second.image().cacheKey(), pixels.cacheKey());
    EXPECT_EQ(PDFAssets::picturesInMemory(), 1);
  }
  // The holders are gone at the end of the scope, but a task on the pool may still have the
  // picture for a moment.
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(PDFAssets::picturesInMemory(), 0);
  // A holder dropped before its decoding ran costs nothing.
  PDFAssets::pictureOf("cover");
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(PDFAssets::picturesInMemory(), 0);
  // The pictures many pages draw stay decoded: one image every time.
  EXPECT_EQ(PDFAssets::pictureOf("kundali_three").image().cacheKey(),
            PDFAssets::pictureOf("kundali_three").image().cacheKey());
  EXPECT_TRUE(PDFAssets::pictureOf("retrograde").isNull());  // an SVG
  EXPECT_TRUE(PDFAssets::pictureOf("none such").isNull());

  // A file that stops short of its pixels fails the page that draws it
  // instead of printing a hole.
  QFile file(AppAssets::path(QStringLiteral("assets/images/cover.png")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The first 200 bytes of the file come with the size of the whole picture, so the layout has
  // what it needs and the damage shows when the pixels are asked for.
  const PdfPicture cut(file.read(200), QSize(1240, 1754));
  PDFPoppinsTextStyles::initialize();
  PdfDocument document(PdfDocumentInfo{});
  EXPECT_THROW(addPage(document, defaultPDFStyle(image(cut, 100, 100))), PdfAssetError);
}

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A program that is missing or takes over 30 seconds gives an empty string, so the expectations
  // on its output fail and the test run goes on. Only standard output is returned.
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString writeTemp(const QByteArray& bytes, const QString& name) {
  const QString path = QString::fromStdString(test::sandboxDir()) + "/" + name;
  // The file is closed when `f` goes out of scope, so its bytes are on disk by the time another
  // program opens the returned path. An older file of that name is overwritten.
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

// Objects of a PDF as qpdf shows them.
QString showObject(const QString& file, const QString& which) {
  return run("qpdf", {"--show-object=" + which, file});
}

QString objectRef(const QString& dict, const QString& key) {
  // Finds a reference such as "/Info 12 0 R" and returns "12", the form showObject takes. It
  // matches generation 0 alone, and gives an empty string when the key is absent or holds a direct
  // value.
  const auto m = QRegularExpression("/" + key + " (\\d+) 0 R").match(dict);
  return m.hasMatch() ? m.captured(1) : QString();
}

// The metadata goes after the writer's document as an incremental update:
// qpdf reads the result as whole, with the new values (escaped where a name
// holds the string's own delimiters); anything not in the writer's form is
// left as it is, for the libqpdf pass.
TEST(PdfDocumentTest, TheMetadataIsAppendedToTheWritersDocumentAndOnlyToIt) {
  PdfDocumentInfo info;
  // Parentheses delimit a PDF string and the backslash escapes in it, so all three must come out
  // escaped in the title checked below.
  info.title = QStringLiteral("Asha (Rao) \\ Report");
  PdfDocument document(info);
  document.newPage();
  document.newPage();
  const QByteArray pdf = document.finish();
  const QString file = writeTemp(pdf, "incremental.pdf");
  EXPECT_TRUE(run("qpdf", {"--check", file}).contains("No syntax or stream encoding errors")) << file.toStdString();
  const QString trailer = showObject(file, "trailer");
  // An incremental update links back to the earlier cross reference table with /Prev; a file
  // written in one go has no need of it.
  EXPECT_TRUE(trailer.contains("/Prev ")) << trailer.toStdString();
  const QString shown = showObject(file, objectRef(trailer, "Info"));
  EXPECT_TRUE(shown.contains("/Title (Asha \\(Rao\\) \\\\ Report)")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("/Producer (Dazivezaz Are)")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("/CreationDate (D:")) << shown.toStdString();
  EXPECT_TRUE(showObject(file, objectRef(trailer, "Root")).contains("/PageMode /FullScreen"));
  EXPECT_EQ(run("qpdf", {"--show-npages", file}).trimmed(), "2");

  // Nothing at all, a header with no structure behind it, and a real document cut in half. The
  // call must return false and leave the bytes as they were, not half changed.
  for (const QByteArray& other : {QByteArray(), QByteArray("%PDF-1.4\nnot a document\n"), pdf.left(pdf.size() / 2)}) {
    QByteArray copy = other;
    EXPECT_FALSE(appendPdfMetadataUpdate(copy, info));
    EXPECT_EQ(copy, other);
  }
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    // Reads `b` at the positions of `a`, so the sizes must be compared beforehand. Alpha is not
    // looked at.
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return most;
}

TEST(PdfDocumentTest, TextPicturesPrintFromTheirOwnCompressedPixelsAsTheWriterPrintedThem) {
  setUpAssets();
  PDFPoppinsTextStyles::initialize();
  // A wrapped text, a coloured Devanagari heading and a text in a translucent colour, so that the
  // mask has to carry the colour's own alpha as well as the glyph edges.
  const TextPiece pieces[] = {
      TextPiece::content("lorem ipsum dolor sit amet consectetur adipiscing elit, sed do eiusmod", 300, 60),
      TextPiece::headingBold("\xE0\xA4\x97\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xB9", 200).copyWith({.color = 0xFF631A25u}),
      TextPiece::content("Sun", 110).copyWith({.color = 0xDE000000u}),
  };
  TextImageCache cache;
  cache.precapture(TextPieces(std::begin(pieces), std::end(pieces)));
  // Each text twice, as a page that repeats a label draws it.
  PdfDocument document(PdfDocumentInfo{});
  Blocks drawnTwice;
  for (int twice = 0; twice < 2; ++twice) {
    for (const TextPiece& piece : pieces) drawnTwice.push_back(pwImageText(cache, piece));
  }
  addPage(document, defaultPDFStyle(column(std::move(drawnTwice))));
  const QByteArray pdf = document.finish();
  const QString file = writeTemp(pdf, "embedded.pdf");
  EXPECT_TRUE(run("qpdf", {"--check", file}).contains("No syntax or stream encoding errors")) << file.toStdString();
  // One picture of its colour and one mask a text, however often it is
  // drawn.
  EXPECT_EQ(pdf.count("/ColorSpace [/Indexed /DeviceRGB 0 <"), 3);
  ASSERT_TRUE(cache.imageFor(pieces[0]).embedded);
  // The cached entry has given up its bitmap for the embedded form, which is why the reference
  // sheet below rasterises the pieces anew.
  EXPECT_TRUE(cache.imageFor(pieces[0]).image.isNull());

  const QImage printed = firstSheet(pdf, "embedded.pdf");
  ASSERT_FALSE(printed.isNull());
  // The same sheet with the writer's own encoding of the same pixels.
  PdfDocument reference(PdfDocumentInfo{});
  Blocks blocks;
  for (int twice = 0; twice < 2; ++twice) {
    for (const TextPiece& piece : pieces) {
      const CachedTextImage drawn = TextImageCache::rasterize(piece);
      blocks.push_back(custom(QSizeF(drawn.widthPt(), drawn.heightPt()), [drawn](QPainter& p, const QRectF& r) {
        // Points per bitmap pixel. At three pixels per point this is 1/3, so ink that starts at
        // pixel 6 is placed 2 points into the block.
        const double sx = r.width() / drawn.width, sy = r.height() / drawn.height;
        p.drawImage(QRectF(r.x() + drawn.ink.x() * sx, r.y() + drawn.ink.y() * sy, drawn.ink.width() * sx,
                           drawn.ink.height() * sy),
                    drawn.inked);
      }));
    }
  }
  addPage(reference, defaultPDFStyle(column(std::move(blocks))));
  const QImage expected = firstSheet(reference.finish(), "reference.pdf");
  // largestDifference reads both pictures by the same coordinates and needs them to be of one
  // size.
  ASSERT_EQ(printed.size(), expected.size());
  // Two encodings of the same pixels may round differently when they are drawn, so a channel may
  // be off by 2 of 255.
  EXPECT_LE(largestDifference(printed, expected), 2);
  EXPECT_NE(printed, QImage(printed.size(), printed.format()));
}

// A container made ready for a report: two computed charts, the kind of report and the selected
// sections, with the log lines of the builds collected beside it. The recorder gets `log` by
// reference, so a Build should stay where it was constructed.
struct Build {
  std::unique_ptr<providers::ProviderContainer> ref = std::make_unique<providers::ProviderContainer>();
  std::vector<std::string> log;

  Build(KundaliType kind, std::vector<KundaliDetailsType> selected) {
    setUpAssets();
    test_support::recordPdfBuilds(*ref, log);
    auto birth = test::delhiBirth();
    // The name is in Devanagari, which takes the title and the cover through the paths for text
    // that the Latin font cannot show.
    birth.name = "\xE0\xA4\x86\xE0\xA4\xB6\xE0\xA4\xBE \xE0\xA4\xB6\xE0\xA4\xB0\xE0\xA5\x8D\xE0\xA4\xAE\xE0\xA4\xBE";
    birth.dob = "05/01/1990";
    birth.tob = "10:00 AM";
    birth.city = "New Delhi";
    birth.country = "India";
    birth.day = 5;
    // Indian time is five and a half hours ahead of UTC, so 10:00 in the morning there is 4:30
    // here, while `tob` keeps the local time as text.
    birth.hour = 4;
    birth.minute = 30;
    ref->notifier(kundali::personalKundaliProvider).setState(test::computeChart(birth));
    auto second = birth;
    second.name = "\xE0\xAE\x95\xE0\xAE\xAE\xE0\xAE\xB2\xE0\xAE\xBE";  // கமலா
    second.city = "Chennai";
    // Set for personal reports too, where the second chart is not used; the kind decides which
    // sections come out.
    ref->notifier(kundali::feMaleKundaliProvider).setState(test::computeChart(second));
    ref->notifier(kundali::kundaliTypeProvider).setState(kind);
    ref->notifier(kundali_details::selectedPagesProvider).setState(std::move(selected));
  }

  // Runs one build to its end and returns its result. It can be called again on the same
  // container, and a null registry leaves the build with its usual pages.
  CreatePdfResult create(std::string comment = {}, const PdfPageRegistry* registry = nullptr) {
    CreatePdfOptions options;
    options.comment = std::move(comment);
    options.registry = registry;
    return createPDFAndWait(*ref, std::move(options));
  }

  // Compares whole lines. A line that ends in a time or another changing value has to be searched
  // by its beginning instead, as the tests do with rfind(..., 0).
  bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};

std::vector<std::string> labels(const CreatePdfResult& r) {
  std::vector<std::string> out;
  for (const auto& s : r.steps) out.push_back(s.first);
  return out;
}

TEST(CreatePdfTest, FixedPagesFrameTheDocumentAndACommentOfBlanksAddsItsPage) {
  // With nothing selected, the three fixed pages are all that is left.
  Build build(KundaliType::personal, {});
  const CreatePdfResult plain = build.create();
  ASSERT_TRUE(plain.ok()) << (plain.error ? "failed" : "");
  EXPECT_EQ(plain.pageCount, 3);
  EXPECT_EQ(labels(plain), (std::vector<std::string>{"cover[hybrid]", "appPromo[hybrid]", "thankYou[hybrid]"}));
  EXPECT_TRUE(build.logged("[CreateReport] createPDF: start"));
  EXPECT_TRUE(build.logged("[CreateReport] selected types (0): "));
  const auto stepLine = std::find_if(build.log.begin(), build.log.end(), [](const std::string& l) {
    return l.rfind("[CreateReport]   + appPromo[hybrid] (+", 0) == 0;
  });
  EXPECT_NE(stepLine, build.log.end());
  EXPECT_EQ(build.log.back().rfind("[CreateReport] createPDF: done in ", 0), 0u);
  EXPECT_EQ(*build.ref->read(pdfBuildTimeProvider), DateTime::utc(2026, 3, 2, 9, 41, 37));

  // Between builds the instant stays; a build without one set takes now.
  EXPECT_EQ(pdfBuildTime(*build.ref), DateTime::utc(2026, 3, 2, 9, 41, 37));
  // Without an instant, pdfBuildTime takes the clock's and stores it, so that later readers get
  // the same one. The equality holds because the test's clock stands still.
  build.ref->notifier(pdfBuildTimeProvider).setState(std::nullopt);
  EXPECT_EQ(pdfBuildTime(*build.ref), DateTime::utc(2026, 3, 2, 9, 41, 37));
  EXPECT_TRUE(build.ref->read(pdfBuildTimeProvider).has_value());

  const CreatePdfResult withComment = build.create("  ");
  ASSERT_TRUE(withComment.ok());
  EXPECT_EQ(withComment.pageCount, 4);
  // The comment page goes between the promotion and the closing page. Two blanks are enough for
  // it, so the text is not trimmed before the choice.
  EXPECT_EQ(labels(withComment)[2], "astrologerComment[hybrid]");
}

TEST(CreatePdfTest, DocumentCarriesItsInfoDictionaryPageModeAndA4Sheets) {
  Build build(KundaliType::personal, {KundaliDetailsType::kp});
  // Only the fixed pages: the KP section stands for one whose page is missing.
  PdfPageRegistry fixedOnly;
  registerFixedPdfPages(fixedOnly);
  const CreatePdfResult result = build.create({}, &fixedOnly);
  ASSERT_TRUE(result.ok());
  const QString file = writeTemp(result.pdf, "info.pdf");
  const QString trailer = showObject(file, "trailer");
  const QString info = showObject(file, objectRef(trailer, "Info"));
  EXPECT_TRUE(info.contains("/Author (Dazivezaz Are)")) << info.toStdString();
  EXPECT_TRUE(info.contains("/Creator (Dazivezaz Are)")) << info.toStdString();
  EXPECT_TRUE(info.contains("/Producer (Dazivezaz Are)")) << info.toStdString();
  // The title holds the Devanagari name, so qpdf writes it as UTF-16.
  EXPECT_TRUE(info.contains("/Title <feff")) << info.toStdString();
  const QString root = showObject(file, objectRef(trailer, "Root"));
  EXPECT_TRUE(root.contains("/PageMode /FullScreen")) << root.toStdString();
  const QString pages = run("qpdf", {"--show-npages", file}).trimmed();
  EXPECT_EQ(pages, "3");
  const QString firstPage = run("qpdf", {"--show-pages", file});
  // qpdf lists pages as "page 1: 5 0 R"; the captured number leads to the page object that holds
  // the sheet size.
  const QString pageObject = showObject(file, QRegularExpression("page 1: (\\d+) 0 R").match(firstPage).captured(1));
  const auto box = QRegularExpression("/MediaBox \\[ *0 0 ([0-9.]+) ([0-9.]+) *\\]").match(pageObject);
  ASSERT_TRUE(box.hasMatch()) << pageObject.toStdString();
  // A4 is 210 by 297 mm, and 210 / 25.4 * 72 = 595.28 points. The tolerance leaves room for a
  // writer that rounds to whole points.
  EXPECT_NEAR(box.captured(1).toDouble(), 595.28, 0.5);
  EXPECT_NEAR(box.captured(2).toDouble(), 841.89, 0.5);
  // A section whose page does not exist yet is named, not silently dropped.
  EXPECT_EQ(result.omittedSections, (std::vector<std::string>{"kp[hybrid]"}));
}

TEST(CreatePdfTest, StepTableOrderAndConditionsHoldWhateverTheSelectionOrder) {
  // Every section module stands in as a one-text page (the real ones too,
  // so the yoga test below is the stand-in's).
  PdfPageRegistry registry;
  registerFixedPdfPages(registry);
  int yogaTests = 0;
  for (const auto& row : kundaliPdfSteps()) {
    // Fixed pages have their modules already, and the detailed report comes from a provider and
    // not from the registry.
    if (registry.find(row.labels.front()) || row.when == PdfStepRow::When::detailedReport) continue;
    std::vector<PdfPageBuilder> builders;
    for (const auto& label : row.labels) {
      // The label is captured by value, since the builder runs long after this loop variable is
      // gone. A row with several labels, such as the two of dChart, gets one page for each.
      builders.push_back([label](const TextImageCache& cache, PdfBuildContext&) {
        return defaultPDFStyle(pwImageText(cache, TextPiece::content(label, 200)));
      });
    }
    std::function<bool(PdfBuildContext&)> include;
    if (row.labels.front() == "yoga[hybrid]") {
      include = [&yogaTests](PdfBuildContext&) {
        ++yogaTests;
        // A refusal drops the section although it was selected, and the counter shows how often
        // the question was asked.
        return false;
      };
    }
    const auto rowLabels = row.labels;
    registry.add(row.labels.front(), pageModule(
                                         [rowLabels](PdfBuildContext&) {
                                           TextPieces pieces;
                                           // The list must have the same text and width as the
                                           // builder's piece above; a difference would be a cache
                                           // miss and fail the build.
                                           for (const auto& l : rowLabels) pieces.push_back(TextPiece::content(l, 200));
                                           return pieces;
                                         },
                                         builders, include));
  }

  // Selected out of order on purpose. The result follows the step table, and the selected kp and
  // yoga drop out because they do not belong to a matchmaking report.
  Build pair(KundaliType::matchMaking,
             {KundaliDetailsType::gunMelan, KundaliDetailsType::basic, KundaliDetailsType::kp,
              KundaliDetailsType::mangalik, KundaliDetailsType::general, KundaliDetailsType::yoga});
  const auto mm = pair.create({}, &registry);
  ASSERT_TRUE(mm.ok());
  EXPECT_EQ(labels(mm), (std::vector<std::string>{"cover[hybrid]", "appPromo[hybrid]", "mm-basic[hybrid]",
                                                  "mm-general[hybrid]", "mm-mangalik[hybrid]", "gunMelan[hybrid]",
                                                  "thankYou[hybrid]"}));
  EXPECT_EQ(yogaTests, 0) << "the yoga test runs only for a personal chart with yoga selected";

  // gunMelan is selected here but belongs to matchmaking, yoga refuses itself, and the detailed
  // report has nothing saved, which leaves basic and the two dChart pages.
  Build personal(KundaliType::personal, {KundaliDetailsType::yoga, KundaliDetailsType::dChart,
                                         KundaliDetailsType::basic, KundaliDetailsType::gunMelan,
                                         KundaliDetailsType::detailedReport});
  const auto one = personal.create({}, &registry);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(labels(one), (std::vector<std::string>{"cover[hybrid]", "appPromo[hybrid]", "basic[hybrid]",
                                                   "dChartOne[hybrid]", "dChartTwo[hybrid]", "thankYou[hybrid]"}));
  EXPECT_EQ(one.pageCount, 6);
  EXPECT_EQ(yogaTests, 1);
  EXPECT_TRUE(personal.logged("[CreateReport] selected types (5): yoga, dChart, basic, gunMelan, detailedReport"));
  // No saved detailed report: the skip line, then the step's own line.
  const auto skip = std::find(personal.log.begin(), personal.log.end(),
                              std::string("[CreateReport][Detailed] not cached — skipping"));
  // Must stop the test when the line is absent, because the next check reads the entry after it.
  ASSERT_NE(skip, personal.log.end());
  EXPECT_EQ((skip + 1)->rfind("[CreateReport]   + detailedReport (+", 0), 0u);
  EXPECT_FALSE(personal.logged("[CreateReport]   + yoga[hybrid]"));
}

TEST(CreatePdfTest, ALayoutMissFailsTheBuildWhileAFailedDetailedReportIsOnlyLeftOut) {
  PdfPageRegistry registry;
  registerKundaliPdfPages(registry);
  // Takes the place of the module already registered under this label. Its list captures "a" while
  // its page asks for "b", which forces a miss.
  registry.add("basic[hybrid]", pageModule([](PdfBuildContext&) { return TextPieces{TextPiece::content("a", 100)}; },
                                           {[](const TextImageCache& cache, PdfBuildContext&) {
                                             return defaultPDFStyle(pwImageText(cache, TextPiece::content("b", 100)));
                                           }}));
  Build failing(KundaliType::personal, {KundaliDetailsType::basic});
  const auto failed = failing.create({}, &registry);
  EXPECT_FALSE(failed.ok());
  // A failed build hands out no bytes at all, so a caller cannot save an incomplete document.
  EXPECT_TRUE(failed.pdf.isEmpty());
  const auto line = std::find_if(failing.log.begin(), failing.log.end(), [](const std::string& l) {
    return l.rfind("[CreateReport]   ! basic[hybrid] FAILED: TextImageCache miss for \"b\"", 0) == 0;
  });
  EXPECT_NE(line, failing.log.end());

  Build detailed(KundaliType::personal, {KundaliDetailsType::detailedReport});
  detailed.ref->overrideWith(
      detailedReportPagesProvider,
      providers::Provider<std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>>(
          "detailedReportPagesProvider", [](providers::Ref&) {
            return std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>([](PdfBuildContext&) {
              DetailedReportPages pages;
              pages.content = "\xE0\xA4\x95report";
              pages.createdAt = DateTime::utc(2026, 3, 1);
              // The captured text differs from the one the page draws, so this report fails in its
              // layout and not while its texts are prepared.
              pages.pieces = {TextPiece::content("captured", 100)};
              pages.build = [](const TextImageCache& cache) {
                return spanningMultiPage({pwImageText(cache, TextPiece::content("not captured", 100))});
              };
              return std::optional<DetailedReportPages>(pages);
            });
          }));
  const auto kept = detailed.create();
  ASSERT_TRUE(kept.ok());
  // The fixed pages are still made. This section is named as omitted, where the same miss in a
  // registered page ended the build above.
  EXPECT_EQ(kept.pageCount, 3);
  EXPECT_EQ(kept.omittedSections, (std::vector<std::string>{"detailedReport"}));
  // The length counts characters and not bytes: one Devanagari letter of three bytes and the six
  // letters of "report" give 7, where bytes would give 9.
  EXPECT_TRUE(detailed.logged("[CreateReport][Detailed] cached content len=7 createdAt=2026-03-01T00:00:00.000Z"));
  EXPECT_TRUE(detailed.logged("[CreateReport][Detailed] precapture 1 pieces"));

  // A report that lays out: its pages are made on a worker, and the
  // document carries them in their place.
  auto laidOutOn = std::make_shared<std::atomic<QThread*>>(nullptr);
  Build embedded(KundaliType::personal, {KundaliDetailsType::detailedReport});
  embedded.ref->overrideWith(
      detailedReportPagesProvider,
      providers::Provider<std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>>(
          "detailedReportPagesProvider", [laidOutOn](providers::Ref&) {
            return std::function<std::optional<DetailedReportPages>(PdfBuildContext&)>([laidOutOn](PdfBuildContext&) {
              DetailedReportPages pages;
              pages.content = "report";
              pages.pieces = {TextPiece::content("captured", 100)};
              pages.build = [laidOutOn](const TextImageCache& cache) {
                *laidOutOn = QThread::currentThread();
                return spanningMultiPage({pwImageText(cache, TextPiece::content("captured", 100))});
              };
              // Parts after it, each rasterised alone and going on where
              // the one before ended: one sheet for the three.
              for (const std::string text : {"second", "third"}) {
                DetailedReportPart part;
                part.pieces = {TextPiece::content(text, 100)};
                part.build = [text](const TextImageCache& cache) {
                  // Three texts in one cache would let a part draw what it never listed. The throw
                  // leaves the report out, which the check on omitted sections then shows.
                  if (cache.size() != 1) throw std::logic_error("a part's cache holds another part's texts");
                  PdfPage page = spanningMultiPage({pwImageText(cache, TextPiece::content(text, 100))});
                  // Lets this part go on below the previous one. Without it a part would begin a
                  // sheet of its own and the report would take three.
                  page.continuesFlow = true;
                  return page;
                };
                pages.more.push_back(std::move(part));
              }
              return std::optional<DetailedReportPages>(pages);
            });
          }));
  const auto withReport = embedded.create();
  ASSERT_TRUE(withReport.ok());
  EXPECT_TRUE(withReport.omittedSections.empty());
  EXPECT_EQ(labels(withReport), (std::vector<std::string>{"cover[hybrid]", "appPromo[hybrid]", "detailedReport",
                                                          "thankYou[hybrid]"}));
  EXPECT_EQ(withReport.pageCount, 4);
  // Three parts on one sheet: the step counts sheets, not parts.
  EXPECT_EQ(withReport.steps[2].second, 1);
  // The sum over the report: one piece in the first part and one in each of the two that follow.
  EXPECT_TRUE(embedded.logged("[CreateReport][Detailed] precapture 3 pieces"));
  // A builder that had not run would leave null, and null would pass the comparison with the
  // application's thread below.
  ASSERT_NE(laidOutOn->load(), nullptr);
  EXPECT_NE(laidOutOn->load(), QCoreApplication::instance()->thread());
}

TEST(PdfFooterTest, ValuesFallBackAndNonLatinNamesAreNotWrittenAsBrokenText) {
  // The value is trimmed, and it falls back when it is absent, blank, or the word "null" in any
  // case. The whole value must be that word, so "nullify" is kept.
  const struct {
    std::optional<std::string> value;
    std::string shown;
  } cases[] = {{std::nullopt, "D"}, {"", "D"}, {"   ", "D"}, {" NULL ", "D"}, {"Null", "D"}, {"  Ravi  ", "Ravi"},
               {"nullify", "nullify"}};
  for (const auto& c : cases) EXPECT_EQ(orFallback(c.value, "D"), c.shown) << c.value.value_or("(none)");

  setUpAssets();
  PDFPoppinsTextStyles::initialize();
  // Images on the page of a footer (pdfimages lists each, masks apart).
  const auto footerImages = [](const std::string& name, const QString& fileName, QString* text) {
    PdfProfile profile;
    profile.name = name;
    profile.email = "ram@example.org";
    PdfDocument document(PdfDocumentInfo{});
    // The body is an empty gap, so an image found in the file can come from the footer alone.
    addPage(document, spanningMultiPage({gap(10)}, pdfFooter(profile, PdfContactDefaults{})));
    const QString file = writeTemp(document.finish(), fileName);
    *text = run("pdftotext", {file, "-"});
    int images = 0;
    for (const QString& line : run("pdfimages", {"-list", file}).split('\n')) {
      // The third column of the listing is the kind. Masks say "smask", the heading says "type"
      // and the ruled line has no third column, so none of these is counted.
      images += line.simplified().split(' ').value(2) == "image";
    }
    return images;
  };
  QString text;
  EXPECT_EQ(footerImages("Ram", "latin.pdf", &text), 0);
  EXPECT_TRUE(text.contains("Astrologer: Ram")) << text.toStdString();
  EXPECT_TRUE(text.contains("Email: ram@example.org")) << text.toStdString();
  // The profile has no phone and shows the dashes for it.
  EXPECT_TRUE(text.contains("Phone: ---")) << text.toStdString();
  // The Latin font has no Devanagari glyphs: the name line is an image.
  EXPECT_EQ(footerImages("\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAE", "devanagari.pdf", &text), 1);  // राम
  // Only the name's line turns into an image; the address below it remains text that can be
  // searched and copied.
  EXPECT_FALSE(text.contains("Astrologer:")) << text.toStdString();
  EXPECT_TRUE(text.contains("Email: ram@example.org")) << text.toStdString();
}

TEST(PdfPageFrameTest, FlowingBlocksBreakOntoFurtherSheetsEachWithTheFooter) {
  setUpAssets();
  PDFPoppinsTextStyles::initialize();
  Blocks rows;
  for (int i = 0; i < 40; ++i) rows.push_back(gap(30));
  PdfDocument document(PdfDocumentInfo{});
  // 40 x 30 points over a body of about 750 points: two sheets.
  EXPECT_EQ(addPage(document, spanningMultiPage({column(rows, HAlign::left, true)}, pdfFooter(std::nullopt, {}))), 2);
  // A default page does not flow: 2000 points of content stay on one sheet, where the spanning
  // page above broke 1200 points over two.
  EXPECT_EQ(addPage(document, defaultPDFStyle(column({gap(2000)}))), 1);
  EXPECT_EQ(document.pageCount(), 3);
  const QString file = writeTemp(document.finish(), "flow.pdf");
  const QString text = run("pdftotext", {file, "-"});
  // One footer on each of the two flowing sheets, with the default name as there is no profile.
  // The third sheet was given no footer.
  EXPECT_EQ(text.count("Astrologer: Tarvano Astrology"), 2);
}

}  // namespace
}  // namespace tarvano::pdf

namespace tarvano::pdf {
namespace {

// Each layout draws from a cache filled with exactly its piece list: a piece
// built differently by the layout would miss and throw.
TEST(PdfBlocksTest, TablesAndChartsDrawFromExactlyTheirPieceLists) {
  setUpAssets();
  PDFPoppinsTextStyles::initialize();
  PDFAssets::initialize(PDFAssets::kundaliPdfAssetPaths());
  auto birth = test::delhiBirth();
  const auto chart = test::computeChart(birth);
  // Devanagari abbreviations for the Sun and the Moon, Latin for the rest.
  const utils::TranslateFn tr = [](const std::string& key) -> std::string {
    if (key == "planet_abbr_Sun") return "\xE0\xA4\xB8\xE0\xA5\x82";
    if (key == "planet_abbr_Moon") return "\xE0\xA4\x9A\xE0\xA4\x82";
    return key;
  };

  struct Row {
    std::string name, sign;
  };
  HybridTable<Row> hybrid;
  hybrid.columns = {{"Name", [](const Row& r) { return r.name; }, 72}, {"Sign", [](const Row& r) { return r.sign; }, 60}};
  hybrid.rows = {{"Sun", "Leo"}, {"\xE0\xA4\x9A\xE0\xA4\x82", "Cancer"}};
  const dashas::DashaPeriod parent{"Venus", dashas::DashaLevel::maha, DateTime::utc(2020, 1, 1), DateTime::utc(2040, 1, 1)};
  const DashaTableData dasha = dashaTableData(
      {{"Venus", dashas::DashaLevel::antar, DateTime::utc(2020, 1, 1), DateTime::utc(2023, 5, 1)},
       {"Sun", dashas::DashaLevel::antar, DateTime::utc(2023, 5, 1), DateTime::utc(2024, 5, 1)}},
      DateTime::utc(2024, 1, 1), parent, tr, "Venus");
  const models::PlanetsList& planets = *chart->ascendantPlanets;

  // Gathers the lists of all layouts before a block is made. The blocks below look up their texts
  // while they are constructed, so a later capture would come too late.
  TextPieces pieces = hybrid.pieces();
  appendPieces(pieces, {hybridNotePiece("note")});
  appendPieces(pieces, dashaTablePieces(dasha));
  appendPieces(pieces, planetDetailsPieces(tr, planets));
  appendPieces(pieces, kundaliChartLabelPieces(tr, planets));
  appendPieces(pieces, {pdfChartTitlePiece("Lagna"), manglikMarsLabelPiece(tr)});
  ASSERT_EQ(kundaliChartLabelPieces(tr, planets).size(), 8u);
  TextImageCache cache;
  cache.precapture(pieces);

  PdfKundaliChart lagna;
  lagna.title = "Lagna";
  lagna.data = *chart->ascendantHouseNumbers;
  lagna.planets = *chart->ascedantHouses;
  Blocks blocks{hybridPanel(column({buildHybridTable(hybrid, cache), hybridNote(cache, "note")})),
                pdfDashaTableHybrid(dasha, cache), pdfPlanetDetailsWidgetHybrid(cache, tr, planets, true)};
  // All twelve houses in both forms, 24 charts from one label list, so that a label drawn only for
  // some position or size cannot go missing unnoticed.
  for (int house = 1; house <= 12; ++house) {
    lagna.house = house;
    for (bool compact : {true, false}) {
      lagna.isGeneral = compact;
      blocks.push_back(pdfKundaliChartWidgetHybrid(cache, tr, lagna));
    }
  }
  blocks.push_back(pdfBaseManglikWidgetHybrid(cache, tr));
  PdfDocument document(PdfDocumentInfo{});
  EXPECT_GT(addPage(document, spanningMultiPage(blocks)), 1);
  const QString file = writeTemp(document.finish(), "blocks.pdf");
  const QString text = run("pdftotext", {file, "-"});
  // Latin labels and the legend are real text; the Devanagari ones are not.
  for (const char* shown : {"JU", "Exalted", "Debilitated", "Combust"}) {
    EXPECT_TRUE(text.contains(shown)) << shown;
  }
  // The letter belongs to the Sun's abbreviation. Finding it in the extracted text would mean that
  // it was written with a font instead of drawn as an image.
  EXPECT_FALSE(text.contains(QString::fromUtf8("\xE0\xA4\xB8"))) << text.toStdString();

  // A label the list did not capture fails the chart.
  TextImageCache empty;
  // The title is there, so the throw must come from a planet's label. `lagna` still holds the last
  // house and form of the loop above.
  empty.precapture({pdfChartTitlePiece("Lagna")});
  EXPECT_THROW(pdfKundaliChartWidgetHybrid(empty, tr, lagna), TextImageCacheError);
}

}  // namespace
}  // namespace tarvano::pdf
