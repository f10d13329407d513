/*
 * Checks named colours, text styles, fonts, built themes and the stored theme mode against literal
 * expected values. The theme in force, the colours' brightness and the registered fonts belong to
 * the whole process, so the StylesTest fixture resets the theme around each of its tests, while
 * registered fonts stay for whatever runs later. Building a theme with setWhiteTheme() or
 * setDarkTheme() only returns data, and Styles::apply() puts it in force. The theme mode tests
 * share nothing: each makes its own in-memory box and hands it to a provider container before
 * reading the mode from it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/state/provider_container.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "styles/theme_mode.h"

using namespace tarvano::styles;
using tarvano::providers::Provider;
using tarvano::providers::ProviderContainer;
using tarvano::providers::Ref;
namespace storage = tarvano::storage;

namespace {

// Packs a colour as 0xAARRGGBB, so comparisons cover alpha too and work on 8-bit channels.
// Comparing QColor objects directly would also compare their colour spec and 16-bit channels.
QRgb rgba(const QColor& c) { return c.rgba(); }

// Every test starts and ends in the light English theme.
class StylesTest : public ::testing::Test {
 protected:
  // The colours are read from static state, so a test cannot rely on what ran before it in the
  // same process.
  void SetUp() override { Styles::apply(Styles().setWhiteTheme("en")); }
  // Runs after a failed ASSERT or a skip as well, so a test that returns early while dark does not
  // hand the dark theme on.
  void TearDown() override { Styles::apply(Styles().setWhiteTheme("en")); }
};

TEST_F(StylesTest, NamedColoursFollowTheBrightnessAtEachAccess) {
  struct Row {
    const char* name;
    // Holds the accessor and not a colour, so the same row can be read again after the brightness
    // changes.
    std::function<QColor()> get;
    QRgb light, dark;
  };
  // The light value comes first, then the dark one, both 0xAARRGGBB. cardBorder in light,
  // 0x14000000, is black at alpha 20 of 255, about 8 %. Some names share their values: black
  // equals textPrimary and caption equals textMuted in both themes, while goldText equals gold
  // only in the dark one.
  const std::vector<Row> rows = {
      {"brand", AppColors::brand, 0xFF631A25, 0xFFD87581},
      {"brandStrong", AppColors::brandStrong, 0xFFAA002B, 0xFFE46C81},
      {"background", AppColors::background, 0xFFF6F6F6, 0xFF121212},
      {"surface", AppColors::surface, 0xFFFFFFFF, 0xFF1E1D1B},
      {"surfaceAlt", AppColors::surfaceAlt, 0xFFF1ECDF, 0xFF272320},
      {"card", AppColors::card, 0xFFFFFFFF, 0xFF201F1D},
      {"cardBorder", AppColors::cardBorder, 0x14000000, 0x1FFFFFFF},
      {"panel", AppColors::panel, 0xFFF8F8F8, 0xFF272320},
      {"headerBand", AppColors::headerBand, 0xFFEDEDED, 0xFF2C2A28},
      {"offWhite", AppColors::offWhite, 0xFFF8ECE5, 0xFF272320},
      {"textPrimary", AppColors::textPrimary, 0xFF1E1B18, 0xFFF3EEE9},
      {"black", AppColors::black, 0xFF1E1B18, 0xFFF3EEE9},
      {"textSecondary", AppColors::textSecondary, 0xFF514F4D, 0xFFC9C2BB},
      {"textMuted", AppColors::textMuted, 0xFF6B6661, 0xFF938C84},
      {"caption", AppColors::caption, 0xFF6B6661, 0xFF938C84},
      {"greyStrong", AppColors::greyStrong, 0xFF272625, 0xFFE8E3DD},
      {"greyMedium", AppColors::greyMedium, 0xFF9D9995, 0xFF8A847E},
      {"divider", AppColors::divider, 0x1F000000, 0x24FFFFFF},
      {"shadowColor", AppColors::shadowColor, 0x1A000000, 0x66000000},
      {"scrim", AppColors::scrim, 0xFF1F384C, 0xFF000000},
      {"gold", AppColors::gold, 0xFFFFE68E, 0xFFFFD66B},
      {"goldText", AppColors::goldText, 0xFF8A6100, 0xFFFFD66B},
      {"accent1", AppColors::accent1, 0xFFE4935D, 0xFFE9A777},
      {"accent2", AppColors::accent2, 0xFFBEABA1, 0xFF8C8077},
      {"successGreen", AppColors::successGreen, 0xFF2E7D32, 0xFF66BB6A},
  };
  AppColors::setBrightness(Brightness::light);
  // EXPECT and not ASSERT, so one run reports each wrong colour by its name.
  for (const Row& r : rows) EXPECT_EQ(rgba(r.get()), r.light) << r.name;
  AppColors::setBrightness(Brightness::dark);
  EXPECT_TRUE(AppColors::isDark());
  for (const Row& r : rows) EXPECT_EQ(rgba(r.get()), r.dark) << r.name;
  // pick() takes the light value first and the dark one second. The two differ in the last digit
  // alone, so the result shows which was taken.
  EXPECT_EQ(rgba(AppColors::pick(0xFF000001, 0xFF000002)), 0xFF000002u);
  AppColors::setBrightness(Brightness::light);
}

// Text and its ground read at 4.5:1: a colour that falls short is moved
// just far enough, towards black on a light ground and towards white on a
// dark one (or, as a fill under white text, towards black), keeping its hue.
TEST_F(StylesTest, ColoursThatFallShortAreMovedJustFarEnoughToRead) {
  // With asFill set, `colour` is the fill and `other` the text on it. Otherwise `colour` is the
  // text and `other` its ground.
  struct Case {
    QRgb colour, other;
    bool asFill;
  };
  // By the WCAG formula the first four fall short, the first only just: 0xB0641A against white
  // gives about 4.48. The last, 0x631A25 against white, gives about 12.3 and must come back
  // unchanged.
  const Case cases[] = {
      {0xFFB0641A, 0xFFFFFFFF, true},  {0xFFE0566E, 0xFFFFFFFF, true}, {0xFFCD5060, 0xFF1E1D1B, false},
      {0xFF9D9995, 0xFFFFFFFF, false}, {0xFF631A25, 0xFFFFFFFF, true},
  };
  for (const Case& c : cases) {
    // As painted: whole 8-bit channels.
    const QColor moved = QColor::fromRgba(
        (c.asFill ? AppColors::fillUnder(QColor::fromRgba(c.colour), QColor::fromRgba(c.other))
                  : AppColors::readableOn(QColor::fromRgba(c.colour), QColor::fromRgba(c.other)))
            .rgba());
    // Measured after rounding to 8 bits: a move that stops exactly at 4.5 in floating point could
    // round to a colour just below it.
    EXPECT_GE(AppColors::contrast(moved, QColor::fromRgba(c.other)), 4.5) << std::hex << c.colour;
    // Already readable: kept as it is; else only just past the line.
    if (AppColors::contrast(QColor::fromRgba(c.colour), QColor::fromRgba(c.other)) >= 4.5) {
      // Compared exactly, so a readable colour may not shift by even one step in a channel.
      EXPECT_EQ(moved.rgba(), c.colour);
    } else {
      // The upper bound catches overshooting. Plain black on white would pass the check above at
      // 21:1 but has lost its hue.
      EXPECT_LT(AppColors::contrast(moved, QColor::fromRgba(c.other)), 4.7) << std::hex << c.colour;
    }
  }
  // The dark theme's brand as a fill under white text.
  AppColors::setBrightness(Brightness::dark);
  // White on the dark theme's brand, 0xD87581, gives only about 3.1, so the fill has to be a
  // darker colour than brand() itself.
  EXPECT_GE(AppColors::contrast(Qt::white, QColor::fromRgba(AppColors::brandFill().rgba())), 4.5);
  EXPECT_GE(AppColors::contrast(Qt::white, QColor::fromRgba(AppColors::brandStrongFill().rgba())), 4.5);
  AppColors::setBrightness(Brightness::light);
  // The light brand already carries white text, so fill and brand are the same colour there.
  EXPECT_EQ(AppColors::brandFill().rgba(), AppColors::brand().rgba());
}

TEST_F(StylesTest, ApplyPutsTheThemeInForceAndBrightnessFollows) {
  // One call to apply() must reach three places, checked in turn below: the brightness behind
  // AppColors, Styles::current() and the palette of the QApplication.
  Styles::apply(Styles().setDarkTheme("en"));
  EXPECT_EQ(AppColors::brightness(), Brightness::dark);
  EXPECT_EQ(rgba(AppColors::brand()), 0xFFD87581u);
  EXPECT_EQ(rgba(Styles::current().scaffoldBackground), 0xFF121212u);
  EXPECT_EQ(rgba(QApplication::palette().color(QPalette::Window)), 0xFF121212u);
  Styles::apply(Styles().setWhiteTheme("en"));
  EXPECT_EQ(rgba(AppColors::brand()), 0xFF631A25u);
}

TEST_F(StylesTest, TextStylesTakeToneColoursFromTheThemeInForce) {
  struct Row {
    const char* name;
    TextStyle style;
    int size, weight;
    QRgb color;
  };
  // The styles are made here, under the light theme, and each keeps the colour it got when it was
  // made. That is why the dark checks below call AppText again instead of reusing these rows. In
  // the last row a given colour wins over the tone: muted alone would give 0xFF6B6661.
  const std::vector<Row> light = {
      {"micro", AppText::micro(), 10, 400, 0xFF6B6661},
      {"badge", AppText::badge(), 10, 600, 0xFF1E1B18},
      {"footnote", AppText::footnote(), 11, 400, 0xFF6B6661},
      {"footnoteStrong", AppText::footnoteStrong(), 11, 500, 0xFF514F4D},
      {"caption", AppText::caption(), 12, 400, 0xFF514F4D},
      {"chip", AppText::chip(), 12, 600, 0xFF1E1B18},
      {"bodySmall", AppText::bodySmall(), 13, 400, 0xFF514F4D},
      {"bodySmall brand", AppText::bodySmall(nullptr, AppTextTone::brand), 13, 400, 0xFF631A25},
      {"labelSmall", AppText::labelSmall(), 13, 500, 0xFF1E1B18},
      {"body", AppText::body(), 14, 400, 0xFF1E1B18},
      {"label", AppText::label(), 14, 500, 0xFF1E1B18},
      {"labelCompact", AppText::labelCompact(), 15, 500, 0xFF1E1B18},
      {"bodyLarge", AppText::bodyLarge(), 16, 400, 0xFF1E1B18},
      {"labelMedium", AppText::labelMedium(), 16, 500, 0xFF1E1B18},
      {"subheading muted", AppText::subheading(nullptr, AppTextTone::muted), 16, 600, 0xFF6B6661},
      {"heading", AppText::heading(), 18, 600, 0xFF1E1B18},
      {"labelLarge", AppText::labelLarge(), 18, 500, 0xFF1E1B18},
      {"headingLarge", AppText::headingLarge(), 20, 600, 0xFF1E1B18},
      {"value", AppText::value(), 20, 500, 0xFF1E1B18},
      {"valueLarge", AppText::valueLarge(), 22, 500, 0xFF1E1B18},
      {"title", AppText::title(), 22, 600, 0xFF1E1B18},
      {"pageTitle", AppText::pageTitle(), 24, 700, 0xFF1E1B18},
      {"hero", AppText::hero(), 30, 700, 0xFF1E1B18},
      {"custom", AppText::custom(nullptr, 17), 17, 400, 0xFF1E1B18},
      {"given colour", AppText::caption(nullptr, AppTextTone::muted, QColor(0xFF112233)), 12, 400, 0xFF112233},
  };
  for (const Row& r : light) {
    EXPECT_EQ(r.style.size, r.size) << r.name;
    EXPECT_EQ(r.style.weight, r.weight) << r.name;
    EXPECT_EQ(rgba(r.style.color), r.color) << r.name;
    // Sizes are pixels. QFont::pixelSize() returns -1 for a font sized in points, so this also
    // fails if font() changes its unit.
    EXPECT_EQ(r.style.font().pixelSize(), r.size) << r.name;
  }
  // Compares the requested family name, so it holds even where Poppins is not installed.
  EXPECT_EQ(AppText::body().family, "Poppins");

  Styles::apply(Styles().setDarkTheme("en"));
  EXPECT_EQ(rgba(AppText::bodySmall().color), 0xFFC9C2BBu);
  EXPECT_EQ(rgba(AppText::bodySmall(nullptr, AppTextTone::brand).color), 0xFFD87581u);
  EXPECT_EQ(rgba(AppText::micro().color), 0xFF938C84u);
}

TEST_F(StylesTest, DisplayFamilyFollowsTheLanguage) {
  for (const char* code : {"en", "de", "nl", "es", "fr"}) EXPECT_EQ(AppFonts::displayFor(code), "Cinzel") << code;
  // The match is exact: an empty code and the upper-case "EN" get the text family, like the
  // languages that are not listed above.
  for (const char* code : {"hi", "ta", "mr", "gu", "kn", "bn", "te", "", "EN"})
    EXPECT_EQ(AppFonts::displayFor(code), "Poppins") << code;

  QWidget german;
  // A territory in the locale must not matter: de_DE counts as "de".
  german.setLocale(QLocale(QLocale::German, QLocale::Germany));
  QWidget french;
  french.setLocale(QLocale(QLocale::French));
  QWidget hindi;
  hindi.setLocale(QLocale(QLocale::Hindi, QLocale::India));
  QWidget tamil;
  tamil.setLocale(QLocale(QLocale::Tamil));
  // Declared after its parent on purpose: locals are destroyed in reverse order, so the child
  // leaves `hindi` before `hindi` deletes its children.
  QWidget child(&hindi);  // inherits its parent's locale
  for (QWidget* w : {&german, &french}) {
    EXPECT_EQ(AppText::title(w).family, "Cinzel");
    EXPECT_EQ(AppText::pageTitle(w).family, "Cinzel");
    EXPECT_EQ(AppText::hero(w).family, "Cinzel");
    // Passing true as the last argument gives custom() the display family, even at a text size as
    // small as 12.
    EXPECT_EQ(AppText::custom(w, 12, {}, true).family, "Cinzel");
    // A heading keeps the text family in languages that have a display family. The switch concerns
    // title, pageTitle and hero, and custom() on request.
    EXPECT_EQ(AppText::heading(w).family, "Poppins");
  }
  for (QWidget* w : {&hindi, &tamil, &child}) {
    EXPECT_EQ(AppText::title(w).family, "Poppins");
    EXPECT_EQ(AppText::hero(w).family, "Poppins");
  }

  const Styles styles;
  for (const char* code : {"de", "fr"}) {
    // The language comes in as a code here, not from a widget's locale, and nothing is applied, so
    // the theme in force stays as it was.
    const ThemeData t = styles.setWhiteTheme(code);
    EXPECT_EQ(t.textTheme.displayLarge.family, "Cinzel");
    EXPECT_EQ(t.textTheme.displaySmall.family, "Cinzel");
    EXPECT_EQ(t.appBar.title.family, "Cinzel");
    EXPECT_EQ(t.textTheme.headlineLarge.family, "Poppins");
  }
  for (const char* code : {"hi", "ta"}) {
    const ThemeData t = styles.setDarkTheme(code);
    EXPECT_EQ(t.textTheme.displayMedium.family, "Poppins");
    EXPECT_EQ(t.appBar.title.family, "Poppins");
  }
}

TEST_F(StylesTest, ThemesCarryTheirSettings) {
  const Styles styles;
  // Both themes are built without a language code and compared side by side as plain data.
  const ThemeData light = styles.setWhiteTheme();
  const ThemeData dark = styles.setDarkTheme();

  EXPECT_EQ(light.brightness, Brightness::light);
  EXPECT_FALSE(light.useMaterial3);
  EXPECT_EQ(rgba(light.divider), 0x89A6A5A5u);
  EXPECT_FALSE(light.canvas.has_value()) << "left to the toolkit in the light theme";
  EXPECT_EQ(rgba(*dark.dialogBackground), 0xFF22211Fu);
  EXPECT_EQ(rgba(*dark.hint), 0xFF938C84u);

  // Selection: the accent at 28 % (light) and 32 % (dark).
  EXPECT_EQ(light.selection.rgb(), 0xFF631A25u);
  // Alpha is checked apart from the colour, since rgb() reports it as 0xFF. In 8 bits 0.28 becomes
  // 71/255, about 0.278, and the tolerance of 0.005 covers that rounding.
  EXPECT_NEAR(light.selection.alphaF(), 0.28, 0.005);
  EXPECT_EQ(dark.selection.rgb(), 0xFFCD5060u);
  EXPECT_NEAR(dark.selection.alphaF(), 0.32, 0.005);

  EXPECT_EQ(rgba(light.appBar.background), 0xFFFFFFFFu);
  EXPECT_EQ(rgba(dark.appBar.background), 0xFF1A1917u);
  EXPECT_EQ(light.appBar.elevation, 0);
  EXPECT_FALSE(light.appBar.centerTitle);
  EXPECT_EQ(light.appBar.title.size, 18);
  EXPECT_EQ(light.appBar.title.weight, 600);
  EXPECT_EQ(rgba(dark.appBar.title.color), 0xFFF3EEE9u);

  EXPECT_EQ(rgba(light.textTheme.labelSmall.color), 0xFF6B6661u);
  EXPECT_EQ(light.textTheme.labelSmall.size, 11);
  EXPECT_EQ(rgba(dark.textTheme.bodySmall.color), 0xFFC9C2BBu);
  EXPECT_EQ(dark.textTheme.labelLarge.weight, 600);

  EXPECT_EQ(rgba(light.colorScheme.tertiary), 0xFF631A25u);
  EXPECT_EQ(rgba(dark.colorScheme.primaryContainer), 0xFF5A4A1Eu);
  EXPECT_EQ(rgba(dark.colorScheme.onError), 0xFF1A1212u);
  EXPECT_EQ(rgba(light.colorScheme.onBackground), 0xFFFEFEFEu);

  EXPECT_EQ(rgba(light.datePicker.headerBackground), 0xFF631A25u);
  EXPECT_EQ(rgba(light.datePicker.confirmText), 0xFFAA002Bu);
  EXPECT_EQ(rgba(dark.datePicker.background), 0xFF22211Fu);
  EXPECT_NEAR(light.datePicker.dayOverlay.alphaF(), 0.08, 0.005);
  EXPECT_NEAR(light.datePicker.rangeSelectionFill.alphaF(), 0.12, 0.005);
  EXPECT_EQ(rgba(dark.timePicker.dialBackground), 0xFF2C2A28u);
  EXPECT_EQ(rgba(light.timePicker.hourMinuteFill), 0xFFF1F1F1u);
  EXPECT_EQ(rgba(light.timePicker.dayPeriodBorder), 0x1F000000u);
}

TEST_F(StylesTest, StylesProviderGivesOneInstance) {
  ProviderContainer c;
  // Compares addresses: read() hands out a reference, and both reads must reach the same object in
  // the container.
  EXPECT_EQ(&c.read(stylesProvider), &c.read(stylesProvider));
}

TEST_F(StylesTest, PreparedFontsRegisterAndResolve) {
  const QString folder = QString::fromStdString(tarvano::test::assetsDir()) + "/fonts";
  // A folder that does not exist counts as nothing registered and is no error.
  EXPECT_EQ(AppFonts::registerFonts(folder + "/missing"), 0);
  // The count is not checked, because it depends on which fonts were prepared and on whether an
  // earlier test in this process already registered them.
  AppFonts::registerFonts(folder);
  // Noto Sans comes from the Debian package and is always there.
  EXPECT_TRUE(AppFonts::isAvailable("Noto Sans"));
  // The list is in order of preference: the family asked for, then fallbacks for scripts it may
  // lack, Devanagari among them.
  const QStringList families = AppFonts::familiesFor("Cinzel");
  EXPECT_EQ(families.front(), "Cinzel");
  EXPECT_TRUE(families.contains("Noto Sans Devanagari"));
  // Placed after the checks that hold without Poppins, because GTEST_SKIP leaves the test at once.
  if (!AppFonts::isAvailable("Poppins")) GTEST_SKIP() << "Poppins was not prepared (offline setup)";
  EXPECT_EQ(AppFonts::registerFonts(folder), 0) << "each file once";
  // QFontInfo reports the font Qt really matched, while QFont::family() repeats the request. A
  // missing family would be replaced silently and show up only here.
  EXPECT_EQ(QFontInfo(AppText::label().font()).family(), "Poppins");
  EXPECT_EQ(QFontInfo(AppText::hero().font()).family(), "Cinzel");
}

// The start-up registers the fonts once, on the window's thread; Qt may
// have read its font list before (then Qt registers them).
class DefaultFontRegistration : public ::testing::TestWithParam<bool> {};

TEST_P(DefaultFontRegistration, EveryFamilyIsInPlaceOnceRegistered) {
  // Called for its side effect alone: it makes Qt fill its font database before the fonts are
  // added.
  if (GetParam()) (void)QFontDatabase::families();
  AppFonts::ensureRegistered();
  // A second call must be harmless, as more than one part of a program may ask for the fonts.
  AppFonts::ensureRegistered();
  if (!AppFonts::isAvailable("Poppins")) GTEST_SKIP() << "Poppins was not prepared (offline setup)";
  for (const char* family : {"Cinzel", "Poppins", "Raleway", "Yeseva One", "Noto Sans Devanagari", "Noto Sans Tamil"}) {
    EXPECT_TRUE(AppFonts::isAvailable(family)) << family;
  }
  // The short name "Yeseva" is not the font's own family name, yet it must lead to "Yeseva One".
  EXPECT_EQ(QFontInfo(QFont("Yeseva")).family(), "Yeseva One");
  EXPECT_EQ(QFontInfo(AppText::hero().font()).family(), "Cinzel");
  EXPECT_EQ(QFontInfo(AppText::label().font()).family(), "Poppins");
  QFont bold = AppText::label().font();
  bold.setWeight(QFont::Bold);
  // Reads the weight of the matched font, not the weight requested on the line before.
  EXPECT_EQ(QFontInfo(bold).weight(), QFont::Bold);
  // Returns 0 only if ensureRegistered() has already taken the fonts of its default folder.
  EXPECT_EQ(AppFonts::registerFonts(AppFonts::defaultFolder()), 0) << "each file once";
}

INSTANTIATE_TEST_SUITE_P(FontListRead, DefaultFontRegistration, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The name tells when Qt's font list was read relative to the
                           // registration: true is Before, false is After.
                           return info.param ? std::string("Before") : std::string("After");
                         });

// The start-up's font set-up beside text in the Indian scripts laid out on
// the window's thread, started some hundred times: fontconfig breaks now and
// then when its configuration changes while text is laid out with it, so
// one start in a few dozen died when the fonts were added on a worker.
TEST(FontSetUpBesideTextLayout, HundredsOfStartsAllEndWell) {
  // Enough starts to make a rare crash show: if one start in 36 died, 300 would all pass with a
  // chance of about 0.02 %.
  constexpr int kStarts = 300;
  // Children run side by side, at least 2 and at most 8: one core gives 2, sixteen give 8.
  const int atOnce = std::clamp(QThread::idealThreadCount(), 2, 8);
  int started = 0;
  int ended = 0;
  std::vector<std::string> failures;
  // QProcess can be neither copied nor moved, so the vector holds pointers, which erase() can
  // shift.
  std::vector<std::unique_ptr<QProcess>> running;
  // Counts ended children, not started ones, so the loop goes on until the last one has been
  // collected.
  while (ended < kStarts) {
    while (started < kStarts && static_cast<int>(running.size()) < atOnce) {
      auto child = std::make_unique<QProcess>();
      // What a child writes to its error channel appears in this test's own output, where the
      // cause of a crash can be read.
      child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      // Returns without waiting for the child to end. The program's path is a string literal
      // supplied by the macro, and it gets no arguments.
      child->start(QStringLiteral(TARVANO_FONT_SETUP_CHILD), {});
      running.push_back(std::move(child));
      ++started;
    }
    for (auto it = running.begin(); it != running.end();) {
      QProcess& child = **it;
      // Waits up to 20 ms for a running child, which also lets QProcess notice its end, as no
      // event loop runs here. The wait keeps the outer loop from spinning. A child that is not
      // running goes straight on to be judged.
      if (child.state() != QProcess::NotRunning && !child.waitForFinished(20)) {
        ++it;
        continue;
      }
      // Asked first: a process that never ran still reports a normal exit with code 0 and would
      // otherwise pass as a success.
      if (child.error() == QProcess::FailedToStart) {
        failures.push_back("did not start");
      } else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        failures.push_back(child.exitStatus() == QProcess::CrashExit ? "crashed"
                                                                     : "exit code " + std::to_string(child.exitCode()));
      }
      // Failed children count too, or the outer loop would wait for them forever.
      ++ended;
      // Destroys the finished process and yields the next element, so the iterator is not advanced
      // again.
      it = running.erase(it);
    }
  }
  // Failures are gathered to the end, so the message gives how many starts failed and not just
  // that one did.
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kStarts << " starts failed, the first: "
                                << (failures.empty() ? "" : failures.front());
}

// --- theme mode

// A box whose writes fail, as a full disk would.
class FailingBox : public storage::Box {
 public:
  // Reads go to `inner`, so a test puts the starting values into `inner` directly, before wrapping
  // it. Nothing called on this wrapper changes `inner`.
  explicit FailingBox(std::shared_ptr<storage::Box> inner) : inner_(std::move(inner)) {}
  const std::string& name() const override { return inner_->name(); }
  const storage::BoxKind& kind() const override { return inner_->kind(); }
  bool isOpen() const override { return true; }
  storage::Value get(const storage::BoxKey& k, const storage::Value& d) const override { return inner_->get(k, d); }
  bool containsKey(const storage::BoxKey& k) const override { return inner_->containsKey(k); }
  std::vector<storage::BoxKey> keys() const override { return inner_->keys(); }
  std::vector<storage::Value> values() const override { return inner_->values(); }
  std::size_t length() const override { return inner_->length(); }
  storage::BoxEntries toMap() const override { return inner_->toMap(); }
  // Throws before touching `inner`, so the old value is still there to be read afterwards.
  void put(const storage::BoxKey&, const storage::Value&) override { throw std::runtime_error("disk full"); }
  void putAll(const storage::BoxEntries&) override { throw std::runtime_error("disk full"); }
  std::uint32_t add(const storage::Value&) override { throw std::runtime_error("disk full"); }
  // Deleting, clearing and the calls below succeed without doing anything. Only put(), putAll()
  // and add() fail.
  void deleteKey(const storage::BoxKey&) override {}
  void deleteAll(const std::vector<storage::BoxKey>&) override {}
  std::size_t clear() override { return 0; }
  void compact() override {}
  void flush() override {}
  void close() override {}
  void deleteFromDisk() override {}
  storage::BoxSubscription watch(storage::BoxListener l) override { return inner_->watch(std::move(l)); }

 private:
  std::shared_ptr<storage::Box> inner_;
};

// Call it before the first read of themeModeProvider, as the tests here do, so that the mode is
// built from this box. The lambda holds its own shared_ptr, which keeps the box alive as long as
// the override.
void useBox(ProviderContainer& c, std::shared_ptr<storage::Box> box) {
  c.overrideWith(themePrefsBoxProvider,
                 Provider<std::shared_ptr<storage::Box>>([box](Ref&) { return box; }));
}

TEST(ThemeModeTest, InitialModeComesFromTheExactStoredText) {
  struct Case {
    std::optional<storage::Value> stored;
    ThemeMode expected;
  };
  // Only the exact lower-case names count. "Dark", an unknown word, a number and a missing entry
  // all give light, and none of them throws.
  const std::vector<Case> cases = {
      {std::nullopt, ThemeMode::light},
      {storage::Value("dark"), ThemeMode::dark},
      {storage::Value("system"), ThemeMode::system},
      {storage::Value("light"), ThemeMode::light},
      {storage::Value("Dark"), ThemeMode::light},
      {storage::Value("sepia"), ThemeMode::light},
      {storage::Value(std::int64_t{1}), ThemeMode::light},
  };
  for (const Case& k : cases) {
    // A new box and a new container for each case, because a container keeps the mode it has
    // already read.
    auto box = storage::makeMemoryBox("theme_prefs");
    // An empty optional leaves the key out altogether, which is the case of a first start.
    if (k.stored) box->put("themeMode", *k.stored);
    ProviderContainer c;
    useBox(c, box);
    EXPECT_EQ(c.read(themeModeProvider), k.expected);
  }
}

TEST(ThemeModeTest, SetModeStoresThenPublishesAndTheNextStartReadsIt) {
  // Lives outside the inner block, so it outlasts the first container and is all that passes from
  // one start to the next.
  auto box = storage::makeMemoryBox("theme_prefs");
  {
    ProviderContainer c;
    useBox(c, box);
    ThemeModeNotifier& n = c.notifier(themeModeProvider);
    // Attached before setMode(), so it counts what the notifier sends during the calls.
    QSignalSpy changed(&n, &tarvano::providers::NotifierBase::changed);
    n.setMode(ThemeMode::system);
    EXPECT_EQ(box->get("themeMode").as<std::string>(), "system");
    EXPECT_EQ(c.read(themeModeProvider), ThemeMode::system);
    // One change of mode sends one signal, not one for storing and another for publishing.
    EXPECT_EQ(changed.count(), 1);
    n.setMode(ThemeMode::dark);
    EXPECT_EQ(box->get("themeMode").as<std::string>(), "dark");
  }
  // A new container has no mode in memory, so "dark" can only come from the box.
  ProviderContainer nextStart;
  useBox(nextStart, box);
  EXPECT_EQ(nextStart.read(themeModeProvider), ThemeMode::dark);
}

TEST(ThemeModeTest, FailedWriteReachesTheCallerAndPublishesNothing) {
  auto inner = storage::makeMemoryBox("theme_prefs");
  // Written to the inner box, since put() on the wrapper would throw.
  inner->put("themeMode", storage::Value("dark"));
  ProviderContainer c;
  useBox(c, std::make_shared<FailingBox>(inner));
  ThemeModeNotifier& n = c.notifier(themeModeProvider);
  QSignalSpy changed(&n, &tarvano::providers::NotifierBase::changed);
  // Light differs from the stored dark, so a mode published before the write failed would show in
  // the two checks below. They hold because setMode() stores first, and the exception leaves it
  // before anything is published.
  EXPECT_THROW(n.setMode(ThemeMode::light), std::runtime_error);
  EXPECT_EQ(c.read(themeModeProvider), ThemeMode::dark);
  EXPECT_EQ(changed.count(), 0);
}

TEST(ThemeModeTest, ModesPickTheirTheme) {
  EXPECT_EQ(themeForMode(ThemeMode::dark, "en").brightness, Brightness::dark);
  EXPECT_EQ(themeForMode(ThemeMode::light, "en").brightness, Brightness::light);
  // The language code is passed on to the theme: "de" gives the app bar the display family.
  EXPECT_EQ(themeForMode(ThemeMode::dark, "de").appBar.title.family, "Cinzel");
}

}  // namespace
