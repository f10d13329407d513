/*
 * Gives the chart tests a shared computed chart, loaded translations, windows to host widgets in,
 * and helpers to save and compare renderings. A hosted widget goes through emptyWindow() and then
 * showWith(), which lays it out before returning. The windows come back as raw pointers: the
 * caller deletes the window, and the widget goes with it as its child.
 */
#include "chart_fixture.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

#include <cstdlib>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "models/kundali_detail_model.h"
#include "sandbox.h"
#include "styles/app_fonts.h"
#include "time/clock.h"
#include "computed_chart.h"

namespace tarvano::test {

models::KundaliModelPtr computedChart() {
  // A function-local static is initialised on the first call, so later callers get the same chart
  // and must not change it.
  static const models::KundaliModelPtr chart = [] {    return test::computeChart(test::delhiBirth());
  }();
  return chart;
}

void loadTranslations() {
  static const bool loaded = [] {
    AppAssets::setRoot(QString::fromStdString(assetsDir()));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    localization::FolderAssetReader reader(assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    return true;
  }();
  (void)loaded;
}

QWidget* emptyWindow(int windowWidth, int windowHeight) {
  auto* window = new QWidget;
  // The window is laid out and receives its show events without appearing on the screen.
  window->setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  window->resize(windowWidth, windowHeight);
  return window;
}

QWidget* showWith(QWidget* window, QWidget* widget) {
  // The cast is unchecked, so the window must come from emptyWindow(), which installs this kind of
  // layout.
  auto* layout = static_cast<QVBoxLayout*>(window->layout());
  layout->addWidget(widget, 0, Qt::AlignTop | Qt::AlignLeft);
  layout->addStretch(1);
  window->show();
  QApplication::processEvents();
  return window;
}

QWidget* hostIn(QWidget* widget, int windowWidth, int windowHeight) {
  return showWith(emptyWindow(windowWidth, windowHeight), widget);
}

QString saveScreen(const QImage& image, const QString& name) {
  const char* dir = std::getenv("TARVANO_CHART_SCREENS_DIR");
  // Unset and empty mean the same: nothing is written and the answer is an empty string, as after
  // a failed save.
  if (!dir || !*dir) return {};
  QDir().mkpath(QString::fromLocal8Bit(dir));
  const QString file = QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png"));
  return image.save(file) ? file : QString();
}

double differenceShare(const QImage& a, const QImage& b, const QRect& rect) {
  const QRect r = rect.intersected(a.rect()).intersected(b.rect());
  if (r.isEmpty()) return 0;
  int differing = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = a.pixelColor(x, y);
      const QColor d = b.pixelColor(x, y);
      // The three channel differences are summed. Grey 205 on white gives 3 * 50 = 150 and does
      // not count; black on white gives 765 and does.
      if (std::abs(c.red() - d.red()) + std::abs(c.green() - d.green()) + std::abs(c.blue() - d.blue()) > 150) {
        ++differing;
      }
    }
  }
  return static_cast<double>(differing) / (r.width() * r.height());
}

}  // namespace tarvano::test
