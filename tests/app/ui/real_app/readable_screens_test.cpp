// The main screens as a person reads them at 1,440 pixels, through the
// running app: every text stands out from its ground by 4.5:1 (3:1 when it
// is large: 24 pixels, or 19 bold) in the light and the dark theme, read
// off the rendered pixels; and in Hindi, whose words run longer, the
// panchang page stays inside the window.
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <set>
#include <sstream>

#include "real_app_fixture.h"
#include "text_contrast.h"

namespace tarvano::real_app {
namespace {

class ReadableScreensTest : public RealAppTest {
 protected:
  // What reads below its floor in the window now, down every scrolled area
  // a screen at a time.
  void collect(const QString& screen, std::ostringstream& out, int& failures) {
    const auto once = [&] {
      settle();
      const QImage shot = window->grab().toImage();
      for (const TextContrast& t : measureTextContrast(window.get(), shot)) {
        QWidget* w = widgetAt(window.get(), t.where);
        const double floor = w && largeText(w) ? 3.0 : 4.5;
        if (t.ratio >= floor) continue;
        const std::string key = screen.toStdString() + t.where.toStdString() + t.text.toStdString();
        if (!reported.insert(key).second) continue;
        ++failures;
        out << "\n  " << screen.toStdString() << ": \"" << t.text.toStdString() << "\" " << t.ink.name().toStdString()
            << " on " << t.ground.name().toStdString() << " = " << t.ratio << " < " << floor << " ("
            << t.where.toStdString() << ")";
      }
    };
    forEachScreenful(window.get(), 8, once);
  }

  std::set<std::string> reported;
};

TEST_F(ReadableScreensTest, TheMainScreensReadAtFourAndAHalfToOneInBothThemes) {
  start(1440, 900);
  finishFirstRun();
  giveChart();
  std::ostringstream out;
  int failures = 0;
  for (const bool dark : {false, true}) {
    if (dark) setDark();
    for (const char* location :
         {"/home", "/kundali", "/kundali/kundali-details", "/panchang", "/muhurta", "/services", "/jaap-mantra",
          "/calendar-crm", "/numerology", "/saved-kundalis", "/saravo", "/settings", "/astrocartography"}) {
      go(QString::fromLatin1(location));
      // Pages that load on a worker show their content shortly after.
      QTest::qWait(150);
      collect(QString::fromLatin1(location) + (dark ? QStringLiteral(" dark") : QStringLiteral(" light")), out,
              failures);
    }
  }
  EXPECT_EQ(failures, 0) << "text below its contrast floor:" << out.str();
}

// Devanagari's thin strokes draw fainter than Latin at the same colour: the
// home page (its panchang captions, the Ask AI hint) and the diary read at
// their floors in Hindi too, in both themes.
TEST_F(ReadableScreensTest, InHindiTheHomePageAndTheDiaryReadInBothThemes) {
  start(1440, 900);
  finishFirstRun();
  giveChart();
  setLanguage("hi");
  std::ostringstream out;
  int failures = 0;
  for (const bool dark : {false, true}) {
    if (dark) setDark();
    for (const char* location : {"/home", "/calendar-crm"}) {
      go(QString::fromLatin1(location));
      QTest::qWait(150);
      collect(QString::fromLatin1(location) + (dark ? QStringLiteral(" hi dark") : QStringLiteral(" hi light")), out,
              failures);
    }
  }
  EXPECT_EQ(failures, 0) << "text below its contrast floor:" << out.str();
}

// Hindi runs longer than English: at 1,440 pixels nothing of the panchang
// page lies past the window's right edge or is cut by its own box, and the
// band along the page's right edge is bare ground in the grab.
TEST_F(ReadableScreensTest, InHindiThePanchangPageStaysInsideTheWindowAt1440) {
  start(1440, 900);
  finishFirstRun();
  giveChart();
  setLanguage("hi");
  go(QStringLiteral("/panchang"));
  QTest::qWait(300);
  settle();
  ASSERT_NE(page(), nullptr);
  QScrollArea* area = nullptr;
  for (QScrollArea* a : page()->findChildren<QScrollArea*>()) {
    if (a->isVisible() && (!area || a->width() > area->width())) area = a;
  }
  ASSERT_NE(area, nullptr);
  std::ostringstream out;
  const int right = window->width();
  const auto look = [&](int at) {
    settle();
    for (QWidget* w : page()->findChildren<QWidget*>()) {
      if (!w->isVisible() || w->width() <= 0) continue;
      const QRect r(w->mapTo(window.get(), QPoint()), w->size());
      if (r.right() >= right) {
        out << "\n  at " << at << ": " << detail::describe(w, window.get()).toStdString() << " runs to x "
            << r.right();
      }
      if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty() &&
                                                     label->pixmap().isNull() &&
                                                     label->sizeHint().width() > label->width() + 1) {
        out << "\n  at " << at << ": \"" << label->text().left(40).toStdString() << "\" needs "
            << label->sizeHint().width() << " px in " << label->width() << " ("
            << detail::describe(w, window.get()).toStdString() << ")";
      }
    }
    // The band between the content and the scroll bar holds no ink.
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = area->viewport()->mapTo(window.get(), QPoint());
    const QRect band(origin.x() + area->viewport()->width() - 8, origin.y(), 6, area->viewport()->height());
    const QRgb ground = shot.pixel(band.topLeft());
    for (int y = band.top(); y <= band.bottom(); y += 2) {
      for (int x = band.left(); x <= band.right(); ++x) {
        if (contrastRatio(shot.pixel(x, y), ground) > 1.5) {
          out << "\n  at " << at << ": ink at the page's right edge, " << x << "," << y;
          return;
        }
      }
    }
  };
  QScrollBar* bar = area->verticalScrollBar();
  look(0);
  const int step = std::max(40, area->viewport()->height() - 40);
  for (int v = step, n = 0; n < 12 && bar->maximum() > 0; v += step, ++n) {
    bar->setValue(std::min(v, bar->maximum()));
    look(bar->value());
    if (v >= bar->maximum()) break;
  }
  EXPECT_TRUE(out.str().empty()) << "the Hindi panchang page at 1440 px:" << out.str();
}

}  // namespace
}  // namespace tarvano::real_app
