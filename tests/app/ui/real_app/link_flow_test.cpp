// A quick-kundali link as a user meets it in the running app: its page is
// in the screen's language and says one thing about languages, and leaving
// it (its back control or Escape) ends on the whole shell, the rail or the
// drawer button with it, not on a bare home with no way on.
#include <QLabel>
#include <QTest>

#include "core/links/link_dispatcher.h"
#include "real_app_fixture.h"
#include "routing/navigation_rail.h"

namespace tarvano::real_app {
namespace {

const QString kLink = QStringLiteral(
    "com.orvelle.tarvanoastrology://kundali/quick?n=Mira&d=1985-11-02&t=6:15&lat=28.61&lon=77.21"
    "&tz=Asia%2FKolkata&city=Delhi");

class LinkFlowTest : public RealAppTest {
 protected:
  QWidget* shownNamed(const QString& name) const {
    for (QWidget* w : window->findChildren<QWidget*>(name)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
  QStringList shownTexts(QWidget* root) const {
    QStringList texts;
    for (QLabel* l : root->findChildren<QLabel*>()) {
      if (l->isVisible()) texts << l->text();
    }
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
      if (b->isVisible()) texts << b->text();
    }
    return texts;
  }
  routing::ResponsiveNavigationRail* frame() const {
    for (auto* f : window->findChildren<routing::ResponsiveNavigationRail*>()) {
      if (f->isVisible()) return f;
    }
    return nullptr;
  }
  void openLink() {
    ASSERT_TRUE(container().read(links::linkDispatcherProvider)->dispatch(kLink).handled);
    ASSERT_TRUE(waitUntil([&] { return shownNamed(QStringLiteral("linkDeliveryView")) != nullptr; }, 30000));
    settle();
  }
  // The home page in front of the whole shell: the rail from 1,300 px, the
  // drawer button below.
  void expectWholeShell(int width) {
    ASSERT_TRUE(waitUntil([&] { return shownNamed(QStringLiteral("HomePage")) != nullptr; }, 10000));
    settle();
    EXPECT_EQ(shownNamed(QStringLiteral("linkDeliveryView")), nullptr);
    routing::ResponsiveNavigationRail* f = frame();
    ASSERT_NE(f, nullptr) << "at " << width << " px the home page stands without the navigation frame";
    if (width >= 1300) {
      ASSERT_NE(f->inlineRail(), nullptr);
      EXPECT_TRUE(f->inlineRail()->isVisible());
    } else {
      ASSERT_NE(f->leadingButton(), nullptr);
      EXPECT_TRUE(f->leadingButton()->isVisible());
    }
  }
};

TEST_F(LinkFlowTest, TheLinkPageSpeaksTheScreensLanguageAndLeavingItRestoresTheShell) {
  for (const int width : {1440, 1280}) {
    SCOPED_TRACE(width);
    start(width, 900);
    finishFirstRun();
    setLanguage("de");

    openLink();
    QWidget* view = shownNamed(QStringLiteral("linkDeliveryView"));
    const QStringList texts = shownTexts(view);
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char* german : {"Was Ihr Bericht enthält", "AUSSERDEM ENTHALTEN", "In jeder der 12 Sprachen",
                               "Vollständigen Bericht herunterladen", "Über Tarvano Astrology"}) {
      EXPECT_TRUE(texts.contains(QString::fromUtf8(german))) << german << " not among:\n" << all.toStdString();
    }
    // One statement about the report's languages, and none in English.
    for (const char* english : {"In English or Hindi", "What's in your report", "Download full report"}) {
      EXPECT_FALSE(all.contains(QString::fromUtf8(english))) << english;
    }

    // Its back control leads to the whole shell.
    auto* back = window->findChild<QAbstractButton*>(QStringLiteral("linkBackButton"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    expectWholeShell(width);

    // So does Escape.
    openLink();
    window->activateWindow();
    QTest::qWaitForWindowActive(window.get());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    expectWholeShell(width);
    stop();
  }
}

}  // namespace
}  // namespace tarvano::real_app
