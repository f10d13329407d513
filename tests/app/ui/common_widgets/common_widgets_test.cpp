#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/field_frame.h"
#include "common_widgets/glass_morphism.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/pdf_assets.h"
#include "common_widgets/search_widget.h"
#include "common_widgets/section_layouts.h"
#include "common_widgets/svg_icon.h"
#include "extensions/app_assets.h"
#include "sandbox.h"
#include "styles/app_colors.h"
#include "styles/styles.h"

using namespace tarvano::widgets;
using tarvano::AppAssets;
using tarvano::styles::AppColors;
using tarvano::styles::Styles;

namespace {

// A shown window of a given size, in the light theme.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    Styles::apply(Styles().setWhiteTheme("en"));
    window = std::make_unique<QWidget>();
    resizeWindow(1000, 700);
    window->show();
  }
  void TearDown() override {
    CommonSnackBar::dismiss();
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void resizeWindow(int w, int h) {
    window->resize(w, h);
    // Layouts settle over a few rounds of posted events.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  static void flushDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::unique_ptr<QWidget> window;
};

// --- CommonButton

TEST_F(WidgetTest, ButtonWithoutCallbackIsDisabledAndIgnoresTaps) {
  auto* button = new CommonButton("Save", {}, window.get());
  button->show();
  EXPECT_FALSE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);  // nothing to call, nothing breaks

  int taps = 0;
  button->setOnTap([&] { ++taps; });
  EXPECT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
}

TEST_F(WidgetTest, ButtonDefaultsFollowThePaletteAndTheWindow) {
  auto* button = new CommonButton("Save", [] {}, window.get());
  EXPECT_EQ(button->backgroundColor().rgba(), 0xFFAA002Bu);
  // 1 % of the window width at the sides, 1.5 % of its height above and below.
  EXPECT_EQ(button->padding(), QMargins(10, 11, 10, 11));
  resizeWindow(1400, 800);
  EXPECT_EQ(button->padding(), QMargins(14, 12, 14, 12));
  // In dark its white text still reads on it: the brand, deepened.
  Styles::apply(Styles().setDarkTheme("en"));
  EXPECT_GE(AppColors::contrast(Qt::white, button->backgroundColor()), 4.5);
  EXPECT_LT(AppColors::contrast(button->backgroundColor(), AppColors::brandStrong()), 1.6);
  button->setBackgroundColor(QColor(0xFF123456));
  EXPECT_EQ(button->backgroundColor().rgba(), 0xFF123456u);
  button->setBackgroundColor(AppColors::brand());
  EXPECT_GE(AppColors::contrast(Qt::white, button->backgroundColor()), 4.5);
}

// White pixels of a rendered button, as the bounding box of where they are.
QRect whiteArea(const QImage& image) {
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Pure white only: the window's F6F6F6 shows in the rounded corners.
      if (c.red() >= 250 && c.green() >= 250 && c.blue() >= 250) area |= QRect(x, y, 1, 1);
    }
  return area;
}

TEST_F(WidgetTest, LoadingButtonKeepsItsSizeShowsOnlyTheRingAndStillTaps) {
  int taps = 0;
  auto* button = new CommonButton("Generate report", [&] { ++taps; }, window.get());
  button->setButtonWidth(240);
  button->adjustSize();
  button->show();
  const QSize before = button->size();
  const QRect label = whiteArea(button->grab().toImage());
  ASSERT_GT(label.width(), 60) << "the label is drawn in white";

  button->setLoading(true);
  button->adjustSize();
  QTest::qWait(50);  // let the ring turn
  EXPECT_EQ(button->size(), before);
  EXPECT_EQ(button->sizeHint().height(), before.height());
  const QRect ring = whiteArea(button->grab().toImage());
  ASSERT_FALSE(ring.isEmpty());
  EXPECT_LE(ring.width(), 18);
  EXPECT_LE(ring.height(), 18);
  EXPECT_LE(std::abs(ring.center().x() - button->width() / 2), 9) << "the ring sits in the middle";

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(taps, 1) << "taps still reach the callback while loading";
  button->setLoading(false);
  EXPECT_GT(whiteArea(button->grab().toImage()).width(), 60);
}

// --- CommonSnackBar

TEST_F(WidgetTest, SnackBarShowsOneMessageAtATimeAndTheNewOneReplacesAtOnce) {
  CommonSnackBar::show(window.get(), "Chart saved");
  QPointer<SnackBarView> first = CommonSnackBar::current();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->message(), "Chart saved");
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->parentWidget(), window.get());
  EXPECT_EQ(first->width(), window->width());

  QTest::qWait(300);
  CommonSnackBar::show(window.get(), "Could not save", true);
  ASSERT_TRUE(CommonSnackBar::current());
  EXPECT_NE(CommonSnackBar::current(), first.data());
  EXPECT_TRUE(first.isNull() || !first->isVisible()) << "the first message disappears at once";
  EXPECT_TRUE(CommonSnackBar::current()->isError());
  // The first, shown 300 ms earlier, had at most 1700 ms left.
  EXPECT_GT(CommonSnackBar::remainingMs(), 1750) << "the second gets a full 2 s from its own call";
  flushDeletes();
  EXPECT_TRUE(first.isNull());
  const auto views = window->findChildren<SnackBarView*>();
  EXPECT_EQ(views.size(), 1);
}

TEST_F(WidgetTest, SnackBarTimerRemovesTheMessageWithoutAnimation) {
  CommonSnackBar::show(window.get(), "Saved");
  QPointer<SnackBarView> view = CommonSnackBar::current();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->opacity() == 1.0; }, 1900)) << "the entry animation ends";
  EXPECT_DOUBLE_EQ(view->offset(), 0.0);
  EXPECT_DOUBLE_EQ(view->opacity(), 1.0);
  EXPECT_EQ(view->y(), CommonSnackBar::kTopOffset);

  ASSERT_TRUE(QTest::qWaitFor([] { return CommonSnackBar::current() == nullptr; }, 2500));
  EXPECT_TRUE(view.isNull() || (!view->isVisible() && !view->isClosing()));
  EXPECT_EQ(CommonSnackBar::remainingMs(), -1);
  CommonSnackBar::dismiss();  // nothing shown: nothing happens
}

TEST_F(WidgetTest, SnackBarCloseGlyphPlaysTheAnimationBackwardsFirst) {
  CommonSnackBar::show(window.get(), "Saved");
  QPointer<SnackBarView> view = CommonSnackBar::current();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->opacity() == 1.0; }, 1900));
  QTest::mouseClick(view, Qt::LeftButton, {}, view->closeRect().center().toPoint());
  EXPECT_TRUE(view->isClosing());
  EXPECT_EQ(CommonSnackBar::current(), view.data()) << "not removed at once";
  ASSERT_TRUE(QTest::qWaitFor([&] { return view && view->opacity() < 0.9; }, 1000)) << "fading out";
  ASSERT_TRUE(QTest::qWaitFor([] { return CommonSnackBar::current() == nullptr; }, 1000));
  EXPECT_EQ(CommonSnackBar::remainingMs(), -1);
}

TEST_F(WidgetTest, SnackBarCutsLongMessagesAtThreeLinesAndSizesByWindow) {
  resizeWindow(1100, 700);
  const QString five = "First line of the message\nSecond line\nThird line\nFourth line\nFifth line";
  CommonSnackBar::show(window.get(), five);
  bool elided = false;
  EXPECT_EQ(CommonSnackBar::current()->visibleLineCount(&elided), 3);
  EXPECT_TRUE(elided);
  EXPECT_FALSE(CommonSnackBar::current()->isTablet()) << "1100 is above the tablet range (600 to 1024)";
  EXPECT_DOUBLE_EQ(CommonSnackBar::current()->cardRect().left(), 16);

  CommonSnackBar::show(window.get(), "Short");
  EXPECT_EQ(CommonSnackBar::current()->visibleLineCount(&elided), 1);
  EXPECT_FALSE(elided);

  resizeWindow(800, 700);
  CommonSnackBar::show(window.get(), "On a tablet");
  EXPECT_TRUE(CommonSnackBar::current()->isTablet());
  EXPECT_DOUBLE_EQ(CommonSnackBar::current()->cardRect().left(), 40);
  EXPECT_DOUBLE_EQ(CommonSnackBar::current()->cardRect().width(), 800 - 80);
}

TEST_F(WidgetTest, SnackBarStandsAtTheBottomOfADesktopWindowClearOfThePageHeader) {
  resizeWindow(1440, 900);
  CommonSnackBar::show(window.get(), "Your report has been saved successfully.");
  QPointer<SnackBarView> view = CommonSnackBar::current();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->opacity() == 1.0; }, 1900));
  EXPECT_TRUE(view->isAtBottom());
  EXPECT_EQ(view->geometry().bottom() + 1, 900 - 24);
  EXPECT_EQ(view->x(), (1440 - view->width()) / 2);
  EXPECT_DOUBLE_EQ(view->cardRect().width(), 560);
  EXPECT_EQ(view->width(), 560 + 2 * 16) << "only the card's band takes clicks";
  // Following the window as it changes.
  resizeWindow(1100, 700);
  EXPECT_EQ(view->geometry().bottom() + 1, 700 - 24);
  // Narrower windows keep it near the top, across the width.
  resizeWindow(1000, 700);
  EXPECT_FALSE(view->isAtBottom());
  EXPECT_EQ(view->y(), CommonSnackBar::kTopOffset);
  EXPECT_EQ(view->width(), 1000);
}

// --- CommonTextFormField

TEST_F(WidgetTest, TextFieldShowsTheValidatorsMessageAndErrorOutline) {
  TextFieldOptions o;
  o.hintText = "Email";
  o.validator = [](const QString& t) -> std::optional<QString> {
    if (!t.contains('@')) return QString("Please enter a valid email");
    return std::nullopt;
  };
  auto* field = new CommonTextFormField(o, window.get());
  field->show();
  EXPECT_EQ(field->lineEdit()->placeholderText(), "Email");
  EXPECT_FALSE(field->errorLabel()->isVisible()) << "nothing is shown before validation";

  QTest::keyClicks(field->lineEdit(), "asha");
  EXPECT_FALSE(field->validate());
  EXPECT_EQ(field->errorText(), QString("Please enter a valid email"));
  EXPECT_TRUE(field->errorLabel()->isVisible());
  EXPECT_EQ(field->errorLabel()->text(), "Please enter a valid email");
  EXPECT_EQ(field->frame()->currentOutline().color.rgba(), 0xFFF44336u);
  EXPECT_EQ(field->frame()->currentOutline().width, 2);

  QTest::keyClicks(field->lineEdit(), "@example.com");
  EXPECT_TRUE(field->validate());
  EXPECT_FALSE(field->errorLabel()->isVisible());
  EXPECT_EQ(field->frame()->currentOutline().color.rgba(), AppColors::greyMedium().rgba());
}

TEST_F(WidgetTest, TextFieldOutlineTurnsBrandWithFocus) {
  auto* field = new CommonTextFormField({}, window.get());
  auto* other = new QLineEdit(window.get());
  field->show();
  other->show();
  window->activateWindow();
  field->lineEdit()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(field->frame()->hasEditorFocus());
  EXPECT_EQ(field->frame()->currentOutline().color.rgba(), 0xFF631A25u);
  EXPECT_EQ(field->frame()->currentOutline().radius, 10);
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(field->frame()->currentOutline().radius, 8);
}

TEST_F(WidgetTest, TextFieldWidthLinesFormattersAndChanges) {
  std::vector<QString> changes;
  TextFieldOptions o;
  o.inputFormatters = {[](const QString& t) { return t.toUpper(); }};
  o.onChanged = [&](const QString& t) { changes.push_back(t); };
  auto* single = new CommonTextFormField(o, window.get());
  single->show();
  EXPECT_EQ(single->frame()->width(), 300) << "0.3 of the window width";
  ASSERT_NE(single->lineEdit(), nullptr) << "one line never wraps";
  QTest::keyClicks(single->lineEdit(), "ab");
  EXPECT_EQ(single->text(), "AB");
  EXPECT_EQ(changes, (std::vector<QString>{"A", "AB"}));
  resizeWindow(1200, 700);
  EXPECT_EQ(single->frame()->width(), 360);

  TextFieldOptions m;
  m.maxLines = 3;
  m.widthFraction = 0.5;
  auto* multi = new CommonTextFormField(m, window.get());
  multi->show();
  ASSERT_NE(multi->textEdit(), nullptr);
  QApplication::processEvents();
  const int threeLines = multi->textEdit()->height();
  const double line = QFontMetricsF(multi->textEdit()->font()).lineSpacing();
  EXPECT_GE(threeLines, 3 * line);
  multi->setText("one\ntwo\nthree\nfour\nfive");
  QApplication::processEvents();
  EXPECT_GE(multi->textEdit()->height(), threeLines + 2 * line - 1) << "grows without an upper limit";
}

// --- SearchWidget

TEST_F(WidgetTest, SearchWidgetReportsEveryChange) {
  std::vector<QString> seen;
  auto* search = new SearchWidget([&](const QString& t) { seen.push_back(t); }, 0.4, window.get());
  search->show();
  EXPECT_EQ(search->width(), 400);
  EXPECT_EQ(search->lineEdit()->placeholderText(), "Search");
  QTest::keyClicks(search->lineEdit(), "Pun");
  EXPECT_EQ(seen, (std::vector<QString>{"P", "Pu", "Pun"}));
  EXPECT_EQ(search->frame()->currentOutline().width, 0.5);
  EXPECT_EQ(search->frame()->currentOutline().radius, 10);
  EXPECT_EQ(search->frame()->currentOutline().color.rgba(), 0xFF9D9995u);
}

// --- section layouts

std::vector<QWidget*> blocks(int n, int height) {
  std::vector<QWidget*> out;
  for (int i = 0; i < n; ++i) {
    auto* w = new QWidget;
    w->setMinimumHeight(height + 10 * i);
    out.push_back(w);
  }
  return out;
}

TEST_F(WidgetTest, PairedListPairsBlocksOnDesktopWidthAndStacksOtherwise) {
  resizeWindow(1400, 900);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  const std::vector<QWidget*> b = blocks(3, 40);
  auto* list = new SectionPairedList(b, window.get());
  layout->addWidget(list, 0, Qt::AlignTop);
  QApplication::processEvents();
  EXPECT_TRUE(list->isPaired());
  EXPECT_EQ(b[0]->y(), b[1]->y()) << "one row of two";
  EXPECT_EQ(b[0]->height(), b[1]->height()) << "stretched to the taller";
  EXPECT_EQ(b[1]->x() - b[0]->geometry().right() - 1, 12);
  EXPECT_NEAR(b[0]->width(), b[1]->width(), 1);
  EXPECT_EQ(b[2]->width(), list->width()) << "the odd last block alone across the full width";
  EXPECT_EQ(b[2]->y() - b[0]->geometry().bottom() - 1, 12);

  resizeWindow(1000, 900);
  EXPECT_FALSE(list->isPaired());
  EXPECT_LT(b[0]->y(), b[1]->y());
  EXPECT_LT(b[1]->y(), b[2]->y());
  for (QWidget* w : b) EXPECT_EQ(w->width(), list->width());
  EXPECT_EQ(b[1]->y() - b[0]->geometry().bottom() - 1, 12);

  SectionPairedList empty({}, window.get());
  EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
}

TEST_F(WidgetTest, ColumnPairAndShell) {
  resizeWindow(1400, 900);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* a = new QWidget;
  a->setMinimumHeight(30);
  auto* c = new QWidget;
  c->setMinimumHeight(80);
  auto* pair = new SectionColumnPair(a, c);
  layout->addWidget(pair);
  QApplication::processEvents();
  EXPECT_TRUE(pair->isSideBySide());
  EXPECT_EQ(a->y(), c->y());
  EXPECT_EQ(c->x() - a->geometry().right() - 1, 24);
  EXPECT_NEAR(a->width(), c->width(), 1);
  resizeWindow(1200, 900);
  EXPECT_FALSE(pair->isSideBySide());
  EXPECT_EQ(a->width(), pair->width());
  EXPECT_LT(a->y(), c->y());

  auto* content = new QWidget;
  SectionShell shell(content);
  shell.resize(2000, 100);
  shell.show();
  QApplication::processEvents();
  EXPECT_EQ(content->width(), 1500);
  EXPECT_EQ(content->x(), 250);
  shell.resize(900, 100);
  QApplication::processEvents();
  EXPECT_EQ(content->width(), 900);
  EXPECT_EQ(content->x(), 0);
}

// --- CommonAppBar

TEST_F(WidgetTest, AppBarIs56HighAndShowsBackOnlyWithSomewhereToGo) {
  CommonAppBar bar("Kundali", window.get());
  EXPECT_EQ(bar.sizeHint().height(), 56);
  EXPECT_EQ(CommonAppBar::kPreferredHeight, 56);
  bar.setGeometry(0, 0, 400, 80);
  EXPECT_EQ(bar.height(), 56);
  bar.show();
  EXPECT_FALSE(bar.backButton()->isVisible());
  int back = 0;
  bar.setOnBack([&] { ++back; });
  EXPECT_TRUE(bar.backButton()->isVisible());
  QTest::mouseClick(bar.backButton(), Qt::LeftButton);
  EXPECT_EQ(back, 1);
  const QImage image = bar.grab().toImage();
  EXPECT_EQ(image.pixelColor(200, 2).rgba(), 0xFFFFFFFFu) << "the light app bar background";
}

// --- dialogs

TEST_F(WidgetTest, ConfirmDialogAnswersTrueOnlyForConfirm) {
  struct Case {
    const char* how;
    std::function<void(DialogOverlay*)> close;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"confirm", [](DialogOverlay* d) { QTest::mouseClick(d->findChild<QWidget*>("confirmButton"), Qt::LeftButton); },
       true},
      {"cancel", [](DialogOverlay* d) { QTest::mouseClick(d->findChild<QWidget*>("cancelButton"), Qt::LeftButton); },
       false},
      {"tap outside", [](DialogOverlay* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5)); }, false},
      {"escape", [](DialogOverlay* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
  };
  for (const Case& k : cases) {
    std::vector<bool> results;
    DialogOverlay* d = showConfirmDialog(window.get(), "Cancel", "Delete", "Delete this chart?", Glyph::deleteOutline,
                                         "Delete chart", [&](bool r) { results.push_back(r); });
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->geometry(), window->rect()) << "the barrier covers the window";
    EXPECT_TRUE(results.empty()) << "no answer before the dialog closes";
    k.close(d);
    EXPECT_EQ(results, std::vector<bool>{k.expected}) << k.how;
    flushDeletes();
  }
}

TEST_F(WidgetTest, CustomDialogClosesBeforeCallingBack) {
  std::vector<std::string> events;
  QPointer<DialogOverlay> guard;
  DialogOverlay* d = showCustomDialog(
      window.get(), "OK", "Your report is ready.",
      [&] { events.push_back(guard->isClosed() ? "pressed after close" : "pressed while open"); }, "Report",
      [&] { events.push_back("closed"); });
  guard = d;
  EXPECT_EQ(d->findChild<QLabel*>("dialogTitle")->text(), "Report");
  QTest::mouseClick(d->findChild<QWidget*>("dialogButton"), Qt::LeftButton);
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "pressed after close"}));
  EXPECT_FALSE(guard->isVisible());
  flushDeletes();

  events.clear();
  d = showCustomDialog(window.get(), "OK", "Message", [&] { events.push_back("pressed"); }, "Title",
                       [&] { events.push_back("closed"); });
  QWidget* close = d->findChild<QWidget*>("closeButton");
  const QPoint inCard = close->mapTo(d->card(), QPoint(0, 0));
  EXPECT_EQ(d->card()->width() - inCard.x() - close->width(), 10);
  EXPECT_EQ(inCard.y(), 10);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(events, std::vector<std::string>{"closed"}) << "the close glyph only closes";
}

// Every dialog closes with Escape wherever the focus is inside it, and
// Return presses its default button when the focused control leaves it.
TEST_F(WidgetTest, DialogsCloseWithEscapeAndReturnPressesTheirButton) {
  KeyboardFocus::install();
  QApplication::setActiveWindow(window.get());
  std::vector<std::string> events;
  DialogOverlay* d = showCustomDialog(window.get(), "OK", "Saved.", [&] { events.push_back("pressed"); }, "Report",
                                      [&] { events.push_back("closed"); });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "pressed"})) << "Return presses OK";
  flushDeletes();

  events.clear();
  d = showCustomDialog(window.get(), "OK", "Saved.", [&] { events.push_back("pressed"); }, "Report",
                       [&] { events.push_back("closed"); });
  // The focus on the dialog's own button: Escape still closes it.
  d->findChild<QWidget*>("dialogButton")->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(KeyboardFocus::ring()) << "a button focused from the keyboard shows a ring";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  flushDeletes();

  std::vector<bool> results;
  d = showConfirmDialog(window.get(), "Cancel", "Delete", "Delete this chart?", Glyph::deleteOutline, "Delete chart",
                        [&](bool r) { results.push_back(r); });
  d->findChild<QWidget*>("cancelButton")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(results, std::vector<bool>{false}) << "Return presses the focused button, here Cancel";
  flushDeletes();
}

// A confirmation opens with the focus on a button, not on its message; the
// message is a Tab stop of its own only when it is too long to show whole,
// so the arrows can scroll it.
TEST_F(WidgetTest, AConfirmationOpensOnItsButtonsAndItsMessageIsAStopOnlyWhenItScrolls) {
  KeyboardFocus::install();
  QApplication::setActiveWindow(window.get());
  struct Case {
    const char* how;
    int height;
    int paragraphs;
    bool messageIsStop;
  };
  const std::vector<Case> cases = {
      {"a short message that shows whole", 700, 1, false},
      {"a long message in a low window", 420, 40, true},
  };
  for (const Case& k : cases) {
    resizeWindow(1000, k.height);
    QStringList lines;
    for (int i = 0; i < k.paragraphs; ++i) lines << QStringLiteral("This chart and its notes go for good.");
    DialogOverlay* d = showConfirmDialog(window.get(), "Cancel", "Delete", lines.join('\n'), Glyph::deleteOutline,
                                         "Delete chart", [](bool) {});
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    QWidget* cancel = d->findChild<QWidget*>("cancelButton");
    QWidget* confirm = d->findChild<QWidget*>("confirmButton");
    QWidget* message = d->findChild<QWidget*>("dialogMessage");
    ASSERT_TRUE(cancel && confirm && message) << k.how;
    ASSERT_TRUE(QApplication::focusWidget()) << k.how;
    // The stops met going round once with Tab from where it opened.
    std::vector<QWidget*> stops;
    for (int i = 0; i < 4; ++i) {
      QWidget* at = QApplication::focusWidget();
      if (std::find(stops.begin(), stops.end(), at) == stops.end()) stops.push_back(at);
      QTest::keyClick(at, Qt::Key_Tab);
    }
    const bool messageStop = std::any_of(stops.begin(), stops.end(), [&](QWidget* w) {
      return w != cancel && w != confirm && w->isAncestorOf(message);
    });
    EXPECT_EQ(messageStop, k.messageIsStop) << k.how;
    EXPECT_NE(std::find(stops.begin(), stops.end(), cancel), stops.end()) << k.how;
    EXPECT_NE(std::find(stops.begin(), stops.end(), confirm), stops.end()) << k.how;
    if (!k.messageIsStop) {
      EXPECT_EQ(stops.size(), 2u) << k.how << ": only the two buttons";
      EXPECT_EQ(stops.front(), cancel) << k.how << ": it opens on Cancel";
    }
    d->closeWith(false);
    flushDeletes();
  }
}

// A plain widget that a screen makes pressable by its mouse handlers and
// the pointing hand alone.
class TapCard : public QWidget {
 public:
  explicit TapCard(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(120, 40);
  }
  int taps = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { pressed_ = true; }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (pressed_ && rect().contains(e->position().toPoint())) ++taps;
    pressed_ = false;
  }

 private:
  bool pressed_ = false;
};

// Which widgets the keyboard reaches and presses: buttons, choice boxes and
// anything showing the hand; not a picture of a button the mouse passes
// through, nor the buttons inside a text field.
TEST_F(WidgetTest, EveryPressableControlIsATabStopThatSpaceAndReturnPress) {
  KeyboardFocus::install();
  QApplication::setActiveWindow(window.get());
  auto* row = new QWidget(window.get());
  row->setGeometry(0, 0, 600, 60);
  auto* noFocus = new CommonButton("Save", [] {}, row);
  noFocus->setFocusPolicy(Qt::NoFocus);
  noFocus->setGeometry(0, 0, 100, 40);
  auto* first = new TapCard(row);
  first->move(120, 0);
  auto* second = new TapCard(row);
  second->move(260, 0);
  auto* picture = new CommonButton("ADD", [] {}, window.get());
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* plain = new QWidget(window.get());
  auto* field = new QLineEdit(window.get());
  field->setClearButtonEnabled(true);
  field->setText("x");
  auto* later = new QWidget(window.get());
  for (QWidget* w : {row, static_cast<QWidget*>(picture), plain, static_cast<QWidget*>(field), later}) w->show();
  QApplication::processEvents();

  EXPECT_TRUE(noFocus->focusPolicy() & Qt::TabFocus) << "a button that keeps clicks from the focus";
  EXPECT_FALSE(noFocus->focusPolicy() & Qt::ClickFocus);
  EXPECT_TRUE(first->focusPolicy() & Qt::TabFocus) << "a widget with the hand";
  EXPECT_FALSE(picture->focusPolicy() & Qt::TabFocus) << "a button the mouse passes through";
  EXPECT_FALSE(plain->focusPolicy() & Qt::TabFocus);
  for (auto* inner : field->findChildren<QAbstractButton*>()) EXPECT_FALSE(isPressable(inner));
  // The hand set later makes a stop; taken away, the stop goes.
  later->setCursor(Qt::PointingHandCursor);
  EXPECT_TRUE(later->focusPolicy() & Qt::TabFocus);
  later->unsetCursor();
  EXPECT_FALSE(later->focusPolicy() & Qt::TabFocus);

  first->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(KeyboardFocus::ring()) << "a pressable widget shows its focus";
  EXPECT_EQ(KeyboardFocus::ringedWidget(), first);
  QTest::keyClick(first, Qt::Key_Space);
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_EQ(first->taps, 2);
  EXPECT_EQ(second->taps, 0);
  // The arrows move between like controls of a row.
  QTest::keyClick(first, Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), second);
  QTest::keyClick(second, Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), second) << "the row ends";
  QTest::keyClick(second, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), first) << "a single row takes Up as Left";
}

// A control that goes away with the focus hands it to the control of its
// name that takes its place, even when the focus Qt passes on lands on a
// control the same rebuild hides next; and a wait left over from a page the
// person has left stands in the way of no later one.
TEST_F(WidgetTest, TheFocusWaitsForTheControlThatTakesThePlaceOfTheOneThatWent) {
  KeyboardFocus::install();
  QApplication::setActiveWindow(window.get());
  // Made in this order, so that Tab goes from the chip to the tile.
  auto* page = new QWidget(window.get());
  page->setGeometry(0, 140, 400, 60);
  auto* choice = new CommonButton("Hindi", [] {}, page);
  choice->setObjectName("choice");
  choice->setGeometry(0, 0, 100, 40);
  auto* beside = new CommonButton("Reset", [] {}, page);
  beside->setObjectName("beside");
  beside->setGeometry(120, 0, 100, 40);
  auto* left = new QWidget(window.get());
  left->setGeometry(0, 60, 400, 60);
  auto* chip = new CommonButton("108", [] {}, left);
  chip->setObjectName("chip");
  chip->setGeometry(0, 0, 100, 40);
  auto* tile = new CommonButton("Home", [] {}, window.get());
  tile->setObjectName("tile");
  tile->setGeometry(0, 0, 100, 40);
  for (QWidget* w : {page, left, static_cast<QWidget*>(tile)}) w->show();
  QApplication::processEvents();

  // The person leaves a page: its chip's place is waited for in vain.
  chip->setFocus(Qt::TabFocusReason);
  left->hide();
  ASSERT_EQ(QApplication::focusWidget(), tile);
  QTest::qWait(120);

  // A control of another page takes the focus and its page is built again:
  // the control after it gets the focus and goes too, and the new controls
  // show a little later.
  choice->setFocus(Qt::TabFocusReason);
  const QRect place = choice->geometry();
  choice->hide();
  ASSERT_EQ(QApplication::focusWidget(), beside) << "Qt passes the focus on to the next control";
  beside->hide();
  choice->deleteLater();
  beside->deleteLater();
  QPointer<QWidget> again;
  QTimer::singleShot(150, page, [&again, page, place] {
    auto* other = new CommonButton("Reset", [] {}, page);
    other->setObjectName("beside");
    other->setGeometry(0, 0, 100, 40);
    other->show();
    again = new CommonButton("हिन्दी", [] {}, page);
    again->setObjectName("choice");
    again->setGeometry(place);
    again->show();
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return again && QApplication::focusWidget() == again.data(); }, 3000))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
  EXPECT_EQ(KeyboardFocus::ringedWidget(), again.data()) << "reached from the keyboard, it keeps its ring";
}

// The ring is drawn where there is room for it: a control that fills its
// parent gets its ring in a widget further out.
TEST_F(WidgetTest, TheRingShowsAroundAControlThatFillsItsParent) {
  KeyboardFocus::install();
  QApplication::setActiveWindow(window.get());
  auto* holder = new QWidget(window.get());
  holder->setGeometry(40, 40, 200, 44);
  auto* button = new CommonButton("Create", [] {}, holder);
  button->setGeometry(holder->rect());
  holder->show();
  QApplication::processEvents();
  const QRect around = QRect(button->mapTo(window.get(), QPoint()), button->size()).adjusted(-5, -5, 5, 5);
  const QImage before = window->grab(around).toImage();
  button->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(KeyboardFocus::ring());
  EXPECT_NE(KeyboardFocus::ring()->parentWidget(), holder);
  EXPECT_NE(window->grab(around).toImage(), before);
}

// A dialog takes the focus when it opens, Tab goes round inside it, and
// the focus goes back to the opener when it closes.
TEST_F(WidgetTest, ADialogKeepsTheKeyboardWhileOpenAndGivesItBack) {
  KeyboardFocus::install();
  QApplication::setActiveWindow(window.get());
  auto* opener = new CommonButton("Open", [] {}, window.get());
  auto* behind = new CommonButton("Behind", [] {}, window.get());
  behind->move(0, 60);
  opener->show();
  behind->show();
  QApplication::processEvents();
  opener->setFocus(Qt::TabFocusReason);
  DialogOverlay* d = showConfirmDialog(window.get(), "Cancel", "Delete", "Delete this chart?", Glyph::deleteOutline,
                                       "Delete chart", [](bool) {});
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_TRUE(QApplication::focusWidget());
  EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget()));
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget())) << "Tab stays in the dialog";
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget()));
  // Something behind that takes the focus hands it back to the dialog.
  behind->setFocus(Qt::OtherFocusReason);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  flushDeletes();
  EXPECT_EQ(QApplication::focusWidget(), opener);
  EXPECT_EQ(KeyboardFocus::ringedWidget(), opener) << "opened from the keyboard, it gets its ring back";
}

// --- GlassMorphism

TEST_F(WidgetTest, GlassPanelBlursWhatLiesBehindIt) {
  window->setStyleSheet("");
  auto* backdrop = new QWidget(window.get());
  backdrop->setAutoFillBackground(true);
  QPalette pal = backdrop->palette();
  pal.setColor(QPalette::Window, QColor(0xFFD03030));
  backdrop->setPalette(pal);
  backdrop->setGeometry(0, 0, 100, 200);  // red on the left half of the panel only
  auto* glass = new GlassMorphism(nullptr, 0.9, 0.6, window.get());
  glass->setGeometry(50, 50, 100, 100);
  backdrop->show();
  glass->show();
  QApplication::processEvents();

  const QImage behind = glass->grabBehind();
  EXPECT_EQ(behind.pixelColor(10, 50).rgb(), QColor(0xFFD03030).rgb()) << "the sibling below";
  EXPECT_EQ(behind.pixelColor(90, 50).rgb(), QColor(0xFFF6F6F6).rgb()) << "the window's background";

  // The blur comes back from a worker; until then the veil shows alone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return glass->hasBackdrop(); }, 5000));
  const QImage shown = window->grab(glass->geometry()).toImage();
  const QColor left = shown.pixelColor(5, 50);
  const QColor middle = shown.pixelColor(50, 50);
  const QColor right = shown.pixelColor(95, 50);
  EXPECT_GT(left.red(), left.green() + 10) << "red shows through the white";
  EXPECT_GT(left.green(), 0xD0 - 0x10) << "under a white veil";
  EXPECT_GT(middle.green(), left.green()) << "the blur spreads the edge";
  EXPECT_LT(middle.green(), right.green());
  // The blur fills the square corners; the white panel is rounded.
  EXPECT_LT(shown.pixelColor(1, 1).green(), shown.pixelColor(20, 20).green());
}

// --- SVG tinting and assets

TEST_F(WidgetTest, SvgTintKeepsCoverageAndReplacesColour) {
  const QImage plain = renderSvg("assets/icons/search.svg", QSize(24, 24));
  ASSERT_FALSE(plain.isNull());
  const QImage red = renderSvg("assets/icons/search.svg", QSize(24, 24), QColor(Qt::red));
  int covered = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const QColor p = plain.pixelColor(x, y);
      const QColor r = red.pixelColor(x, y);
      EXPECT_EQ(p.alpha(), r.alpha());
      if (r.alpha() == 255) {
        ++covered;
        EXPECT_EQ(r.rgb(), QColor(Qt::red).rgb());
      }
    }
  EXPECT_GT(covered, 10);
  EXPECT_TRUE(renderSvg("assets/icons/none.svg", QSize(24, 24)).isNull());
  EXPECT_TRUE(AppAssets::path("../etc/passwd").isEmpty());
  EXPECT_EQ(svgSizeForHeight("assets/icons/search.svg", 20), QSize(20, 20));
}

// Drawings are kept: asked again, in any order, each size, tint and
// resolution gives its own drawing, never one kept for another.
TEST_F(WidgetTest, SvgDrawingsKeptApartBySizeTintAndResolution) {
  struct Case {
    QSize size;
    std::optional<QColor> tint;
    qreal ratio;
  };
  const Case cases[] = {{QSize(24, 24), std::nullopt, 1},       {QSize(24, 24), QColor(Qt::red), 1},
                        {QSize(24, 24), QColor(Qt::blue), 1},   {QSize(32, 32), QColor(Qt::red), 1},
                        {QSize(24, 24), QColor(Qt::red), 2}};
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "round " << round << " " << c.size.width() << " ratio " << c.ratio);
      const QImage image = renderSvg("assets/icons/search.svg", c.size, c.tint, c.ratio);
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.size(), c.size * c.ratio);
      EXPECT_EQ(image.devicePixelRatio(), c.ratio);
      int covered = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor p = image.pixelColor(x, y);
          if (p.alpha() != 255) continue;
          ++covered;
          if (c.tint) EXPECT_EQ(p.rgb(), c.tint->rgb());
        }
      EXPECT_GT(covered, 10);
    }
  }
}

TEST(PdfAssetsTest, FixedOrderLookedUpByNameOrPosition) {
  EXPECT_EQ(pdfAssets.size(), 56u);
  EXPECT_EQ(pdfAssets[0], "assets/images/kundali_one.png");
  EXPECT_EQ(pdfAssets[14], "assets/images/Pisces.png");
  EXPECT_EQ(pdfAssets[15], "assets/svgs/ascendant.svg");
  EXPECT_EQ(pdfAssets[37], "assets/svgs/retrograde.svg");
  EXPECT_EQ(pdfAssets[38], "assets/svgs/quincunx.svg");
  EXPECT_EQ(pdfAssets[55], "assets/images/tarvano_download_qr.png");
  static_assert(pdfAssetIndex("assets/svgs/sun.svg") == 46);
  EXPECT_EQ(pdfAssetIndex("assets/svgs/none.svg"), -1);
}

}  // namespace
