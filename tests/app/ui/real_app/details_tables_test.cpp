// The details page's tables as the running app lays them out: at each
// common window width, every section in turn, every row of every table lies
// inside its table, and the table inside the boxes that hold it. A table
// whose titles wrap needs more height than one line of titles; a table held
// at a fixed width once got the height it needs at the page's wider width
// and lost its last row (Ketu) under the next block.
#include <QTest>

#include <sstream>

#include "features/kundali_details/detail_blocks.h"
#include "features/kundali_details/personal/section_support.h"
#include "real_app_fixture.h"
#include "text_contrast.h"

namespace tarvano::real_app {
namespace {

class DetailsTablesTest : public RealAppTest {
 protected:
  // What of the table lies outside it or outside what holds it, up to the
  // scrolled content (the scroll view may hide it legitimately).
  static void check(const QWidget* table, int rows, const std::function<QRect(int)>& rowRect, const QString& where,
                    std::ostringstream& out) {
    for (int r = 0; r < rows; ++r) {
      const QRect cell = rowRect(r);
      if (cell.isEmpty()) continue;
      if (!table->rect().contains(cell)) {
        out << "\n  " << where.toStdString() << ": row " << r << " spans y " << cell.top() << "-" << cell.bottom()
            << " of a table " << table->width() << " x " << table->height();
        return;
      }
    }
    const QWidget* child = table;
    QRect r = table->rect();
    for (const QWidget* at = table->parentWidget(); at; child = at, at = at->parentWidget()) {
      r.translate(child->pos());
      if (qobject_cast<const QScrollArea*>(at) || at->objectName() == QLatin1String("qt_scrollarea_viewport")) break;
      if (!at->rect().contains(r)) {
        out << "\n  " << where.toStdString() << ": the table (" << r.width() << " x " << r.height() << " at "
            << r.x() << "," << r.y() << ") is cut by " << detail::describe(at, at->window()).toStdString() << " ("
            << at->width() << " x " << at->height() << ")";
        return;
      }
    }
  }
};

TEST_F(DetailsTablesTest, EveryRowOfEveryTableOfTheDetailsPageIsInsideItsTable) {
  std::ostringstream out;
  for (const int width : {1000, 1160, 1280, 1366, 1440}) {
    start(width, 900);
    finishFirstRun();
    giveChart();
    go(QStringLiteral("/kundali/kundali-details"));
    for (int s = int(kundali::KundaliDetailsType::basic); s <= int(kundali::KundaliDetailsType::remedies); ++s) {
      container().notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType(s));
      settle();
      // Sections that compute on a worker show their content shortly after.
      QTest::qWait(150);
      settle();
      int seen = 0;
      // (dynamic_cast: the table classes declare no meta-object of their own.)
      for (QWidget* w : page()->findChildren<QWidget*>()) {
        auto* table = dynamic_cast<kundali_details::DetailTable*>(w);
        if (!table || !table->isVisible()) continue;
        ++seen;
        const QString where = QStringLiteral("%1 px, section %2, %3").arg(width).arg(s).arg(detail::describe(table, window.get()));
        check(table, table->rowCount(), [&](int r) {
          QRect row;
          for (int c = 0; c < table->accessibleColumnCount(); ++c) row |= table->cellRect(r, c);
          return row;
        }, where, out);
      }
      for (QWidget* w : page()->findChildren<QWidget*>()) {
        auto* table = dynamic_cast<kundali_details::PaintedTable*>(w);
        if (!table || !table->isVisible()) continue;
        ++seen;
        const QString where = QStringLiteral("%1 px, section %2, %3").arg(width).arg(s).arg(detail::describe(table, window.get()));
        // Its height is its rows' (fixed); only what holds it can cut it.
        check(table, 0, {}, where, out);
      }
      if (s == int(kundali::KundaliDetailsType::kp)) EXPECT_GT(seen, 0) << width << ": the KP section shows no table";
    }
    stop();
  }
  EXPECT_TRUE(out.str().empty()) << "rows or tables cut:" << out.str();
}

}  // namespace
}  // namespace tarvano::real_app
