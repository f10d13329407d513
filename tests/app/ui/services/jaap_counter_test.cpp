/*
 * Drives the bead counter screen and its goal field with real clicks and keys, and checks the
 * count, the goal, the texts and the haptic calls that follow. The counter tests tap the counting
 * area and then read the dial, the labels and the recorded haptics, which they clear just before
 * the step under test. The goal field is tested apart from the screen through the values it
 * reports, and once more inside the sheet that sets the screen's goal. Both rest on 108 beads
 * making one mala.
 */
#include <QLineEdit>
#include <QPointer>

#include "services_test_support.h"
#include "ui/services/jaap_counter_screen.h"
#include "ui/services/mala_goal_field.h"
#include "ui/services/services_widgets.h"
#include "styles/styles.h"

namespace tarvano::services::test {
namespace {

class JaapCounterTest : public ServicesFixture {
 protected:
  // Stores the new screen in counter, which the helpers below read, so a test must open one before
  // using them. A second call points them at the newer screen.
  JaapCounterScreen* open(std::int64_t goal) {
    counter = show(new JaapCounterScreen(*container, "Ganesh Beej Mantra", "Lord Ganesh", "ॐ गं गणपतये नमः", goal,
                                         [this] { ++backs; }));
    return counter;
  }
  void tapArea(int times) {
    // Taps near the corner of the area, away from its middle, and settles once after the last tap
    // and not between taps.
    for (int i = 0; i < times; ++i) QTest::mouseClick(counter->countingArea(), Qt::LeftButton, {}, QPoint(8, 8));
    settle();
  }
  // The first visible label of that name, or an empty string when there is none, so a missing
  // label fails the comparison without crashing.
  QString text(const char* name) { return labelTexts(counter, name).value(0); }
  std::vector<std::int64_t> chipValues() {
    std::vector<std::int64_t> values;
    for (QWidget* chip : visible(counter, "goalChip")) values.push_back(chip->property("malas").toLongLong());
    return values;
  }
  std::int64_t selectedChip() {
    for (QWidget* chip : visible(counter, "goalChip")) {
      // The cast is unchecked, so the object name goalChip must stay reserved for PillChip
      // widgets.
      if (static_cast<PillChip*>(chip)->selected()) return chip->property("malas").toLongLong();
    }
    // No goal can be -1, since goals start at 1, so this stands clearly for no selected chip.
    return -1;
  }
  void clickChip(std::int64_t malas) {
    for (QWidget* chip : visible(counter, "goalChip")) {
      if (chip->property("malas").toLongLong() == malas) return click(chip);
    }
    ADD_FAILURE() << "no chip " << malas;
  }
  JaapCounterScreen* counter = nullptr;
  int backs = 0;
};

TEST_F(JaapCounterTest, TheMalaThatReachesTheGoalGivesAllThreeImpacts) {
  open(1);
  EXPECT_EQ(text("counterEyebrow"), "LORD GANESH");
  EXPECT_EQ(text("goalSummary"), "Goal: 1 mala · 108 beads");
  // One bead short of the goal, so that the single tap below is the one that completes both the
  // mala and the goal.
  tapArea(107);
  EXPECT_EQ(counter->dial()->shownBeads(), 107);
  EXPECT_TRUE(visible(counter, "goalComplete").empty());
  haptics->calls.clear();
  // A tap anywhere in the area counts, not only on the dial.
  QTest::mouseClick(counter->countingArea(), Qt::LeftButton, {},
                    QPoint(counter->countingArea()->width() - 4, counter->countingArea()->height() - 4));
  settle();
  EXPECT_EQ(haptics->calls, (std::vector<std::string>{"light", "medium", "heavy"}));
  // The dial shows the beads of the mala in progress, so 108 wraps to 0, while the total keeps the
  // full count. The tap after it makes 109 and the dial shows 1.
  EXPECT_EQ(counter->dial()->shownBeads(), 0);
  EXPECT_EQ(counter->dial()->ringTarget(), 0.0);
  EXPECT_EQ(text("malasValue"), "1 / 1");
  EXPECT_EQ(text("totalValue"), "108 / 108");
  EXPECT_EQ(text("overallCount"), "108 / 108");
  EXPECT_EQ(labelTexts(counter, "goalCompleteText"), QStringList{"Goal complete"});

  // Past the goal it keeps counting; no second heavy impact.
  haptics->calls.clear();
  tapArea(1);
  EXPECT_EQ(haptics->calls, std::vector<std::string>{"light"});
  EXPECT_EQ(text("malasValue"), "1 / 1");
  EXPECT_EQ(counter->dial()->shownBeads(), 1);
  EXPECT_FALSE(visible(counter, "goalComplete").empty());
}

// The dial keeps its unmoving parts as pictures: whatever size and theme it
// was painted at before, it paints as a dial new at its present ones, and
// each count shows.
TEST_F(JaapCounterTest, TheDialPaintsAsANewOneAfterAResizeOrAThemeChange) {
  // No event is handled between the pictures, so every animation stays at
  // its start and two dials of one state paint alike.
  const auto picture = [](int side, int beads, CounterDial* dial = nullptr) {
    std::unique_ptr<CounterDial> fresh;
    // With no dial passed, a new one is made, and fresh keeps it alive until the picture has been
    // rendered.
    if (!dial) dial = (fresh = std::make_unique<CounterDial>()).get();
    dial->resize(side, side);
    dial->setBeads(beads);
    // The dial's own painting only, without the window's ground.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so without the fill two pictures of the same dial could
    // differ where nothing is painted.
    image.fill(Qt::transparent);
    dial->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
  };
  struct Step {
    const char* what;
    int side;
    bool dark;
  };
  // The steps change one thing at a time and then both: size alone, theme alone at the same size,
  // then size and theme together.
  const Step steps[] = {{"first", 320, false}, {"smaller", 200, false}, {"dark", 200, true}, {"light again", 260, false}};
  CounterDial kept;
  for (const Step& s : steps) {
    styles::Styles::apply(s.dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    const QImage shown = picture(s.side, 7, &kept);
    EXPECT_TRUE(shown == picture(s.side, 7)) << s.what;
    // One bead more must change the picture, which shows that the count is not frozen into the
    // kept parts. It leaves the dial at 8, and the next step sets it back to 7.
    EXPECT_FALSE(picture(s.side, 8, &kept) == shown) << s.what;
  }
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

TEST_F(JaapCounterTest, UndoBelowTheGoalHidesTheMarkerAndTheNextTapReachesItAgain) {
  open(1);
  click(counter->undoButton());
  EXPECT_TRUE(haptics->calls.empty());  // undo at 0 does nothing
  EXPECT_FALSE(counter->undoButton()->isEnabled());
  tapArea(108);
  haptics->calls.clear();
  click(counter->undoButton());
  EXPECT_EQ(haptics->calls, std::vector<std::string>{"selection"});
  EXPECT_EQ(counter->count(), 107);
  EXPECT_TRUE(visible(counter, "goalComplete").empty());
  haptics->calls.clear();
  tapArea(1);
  // The heavy impact is not spent after the first time: it comes whenever a tap brings the count
  // from 107 up to the goal of 108.
  EXPECT_EQ(haptics->calls, (std::vector<std::string>{"light", "medium", "heavy"}));
}

TEST_F(JaapCounterTest, GoalsBelowOneStartAtOneMala) {
  for (const std::int64_t goal : {0, -3}) {
    open(goal);
    EXPECT_EQ(counter->goalMalas(), 1);
    EXPECT_EQ(text("totalValue"), "0 / 108");
  }
}

TEST_F(JaapCounterTest, ResetAsksFirstAndOnlyWhenThereIsACount) {
  open(5);
  // With a count of 0 there is nothing to lose, so no dialog may open.
  click(visible(counter, "resetButton").at(0));
  EXPECT_TRUE(all<widgets::DialogOverlay>(window).empty());
  tapArea(3);
  click(visible(counter, "resetButton").at(0));
  auto dialogs = all<widgets::DialogOverlay>(window);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(labelTexts(dialogs[0], "dialogTitle"), QStringList{"Reset the count?"});
  click(dialogs[0]->findChild<QWidget*>("cancelButton"));
  EXPECT_EQ(counter->count(), 3);
  click(visible(counter, "resetButton").at(0));
  haptics->calls.clear();
  click(all<widgets::DialogOverlay>(window).at(0)->findChild<QWidget*>("confirmButton"));
  EXPECT_EQ(counter->count(), 0);
  // The reset clears the count and leaves the chosen goal alone.
  EXPECT_EQ(counter->goalMalas(), 5);
  EXPECT_TRUE(haptics->calls.empty());
}

TEST_F(JaapCounterTest, GoalChipsHoldThePresetsAndTheGoal) {
  open(7);
  // A goal outside the presets is put among them in ascending order. It goes again once another
  // goal is chosen, as 7 does after the click on 108.
  EXPECT_EQ(chipValues(), (std::vector<std::int64_t>{1, 5, 7, 11, 21, 51, 108}));
  EXPECT_EQ(selectedChip(), 7);
  clickChip(108);
  EXPECT_EQ(chipValues(), (std::vector<std::int64_t>{1, 5, 11, 21, 51, 108}));
  EXPECT_EQ(selectedChip(), 108);
  EXPECT_EQ(haptics->calls, std::vector<std::string>{"selection"});

  // A goal at or below the count shows as reached without the heavy impact.
  tapArea(120);
  haptics->calls.clear();
  clickChip(1);
  EXPECT_EQ(haptics->calls, std::vector<std::string>{"selection"});
  EXPECT_FALSE(visible(counter, "goalComplete").empty());
}

TEST_F(JaapCounterTest, TheGoalSheetSetsItsMalasOrLeavesTheGoalWhenDismissed) {
  open(5);
  click(visible(counter, "goalCustomChip").at(0));
  widgets::BottomSheetOverlay* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  auto* field = first<MalaGoalField>(sheet);
  // Selects the present text so that the typed 7 replaces it and is not added to it.
  field->malasInput()->selectAll();
  QTest::keyClicks(field->malasInput(), "7");
  click(sheet->findChild<QWidget*>("goalSetButton"));
  EXPECT_EQ(counter->goalMalas(), 7);
  EXPECT_EQ(chipValues(), (std::vector<std::int64_t>{1, 5, 7, 11, 21, 51, 108}));

  click(visible(counter, "goalCustomChip").at(0));
  sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  first<MalaGoalField>(sheet)->malasInput()->setText("40");
  // The sheet may be deleted while events are handled, so it is watched through a QPointer: gone
  // or closed both count as dismissed. The 40 was never confirmed with the button, so the goal
  // stays 7.
  QPointer<widgets::BottomSheetOverlay> dragged(sheet);
  sheet->dragBy(2000);
  sheet->releaseDrag();
  settle();
  EXPECT_TRUE(!dragged || dragged->isClosed());
  EXPECT_EQ(counter->goalMalas(), 7);
}

TEST_F(JaapCounterTest, BackReturnsToTheCaller) {
  open(1);
  auto* bar = first<ServicesAppBar>(counter);
  click(bar->backButton());
  EXPECT_EQ(backs, 1);
}

class MalaGoalFieldTest : public ServicesFixture {
 protected:
  MalaGoalField* open(std::int64_t goal) {
    field = show(new MalaGoalField(goal, [this](std::int64_t m) { reports.push_back(m); }), 500, 200);
    return field;
  }
  void type(QLineEdit* input, const QString& text) {
    input->selectAll();
    // Typing an empty text sends no keys, so the Backspace is what empties the field in that case.
    // The field may report along the way, which is why the tests look at the last report.
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, text);
    settle();
  }
  QString summary() { return labelTexts(field, "goalSummary").value(0); }
  MalaGoalField* field = nullptr;
  std::vector<std::int64_t> reports;
};

TEST_F(MalaGoalFieldTest, KeepsMalasAndBeadsInStep) {
  struct Case {
    bool total;  // typed into the total input
    const char* typed;
    const char* malas;
    const char* totalShown;
    const char* summary;
    std::int64_t report;
  };
  // A typed total is rounded to the nearest mala: 200 / 108 is about 1.85 and gives 2, 54 is
  // exactly half and gives 1, 53 gives 0. The total stays as typed, while the summary counts whole
  // malas, 2 x 108 = 216. The reported goal never falls below 1 here, even when the malas input
  // shows 0 or nothing. The last case needs more than 32 bits.
  const std::vector<Case> cases{
      {false, "3", "3", "324", "Goal: 3 malas · 324 beads", 3},
      {true, "200", "2", "200", "Goal: 2 malas · 216 beads", 2},
      {true, "54", "1", "54", "Goal: 1 mala · 108 beads", 1},
      {true, "53", "0", "53", "Goal: 1 mala · 108 beads", 1},
      {false, "", "", "0", "Goal: 1 mala · 108 beads", 1},
      // Nine nines of malas: a twelve-digit total the input could not take typed.
      {false, "999999999", "999999999", "107999999892", "Goal: 999999999 malas · 107999999892 beads", 999999999},
  };
  for (const Case& c : cases) {
    open(1);
    type(c.total ? field->totalInput() : field->malasInput(), QString::fromUtf8(c.typed));
    EXPECT_EQ(field->malasInput()->text(), c.malas) << c.typed;
    EXPECT_EQ(field->totalInput()->text(), c.totalShown) << c.typed;
    EXPECT_EQ(summary(), QString::fromUtf8(c.summary)) << c.typed;
    // Stops here if nothing was reported, because back() on an empty vector is undefined.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.report) << c.typed;
    reports.clear();
  }
}

TEST_F(MalaGoalFieldTest, AcceptsNineDigitsAtMost) {
  open(0);
  EXPECT_EQ(field->malasInput()->text(), "1");
  type(field->malasInput(), "12345678901");
  // The digits after the ninth are dropped and the first nine stay. In the total below, the letter
  // is refused and the digits around it join to 123.
  EXPECT_EQ(field->malasInput()->text(), "123456789");
  type(field->totalInput(), "12a3");
  EXPECT_EQ(field->totalInput()->text(), "123");
}

}  // namespace
}  // namespace tarvano::services::test
