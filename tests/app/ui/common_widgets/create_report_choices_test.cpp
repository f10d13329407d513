/*
 * Drives the report-export choices as a user would, with key clicks, button clicks and grabbed
 * pixels, and compares the result with the state held in a ProviderContainer. The comment field,
 * the language picker and the dialog share pdfLanguageProvider through that container, and the
 * picker also reads and stores the profile's selectedLanguage. Where widgets are built, the
 * container is declared before the window, so it is destroyed after the widgets that use it. The
 * theme is process-wide state, so the tests that switch it set the white theme again as their last
 * step. The tests create no QApplication themselves; one must exist before they run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "common_widgets/bottom_sheet.h"
#include "features/pdf/export/create_report_widget.h"
#include "features/pdf/export/multilingual_comment_field.h"
#include "features/pdf/export/report_language_picker.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "features/kundali_details/details_inputs.h"
#include "features/kundali_details/kundali_details_types.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/pdf_export_state.h"
#include "../pdf/pdf_test_assets.h"
#include "styles/app_colors.h"
#include "styles/styles.h"

namespace tarvano::widgets {
namespace {

using localization::PDFLanguages;

// Builds the expected text from code points, so combining signs stay readable in the tests. Code
// points above 0xFFFF would take two QChars each; those used here take one, so the number of
// points equals the string's size and can be compared with cursor positions.
QString cps(std::initializer_list<char32_t> points) {
  QString out;
  // The explicit length 1 is required: cp is a single value with no terminating zero, which
  // fromUcs4 would otherwise search for.
  for (char32_t cp : points) out += QString::fromUcs4(&cp, 1);
  return out;
}

// A comment field in a shown window with its own container. Member order matters: members are
// destroyed in reverse, so the window deletes its child field while ref is still alive. The raw
// field pointer therefore owns nothing.
struct FieldFixture {
  explicit FieldFixture(PDFLanguages language) {
    // Set before the field is built, so the field starts in this document language instead of
    // having to follow a change.
    ref.notifier(pdf::pdfLanguageProvider).setState(language);
    field = new MultilingualCommentField(ref, "Comment", 3, &window);
    window.resize(600, 300);
    field->resize(580, 200);
    window.show();
  }
  QPlainTextEdit* editor() const { return field->editor(); }
  QString text() const { return editor()->toPlainText(); }
  // Sends one key event per character, so the field sees the text arrive as from a keyboard.
  // Setting the text directly would not exercise the per-key conversion.
  void type(const QString& keys) { QTest::keyClicks(editor(), keys); }

  providers::ProviderContainer ref;
  QWidget window;
  MultilingualCommentField* field = nullptr;
};

TEST(MultilingualCommentField, LiveModeRereadsTheWordOnEveryKey) {
  FieldFixture f(PDFLanguages::hindi);
  const QString na = cps({0x928}), nama = cps({0x928, 0x92E}), namas = cps({0x928, 0x92E, 0x938});
  const QString namast = cps({0x928, 0x92E, 0x938, 0x94D, 0x924});
  const QString namaste = cps({0x928, 0x92E, 0x938, 0x94D, 0x924, 0x947});
  // One entry per key of "namaste". An entry repeats where the key adds only the inherent vowel:
  // "n" and "na" both show 0x928. The t after s brings in 0x94D, which joins the two consonants,
  // so "namast" grows by two code points at once.
  const std::vector<QString> shown = {na, na, nama, nama, namas, namast, namaste};
  const QString keys = "namaste";
  for (int i = 0; i < keys.size(); ++i) {
    f.type(keys.mid(i, 1));
    EXPECT_EQ(f.text(), shown[static_cast<std::size_t>(i)]) << i;
  }
  f.type(" Ram");  // the space ends the word; the capital rule applies to the new one
  EXPECT_EQ(f.text(), namaste + " " + cps({0x930, 0x92E}));
  // The rewritten word is shorter than the typed one, so the cursor has to be placed anew. Here
  // the text is 6 + 1 + 2 = 9 units long and the cursor must stand at 9, ready for the next key.
  EXPECT_EQ(f.editor()->textCursor().position(), f.text().size());
}

TEST(MultilingualCommentField, LiveModeAfterABackspaceStartsAfresh) {
  FieldFixture f(PDFLanguages::hindi);
  f.type("raam");
  EXPECT_EQ(f.text(), cps({0x930, 0x93E, 0x92E}));
  // Removes the final 0x92E and leaves 0x930 0x93E. What was typed no longer matches what is
  // shown, so rereading "raam" plus the next key would bring the deleted letter back.
  QTest::keyClick(f.editor(), Qt::Key_Backspace);
  f.type("ka");
  // The k is read on its own: no conjunct with the letters before it.
  EXPECT_EQ(f.text(), cps({0x930, 0x93E, 0x915}));
  // Typing in the middle converts nothing.
  QTextCursor c = f.editor()->textCursor();
  // Position 1 lies between 0x930 and its vowel sign 0x93E, so text follows the cursor and the x
  // must go in as a plain letter.
  c.setPosition(1);
  f.editor()->setTextCursor(c);
  f.type("x");
  EXPECT_EQ(f.text(), cps({0x930}) + "x" + cps({0x93E, 0x915}));
}

TEST(MultilingualCommentField, ConvertOnSpaceConvertsTheLastWordOnly) {
  FieldFixture f(PDFLanguages::hindi);
  // A new field starts in live mode; one toggle switches it to conversion on space, which the
  // checked button reflects.
  f.field->toggleMode();
  EXPECT_TRUE(f.field->modeToggle()->isChecked());
  f.type("raam");
  EXPECT_EQ(f.text(), "raam");
  f.type(" ");
  EXPECT_EQ(f.text(), cps({0x930, 0x93E, 0x92E}) + " ");
  // Four Roman letters became three code points, and the space makes four. A cursor left where the
  // typing had put it would be at 5, past the end of the text.
  EXPECT_EQ(f.editor()->textCursor().position(), 4);
  // The comma belongs to the typed run but not to the word: "om" becomes 0x913 0x92E, while the
  // comma and the space are kept behind it.
  f.type("om, ");
  EXPECT_EQ(f.text(), cps({0x930, 0x93E, 0x92E, ' ', 0x913, 0x92E, ',', ' '}));
  // A word already in the script and a deletion stay as they are.
  f.editor()->insertPlainText(cps({0x930, 0x92E}) + "a");
  // The last word now mixes script letters with a Roman "a". The space must leave the whole word
  // alone, including that "a".
  f.type(" ");
  EXPECT_TRUE(f.text().endsWith(cps({0x930, 0x92E}) + "a "));
  f.editor()->setPlainText("raam");
  // setPlainText leaves the cursor at the start, so without this move the space would be typed
  // before "raam" and there would be no word in front of it to convert.
  f.editor()->moveCursor(QTextCursor::End);
  f.type(" ");
  // The backspace takes away only the space. The conversion it triggered stays, and the deletion
  // must not start another one.
  QTest::keyClick(f.editor(), Qt::Key_Backspace);
  EXPECT_EQ(f.text(), cps({0x930, 0x93E, 0x92E}));
}

TEST(MultilingualCommentField, LanguagesWithoutScriptKeepTheText) {
  for (PDFLanguages language : {PDFLanguages::english, PDFLanguages::german}) {
    FieldFixture f(language);
    f.type("namaste Ram ");
    // Toggled halfway, so both modes are covered by one text: the first two words are typed live,
    // the third with conversion on space.
    f.field->toggleMode();
    f.type("raam ");
    EXPECT_EQ(f.text(), "namaste Ram raam ");
  }
  FieldFixture english(PDFLanguages::english);
  EXPECT_EQ(english.field->headerText(), "Type in English");
  // isHidden reports the widget's own hidden flag, not whether its parents are on screen. English
  // has nothing to convert, so the toggle goes; German keeps the toggle and the "Type in Roman"
  // header although its text comes out unchanged.
  EXPECT_TRUE(english.field->modeToggle()->isHidden());
  FieldFixture german(PDFLanguages::german);
  EXPECT_EQ(german.field->headerText(), QString::fromUtf8("Type in Roman \u2014 German appears as you type"));
  EXPECT_FALSE(german.field->modeToggle()->isHidden());
}

TEST(MultilingualCommentField, OwnLanguageOverridesTheDocumentLanguage) {
  FieldFixture f(PDFLanguages::hindi);
  EXPECT_EQ(f.field->modeToggle()->text(), QString::fromUtf8("Aa \u2192 \u0905"));
  // Overrides the language for this field only; pdfLanguageProvider is still Hindi, which the
  // later return to Hindi relies on. The header marks the override with "custom", and the toggle
  // shows a Tamil letter in place of the Hindi one.
  f.field->chooseLanguage(PDFLanguages::tamil);
  EXPECT_TRUE(f.field->headerText().endsWith(QString::fromUtf8(" \u2022 custom")));
  EXPECT_EQ(f.field->modeToggle()->text(), QString::fromUtf8("Aa \u2192 \u0B85"));
  f.type("aMH");
  EXPECT_EQ(f.text(), cps({0xB85, 0xBAE, 0xBCD}));
  f.field->toggleMode();
  EXPECT_EQ(f.field->headerText(),
            QString::fromUtf8("Type in Roman \u2014 press space to convert to Tamil \u2022 custom"));
  // The document language itself ends the field's own choice.
  f.field->chooseLanguage(PDFLanguages::hindi);
  // Choosing the document language clears the override instead of storing Hindi as one. Otherwise
  // the field would stay on Hindi when the document language changes to Telugu below.
  EXPECT_FALSE(f.field->languageOverride().has_value());
  EXPECT_FALSE(f.field->headerText().contains("custom"));
  // Without an own choice the field follows the document language.
  f.ref.notifier(pdf::pdfLanguageProvider).setState(PDFLanguages::telugu);
  // The language is followed but the mode is kept: the field was toggled earlier, so the header
  // still speaks of pressing space.
  EXPECT_EQ(f.field->headerText(), QString::fromUtf8("Type in Roman \u2014 press space to convert to Telugu"));
}

TEST(ReportLanguagePicker, ChoiceSetsTheLanguageAndTheStoredProfile) {
  providers::ProviderContainer ref;
  QWidget window;
  auto* picker = new ReportLanguagePicker(ref, &window);
  // An assertion, not an expectation, because the next line reads index 11 and must not run on a
  // shorter list.
  ASSERT_EQ(picker->chips().size(), 12u);
  EXPECT_EQ(picker->chips()[11]->text(), "French");
  EXPECT_TRUE(picker->chip(PDFLanguages::english)->isChecked());
  for (int tap = 0; tap < 2; ++tap) {  // the selected chip again keeps it and stores again
    picker->chip(PDFLanguages::hindi)->click();
    EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), PDFLanguages::hindi);
    EXPECT_TRUE(picker->chip(PDFLanguages::hindi)->isChecked());
    EXPECT_FALSE(picker->chip(PDFLanguages::english)->isChecked());
    const auto& profile = ref.read(accounts::userProvider);
    ASSERT_TRUE(profile.hasValue());
    EXPECT_EQ(profile.value()->selectedLanguage, std::optional<std::string>("Hindi"));
  }
  // Changes the provider without touching a chip. The Dutch chip can become checked only if the
  // picker listens to the provider as well as to its own clicks.
  ref.notifier(pdf::pdfLanguageProvider).setState(PDFLanguages::dutch);
  EXPECT_TRUE(picker->chip(PDFLanguages::dutch)->isChecked());
}

TEST(ReportLanguagePicker, WithoutALoadedProfileOnlyTheLanguageChanges) {
  providers::ProviderContainer ref;
  // Replaces the profile's storage with a provider that throws. The override comes before the
  // picker is built, so the picker's first read of the profile already meets the failure.
  ref.overrideWith(accounts::userBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                  "brokenUserBox", [](providers::Ref&) -> std::shared_ptr<storage::Box> {
                                                    throw std::runtime_error("no store");
                                                  }));
  QWidget window;
  auto* picker = new ReportLanguagePicker(ref, &window);
  picker->chip(PDFLanguages::tamil)->click();
  EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), PDFLanguages::tamil);
  // The click had no profile to write to, so the error state remains; the language change must not
  // depend on that write.
  EXPECT_TRUE(ref.read(accounts::userProvider).isError());
}

// A container whose local profile holds `language` as its stored choice.
void storeProfileLanguage(providers::ProviderContainer& ref, std::optional<std::string> language) {
  models::UserModelChanges changes;
  // With std::nullopt no language is set on the otherwise empty profile, which gives the "nothing
  // stored" case.
  changes.selectedLanguage = std::move(language);
  // Writes straight into the box under the user key, bypassing userProvider. Callers here do this
  // on a fresh container, before the picker or the language is first read, so that the first read
  // finds the stored value.
  ref.read(accounts::userBoxProvider)
      ->put(storage::BoxKey(accounts::kUserKey), storage::Value(models::UserModel::empty()->copyWith(changes)));
}

// The picker's first value is the profile's stored language: its exact
// display name, else English.
TEST(ReportLanguagePicker, StartsFromTheProfilesStoredLanguage) {
  const std::pair<std::optional<std::string>, PDFLanguages> cases[] = {
      {"Tamil", PDFLanguages::tamil}, {"Hindi", PDFLanguages::hindi},     {"French", PDFLanguages::french},
      {"hindi", PDFLanguages::english}, {"Klingon", PDFLanguages::english}, {std::nullopt, PDFLanguages::english},
  };
  for (const auto& [stored, expected] : cases) {
    providers::ProviderContainer ref;
    storeProfileLanguage(ref, stored);
    QWidget window;
    auto* picker = new ReportLanguagePicker(ref, &window);
    const std::string what = stored.value_or("(none)");
    EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), expected) << what;
    // Runs through the enum by number, which relies on the languages being numbered from 0 without
    // gaps. Comparing each chip with the expected language also proves that no second chip is
    // checked.
    for (int i = 0; i < localization::kPDFLanguageCount; ++i) {
      const auto language = static_cast<PDFLanguages>(i);
      EXPECT_EQ(picker->chip(language)->isChecked(), language == expected) << what << " chip " << i;
    }
  }
}

// A profile published later brings its language along; a choice is
// stored and stays; a write that fails keeps the chosen language.
TEST(ReportLanguagePicker, FollowsTheProfileAndKeepsAChoiceWhoseWriteFails) {
  providers::ProviderContainer ref;
  storeProfileLanguage(ref, "Bengali");
  QWidget window;
  auto* picker = new ReportLanguagePicker(ref, &window);
  ASSERT_TRUE(picker->chip(PDFLanguages::bengali)->isChecked());

  models::UserModelChanges german;
  german.selectedLanguage = "German";
  // Publishes a changed profile through the notifier, with no click involved. The picker was on
  // Bengali, so both the provider and the checked chip have to move to German.
  ref.notifier(accounts::userProvider).updateUser(ref.read(accounts::userProvider).value()->copyWith(german));
  EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), PDFLanguages::german);
  EXPECT_TRUE(picker->chip(PDFLanguages::german)->isChecked());

  picker->chip(PDFLanguages::marathi)->click();
  EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), PDFLanguages::marathi);
  EXPECT_EQ(ref.read(accounts::userProvider).value()->selectedLanguage, std::optional<std::string>("Marathi"));

  // Closing the box makes the next write fail. The profile then turns into an error, and the
  // language must stay on Kannada: falling back to the default for a missing profile would undo
  // the user's click.
  ref.read(accounts::userBoxProvider)->close();
  picker->chip(PDFLanguages::kannada)->click();
  EXPECT_TRUE(ref.read(accounts::userProvider).isError());
  EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), PDFLanguages::kannada);
  EXPECT_TRUE(picker->chip(PDFLanguages::kannada)->isChecked());
}

// Opening the export dialog still starts it in the screen's language.
TEST(ReportLanguagePicker, TheDialogOpensInTheScreensLanguageOverTheProfiles) {
  providers::ProviderContainer ref;
  storeProfileLanguage(ref, "Gujarati");
  // This read is part of the setup too: it fixes the provider at Gujarati, so the Hindi seen after
  // opening must come from the dialog taking over the window's locale.
  EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), PDFLanguages::gujarati);
  QWidget window;
  window.setLocale(QLocale(QLocale::Hindi, QLocale::India));
  window.resize(1400, 900);
  window.show();
  QPointer<CreateReportWidget> dialog = showCreateReportPopUp(ref, &window, {kundali::KundaliDetailsType::basic});
  ASSERT_TRUE(dialog);
  EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), PDFLanguages::hindi);
  dialog->reject();
}

// Relative luminance contrast of two colours (1 .. 21).
double contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(CreateReportDialog, ItsGroundAndTextFollowTheTheme) {
  const styles::Styles styles;
  for (const bool dark : {false, true}) {
    styles::Styles::apply(dark ? styles.setDarkTheme() : styles.setWhiteTheme());
    providers::ProviderContainer ref;
    QWidget window;
    window.resize(1400, 900);
    window.show();
    QPointer<CreateReportWidget> dialog = showCreateReportPopUp(ref, &window, {kundali::KundaliDetailsType::basic});
    ASSERT_TRUE(dialog);
    // Lets pending layout and show events run first; a grab taken earlier could sample positions
    // that still move.
    QCoreApplication::processEvents();
    const QImage shot = dialog->grab().toImage();
    auto* choices = dialog->findChild<QWidget*>(QStringLiteral("createReportChoices"));
    ASSERT_TRUE(choices);
    // Two pixels in from the corner of the choices area, to sample its ground and not its content.
    const QPoint corner = choices->mapTo(dialog.data(), QPoint(2, 2));
    const QColor ground = shot.pixelColor(corner);
    EXPECT_EQ(ground.rgb(), styles::AppColors::surface().rgb()) << dark;
    QCheckBox* box = dialog->checkBox(kundali::KundaliDetailsType::basic);
    ASSERT_TRUE(box);
    // 4.5 is the WCAG AA minimum for normal-size text. It is measured against the grabbed ground,
    // so a theme that changes only one of the two colours fails here.
    EXPECT_GE(contrast(box->palette().color(QPalette::WindowText), ground), 4.5) << dark;
    auto* comment = dialog->findChild<QPlainTextEdit*>(QStringLiteral("commentField"));
    ASSERT_TRUE(comment);
    // The field is still empty, so its middle pixel stands for the ground that typed text will be
    // drawn on.
    const QColor field = comment->grab().toImage().pixelColor(comment->width() / 2, comment->height() / 2);
    EXPECT_GE(contrast(styles::AppColors::textPrimary(), field), 4.5) << dark;
    dialog->reject();
  }
  styles::Styles::apply(styles.setWhiteTheme());
}

// A page row reads from the start: its title at the left of the row, the box
// at the right, nothing but the row's ground between them. Looked at on the
// grab of the row, light and dark.
TEST(CreateReportWidgetTest, PageRowsReadFromTheStartWithTheBoxAtTheEnd) {
  const styles::Styles styles;
  for (const bool dark : {false, true}) {
    styles::Styles::apply(dark ? styles.setDarkTheme() : styles.setWhiteTheme());
    providers::ProviderContainer ref;
    QWidget window;
    window.resize(1440, 900);
    window.show();
    QPointer<CreateReportWidget> dialog =
        showCreateReportPopUp(ref, &window, {kundali::KundaliDetailsType::basic, kundali::KundaliDetailsType::numerology});
    ASSERT_TRUE(dialog);
    QCoreApplication::processEvents();
    QCheckBox* box = dialog->checkBox(kundali::KundaliDetailsType::basic);
    ASSERT_TRUE(box);
    // The limits below are fixed pixel distances from both ends; they say something about left and
    // right only when the row is clearly wide.
    ASSERT_GT(box->width(), 300);
    const QImage row = box->grab().toImage();
    const QColor ground = row.pixelColor(row.width() / 2, 1);
    // The first and last columns that hold anything but the ground.
    auto inked = [&](int x) {
      for (int y = 0; y < row.height(); ++y) {
        const QColor c = row.pixelColor(x, y);
        if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                std::abs(c.blue() - ground.blue()) > 60) {
          return true;
        }
      }
      return false;
    };
    int first = -1, last = -1;
    for (int x = 0; x < row.width(); ++x) {
      if (!inked(x)) continue;
      if (first < 0) first = x;
      last = x;
    }
    // Needed beside the next check: a blank row leaves first at -1, which would pass "less than
    // 12".
    EXPECT_GE(first, 0) << dark;
    EXPECT_LT(first, 12) << dark;  // the title starts the row
    EXPECT_GT(last, row.width() - 30) << dark;  // the box ends it
    // The title is short: the middle of the row is empty.
    for (int x = row.width() * 2 / 5; x < row.width() * 3 / 5; ++x) EXPECT_FALSE(inked(x)) << dark << " at " << x;
    // The whole row toggles the box.
    const bool was = box->isChecked();
    // Clicks 4 pixels from the left edge, at the title and far from the box at the other end, so
    // only a row that reacts over its full width toggles.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_NE(box->isChecked(), was) << dark;
    dialog->reject();
  }
  styles::Styles::apply(styles.setWhiteTheme());
}

TEST(CreateReportContainer, WidthBreakpoints) {
  // Each limit is tested from both sides: 1099 and 1100, 1799 and 1800. The limit itself belongs
  // to the wider container.
  const std::pair<int, CreateReportContainer> cases[] = {
      {360, CreateReportContainer::sheet},         {1099, CreateReportContainer::sheet},
      {1100, CreateReportContainer::wideSheet},    {1799, CreateReportContainer::wideSheet},
      {1800, CreateReportContainer::dialog},       {2560, CreateReportContainer::dialog},
  };
  for (const auto& [width, container] : cases) EXPECT_EQ(createReportContainerFor(width), container) << width;
}

TEST(CreateReportContainer, SheetsHoldTheDialogAndCloseWithIt) {
  providers::ProviderContainer ref;
  QWidget window;
  window.resize(1400, 900);
  window.show();
  const std::vector<kundali::KundaliDetailsType> pages = {kundali::KundaliDetailsType::basic};
  QPointer<CreateReportWidget> dialog = showCreateReportPopUp(ref, &window, pages);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->isWindow());  // inside the window's sheet
  EXPECT_FALSE(dialog->isPhoneLayout());
  EXPECT_TRUE(dialog->isVisible());
  dialog->reject();
  // Deferred deletions are not carried out by a plain processEvents call outside an event loop, so
  // they are flushed explicitly. Only then can the QPointer show that closing really destroyed the
  // dialog.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());

  // Past the 1800 limit the same call gives a window of its own instead of a sheet inside the
  // parent.
  window.resize(1900, 1000);
  QPointer<CreateReportWidget> wide = showCreateReportPopUp(ref, &window, pages);
  EXPECT_TRUE(wide->isWindow());
  wide->reject();
}

// The part of `w` that shows inside `window` (clipped by every parent).
QRect visibleIn(const QWidget* w, const QWidget* window) {
  // Works in window coordinates and narrows the rectangle by each parent in turn. A widget 100
  // high that starts at y = 560 in a window 600 high comes back 40 high, and one scrolled out of
  // view comes back empty. Hidden state and overlapping siblings are not considered, so callers
  // check isVisible separately.
  QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
  }
  return r & window->rect();
}

// At every window size the sheet fits: nothing is wider than the window,
// the close control and both buttons show whole (the page rows scroll when
// the window is too low), and the close control is a real target.
TEST(CreateReportContainer, TheSheetFitsTheWindowAtEverySize) {
  pdf::test_support::setUpPdfAssets();  // the real texts, so their widths count
  // The widths reach both sheet forms, 500 the narrow one and the others the wide one; none
  // reaches the separate dialog. The last size repeats 1440 with little height, to force the page
  // rows to scroll.
  const std::pair<int, int> sizes[] = {{500, 800}, {1100, 800}, {1280, 800}, {1440, 900}, {1440, 600}};
  for (const bool personal : {true, false}) {
    const auto pages = kundali_details::getPDFTypes(personal, true, true);
    for (const auto& [width, height] : sizes) {
      const std::string at = std::to_string(width) + "x" + std::to_string(height) + (personal ? " personal" : " pair");
      providers::ProviderContainer ref;
      QWidget window;
      window.resize(width, height);
      window.show();
      // Selects the pages before the dialog is opened, so its rows are laid out with their boxes
      // in this state from the start.
      ref.notifier(kundali_details::selectedPagesProvider).setState(pages);
      QPointer<CreateReportWidget> dialog = showCreateReportPopUp(ref, &window, pages);
      ASSERT_TRUE(dialog) << at;
      QCoreApplication::processEvents();
      const QRect shown = visibleIn(dialog, &window);
      EXPECT_LE(dialog->width(), width) << at;
      for (QWidget* part : {static_cast<QWidget*>(dialog->closeButton()), static_cast<QWidget*>(dialog->printButton()),
                            static_cast<QWidget*>(dialog->saveButton())}) {
        ASSERT_TRUE(part->isVisible()) << at;
        // The clipped size equals the full size only if no parent and no window edge cuts the part
        // off.
        EXPECT_EQ(visibleIn(part, &window).size(), part->size()) << at << " " << part->objectName().toStdString();
        EXPECT_TRUE(shown.contains(visibleIn(part, &window))) << at;
      }
      // Labels are not cut: the texts fit their buttons, and every page row
      // is as wide as the body, not wider.
      for (QPushButton* button : {dialog->printButton(), dialog->saveButton()}) {
        // The text's width in the button's own font plus 16 pixels of room around it; a narrower
        // button would cut or crowd the label.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 16) << at;
      }
      for (const auto type : pages) {
        QCheckBox* box = dialog->checkBox(type);
        ASSERT_NE(box, nullptr);
        EXPECT_LE(box->mapTo(dialog, QPoint(box->width(), 0)).x(), dialog->width()) << at;
      }
      EXPECT_GE(dialog->closeButton()->width(), 32) << at;
      EXPECT_GE(dialog->closeButton()->height(), 32) << at;
      // Optional output: with the variable set and not empty, each case saves a picture of the
      // window, for example create_report_pair_1100x800.png. The directory must already exist,
      // since saving does not create it. The checks do not depend on it.
      if (const char* dir = std::getenv("TARVANO_SCREENS_DIR"); dir && *dir) {
        window.grab().save(QDir(QString::fromLocal8Bit(dir))
                               .filePath(QStringLiteral("create_report_%1_%2x%3.png")
                                             .arg(personal ? "personal" : "pair")
                                             .arg(width)
                                             .arg(height)));
      }
      dialog->reject();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// Escape closes the sheet and the dialog, wherever the focus is in it.
TEST(CreateReportContainer, EscapeClosesTheSheet) {
  // One width for each container: narrow sheet, wide sheet and separate dialog.
  for (const int width : {500, 1440, 1900}) {
    for (const bool inComment : {false, true}) {
      providers::ProviderContainer ref;
      QWidget window;
      window.resize(width, 900);
      window.show();
      // Keyboard focus is given only inside the active window; without this, setFocus below might
      // not take effect.
      QApplication::setActiveWindow(&window);
      QPointer<CreateReportWidget> dialog = showCreateReportPopUp(ref, &window, {kundali::KundaliDetailsType::basic});
      ASSERT_TRUE(dialog);
      // Held in a QPointer because closing may delete the overlay. The check below accepts three
      // outcomes: no overlay, one already deleted, or one that reports itself closed.
      QPointer<BottomSheetOverlay> sheet = BottomSheetOverlay::openOver(&window);
      if (inComment) dialog->comment()->setFocus();
      QCoreApplication::processEvents();
      // The key goes to the comment editor, else to whatever holds the focus, else to the dialog
      // itself. The editor is the harder case, as it handles keys of its own and Escape still has
      // to get through.
      QWidget* target = inComment ? static_cast<QWidget*>(dialog->comment())
                                  : QApplication::focusWidget() ? QApplication::focusWidget() : dialog.data();
      QTest::keyClick(target, Qt::Key_Escape);
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(!dialog || !dialog->isVisible()) << width << " comment " << inComment;
      EXPECT_TRUE(!sheet || sheet->isClosed()) << width;
      // A dialog that was only hidden is deleted here, while the window and the container it was
      // opened with still exist.
      if (dialog) delete dialog.data();
    }
  }
}

TEST(CreateReportWidgetMobile, SegmentsOnOneLineFirstStoreTheLanguageAndThePhoneOrderIsUsed) {
  providers::ProviderContainer ref;
  QWidget window;
  window.resize(390, 800);
  window.show();
  CreateReportWidgetMobile* sheet = showCreateReportPopUpMobile(ref, &window, {kundali::KundaliDetailsType::basic});
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isPhoneLayout());
  sheet->languagePicker()->chip(PDFLanguages::tamil)->click();
  EXPECT_EQ(ref.read(pdf::pdfLanguageProvider), PDFLanguages::tamil);
  EXPECT_EQ(ref.read(accounts::userProvider).value()->selectedLanguage, std::optional<std::string>("Tamil"));
  // In the phone layout the selected segment carries a check mark in its text, so its label is not
  // the bare language name.
  EXPECT_EQ(sheet->languagePicker()->chip(PDFLanguages::tamil)->text(), QString::fromUtf8("\u2713 Tamil"));

  // The language line comes first, above the close row; its twelve
  // segments stay on one line and scroll sideways to the last.
  QApplication::processEvents();
  ReportLanguagePicker* picker = sheet->languagePicker();
  QWidget* close = sheet->findChild<QPushButton*>(QStringLiteral("closeButton"));
  ASSERT_NE(close, nullptr);
  // Both positions are mapped to the sheet, because the two widgets have different parents and
  // their own y values cannot be compared.
  EXPECT_LT(picker->mapTo(sheet, QPoint(0, 0)).y(), close->mapTo(sheet, QPoint(0, 0)).y());
  const int firstTop = picker->chips().front()->mapTo(picker, QPoint(0, 0)).y();
  for (QPushButton* chip : picker->chips()) EXPECT_EQ(chip->mapTo(picker, QPoint(0, 0)).y(), firstTop);
  auto* strip = picker->findChild<QScrollArea*>(QStringLiteral("languageSegments"));
  ASSERT_NE(strip, nullptr);
  // A maximum above 0 means the segments are wider than the strip, so there is something to
  // scroll.
  EXPECT_GT(strip->horizontalScrollBar()->maximum(), 0);
  strip->ensureWidgetVisible(picker->chip(PDFLanguages::french));
  // Measured in the viewport after scrolling: the left edge at 0 or more and the right edge within
  // the width mean the last segment shows whole.
  const QPoint french = picker->chip(PDFLanguages::french)->mapTo(strip->viewport(), QPoint(0, 0));
  EXPECT_GE(french.x(), 0);
  EXPECT_LE(french.x() + picker->chip(PDFLanguages::french)->width(), strip->viewport()->width());

  // Index of the first row whose first label matches, or rows.size() when none does. Further
  // labels of a row are ignored, and each row must have at least one, since front() is called on
  // it.
  const auto positionOf = [](const std::vector<pdf::PdfStepRow>& rows, const std::string& label) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].labels.front() == label) return i;
    }
    return rows.size();
  };
  const auto& desk = pdf::kundaliPdfSteps();
  const auto& phone = pdf::kundaliPdfPhoneSteps();
  // The phone sequence has as many rows as the desktop one; the checks below pin where it differs.
  // On the desktop generalPrediction follows general, on the phone it stands between luckyRemedies
  // and yoga.
  ASSERT_EQ(desk.size(), phone.size());
  EXPECT_EQ(positionOf(desk, "generalPrediction[hybrid]"), positionOf(desk, "general[hybrid]") + 1);
  EXPECT_EQ(positionOf(phone, "generalPrediction[hybrid]"), positionOf(phone, "luckyRemedies[hybrid]") + 1);
  EXPECT_EQ(positionOf(phone, "yoga[hybrid]"), positionOf(phone, "generalPrediction[hybrid]") + 1);
}

}  // namespace
}  // namespace tarvano::widgets
