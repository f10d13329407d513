// An astrologer's profile of 10,000 saved charts through the app's own
// start-up: the charts are read off the window's thread while the list says
// it is loading, then every one of them is listed, the last is reached by
// the keys alone, read out by a screen reader and opened with Return, and a
// search finds it.

#include <QAccessible>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "common_widgets/card_list_view.h"
#include "common_widgets/search_widget.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "real_app_fixture.h"
#include "saved_charts_fixture.h"
#include "ui/saved_kundalis/saved_kundali_cards.h"
#include "ui/saved_kundalis/saved_kundali_lists.h"
#include "ui/saved_kundalis/saved_kundalis_page.h"

namespace tarvano::real_app {
namespace {

constexpr int kCharts = 10000;

class SavedChartsAtScaleTest : public RealAppTest {
 protected:
  saved_kundalis::SavedKundaliList* list() const { return shown<saved_kundalis::SavedKundalisPage>()->personalList(); }
  QString readOut(int row) const {
    QAccessibleInterface* cards = QAccessible::queryAccessibleInterface(list()->view());
    if (!cards || row >= cards->childCount()) return {};
    return cards->child(row)->text(QAccessible::Name);
  }
  int currentRow() const { return list()->view()->currentIndex().row(); }
  // The card is inside the part of the page in sight.
  bool inSight(int row) const {
    QScrollArea* area = nullptr;
    for (QWidget* p = list()->parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QScrollArea*>(p);
    if (!area) return false;
    const QRect card = list()->cardRect(row);
    const QPoint top = list()->view()->viewport()->mapTo(area->viewport(), card.topLeft());
    return QRect(top, card.size()).intersects(area->viewport()->rect()) && area->viewport()->rect().contains(top);
  }
};

TEST_F(SavedChartsAtScaleTest, TenThousandSavedChartsAreListedAndTheLastIsReachedByKeysAndBySearch) {
  test::writeSavedCharts((profile + "/support").toStdString(), kCharts);
  start();
  finishFirstRun();
  go(QStringLiteral("/saved-kundalis"));
  ASSERT_TRUE(shown<saved_kundalis::SavedKundalisPage>());
  // Every chart is listed once the worker has read them; the loading state
  // shows the progress ring (it may be over already on a fast machine).
  ASSERT_TRUE(waitUntil([&] { return list()->count() == kCharts; }, 60000)) << list()->count();
  settle();
  EXPECT_FALSE(list()->progress()->isVisible());
  EXPECT_TRUE(container().notifier(saved_kundalis::savedPersonalKundaliProvider).isComplete());
  // Newest first: the chart saved last heads the list, the first one ends it.
  EXPECT_TRUE(readOut(0).startsWith(QString::fromStdString(test::savedClientName(kCharts - 1)))) << readOut(0).toStdString();

  // The keys: Tab from the search field into the list, then End.
  QLineEdit* field = list()->searchField()->lineEdit();
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClick(field, Qt::Key_Tab);
  settle();
  ASSERT_TRUE(list()->view()->hasFocus());
  EXPECT_EQ(currentRow(), 0);
  QTest::keyClick(list()->view(), Qt::Key_Down);
  EXPECT_EQ(currentRow(), list()->view()->columnCount());
  QTest::keyClick(list()->view(), Qt::Key_PageDown);
  EXPECT_GT(currentRow(), list()->view()->columnCount());
  QTest::keyClick(list()->view(), Qt::Key_End);
  settle();
  ASSERT_EQ(currentRow(), kCharts - 1);
  EXPECT_TRUE(inSight(kCharts - 1));
  // What a screen reader reads of it: its name, date and time of birth, and
  // what the keys do.
  const QString last = QString::fromStdString(test::savedClientName(0));
  EXPECT_EQ(readOut(kCharts - 1).toStdString(), (last + QStringLiteral(", DOB: 01/01/1950, Time: 10:30 AM")).toStdString());
  QAccessibleInterface* cards = QAccessible::queryAccessibleInterface(list()->view());
  EXPECT_EQ(cards->child(kCharts - 1)->text(QAccessible::Description).toStdString(), "Enter opens it, Delete deletes it");
  // Return opens it.
  QTest::keyClick(list()->view(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return router().location() == QStringLiteral("/kundali/kundali-details"); }, 15000))
      << router().location().toStdString();
  const models::KundaliModelPtr opened = container().read(kundali::personalKundaliProvider);
  ASSERT_TRUE(opened && opened->data);
  EXPECT_EQ(opened->data->name, last.toStdString());

  // The search: the same chart by its name, alone in the list.
  go(QStringLiteral("/saved-kundalis"));
  ASSERT_TRUE(waitUntil([&] { return list()->count() == kCharts; }, 15000));
  field = list()->searchField()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, last.toLower());
  ASSERT_TRUE(waitUntil([&] { return list()->count() == 1; }, 15000)) << list()->count();
  EXPECT_EQ(readOut(0).section(QStringLiteral(", "), 0, 0), last);
  // Clearing the field lists every chart again.
  field->clear();
  ASSERT_TRUE(waitUntil([&] { return list()->count() == kCharts; }, 15000));
}

}  // namespace
}  // namespace tarvano::real_app
