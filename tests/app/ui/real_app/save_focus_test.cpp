// The keyboard's way through saving a chart in the running app: Space on
// the details page's save button saves, "Kundali Saved" opens with the
// focus in it, and when it closes the focus is back on the save button,
// not on whatever took it while the header reloaded the saved list.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "common_widgets/dialogs.h"
#include "real_app_fixture.h"

namespace tarvano::real_app {
namespace {

class SaveFocusTest : public RealAppTest {};

TEST_F(SaveFocusTest, AfterKundaliSavedClosesTheFocusIsBackOnTheSaveButton) {
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "closed by Escape" : "closed by its button");
    start(1440, 900);
    QApplication::setActiveWindow(window.get());
    finishFirstRun();
    giveChart();
    go(QStringLiteral("/kundali/kundali-details"));
    QAbstractButton* save = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (save = button(QStringLiteral("detailsSaveButton"))) != nullptr; }));
    save->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), save);
    QTest::keyClick(save, Qt::Key_Space);
    widgets::DialogOverlay* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shown<widgets::DialogOverlay>()) != nullptr; }, 10000));
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Kundali Saved"));
    ASSERT_TRUE(waitUntil([&] {
      QWidget* f = QApplication::focusWidget();
      return f && dialog->isAncestorOf(f);
    })) << "the focus is not in the dialog";
    if (byEscape) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
      auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("dialogButton"));
      ASSERT_NE(ok, nullptr);
      QTest::keyClick(ok, Qt::Key_Space);
    }
    ASSERT_TRUE(waitUntil([&] { return shown<widgets::DialogOverlay>() == nullptr; }));
    settle();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && focused->objectName() == QStringLiteral("detailsSaveButton"))
        << "the focus is on " << (focused ? focused->objectName().toStdString() : std::string("nothing"));
    stop();
    QDir(profile).removeRecursively();
  }
}

}  // namespace
}  // namespace tarvano::real_app
