// The diary's screens as a person meets them: the header beside the day
// panel, the booking form's size, the day panel's panchang, the phone form
// and the phone list, and the pooja name list.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <set>

#include "diary_screen_support.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "styles/app_colors.h"
#include "styles/styles.h"
#include "ui/calendar_crm/diary_screens.h"

namespace tarvano::calendar_crm::test {
namespace {

// One round is not enough when handling an event posts another or deletes a parent whose children
// post more, so it runs four. The deferred deletes are sent by hand because processEvents called
// outside an event loop does not deliver them; a null receiver means those of every object.
void settleDeletes() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Where the pictures go: the sandbox, and TARVANO_DIARY_SHOTS when set.
void shot(QWidget* window, const QString& name) {
  // Neither save is checked, so a picture that cannot be written does not fail the test that takes
  // it.
  const QImage image = window->grab().toImage();
  image.save(QString::fromStdString(tarvano::test::sandboxDir()) + QLatin1Char('/') + name);
  const QByteArray dir = qgetenv("TARVANO_DIARY_SHOTS");
  if (!dir.isEmpty()) image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

// Copies year, month and day only and drops the time of day, which lets QLocale write the same day
// the diary shows.
QDate qdate(const DateTime& day) {
  const LocalFields f = day.fields();
  return QDate(f.year, f.month, f.day);
}

// Maps a widget's box to the coordinates of its top-level window, so widgets with different
// parents can be compared with one another.
QRect inWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Builds a booking on the full hour. The id is read as a number and moved on by n, so callers that
// add several in quick succession pass a different n for each; std::stoll throws if an id is not
// numeric.
PoojaBooking bookingOn(const DateTime& day, const std::string& title, int hour, int n = 0) {
  PoojaBooking b = PoojaBooking::created(SystemClock().now());
  b.id = std::to_string(std::stoll(b.id) + n);
  b.title = title;
  b.date = day;
  b.time = TimeOfDayValue{hour, 0};
  return b;
}

// Runs six times, two themes by three widths, each with its own harness and window so that nothing
// carries over between them.
TEST(DiaryLayout, TheHeaderFitsBesideTheOpenDayPanelAtEveryWidth) {
  loadTexts();
  for (const bool dark : {false, true}) {
    // The theme is applied before the page is built, so the widgets are created under the colours
    // that the contrast check later reads.
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    for (const int width : {1440, 1100, 1000}) {
      SCOPED_TRACE(width);
      DiaryHarness h;
      QWidget window;
      window.resize(width, 860);
      QWidget* page = createCalendarCrmPage(h.container, &window);
      page->resize(window.size());
      window.show();
      // A day selected: the panel slides in beside the calendar.
      auto* month = find<DiaryCalendar>(&window, "monthGrid");
      ASSERT_NE(month, nullptr);
      const DateTime day = localDay(SystemClock().now());
      // Clicking the cell's centre keeps the click on today whatever size the grid takes at this
      // width.
      QTest::mouseClick(month, Qt::LeftButton, {}, month->cellRect(day).center());
      QWidget* panel = find(&window, "dayDetailPanel");
      ASSERT_NE(panel, nullptr);
      // Boxes measured while the panel still moves would be those of a halfway layout, so the
      // slide has to end first.
      QTest::qWait(300);  // the panel's slide
      settleDeletes();
      QWidget* header = find(&window, "diaryHeader");
      ASSERT_NE(header, nullptr);
      const QRect headerBox = inWindow(header);
      EXPECT_LE(headerBox.right(), inWindow(panel).left());
      // Every control whole, inside the header, and none over another.
      std::vector<QRect> boxes;
      // Only visible buttons and labels count: plain containers span their children and would
      // overlap them by design.
      for (QWidget* w : header->findChildren<QWidget*>()) {
        if (!w->isVisible() || (!qobject_cast<QPushButton*>(w) && !qobject_cast<QLabel*>(w))) continue;
        const QRect box = inWindow(w);
        EXPECT_TRUE(headerBox.contains(box)) << w->objectName().toStdString();
        // Below its minimum size hint a control cuts off its own content, even if its box lies
        // wholly inside the header.
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        if (auto* l = qobject_cast<QLabel*>(w)) {
          // A label is held to its full size hint, the width its text asks for, because the
          // minimum alone would let a label that may shrink lose part of it.
          EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }
        // Labels have had their checks by now; only buttons are compared for overlap, each with
        // the buttons collected before it, so every pair is tested once.
        if (!qobject_cast<QPushButton*>(w)) continue;
        for (const QRect& other : boxes) EXPECT_FALSE(box.intersects(other)) << w->objectName().toStdString();
        boxes.push_back(box);
      }
      // The month steps are 40 square targets whose chevron reads at 4.5
      // to 1 on the header, as painted.
      const QImage painted = window.grab().toImage();
      // Contrast is taken from the grabbed picture and not from the palette, so it covers what is
      // really drawn. One image pixel is read as one widget unit, which holds at a device pixel
      // ratio of 1.
      for (const char* step : {"previousPeriod", "nextPeriod"}) {
        QWidget* b = find(&window, step);
        ASSERT_NE(b, nullptr) << step;
        EXPECT_GE(b->width(), 40) << step;
        EXPECT_GE(b->height(), 40) << step;
        const QRect r = inWindow(b);
        // One pixel in from the corner stands for the background, away from the chevron in the
        // middle.
        const QColor ground = painted.pixelColor(r.topLeft() + QPoint(1, 1));
        // Contrast is never below 1, so the search starts there and keeps the strongest pixel.
        // Smoothed edge pixels are weaker and do not drag the result down.
        double ink = 1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
          for (int x = r.left(); x <= r.right(); ++x) {
            ink = std::max(ink, styles::AppColors::contrast(painted.pixelColor(x, y), ground));
          }
        }
        EXPECT_GE(ink, 4.5) << step;
      }
      // The name carries width and theme, so no run overwrites another: 1440 in the dark theme
      // gives diary_panel_1440_dark.png.
      shot(&window, QStringLiteral("diary_panel_%1%2.png").arg(width).arg(dark ? "_dark" : ""));
    }
  }
  // The applied style belongs to the whole process, so the light theme is put back for the tests
  // that follow.
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

// The desktop diary at 1440 x 1000 in `window` with its new-booking form
// open; the form, or null.
QWidget* openNewBookingForm(DiaryHarness& h, QWidget& window) {
  // The page is a plain child of the window with no layout between them, so it is sized by hand.
  // Resizing the window later does not by itself come from a layout here.
  window.resize(1440, 1000);
  QWidget* page = createCalendarCrmPage(h.container, &window);
  page->resize(window.size());
  window.show();
  // Qt reports a focus widget only in the active window, so without this the focus checks of the
  // callers would find none.
  QApplication::setActiveWindow(&window);
  click(find<QPushButton>(&window, "newBookingButton"));
  return find(&window, "bookingForm");
}

// Covers both ends: a window tall enough for the whole form, then the same form in one only 480
// high. The name saved first is needed later, when the same name is typed in small letters.
TEST(DiaryLayout, TheFormGrowsWithTheWindowAndItsFieldsStayPut) {
  loadTexts();
  DiaryHarness h;
  h.container.notifier(poojaNameProvider).add("Ganesh Puja");
  QWidget window;
  QWidget* form = openNewBookingForm(h, window);
  ASSERT_NE(form, nullptr);
  settleDeletes();
  // Typing goes into the form at once: its first field has the focus.
  EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(&window, "poojaNameField"));
  // A tall window holds the whole form: nothing scrolls.
  auto* scroll = qobject_cast<QScrollArea*>(form->parentWidget()->parentWidget());
  // A widget placed in a QScrollArea is a child of its viewport, so the area is two parents up.
  // Another wrapper around the form would make the cast give null and stop the test here.
  ASSERT_NE(scroll, nullptr);
  // A scroll bar's maximum is the distance left to scroll, so 0 means that the content fits.
  EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
  EXPECT_GE(scroll->height(), form->sizeHint().height());
  // The save-to-list choice comes and goes without moving the fields.
  auto* name = find<QLineEdit>(&window, "poojaNameField");
  auto* client = find<QLineEdit>(&window, "clientField");
  // The client field's place before anything is typed is the mark for both checks below, with the
  // choice shown and with it hidden.
  const int clientAt = inWindow(client).top();
  QTest::keyClicks(name, "Havan");
  settleDeletes();
  EXPECT_TRUE(find<QCheckBox>(&window, "saveToListCheckbox") != nullptr);
  EXPECT_EQ(inWindow(client).top(), clientAt);
  // With the text selected, the next keys replace "Havan" instead of adding to it.
  name->selectAll();
  QTest::keyClicks(name, "ganesh puja");
  settleDeletes();
  // Letter case does not matter: "ganesh puja" counts as the saved "Ganesh Puja", so there is
  // nothing to save. The box is looked up directly because it is hidden, not deleted.
  EXPECT_FALSE(window.findChild<QCheckBox*>("saveToListCheckbox")->isVisible());
  EXPECT_EQ(inWindow(client).top(), clientAt);
  shot(&window, "diary_form_1440.png");
  // A short window scrolls it instead.
  window.resize(1100, 480);
  settleDeletes();
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  // The scrolling area itself must end inside the window, or its last part could not be reached by
  // scrolling.
  EXPECT_LE(inWindow(scroll).bottom(), window.height());
}

// The name field offers every saved name while it is empty, in a panel of
// at most 432 x 220; the notes stand two lines high and grow to four.
TEST(DiaryLayout, AnEmptyNameOffersEverySavedNameAndTheNotesGrowToFourLines) {
  loadTexts();
  DiaryHarness h;
  // Fourteen names are more than a panel 220 high holds, which makes the scroll check below
  // meaningful.
  for (int i = 1; i <= 14; ++i) h.container.notifier(poojaNameProvider).add("Puja number " + std::to_string(i));
  QWidget window;
  ASSERT_NE(openNewBookingForm(h, window), nullptr);
  settleDeletes();
  auto* name = find<QLineEdit>(&window, "poojaNameField");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(name->completer(), nullptr);
  QAbstractItemView* popup = name->completer()->popup();
  // The field already has the focus from the form opening, and that alone must not open the list;
  // the click does.
  EXPECT_FALSE(popup->isVisible());
  QTest::mouseClick(name, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); }));
  EXPECT_EQ(popup->model()->rowCount(), 14);
  EXPECT_LE(popup->width(), 432);
  EXPECT_LE(popup->height(), 220);
  EXPECT_GT(popup->verticalScrollBar()->maximum(), 0) << "fourteen names scroll";
  // Typing filters; emptying the field offers them all again.
  QTest::keyClicks(name, "12");
  // Of "Puja number 1" to "Puja number 14" only number 12 contains "12", hence the single
  // completion expected next.
  settleDeletes();
  EXPECT_EQ(name->completer()->completionCount(), 1);
  // Closed by hand so that the wait below proves that emptying the field opens the list again, not
  // that it had stayed open.
  name->completer()->popup()->hide();
  // Two presses take away the two characters typed, and the field is empty again.
  QTest::keyClick(name, Qt::Key_Backspace);
  QTest::keyClick(name, Qt::Key_Backspace);
  ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); }));
  EXPECT_EQ(name->completer()->completionCount(), 14);
  popup->hide();

  auto* notes = find<QPlainTextEdit>(&window, "notesField");
  ASSERT_NE(notes, nullptr);
  // The growth is measured in line heights of the field's own font, so the numbers hold for any
  // font the test machine uses.
  const int line = notes->fontMetrics().lineSpacing();
  // The height of the empty field is the base for all that follows. With a line of 16, three lines
  // give base + 16, four give base + 32, and seven stay at base + 32.
  const int twoLines = notes->height();
  // Sets n lines, lets the field adjust, and returns its new height.
  const auto withLines = [&](int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i) lines << QStringLiteral("Line %1").arg(i);
    notes->setPlainText(lines.join(QLatin1Char('\n')));
    settleDeletes();
    return notes->height();
  };
  EXPECT_EQ(withLines(1), twoLines);
  EXPECT_EQ(withLines(3), twoLines + line);
  EXPECT_EQ(withLines(4), twoLines + 2 * line);
  EXPECT_EQ(notes->verticalScrollBar()->maximum(), 0) << "four lines all show";
  EXPECT_EQ(withLines(7), twoLines + 2 * line);
  EXPECT_GT(notes->verticalScrollBar()->maximum(), 0) << "more than four scroll";
  // Going from seven lines to two checks that the field also shrinks back and that its scroll
  // range goes with it.
  EXPECT_EQ(withLines(2), twoLines);
  EXPECT_EQ(notes->verticalScrollBar()->maximum(), 0);
}

TEST(DiaryLayout, TheDayPanelShowsThePanchangInItsOrder) {
  loadTexts();
  DiaryHarness h;
  QWidget window;
  window.resize(1440, 900);
  QWidget* page = createCalendarCrmPage(h.container, &window);
  page->resize(window.size());
  window.show();
  auto* month = find<DiaryCalendar>(&window, "monthGrid");
  ASSERT_NE(month, nullptr);
  QTest::mouseClick(month, Qt::LeftButton, {}, month->cellRect(localDay(SystemClock().now())).center());
  QWidget* panel = find(&window, "dayDetailPanel");
  ASSERT_NE(panel, nullptr);
  // The panel is found before its panchang is there, so the test waits for the divider before it
  // measures anything.
  ASSERT_TRUE(waitUntil([&] { return panel->findChild<QWidget*>("panchangDivider") != nullptr; }, 20000));
  settleDeletes();
  // Finds a visible label by its exact text and returns its top. ASSERT cannot be used in a lambda
  // that returns a value, so a missing label is recorded as a failure and -1 stands in for its
  // place.
  const auto top = [&](const QString& text) {
    for (QLabel* l : panel->findChildren<QLabel*>()) {
      if (l->isVisible() && l->text() == text) return inWindow(l).top();
    }
    ADD_FAILURE() << "no " << text.toStdString();
    return -1;
  };
  const int stats = inWindow(find(panel, "panchangStat")).top();
  const int auspicious = top("AUSPICIOUS MUHURTA");
  const int divider = inWindow(find(panel, "panchangDivider")).top();
  const int paksha = top("PAKSHA");
  const int inauspicious = top("INAUSPICIOUS TIMINGS");
  EXPECT_LT(stats, auspicious);
  EXPECT_LT(auspicious, divider);
  EXPECT_LT(divider, paksha);
  EXPECT_LT(paksha, inauspicious);
  // The tithi and the yoga share their row, each in its own card.
  const auto cards = panel->findChildren<QWidget*>("panchangStat");
  // Fatal on a wrong count, because the lines below index both cards.
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(inWindow(cards[0]).top(), inWindow(cards[1]).top());
  // Equal tops put the cards in one row; equal widths show that they split it evenly.
  EXPECT_EQ(cards[0]->width(), cards[1]->width());
  shot(&window, "diary_day_panchang.png");
}

TEST(DiaryLayout, ThePhoneFormIsAPageWithItsBarWrappingChipsAndNextFieldOrder) {
  loadTexts();
  DiaryHarness h;
  // Six names are too many for one row at a width of 390, so the chips have to wrap.
  for (const char* n : {"Ganesh Puja", "Satyanarayan Katha", "Griha Pravesh", "Rudrabhishek", "Navagraha Shanti",
                        "Mundan"}) {
    h.container.notifier(poojaNameProvider).add(n);
  }
  QWidget window;
  window.resize(390, 800);
  QWidget* page = createPoojaDiaryPageMobile(h.container, {}, &window);
  page->resize(window.size());
  window.show();
  click(find<QPushButton>(&window, "addBookingFab"));
  QWidget* form = find(&window, "bookingFormPage");
  ASSERT_NE(form, nullptr);
  settleDeletes();
  // The form covers the entire window as a page would, not a dialog box with the list visible
  // around it.
  EXPECT_EQ(form->geometry(), window.rect());
  EXPECT_EQ(find<QLabel>(form, "bookingFormTitle")->text(), "New booking");
  // The chips wrap inside the width of the page.
  std::set<int> rows;
  // Chips in the same row share a top, so the set of different tops counts the rows.
  for (QPushButton* chip : form->findChildren<QPushButton*>("nameChip")) {
    EXPECT_LE(inWindow(chip).right(), window.width()) << chip->text().toStdString();
    rows.insert(inWindow(chip).top());
  }
  EXPECT_GT(rows.size(), 1u);
  // "Next" walks the fields in order.
  auto* name = find<QLineEdit>(form, "poojaNameField");
  name->setFocus();
  for (const char* next : {"clientField", "phoneField", "venueField"}) {
    // Return is sent to whichever widget has the focus, not to a named field, so the chain breaks
    // visibly at the first wrong step.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The walk ends at the notes, a multi-line field where Return starts a new line.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "notesField");
  shot(&window, "diary_phone_form.png");
  click(find<QPushButton>(form, "closeFormButton"));
  settleDeletes();
  // Closing must delete the page, not just hide it: a hidden one would still be found here.
  EXPECT_EQ(window.findChild<QWidget*>("bookingFormPage"), nullptr);
  // Leaving by the close button stores no booking.
  EXPECT_TRUE(h.bookings().empty());
}

// The texts of the shown widgets of that name, top to bottom.
template <class W>
QStringList topToBottom(QWidget* root, const QString& name, QString (*text)(W*)) {
  // Child order says nothing about the place on screen, so each text is kept with its top and the
  // pairs are sorted. Widgets at the same height fall into the order of their texts.
  std::vector<std::pair<int, QString>> found;
  for (W* w : root->findChildren<W*>(name)) {
    if (w->isVisible()) found.emplace_back(inWindow(w).top(), text(w));
  }
  std::sort(found.begin(), found.end());
  QStringList out;
  for (const auto& [y, t] : found) out << t;
  return out;
}

QString labelText(QLabel* l) { return l->text(); }
// The first label among the card's children is its title. The widget must hold at least one label,
// since first() needs a list that is not empty.
QString firstLabel(QWidget* w) { return w->findChildren<QLabel*>().first()->text(); }

QStringList headings(QWidget* root) { return topToBottom<QLabel>(root, "dateHeading", labelText); }
QStringList cardTitles(QWidget* root) { return topToBottom<QWidget>(root, "bookingCard", firstLabel); }

// Sends one step of a two-finger trackpad gesture to the target's centre, delivered before the
// call returns. For a zoom step the value is the change in scale: 1.0 means twice the distance, as
// 1 + 1.0 = 2.
void sendZoom(QWidget* target, Qt::NativeGestureType type, double value) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, target->mapToGlobal(at), value,
                        QPointF());
  QApplication::sendEvent(target, &e);
}

// One diary is taken through list, past group, month zoom, day sheet and back to the list, so each
// part starts from the state the last one left.
TEST(DiaryLayout, ThePhonePageGroupsHeadsAndZoomsAndBuildsRowsAsTheyComeIntoView) {
  loadTexts();
  DiaryHarness h;
  const DateTime today = localDay(SystemClock().now());
  auto& notifier = h.container.notifier(poojaBookingProvider);
  notifier.add(bookingOn(today, "Today's havan", 10, 1));
  // Left without a title on purpose, to see what the card shows in its place.
  notifier.add(bookingOn(addDays(today, 1), "", 8, 2));
  notifier.add(bookingOn(addDays(today, -1), "Morning katha", 7, 3));
  notifier.add(bookingOn(addDays(today, -1), "Evening aarti", 18, 4));
  QWidget window;
  window.resize(390, 800);
  QWidget* page = createPoojaDiaryPageMobile(h.container, {}, &window);
  page->resize(window.size());
  window.show();
  settleDeletes();
  const QString dayMonth = QLocale(QLocale::English).toString(qdate(today), "d MMM");
  QStringList shownHeadings = headings(&window);
  // Four bookings but two headings: both of yesterday's belong to the past group, which is not
  // shown yet.
  ASSERT_EQ(shownHeadings.size(), 2);
  EXPECT_EQ(shownHeadings[0], "Today · " + dayMonth);
  EXPECT_TRUE(shownHeadings[1].startsWith("Tomorrow · "));
  // The booking without a title appears as "Appointment".
  EXPECT_EQ(cardTitles(&window), (QStringList{"Today's havan", "Appointment"}));
  // The past group: the latest first, under the full date in capitals.
  QPushButton* past = nullptr;
  for (QPushButton* b : window.findChildren<QPushButton*>()) {
    if (b->isVisible() && b->text().startsWith("Past")) past = b;
  }
  ASSERT_NE(past, nullptr);
  // The number counts bookings, not days: both fall on yesterday.
  EXPECT_EQ(past->text(), "Past · 2");
  click(past);
  settleDeletes();
  const QString yesterday =
      QLocale(QLocale::English).toString(qdate(addDays(today, -1)), "dddd, d MMMM yyyy").toUpper();
  // Two bookings on one day share a single heading.
  EXPECT_EQ(headings(&window), QStringList{yesterday});
  // Within the day the later hour comes first as well, 18 before 7.
  EXPECT_EQ(cardTitles(&window), (QStringList{"Evening aarti", "Morning katha"}));
  shot(&window, "diary_phone_past.png");

  // The month zooms by the pinch: twice the distance is two levels, and
  // the levels stop at 4.
  click(find<QPushButton>(&window, "monthView"));
  auto* grid = find<DiaryCalendar>(&window, "monthGridMobile");
  ASSERT_NE(grid, nullptr);
  EXPECT_DOUBLE_EQ(grid->zoomScale(), 1.0);
  sendZoom(page, Qt::BeginNativeGesture, 0);
  // Twice the distance is two levels, and the scale goes from 1.0 to 1.5, so one level is worth
  // 0.25.
  sendZoom(page, Qt::ZoomNativeGesture, 1.0);
  sendZoom(page, Qt::EndNativeGesture, 0);
  EXPECT_DOUBLE_EQ(grid->zoomScale(), 1.5);
  sendZoom(page, Qt::BeginNativeGesture, 0);
  // Eight times the distance asks for far more than the two levels left. The zoom stops at level
  // 4, a scale of 1 + 4 * 0.25 = 2.0.
  sendZoom(page, Qt::ZoomNativeGesture, 7.0);
  sendZoom(page, Qt::EndNativeGesture, 0);
  EXPECT_DOUBLE_EQ(grid->zoomScale(), 2.0);
  sendZoom(page, Qt::BeginNativeGesture, 0);
  // Nearly closed fingers, a scale of 0.01, ask for less than the starting size; the zoom stops at
  // 1.0.
  sendZoom(page, Qt::ZoomNativeGesture, -0.99);
  sendZoom(page, Qt::EndNativeGesture, 0);
  EXPECT_DOUBLE_EQ(grid->zoomScale(), 1.0);
  shot(&window, "diary_phone_month_zoom.png");
  // A day tapped: its sheet over the month.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(today).center());
  QWidget* sheet = find(&window, "dayDetailSheet");
  ASSERT_NE(sheet, nullptr);
  // Gives the sheet time to finish coming in before its picture is taken.
  QTest::qWait(400);
  shot(&window, "diary_phone_sheet_390.png");
  click(find<QPushButton>(sheet, "closeDayButton"));
  settleDeletes();

  // A long diary: the rows are built as the list comes to them.
  click(find<QPushButton>(&window, "listView"));
  // Four bookings a day from the day after tomorrow, over fifty days, at hours 6 to 9. The offset
  // 10 + i keeps clear of the offsets 1 to 4 used above.
  for (int i = 0; i < 200; ++i) notifier.add(bookingOn(addDays(today, 2 + i / 4), "Puja " + std::to_string(i), 6 + i % 4, 10 + i));
  click(past);  // back to the upcoming group
  for (QPushButton* b : window.findChildren<QPushButton*>()) {
    if (b->isVisible() && b->text().startsWith("Upcoming")) click(b);
  }
  settleDeletes();
  // Counts hidden cards too, since the question is how many widgets exist and not how many are in
  // view.
  const auto built = [&] { return window.findChildren<QWidget*>("bookingCard").size(); };
  // The upcoming group holds 202 bookings: the 200 just added, today's and tomorrow's. Fewer cards
  // than that show that the rest have not been built yet.
  EXPECT_LT(built(), 202);
  auto* scroll = find<QScrollArea>(&window, "diaryScroll");
  ASSERT_NE(scroll, nullptr);
  // Each jump to the bottom may build more rows and so move the bottom further down, which is why
  // it repeats. The limit of 40 rounds ends the test with a failure instead of a hang.
  for (int i = 0; i < 40 && built() < 202; ++i) {
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settleDeletes();
  }
  EXPECT_EQ(built(), 202);
}

TEST(DiaryLayout, PullingThePhoneListDownSynchronises) {
  loadTexts();
  DiaryHarness h;
  // Signing in before the page is built lets the first synchronisation run on its own, apart from
  // the one the pull starts.
  h.signIn();
  QWidget window;
  window.resize(390, 800);
  QWidget* page = createPoojaDiaryPageMobile(h.container, {}, &window);
  page->resize(window.size());
  window.show();
  // The first synchronisation has to be over before requests are counted, or its own would pass
  // for the pull's.
  ASSERT_TRUE(waitUntil([&] { return h.status() == PoojaSyncStatus::synced; }));
  const std::size_t asked = h.backend.to("/rest/v1/pooja_bookings").size();
  auto* scroll = find<QScrollArea>(&window, "diaryScroll");
  ASSERT_NE(scroll, nullptr);
  QWidget* viewport = scroll->viewport();
  // Follows Qt's rule for mouse events: a move names no button of its own and only lists those
  // held down, while a release names its button and lists it as held no more.
  const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, {});
    QApplication::sendEvent(viewport, &e);
  };
  // A pull of 100 in two steps, from 20 to 120, far enough to ask for a synchronisation.
  send(QEvent::MouseButtonPress, {100, 20}, Qt::LeftButton);
  send(QEvent::MouseMove, {100, 60}, Qt::LeftButton);
  send(QEvent::MouseMove, {100, 120}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {100, 120}, Qt::NoButton);
  auto* indicator = window.findChild<QWidget*>("pullRefreshIndicator");
  ASSERT_NE(indicator, nullptr);
  // Checked straight after the release, with no wait: the indicator stays up until the
  // synchronisation is done.
  EXPECT_TRUE(indicator->isVisible());
  ASSERT_TRUE(waitUntil([&] { return h.backend.to("/rest/v1/pooja_bookings").size() > asked; }));
  ASSERT_TRUE(waitUntil([&] { return !indicator->isVisible(); }));
  // A short drag is only a drag.
  const std::size_t after = h.backend.to("/rest/v1/pooja_bookings").size();
  send(QEvent::MouseButtonPress, {100, 20}, Qt::LeftButton);
  // Only 20 this time, so the distance that triggers lies somewhere between 20 and 100.
  send(QEvent::MouseMove, {100, 40}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {100, 40}, Qt::NoButton);
  EXPECT_FALSE(indicator->isVisible());
  // A request that should not come needs a moment in which it could have come, or the count below
  // would prove nothing.
  QTest::qWait(100);
  EXPECT_EQ(h.backend.to("/rest/v1/pooja_bookings").size(), after);
}

TEST(DiaryLayout, SwitchingViewsLeavesNoWindowsBehind) {
  loadTexts();
  DiaryHarness h;
  // Widgets that earlier tests left for deletion must be gone before the count, or they would
  // vanish halfway and upset it.
  settleDeletes();
  const auto before = QApplication::topLevelWidgets().size();
  {
    QWidget window;
    window.resize(1300, 820);
    QWidget* page = createCalendarCrmPage(h.container, &window);
    page->resize(window.size());
    window.show();
    // Ten rounds make a window lost at every switch add up, instead of being a single one.
    for (int i = 0; i < 10; ++i) {
      click(find<QPushButton>(&window, "weekMode"));
      click(find<QPushButton>(&window, "monthMode"));
    }
    settleDeletes();
    // The one extra top-level widget is the test's own window.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before + 1);
  }
  {
    QWidget window;
    window.resize(390, 800);
    QWidget* page = createPoojaDiaryPageMobile(h.container, {}, &window);
    page->resize(window.size());
    window.show();
    for (int i = 0; i < 10; ++i) {
      click(find<QPushButton>(&window, "monthView"));
      click(find<QPushButton>(&window, "listView"));
    }
    settleDeletes();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before + 1);
  }
  settleDeletes();
  // Both windows went out of scope with their blocks, so the count is back where it began.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

QStringList nameRows(QWidget* root) { return topToBottom<QLabel>(root, "nameText", labelText); }

// Looks through the visible name rows and returns the named button of the matching one, or null if
// no row shows it.
QPushButton* rowButton(QWidget* root, const QString& name, const char* button) {
  for (QWidget* row : root->findChildren<QWidget*>("nameRow")) {
    if (!row->isVisible()) continue;
    auto* text = row->findChild<QLabel*>("nameText");
    auto* field = row->findChild<QLineEdit*>("renameField");
    // A row being renamed is matched by its open field, whatever name was asked for. While a
    // rename is open, a search for another row's button can therefore stop at this one.
    if ((text && text->text() == name) || (field && field->isVisible())) {
      if (auto* b = row->findChild<QPushButton*>(QString::fromLatin1(button)); b && b->isVisible()) return b;
    }
  }
  return nullptr;
}

// Follows one list from the small dialog to the full page; the counts further down rest on the
// names added and removed before them.
TEST(DiaryLayout, ThePoojaNameListAddsRenamesAndRemovesAndKeepsARenameThroughReloads) {
  loadTexts();
  DiaryHarness h;
  QWidget window;
  window.resize(1300, 860);
  window.show();
  showPoojaNameListDialog(h.container, &window);
  auto* add = find<QLineEdit>(&window, "addNameField");
  ASSERT_NE(add, nullptr);
  QTest::keyClicks(add, "Ganesh Puja");
  QTest::keyClick(add, Qt::Key_Return);
  // Typed without clearing the field first: the row "Havan" below is only right if adding the
  // first name emptied it. The two names also go in by different ways, Return and the button.
  QTest::keyClicks(add, "Havan");
  click(find<QPushButton>(&window, "addNameButton"));
  settleDeletes();
  EXPECT_EQ(nameRows(&window), (QStringList{"Ganesh Puja", "Havan"}));
  // The same name again, in other letters: refused with a notice.
  QTest::keyClicks(add, "  havan ");
  // The spaces at the ends and the letter case are ignored in the comparison, so "  havan " is the
  // "Havan" already there.
  QTest::keyClick(add, Qt::Key_Return);
  settleDeletes();
  EXPECT_TRUE(find<QLabel>(&window, "nameNotice")->text().contains("already in your list"));
  EXPECT_EQ(nameRows(&window).size(), 2);

  // A rename in progress outlives the reloads that syncs and other edits
  // bring.
  click(rowButton(&window, "Havan", "renameButton"));
  auto* rename = find<QLineEdit>(&window, "renameField");
  ASSERT_NE(rename, nullptr);
  rename->setFocus();
  // Moves the cursor to the end without selecting, so that the typed text is added to "Havan" and
  // does not replace it.
  rename->end(false);
  QTest::keyClicks(rename, " Samagri");
  // Changing the list from outside the dialog makes it reload while the rename is still open.
  h.container.notifier(poojaNameProvider).add("Mundan");
  settleDeletes();
  // Looked up again because the reload may have built the rows anew, which would leave the old
  // pointer without a widget.
  rename = find<QLineEdit>(&window, "renameField");
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->text(), "Havan Samagri");
  // Typing on without touching the field shows that the cursor is at the end too, not just that
  // the text was kept.
  QTest::keyClicks(rename, " Kit");
  EXPECT_EQ(rename->text(), "Havan Samagri Kit");
  QTest::keyClick(rename, Qt::Key_Return);
  settleDeletes();
  EXPECT_EQ(nameRows(&window), (QStringList{"Ganesh Puja", "Havan Samagri Kit", "Mundan"}));
  shot(&window, "diary_name_dialog.png");

  // The dialog removes at once.
  click(rowButton(&window, "Mundan", "removeName"));
  settleDeletes();
  EXPECT_EQ(nameRows(&window), (QStringList{"Ganesh Puja", "Havan Samagri Kit"}));

  // The full page: a search once the list is long, and a removal asks first.
  for (int i = 1; i <= 8; ++i) h.container.notifier(poojaNameProvider).add("Katha " + std::to_string(i));
  // Eight names join the two left from the dialog, which makes ten.
  click(find<QPushButton>(&window, "viewAllNames"));
  QWidget* pageOverlay = find(&window, "poojaNameListPageOverlay");
  ASSERT_NE(pageOverlay, nullptr);
  auto* search = find<QLineEdit>(pageOverlay, "nameSearchField");
  ASSERT_NE(search, nullptr);
  // Capitals find "Katha 1" as well, and with names up to 8 there is no "Katha 10" to match beside
  // it.
  QTest::keyClicks(search, "KATHA 1");
  settleDeletes();
  EXPECT_EQ(nameRows(pageOverlay), QStringList{"Katha 1"});
  EXPECT_EQ(find<QLabel>(pageOverlay, "nameCount")->text(), "1 of 10");
  click(rowButton(pageOverlay, "Katha 1", "removeName"));
  auto* yes = find<QAbstractButton>(&window, "confirmButton");
  ASSERT_NE(yes, nullptr);
  // Nothing goes before the answer.
  EXPECT_EQ(nameRows(pageOverlay), QStringList{"Katha 1"});
  click(yes);
  settleDeletes();
  // The search is still in place and its only match is gone, so no row is left although nine names
  // remain.
  EXPECT_TRUE(nameRows(pageOverlay).isEmpty());
  // Ten less the one removed. The suggestions of the booking form read the same list.
  EXPECT_EQ(h.container.read(poojaNameSuggestionsProvider).size(), 9u);
  shot(&window, "diary_name_page.png");
}

// A removal that takes the list down to where the page shows no search
// takes the typed search with the field: every name left is shown again.
TEST(DiaryLayout, ARemovalThatHidesTheSearchShowsEveryNameLeft) {
  loadTexts();
  DiaryHarness h;
  // Nine names are just enough for the page to show its search; one removal, to eight, takes it
  // away.
  for (int i = 1; i <= 9; ++i) h.container.notifier(poojaNameProvider).add("Katha " + std::to_string(i));
  QWidget window;
  window.resize(1300, 860);
  window.show();
  showPoojaNameListPage(h.container, &window);
  QWidget* pageOverlay = find(&window, "poojaNameListPageOverlay");
  ASSERT_NE(pageOverlay, nullptr);
  auto* search = find<QLineEdit>(pageOverlay, "nameSearchField");
  ASSERT_NE(search, nullptr);
  QTest::keyClicks(search, "katha 4");
  settleDeletes();
  ASSERT_EQ(nameRows(pageOverlay), QStringList{"Katha 4"});
  click(rowButton(pageOverlay, "Katha 4", "removeName"));
  click(find<QAbstractButton>(&window, "confirmButton"));
  settleDeletes();
  // The field is hidden and not deleted, so the pointer from before still serves.
  EXPECT_FALSE(search->isVisible());
  EXPECT_EQ(nameRows(pageOverlay).size(), 8) << nameRows(pageOverlay).join(", ").toStdString();
  // "1 of 9" is how a filtered count reads; without a search only the plain count is left.
  EXPECT_FALSE(find<QLabel>(pageOverlay, "nameCount")->text().contains(QStringLiteral(" of ")));
}

// The new booking form on the desktop with two saved names.
class SuggestedNames : public ::testing::Test {
 protected:
  // The names are added before the form opens. A fatal failure in here makes gtest skip the test
  // body, so the tests can use `name` and its completer without checking them again.
  void SetUp() override {
    loadTexts();
    h.container.notifier(poojaNameProvider).add("Ganesh Puja");
    h.container.notifier(poojaNameProvider).add("Havan");
    ASSERT_NE(openNewBookingForm(h, window), nullptr);
    settleDeletes();
    name = find<QLineEdit>(&window, "poojaNameField");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->completer(), nullptr);
  }
  // Members are destroyed in reverse order, so the window and its widgets go first, while the
  // container they read from still exists. Swapping these two lines would break that.
  DiaryHarness h;
  QWidget window;
  // Owned by the window's widget tree; this is only a pointer to it.
  QLineEdit* name = nullptr;
};

// The booking form's suggestions match what is typed without its spaces at
// either end.
TEST_F(SuggestedNames, TheSuggestionsIgnoreSpacesAroundWhatIsTyped) {
  // A space after, spaces before, and both. "puja" fits only "Ganesh Puja" and "havan" only
  // "Havan", so each case has exactly one match.
  for (const char* typed : {"puja ", "  puja", " havan  "}) {
    SCOPED_TRACE(typed);
    name->clear();
    QTest::keyClicks(name, QString::fromLatin1(typed));
    settleDeletes();
    EXPECT_EQ(name->completer()->completionCount(), 1);
    EXPECT_TRUE(name->completer()->popup()->isVisible());
    // Closed after each round, so that the next one has to open the list itself.
    name->completer()->popup()->hide();
  }
}

// A suggestion picked with the keys or the pointer fills the name, leaves
// the focus in it and takes away the choice to save the name, a saved one
// now: the next Tab goes to the client's name.
TEST_F(SuggestedNames, APickedOneLeavesTheFocusInTheNameField) {
  auto* client = find<QLineEdit>(&window, "clientField");
  ASSERT_NE(client, nullptr);
  QAbstractItemView* popup = name->completer()->popup();
  // Both ways of picking run through the same checks. The lambdas hold the popup by reference and
  // are used only while it is in scope.
  const std::vector<std::pair<const char*, std::function<void()>>> picks = {
      {"Return on the highlighted name",
       [&] {
         // Nothing is highlighted when the list opens, so Down has to choose the first row before
         // Return takes it.
         QTest::keyClick(popup, Qt::Key_Down);
         QTest::keyClick(popup, Qt::Key_Return);
       }},
      {"a click on the name", [&] {
         // "gan" leaves a single match, so row 0 is "Ganesh Puja". The click goes to the viewport,
         // whose coordinates visualRect uses.
         const QRect row = popup->visualRect(popup->model()->index(0, 0));
         QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, row.center());
       }}};
  for (const auto& [how, pick] : picks) {
    SCOPED_TRACE(how);
    // The round before ended with the focus in the client field, so it has to be brought back.
    name->setFocus(Qt::OtherFocusReason);
    name->clear();
    QTest::keyClicks(name, "gan");
    settleDeletes();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(window.findChild<QCheckBox*>("saveToListCheckbox")->isVisible()) << "gan is no saved name";
    pick();
    settleDeletes();
    EXPECT_EQ(name->text(), "Ganesh Puja");
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_FALSE(window.findChild<QCheckBox*>("saveToListCheckbox")->isVisible()) << "the name is a saved one";
    // With the choice to save hidden again, Tab has nothing to stop at between the name and the
    // client.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), client) << QApplication::focusWidget()->objectName().toStdString();
  }
}

// Tab reads the form as it is drawn: the list's link above the name, the
// name, the choice to save a new name drawn under it, the client's name;
// after the notes come the buttons.
TEST_F(SuggestedNames, TabGoesAsTheFormIsDrawn) {
  auto* manage = find<QPushButton>(&window, "manageListLink");
  auto* client = find<QLineEdit>(&window, "clientField");
  auto* notes = find<QPlainTextEdit>(&window, "notesField");
  // Hidden until a new name is typed.
  auto* saveToList = window.findChild<QCheckBox*>("saveToListCheckbox");
  auto* cancel = find<QPushButton>(&window, "cancelButton");
  // The hidden choice is looked up with findChild, and one fatal check covers all five pointers
  // before any is used.
  ASSERT_TRUE(manage && client && notes && saveToList && cancel);
  name->setFocus(Qt::OtherFocusReason);
  // Not one of the two saved names, so the choice to save it appears and takes its place in the
  // Tab order.
  QTest::keyClicks(name, "Rudrabhishek");
  settleDeletes();
  ASSERT_TRUE(saveToList->isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), saveToList) << QApplication::focusWidget()->objectName().toStdString();
  QTest::keyClick(saveToList, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), client) << QApplication::focusWidget()->objectName().toStdString();
  name->setFocus(Qt::OtherFocusReason);
  // Shift+Tab reaches a widget as the Backtab key with Shift held, so it is sent in that form.
  QTest::keyClick(name, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), manage) << QApplication::focusWidget()->objectName().toStdString();
  notes->setFocus(Qt::OtherFocusReason);
  // A multi-line field can take Tab as a character; here it must pass the focus on to the buttons
  // instead.
  QTest::keyClick(notes, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), cancel) << QApplication::focusWidget()->objectName().toStdString();
}

}  // namespace
}  // namespace tarvano::calendar_crm::test
