// A tooltip that carries what a person typed or a server sent shows that
// text as it is, through Qt's own tooltip, and a reader hears the text, not
// its escaped form: in a widget's tooltip, in a list's row and in a model's.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "common_widgets/accessibility.h"
#include "common_widgets/card_rows_model.h"
#include "common_widgets/plain_tool_tip.h"
#include "shown_as_text.h"

namespace tarvano::widgets {
namespace {

// The texts a tooltip would take for markup, and some it would not.
const QStringList kTexts = {
    QStringLiteral("<h1>Ganesh</h1> Puja"),
    QStringLiteral("<img src=\"file:///etc/passwd\"> Om"),
    QStringLiteral("  <b>bold</b>  two  spaces"),
    QStringLiteral("&lt;Shiva&gt; &amp; Parvati"),
    QStringLiteral("<i>first line</i>\nsecond line & more"),
    QStringLiteral("Tom & Jerry"),
    QStringLiteral("Om Namah Shivaya"),
    QStringLiteral("a < b > c"),
};

using tarvano::test::hoveredToolTip;
using tarvano::test::toolTipAsShown;

TEST(PlainToolTip, EveryTextShowsAsItIsAndReadsAsItIs) {
  installAccessibility();
  for (const QString& text : kTexts) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(toolTipAsShown(plainToolTip(text)), text);
    // A text that would show as it is stays untouched.
    if (!Qt::mightBeRichText(text)) EXPECT_EQ(plainToolTip(text), text);

    QWidget host;
    host.resize(300, 100);
    auto* label = new QLabel(QStringLiteral("Title"), &host);
    label->resize(200, 40);
    setPlainToolTip(label, text);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(hoveredToolTip(label), text);
    EXPECT_EQ(toolTipAsRead(label), text);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description), text);

    // An icon button named by nothing but its tooltip is named by the text.
    auto* icon = new QPushButton(&host);
    setPlainToolTip(icon, text);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(icon)->text(QAccessible::Name), text);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(icon)->text(QAccessible::Description).isEmpty())
        << "the name is not said twice";

    // A list's rows and a model's rows.
    QListWidget list;
    auto* item = new QListWidgetItem(text, &list);
    item->setToolTip(plainToolTip(text));
    EXPECT_EQ(toolTipAsShown(item->toolTip()), text);
    CardRowsModel model;
    model.setRows(1, [text](std::size_t) { return CardTexts{text, {}, {}}; }, QString());
    EXPECT_EQ(toolTipAsShown(model.index(0).data(Qt::ToolTipRole).toString()), text);
    EXPECT_EQ(model.index(0).data(Qt::DisplayRole).toString(), text);
  }
  QToolTip::hideText();
}

// A description of the widget's own stays; the one the tooltip gave goes
// with a later tooltip that needs none.
TEST(PlainToolTip, AnOwnDescriptionStaysAndAGivenOneFollowsTheTooltip) {
  QLabel own;
  own.setAccessibleDescription(QStringLiteral("The mantra's name"));
  setPlainToolTip(&own, QStringLiteral("<b>Ganesh</b>"));
  EXPECT_EQ(own.accessibleDescription(), QStringLiteral("The mantra's name"));

  QLabel given;
  setPlainToolTip(&given, QStringLiteral("<b>Ganesh</b>"));
  EXPECT_EQ(given.accessibleDescription(), QStringLiteral("<b>Ganesh</b>"));
  setPlainToolTip(&given, QStringLiteral("<i>Shiva</i>"));
  EXPECT_EQ(given.accessibleDescription(), QStringLiteral("<i>Shiva</i>"));
  setPlainToolTip(&given, QStringLiteral("Shiva"));
  EXPECT_TRUE(given.accessibleDescription().isEmpty());
  EXPECT_EQ(given.toolTip(), QStringLiteral("Shiva"));
}

}  // namespace
}  // namespace tarvano::widgets
