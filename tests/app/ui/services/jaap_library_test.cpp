/*
 * Drives the mantra library through its own widgets and reads the screen back as plain strings, so
 * that a test compares whole lists of rows. The fixture stands in for navigation: pages the
 * library pushes are built without a parent and kept in a vector, and a pop takes the last one
 * off. Saved user mantras go into the preferences before the library opens, and the tests then
 * click, type and settle before they look. The rounding test also calls the goal function
 * directly, and the last test leaves these hooks aside and goes through the real router instead.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>

#include "common_widgets/common_button.h"

#include "features/jaap/custom_mantra.h"
#include "services_test_support.h"
#include "ui/services/custom_mantra_screen.h"
#include "ui/services/jaap_counter_screen.h"
#include "ui/services/jaap_mantra_detail_sheet.h"
#include "ui/services/jaap_mantra_screen.h"
#include "ui/services/services_widgets.h"

namespace tarvano::services::test {
namespace {

using jaap::JaapCategory;
using jaap::JaapTag;

// The library with hooks that show pushed pages in their own window.
class JaapLibraryTest : public ServicesFixture {
 protected:
  // The hooks capture the fixture, so whatever the library pushes later lands in `pushed`. The
  // member `library` is set here, and the helpers below read it, so they need this call first.
  JaapMantraScreen* open() {
    ServicesHooks hooks;
    hooks.pushPage = [this](std::function<QWidget*(QWidget*)> build) {
      // With no parent the page becomes a window of its own, and the fixture has to delete it,
      // either in the pop hook or in TearDown.
      pushed.push_back(build(nullptr));
      pushed.back()->resize(900, 800);
      pushed.back()->show();
      settle();
    };
    hooks.pop = [this] {
      ++pops;
      if (!pushed.empty()) {
        // A page can ask for its own pop, as the editor does when it saves. deleteLater lets the
        // running handler return before the page goes, where a plain delete would destroy it in
        // the middle of its own click.
        pushed.back()->deleteLater();
        pushed.pop_back();
      }
    };
    library = show(new JaapMantraScreen(*container, hooks));
    return library;
  }
  // Pages that are still open are deleted first, while the base fixture's objects exist. Popped
  // pages have already left the vector, so none is deleted twice.
  void TearDown() override {
    for (QWidget* w : pushed) delete w;
    pushed.clear();
    ServicesFixture::TearDown();
  }

  // The rows in order: "section:<category>", the mantra ids, "more:<n>",
  // "add", "custom", "customItem:<id>", "empty".
  QStringList rows() {
    // Follows the layout instead of findChildren, because the order of the layout is the order on
    // screen and the tests compare positions. The "more" and "empty" entries carry their label
    // text after the colon, for instance "more:Show 150 more".
    QStringList out;
    QLayout* layout = library->list()->layout();
    for (int i = 0; i < layout->count(); ++i) {
      QWidget* w = layout->itemAt(i)->widget();
      // Spacers and nested layouts have no widget. A widget with a name not listed below adds no
      // entry either.
      if (!w) continue;
      const QString name = w->objectName();
      if (name == "sectionHeader") out << "section:" + w->property("category").toString();
      else if (name == "mantraRow") out << w->property("mantraId").toString();
      else if (name == "showMoreRow") out << "more:" + labelTexts(w, "showMoreText").value(0);
      else if (name == "addMantraCard") out << "add";
      else if (name == "customSectionHeader") out << "custom";
      else if (name == "customMantraRow") out << "customItem:" + w->property("mantraId").toString();
      else if (name == "emptyState") out << "empty:" + labelTexts(w, "emptyText").value(0);
    }
    return out;
  }
  // Returns the first match in the list. Without an id that is the first row of the kind, and with
  // one it works for catalogue and user rows alike, since both carry `mantraId`. The result is
  // null when nothing matches.
  QWidget* row(const QString& objectName, const QString& id = {}) {
    for (QWidget* w : library->list()->findChildren<QWidget*>(objectName)) {
      if (id.isEmpty() || w->property("mantraId").toString() == id) return w;
    }
    return nullptr;
  }
  // Compares the property as a string. The empty value finds the category chip that stands for no
  // category.
  PillChip* chip(const char* name, const char* property, const QString& value) {
    for (PillChip* c : all<PillChip>(library, QString::fromUtf8(name))) {
      if (c->property(property).toString() == value) return c;
    }
    return nullptr;
  }
  // Writes the encoded list straight under the store's key, as if an earlier run had saved it.
  // Each entry begins with id, name, text and goal in malas.
  void store(std::vector<jaap::CustomMantra> list) {
    prefs->setString(jaap::CustomMantraStore::kKey, jaap::CustomMantra::encodeList(list));
  }

  // Null until open() runs.
  JaapMantraScreen* library = nullptr;
  // Open pages, the oldest first, owned by the fixture.
  std::vector<QWidget*> pushed;
  // Counts each call of the pop hook, even when no page is open.
  int pops = 0;
};

TEST_F(JaapLibraryTest, WithoutFiltersTenUniversalRowsAndAShowMore) {
  open();
  const QStringList first{"add",
                          "section:universal",
                          "universal_om",
                          "universal_gayatri",
                          "universal_mahamrityunjaya",
                          "universal_pavamana",
                          "universal_sarve_bhavantu",
                          "universal_om_tat_sat",
                          "universal_sahanavavatu",
                          "universal_purnamadah",
                          "universal_bhadram_karnebhih",
                          "universal_tvameva_mata",
                          "more:Show 150 more"};
  // Ten mantras shown and 150 left make a catalogue of 160. The add card and the section header do
  // not count towards the ten.
  EXPECT_EQ(rows(), first);
  click(row("showMoreRow"));
  const QStringList after = rows();
  // The step is again ten mantras: 20 mantras, two section headers, the add card and the "more"
  // row give 24 entries. This is an ASSERT because the checks below index into the list.
  ASSERT_EQ(after.size(), 24);
  // Index 12 is where the "more" row stood, so the new rows continue there without a second
  // "universal" header. The page ends inside the ganesh section: seven universal mantras and three
  // of ganesh.
  EXPECT_EQ(after.mid(12), (QStringList{"universal_gurur_brahma", "universal_lokah_samastah", "universal_karagre",
                                        "universal_brahmarpanam", "universal_vasudhaiva",
                                        "universal_om_namo_narayanaya_8", "universal_hari_om", "section:ganesh",
                                        "ganesh_beej", "ganesh_vakratunda", "ganesh_gayatri", "more:Show 140 more"}));
  EXPECT_EQ(after.at(11), "universal_tvameva_mata");
}

TEST_F(JaapLibraryTest, TagsFilterByAnyTagAndHideTheUserMantras) {
  store({{"1", "Mine", "Om", 1, 100}});
  open();
  click(chip("tagChip", "tag", "children"));
  // Sections without a match lose their header too, and the add card and the stored mantra are
  // gone while a tag is on.
  EXPECT_EQ(rows(), (QStringList{"section:navagraha", "navagraha_jupiter", "section:vishnu", "krishna_santan_gopal",
                                 "section:devi", "devi_skandamata"}));
  click(chip("tagChip", "tag", "sleep"));
  // Counts whatever is not a section header. Nine matches stay below the first page of ten, so no
  // "more" row gets into the number.
  int entries = 0;
  for (const QString& r : rows()) entries += r.startsWith("section:") ? 0 : 1;
  EXPECT_EQ(entries, 9);  // children 3 and sleep 6, none with both
  // A second click on a tag chip takes it off. With both off the add card and the user mantras
  // come back.
  click(chip("tagChip", "tag", "children"));
  click(chip("tagChip", "tag", "sleep"));
  EXPECT_EQ(rows().mid(0, 3), (QStringList{"add", "custom", "customItem:1"}));
}

TEST_F(JaapLibraryTest, CategoryChipsSelectOneSectionAndAllSelectsNone) {
  open();
  click(chip("categoryChip", "category", "hanuman"));
  EXPECT_EQ(rows().mid(0, 2), (QStringList{"section:hanuman", "hanuman_beej"}));
  EXPECT_FALSE(rows().contains("add"));
  EXPECT_TRUE(chip("categoryChip", "category", "hanuman")->selected());
  // Unlike a tag chip, a category chip does not toggle; the way back is the chip with the empty
  // category.
  click(chip("categoryChip", "category", "hanuman"));  // stays selected
  EXPECT_TRUE(chip("categoryChip", "category", "hanuman")->selected());
  click(chip("categoryChip", "category", ""));
  EXPECT_EQ(rows().mid(0, 2), (QStringList{"add", "section:universal"}));
}

TEST_F(JaapLibraryTest, SearchFiltersTheCatalogueAsTypedAndTheUserMantrasTrimmed) {
  store({{"1", "Evening prayer", "Om Shanti", 2, 100}});
  open();
  // Raises the visible count to 20, so that the 10 expected after typing proves that a new query
  // starts the paging again.
  click(row("showMoreRow"));
  QTest::keyClicks(library->searchField(), " ");
  settle();
  // Every catalogue name with a space matches; the user mantra stays.
  EXPECT_EQ(library->filter().visibleCount, 10);
  EXPECT_EQ(rows().mid(0, 3), (QStringList{"add", "custom", "customItem:1"}));
  library->searchField()->clear();
  // The user mantra is named "Evening prayer", so this hit comes from its text "Om Shanti" and
  // ignores case.
  QTest::keyClicks(library->searchField(), "SHANTI");
  settle();
  const QStringList shown = rows();
  EXPECT_EQ(shown.mid(0, 3), (QStringList{"add", "custom", "customItem:1"}));
  library->searchField()->clear();
  QTest::keyClicks(library->searchField(), "evening prayer");
  settle();
  // The name matches but nothing in the catalogue does. The empty message speaks for the catalogue
  // alone and stands below the user's row, quoting the query.
  EXPECT_EQ(rows(), (QStringList{"add", "custom", "customItem:1", "empty:No mantras match \"evening prayer\"."}));
  library->searchField()->clear();
  QTest::keyClicks(library->searchField(), "Ganesh");
  settle();
  EXPECT_TRUE(rows().contains("ganesh_beej"));
  EXPECT_FALSE(rows().contains("universal_om"));
}

TEST_F(JaapLibraryTest, TheScriptMenuChangesTheTextsAndKeepsTheVisibleCount) {
  open();
  EXPECT_EQ(library->script(), utils::MantraScript::latin);  // English UI
  click(row("showMoreRow"));
  library->chooseScript(utils::MantraScript::tamil);
  settle();
  // A change of script keeps the 20 rows already unfolded, where a new search goes back to 10.
  EXPECT_EQ(library->filter().visibleCount, 20);
  EXPECT_EQ(labelTexts(row("mantraRow", "universal_om"), "rowText"), QStringList{"ௐ"});
  // Entries without a Tamil text show their Devanagari one.
  EXPECT_EQ(labelTexts(row("mantraRow", "universal_gayatri"), "rowText").value(0).left(1), "ॐ");
  auto* button = library->findChild<QToolButton*>("scriptMenuButton");
  EXPECT_TRUE(button->text().contains("தமிழ்"));
  EXPECT_EQ(button->toolTip(), "Script");
  // Nothing of a Tamil row is cut: every label has the height its text needs.
  library->chooseScript(utils::MantraScript::tamil);
  settle();
  for (QLabel* l : library->list()->findChildren<QLabel*>("rowText")) {
    // Hidden labels and labels without a width have no useful height for their text, so they are
    // left out.
    if (!l->isVisibleTo(window.get()) || l->width() <= 0) continue;
    EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
  }
  screenshot(library, "jaap_library_tamil");
}

TEST_F(JaapLibraryTest, UserMantrasOpenTheCounterAtOnceUnderTheirNameOrTheDefault) {
  // A name of nothing but spaces counts as no name, so the row and the counter both fall back to
  // "My mantra".
  store({{"1", "   ", "Om Namah Shivaya", 3, 100}});
  open();
  EXPECT_EQ(labelTexts(row("customMantraRow", "1"), "customName"), QStringList{"My mantra"});
  // One mala is 108 beads, so 3 malas give 324.
  EXPECT_EQ(labelTexts(row("customMantraRow", "1"), "customGoal"), QStringList{"Goal: 3 malas · 324 beads"});
  click(row("customMantraRow", "1"));
  ASSERT_EQ(pushed.size(), 1u);
  // `pushed` holds plain widgets; the cast also proves that the counter opened and not a detail
  // sheet or the editor.
  auto* counter = dynamic_cast<JaapCounterScreen*>(pushed[0]);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->goalMalas(), 3);
  EXPECT_EQ(labelTexts(counter, "counterTitle"), QStringList{"My mantra"});
  EXPECT_EQ(labelTexts(counter, "counterEyebrow"), QStringList{"MY MANTRA"});
  EXPECT_EQ(labelTexts(counter, "mantraBanner"), QStringList{"Om Namah Shivaya"});
}

TEST_F(JaapLibraryTest, DeletingAsksAndOnlyConfirmingRemoves) {
  store({{"1", "Keep", "Om", 1, 100}, {"2", "", "Om Shanti", 1, 50}});
  open();
  // Triggers the menu's action directly, without opening the popup. The row is looked up on each
  // call, and it has to exist.
  auto deleteOf = [this](const QString& id) {
    for (QAction* a : row("customMantraRow", id)->findChild<QMenu*>("customMenu")->actions()) {
      if (a->data().toString() == "delete") a->trigger();
    }
    settle();
  };
  deleteOf("2");
  auto dialogs = all<widgets::DialogOverlay>(window);
  ASSERT_EQ(dialogs.size(), 1u);
  // The second mantra has an empty name, so the question uses the default one.
  EXPECT_TRUE(labelTexts(dialogs[0], "dialogMessage").value(0).contains("My mantra")) << labelTexts(dialogs[0], "dialogMessage").value(0).toStdString();
  click(dialogs[0]->findChild<QWidget*>("cancelButton"));
  EXPECT_EQ(library->customMantras().size(), 2u);
  deleteOf("2");
  // at(0) relies on the cancelled dialog having left the window by now.
  click(all<widgets::DialogOverlay>(window).at(0)->findChild<QWidget*>("confirmButton"));
  ASSERT_EQ(library->customMantras().size(), 1u);
  EXPECT_EQ(library->customMantras()[0].id, "1");
  // A new store on the same preferences shows that the removal was saved and did not just change
  // the screen's list.
  EXPECT_EQ(jaap::CustomMantraStore(*prefs).load().size(), 1u);
}

TEST_F(JaapLibraryTest, TheEditorSavesTrimmedTextsAndTheLibraryReloads) {
  open();
  click(row("addMantraCard"));
  ASSERT_EQ(pushed.size(), 1u);
  auto* editor = dynamic_cast<CustomMantraScreen*>(pushed[0]);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(labelTexts(editor, "editorTitle"), QStringList{"New mantra"});
  // Spaces alone count as an empty text: the error shows and nothing reaches the preferences.
  QTest::keyClicks(editor->textField(), "   ");
  click(editor->saveButton());
  EXPECT_TRUE(editor->textError());
  EXPECT_EQ(labelTexts(editor, "textRequired"), QStringList{"Please enter the mantra text."});
  EXPECT_FALSE(prefs->getString(jaap::CustomMantraStore::kKey));
  // The three spaces are still in the field, so it now holds "   Om Gurave Namah " and saving has
  // to trim both ends. Typing also clears the error.
  QTest::keyClicks(editor->textField(), "Om Gurave Namah ");
  EXPECT_FALSE(editor->textError());
  QTest::keyClicks(editor->nameField(), "  Teacher ");
  // Selects the present goal so that the 4 replaces it instead of being added to its digits.
  editor->findChild<QLineEdit*>("goalMalasInput")->selectAll();
  QTest::keyClicks(editor->findChild<QLineEdit*>("goalMalasInput"), "4");
  click(editor->saveButton());
  settle();
  EXPECT_EQ(pops, 1);
  ASSERT_EQ(library->customMantras().size(), 1u);
  // A copy, because the later edit replaces the list and a reference into it could dangle.
  const jaap::CustomMantra saved = library->customMantras()[0];
  EXPECT_EQ(saved.name, "Teacher");
  EXPECT_EQ(saved.text, "Om Gurave Namah");
  EXPECT_EQ(saved.goalMalas, 4);

  // Editing keeps the id and the creation time.
  for (QAction* a : row("customMantraRow", QString::fromStdString(saved.id))->findChild<QMenu*>("customMenu")->actions()) {
    if (a->data().toString() == "edit") a->trigger();
  }
  settle();
  // The first editor was popped on saving, so the editor for the change is again at index 0.
  auto* again = dynamic_cast<CustomMantraScreen*>(pushed.at(0));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isEditing());
  again->nameField()->setText("Guru");
  click(again->saveButton());
  settle();
  ASSERT_EQ(library->customMantras().size(), 1u);
  EXPECT_EQ(library->customMantras()[0].id, saved.id);
  EXPECT_EQ(library->customMantras()[0].createdAt, saved.createdAt);
  EXPECT_EQ(library->customMantras()[0].name, "Guru");
}

TEST_F(JaapLibraryTest, TheDetailSheetShowsCopiesAndStartsTheCounter) {
  open();
  library->chooseScript(utils::MantraScript::kannada);
  click(row("mantraRow", "universal_om"));
  widgets::BottomSheetOverlay* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(labelTexts(sheet, "sheetMantraText"), QStringList{"ಓಂ"});
  EXPECT_TRUE(visible(sheet, "stotraBlock").empty());
  EXPECT_EQ(labelTexts(sheet, "sheetTag"), (QStringList{"Peace", "Devotion"}));
  EXPECT_EQ(labelTexts(sheet, "chantStep").size(), 4);
  click(sheet->findChild<QWidget*>("copyButton"));
  EXPECT_EQ(QApplication::clipboard()->text(), "ಓಂ");
  screenshot(window.get(), "jaap_detail_sheet");
  // The first sheet has to be gone before the next row is clicked, or openSheet() could return the
  // old one.
  sheet->close();
  settle();

  library->chooseScript(utils::MantraScript::telugu);
  click(row("mantraRow", "universal_gayatri"));
  sheet = openSheet();
  // The Devanagari text stands in for a missing Telugu one. Two line breaks mean that the sheet
  // shows the verse in three lines, and the counter's banner below must keep them.
  const QString gayatri = labelTexts(sheet, "sheetMantraText").value(0);
  EXPECT_EQ(gayatri.count('\n'), 2);
  EXPECT_TRUE(gayatri.startsWith("ॐ"));
  click(sheet->findChild<QWidget*>("beginChantingButton"));
  // Beginning to chant closes the sheet as well as pushing the counter.
  EXPECT_EQ(openSheet(), nullptr);
  ASSERT_EQ(pushed.size(), 1u);
  auto* counter = dynamic_cast<JaapCounterScreen*>(pushed[0]);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->goalMalas(), 1);
  EXPECT_EQ(labelTexts(counter, "counterTitle"), QStringList{"Gayatri Mantra"});
  EXPECT_EQ(labelTexts(counter, "mantraBanner"), QStringList{gayatri});
}

TEST_F(JaapLibraryTest, BeginningToChantRoundsTheCountToMalas) {
  // The count is divided by 108 and rounded: 1728 / 108 is exactly 16 and 162 / 108 is 1.5, which
  // gives 2. 53 / 108 is about 0.49 and would round to 0, so the result never drops below one mala
  // in these cases.
  EXPECT_EQ(goalMalasForCount(1728), 16);
  EXPECT_EQ(goalMalasForCount(108), 1);
  EXPECT_EQ(goalMalasForCount(53), 1);
  EXPECT_EQ(goalMalasForCount(162), 2);  // a half rounds up
  EXPECT_EQ(goalMalasForCount(1), 1);
  open();
  library->setQuery("Hare Krishna");
  settle();
  click(row("mantraRow", "krishna_hare"));
  widgets::BottomSheetOverlay* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(labelTexts(sheet, "countChipText"), QStringList{"1728 times"});
  click(sheet->findChild<QWidget*>("beginChantingButton"));
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(static_cast<JaapCounterScreen*>(pushed[0])->goalMalas(), 16);
}

// Through the real shell: the rail's route, the sheet, the counter, a mala.
TEST_F(JaapLibraryTest, AMantraFromTheLibraryCountsAMalaInTheRunningShell) {
  setUser(true);
  routing::RouterView* view = showRouter(1280, 860);
  router().go("/jaap-mantra");
  settle();
  // This local hides the fixture's member, which stays null because open() is not called. The
  // helpers row(), rows() and chip() read the member, so this test searches the widgets itself.
  auto* library = first<JaapMantraScreen>(view);
  ASSERT_NE(library, nullptr);
  QWidget* ganesh = nullptr;
  // Seventeen universal mantras come before "ganesh_beej", so it is not among the first ten rows.
  click(library->findChild<QWidget*>("showMoreRow"));
  for (QWidget* w : library->findChildren<QWidget*>("mantraRow")) {
    if (w->property("mantraId").toString() == "ganesh_beej") ganesh = w;
  }
  ASSERT_NE(ganesh, nullptr);
  // The row lies far down the list; it is scrolled into view so that the click lands on it.
  library->findChild<QScrollArea*>("libraryScroll")->ensureWidgetVisible(ganesh);
  settle();
  click(ganesh);
  widgets::BottomSheetOverlay* sheet = widgets::BottomSheetOverlay::openOver(view);
  ASSERT_NE(sheet, nullptr);
  click(sheet->findChild<QWidget*>("beginChantingButton"));
  settle();
  JaapCounterScreen* counter = nullptr;
  for (auto* c : all<JaapCounterScreen>(view)) {
    if (c->isVisibleTo(window.get())) counter = c;
  }
  ASSERT_NE(counter, nullptr);
  // 108 taps complete one mala. The goal is one mala, so the count reads "1 / 1", the dial is back
  // at 0 beads and the last haptic call is the heavy one.
  for (int i = 0; i < 108; ++i) QTest::mouseClick(counter->countingArea(), Qt::LeftButton, {}, QPoint(10, 10));
  settle();
  EXPECT_EQ(labelTexts(counter, "malasValue"), QStringList{"1 / 1"});
  EXPECT_EQ(counter->dial()->shownBeads(), 0);
  EXPECT_EQ(haptics->calls.back(), "heavy");
  routing::test::saveShot(window->grab().toImage(), "jaap_counter_shell.png");
  click(first<ServicesAppBar>(counter)->backButton());
  settle();
  // The library is the same object as before: it stayed alive under the counter, and going back
  // shows it again.
  EXPECT_TRUE(library->isVisibleTo(window.get()));
}

}  // namespace
}  // namespace tarvano::services::test
