#include "features/kundali_details/detail_blocks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace tarvano;
using kundali::KundaliDetailsType;
using kundali_details::DetailTable;
using kundali_details::ResponsiveBlock;

TEST(DetailBlocksTest, StorageKeysDifferByKindAndUseTheValueName) {
  EXPECT_EQ(kundali_details::storageKeyFor(true, KundaliDetailsType::basic), "kundali-section-personal-basic");
  EXPECT_EQ(kundali_details::storageKeyFor(false, KundaliDetailsType::basic), "kundali-section-match-basic");
  EXPECT_EQ(kundali_details::storageKeyFor(false, KundaliDetailsType::gunMelan), "kundali-section-match-gunMelan");
  EXPECT_EQ(kundali_details::storageKeyFor(true, KundaliDetailsType::avakadaChakra),
            "kundali-section-personal-avakadaChakra");
}

// A child whose wanted size is small, so any width it gets comes from the block.
QWidget* smallChild() {
  auto* child = new QWidget;
  child->setMinimumHeight(40);
  return child;
}

TEST(DetailBlocksTest, ResponsiveBlockGivesItsWidthOrWhatIsAvailable) {
  struct Case {
    bool scroll;
    int available;
    int childWidth;
  };
  for (const Case& c : {Case{true, 500, 760}, Case{false, 500, 500}, Case{true, 900, 760}, Case{false, 900, 760}}) {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* block = new ResponsiveBlock(760, smallChild(), c.scroll);
    layout->addWidget(block);
    host.resize(c.available, 300);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(block->child()->width(), c.childWidth) << "scroll " << c.scroll << " available " << c.available;
    EXPECT_LE(block->child()->mapTo(&host, QPoint(0, 0)).x(), 0);
  }
}

TEST(DetailBlocksTest, TableRowsCapitaliseAndKeepEmptyCells) {
  DetailTable table;
  table.addHeader({"Planet", "Sign"});
  table.addRow({"sun", ""});
  EXPECT_EQ(table.rowCount(), 2);
  EXPECT_EQ(table.cellText(0, 0), "Planet");
  EXPECT_EQ(table.cellText(1, 0), "Sun");
  EXPECT_EQ(table.cellText(1, 1), "");
  EXPECT_EQ(table.cellText(2, 0), "");
  EXPECT_EQ(table.cellText(0, 5), "");
}

TEST(DetailBlocksTest, LongValueWrapsBesideTheLabel) {
  QWidget host;
  host.setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(&host);
  auto* row = new kundali_details::UserDetailWidget(
      "Name", "A very long value that certainly needs several lines at this narrow width of the card", 100);
  layout->addWidget(row);
  layout->addStretch();
  host.resize(320, 400);
  host.show();
  QApplication::processEvents();
  auto* label = row->findChild<QLabel*>("userDetailLabel");
  auto* value = row->findChild<QLabel*>("userDetailValue");
  ASSERT_TRUE(label && value);
  EXPECT_EQ(label->width(), 100);
  EXPECT_GE(value->x(), label->x() + label->width() + 8);
  EXPECT_GT(value->height(), 2 * label->fontMetrics().height());
}

// A row too narrow for the value's longest word beside the label puts the
// value under the label, both across the row, and the card gives the row
// the height of both; a wide row keeps them side by side.
TEST(DetailBlocksTest, AValueThatCannotWrapBesideTheLabelGoesUnderIt) {
  for (const int width : {220, 600}) {
    SCOPED_TRACE(width);
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new kundali_details::KundaliInfoWidget(
        "Avakahada", {{"Moon Phase Angle", "Uttarabhadrapada Pada 3"}, {"Tithi", "Navami"}}, 150);
    layout->addWidget(card);
    layout->addStretch();
    host.resize(width, 600);
    host.show();
    QApplication::processEvents();
    const QList<QWidget*> rows = card->findChildren<QWidget*>("userDetailWidget");
    ASSERT_EQ(rows.size(), 2);
    auto* label = rows[0]->findChild<QLabel*>("userDetailLabel");
    auto* value = rows[0]->findChild<QLabel*>("userDetailValue");
    const bool under = width < 300;
    if (under) {
      EXPECT_EQ(value->x(), label->x());
      EXPECT_GE(value->y(), label->y() + label->height());
    } else {
      EXPECT_GE(value->x(), label->x() + label->width() + 8);
      EXPECT_EQ(value->y(), label->y());
    }
    // Nothing of the value is cut: it is as wide as its longest word and
    // as tall as its text at its width, inside its row.
    EXPECT_GE(value->width(), value->minimumSizeHint().width());
    EXPECT_GE(value->height(), value->heightForWidth(value->width()));
    EXPECT_LE(value->geometry().bottom(), rows[0]->rect().bottom());
    EXPECT_LE(rows[0]->geometry().bottom(), rows[1]->geometry().top());
  }
}

TEST(DetailBlocksTest, InfoCardHasTitleThenOneRowPerInfo) {
  kundali_details::KundaliInfoWidget card("User Details", {{"Name", "Asha"}, {"City", "Delhi"}}, 100);
  EXPECT_EQ(card.findChild<QLabel*>("kundaliInfoTitle")->text(), "User Details");
  // The rows' classes have no meta object of their own: tell them by name.
  EXPECT_EQ(card.findChildren<QWidget*>("userDetailWidget").size(), 2);
  kundali_details::KundaliInfoWidgetMobile phone("User Details", {{"Name", "Asha"}});
  EXPECT_EQ(phone.findChildren<QWidget*>("userDetailWidgetMobile").size(), 1);
}

// A label that fits twice the column reads on one line; a longer one wraps
// within twice the column.
TEST(DetailBlocksTest, InfoLabelsReadOnOneLineUpToTwiceTheColumn) {
  QWidget host;
  host.setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(&host);
  const QString longLabel = "A label of many words that is longer than twice the label column";
  auto* card = new kundali_details::KundaliInfoWidget(
      "User Details", {{"Name", "Asha"}, {"Western Day", "Monday"}, {longLabel, "x"}}, 100);
  layout->addWidget(card);
  layout->addStretch();
  host.resize(900, 600);
  host.show();
  QApplication::processEvents();
  for (QLabel* label : card->findChildren<QLabel*>("userDetailLabel")) {
    const int line = label->fontMetrics().height();
    EXPECT_LE(label->width(), 200) << label->text().toStdString();
    if (label->text() == longLabel) {
      EXPECT_GT(label->height(), line + line / 2);
    } else {
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
      EXPECT_LT(label->height(), 2 * line) << label->text().toStdString();
    }
  }
}

}  // namespace
