/*
 * Exercises the funnel's delivery page as a user meets it: the action bar with the chart line,
 * language picker and download button, then the content cards and the support footer. The fixture
 * replaces the page's services with fakes that note each request and hold the download's callback,
 * so a test decides when and how a download ends. Tests put the session and birth details into the
 * provider container, open the view at a chosen width and read the widgets found by type or object
 * name. The container carries state both ways: the view shows what is put there, and the picked
 * language is read back from it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <memory>

#include "chart/chart_settings.h"
#include "extensions/app_assets.h"
#include "models/kundali_detail_model.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/funnel_session_provider.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "shown_as_text.h"
#include "styles/styles.h"
#include "ui/funnel/funnel_delivery_view.h"
#include "ui/funnel/funnel_pdf_service.h"
#include "features/pdf/pdf_export_state.h"

namespace tarvano::funnel {
namespace {

class FunnelDeliveryViewTest : public ::testing::Test {
 protected:
  // Runs once for the suite, before a fixture exists; the asset root and the theme are shared by
  // its tests.
  static void SetUpTestSuite() {
    AppAssets::setRoot(QString::fromStdString(test::assetsDir()));
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  }
  // The override is in place before open() builds a view. The callbacks hold this, so what they
  // record lands in the fixture's own members.
  FunnelDeliveryViewTest() {
    container.overrideWith(funnelDeliveryServicesProvider,
                           providers::Provider<FunnelDeliveryServices>([this](providers::Ref&) {
                             FunnelDeliveryServices s;
                             // The fake doesn't finish by itself. It notes the language held at
                             // the moment of the call and keeps done, which leaves the bar in its
                             // downloading state until the test calls pending: with a text for a
                             // failure, with nullopt for a success.
                             s.download = [this](providers::ProviderContainer& c, QWidget*,
                                                 std::function<void(std::optional<QString>)> done) {
                               languages.push_back(c.read(pdf::pdfLanguageProvider));
                               pending = std::move(done);
                             };
                             s.openUrl = [this](const QUrl& url) { opened.push_back(url); };
                             s.supportName = QStringLiteral("Support desk");
                             s.supportEmail = QStringLiteral("help@example.com");
                             return s;
                           }));
  }
  // Only the city and the time vary; name and date are fixed. Details already in the container are
  // replaced, also while a view is open.
  void birth(const char* city, const char* tob) {
    models::KundaliDetailModelFields f;
    f.name = "Asha Rao";
    f.dob = "14/05/1990";
    f.tob = tob;
    f.city = city;
    container.read(kundali::createKundaliProvider)->updateKundaliDetailModel(models::KundaliDetailModel::create(f));
  }
  // Replaces an earlier view, so widget pointers taken from that one must not be used after a
  // second call. Events are processed once so that layout and visibility are settled before a test
  // measures them.
  QWidget* open(int width) {
    view.reset(createFunnelDeliveryView(container, nullptr));
    view->resize(width, 1400);
    view->show();
    QApplication::processEvents();
    return view.get();
  }
  // Looks the bar up afresh on each call, so it follows the current view; open() has to come
  // first, as view is null until then.
  FunnelActionBar* bar() { return view->findChild<FunnelActionBar*>(); }

  providers::ProviderContainer container;
  // Declared after the container and so destroyed before it: the view goes while the container it
  // was built with still exists.
  std::unique_ptr<QWidget> view;
  std::vector<localization::PDFLanguages> languages;
  std::vector<QUrl> opened;
  std::function<void(std::optional<QString>)> pending;
};

TEST_F(FunnelDeliveryViewTest, WithoutASessionTheActionBarShowsNothing) {
  birth("Mumbai", "11:00");
  open(700);
  EXPECT_EQ(view->objectName(), QStringLiteral("linkDeliveryView"));
  EXPECT_FALSE(bar()->isVisible());
  // A session without a lead is enough to bring the bar up; what counts is that there is one.
  container.notifier(funnelSessionProvider).setState(FunnelSession{});
  QApplication::processEvents();
  EXPECT_TRUE(bar()->isVisible());
}

TEST_F(FunnelDeliveryViewTest, TheChartLineLeavesOutWhatIsMissing) {
  container.notifier(funnelSessionProvider).setState(FunnelSession{"L"});
  // Two forms of a fact left out: the placeholder "---" for the city and an empty time. Both go
  // together with their separators, which leaves the bare date.
  birth("---", "");
  open(700);
  EXPECT_EQ(bar()->findChild<QLabel*>(QStringLiteral("chartName"))->text(), QStringLiteral("Asha Rao"));
  EXPECT_EQ(bar()->findChild<QLabel*>(QStringLiteral("chartFacts"))->text(), QStringLiteral("14/05/1990"));
  birth("Mumbai", "11:00");
  // chartLineOf works out the line straight from the container, so these later checks need no
  // event processing or new view.
  EXPECT_EQ(chartLineOf(container).facts, QStringLiteral("14/05/1990 \u00B7 11:00 \u00B7 Mumbai"));
  models::KundaliDetailModelFields none;
  none.name = "---";
  container.read(kundali::createKundaliProvider)->updateKundaliDetailModel(models::KundaliDetailModel::create(none));
  EXPECT_TRUE(chartLineOf(container).name.isEmpty());
}

// The chart's name and place, as typed in the form, show as typed.
TEST_F(FunnelDeliveryViewTest, TheChartLineShowsTheTypedNameAndPlaceAsText) {
  container.notifier(funnelSessionProvider).setState(FunnelSession{"L"});
  models::KundaliDetailModelFields f;
  f.name = test::markup("Asha").toStdString();
  f.dob = "14/05/1990";
  f.city = test::markup("Mumbai").toStdString();
  container.read(kundali::createKundaliProvider)->updateKundaliDetailModel(models::KundaliDetailModel::create(f));
  open(700);
  EXPECT_TRUE(test::showsAsText(bar(), test::markup("Asha")));
  EXPECT_TRUE(test::showsAsText(bar(), test::markup("Mumbai")));
}

TEST_F(FunnelDeliveryViewTest, OneDownloadAtATimeInTheChosenLanguage) {
  container.notifier(funnelSessionProvider).setState(FunnelSession{});
  birth("Mumbai", "11:00");
  open(700);
  QComboBox* picker = bar()->languagePicker();
  ASSERT_EQ(picker->count(), 12);
  const int marathi = picker->findText(QString::fromUtf8("\u092E\u0930\u093E\u0920\u0940 \u2014 Marathi"));
  ASSERT_GE(marathi, 0);
  picker->setCurrentIndex(marathi);
  // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the
  // signal is sent by hand to make the bar store the language.
  Q_EMIT picker->activated(marathi);
  EXPECT_EQ(container.read(pdf::pdfLanguageProvider), localization::PDFLanguages::marathi);

  FunnelButton* button = bar()->downloadButton();
  button->click();
  // The first click disables the button, and click() on a disabled button does nothing. The single
  // entry in languages shows that only one download was asked for.
  button->click();
  EXPECT_EQ(languages, std::vector<localization::PDFLanguages>{localization::PDFLanguages::marathi});
  EXPECT_TRUE(bar()->isDownloading());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(button->isBusy());
  EXPECT_EQ(button->text(), QStringLiteral("Preparing PDF\u2026"));

  // The bar clears the progress a download leaves.
  container.notifier(funnelExportProgressProvider).setState(FunnelExportProgress{{"a"}, 0, 1, 2});
  pending(QStringLiteral("The download failed. Please try again."));
  EXPECT_FALSE(container.read(funnelExportProgressProvider).has_value());
  EXPECT_FALSE(bar()->isDownloading());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->text(), QStringLiteral("Download full report"));
  auto* message = bar()->findChild<QLabel*>(QStringLiteral("downloadMessage"));
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(message->text(), QStringLiteral("The download failed. Please try again."));

  // A new download clears the message; a success leaves none.
  button->click();
  EXPECT_FALSE(message->isVisible());
  pending(std::nullopt);
  EXPECT_FALSE(message->isVisible());
  EXPECT_EQ(languages.size(), 2u);
}

TEST_F(FunnelDeliveryViewTest, NarrowCardsStackTheirListsAndTheAppButtonOpensTheDownloadPage) {
  container.notifier(funnelSessionProvider).setState(FunnelSession{});
  birth("Mumbai", "11:00");
  // The widths lie on either side of 600. At 700 the two lists share a top edge with "Also
  // included" on the left; at 380 it sits above the other at the same left edge. The column's
  // limit is min(560, 668) = 560 for the first and min(560, 348) = 348 for the second.
  for (const int width : {700, 380}) {
    SCOPED_TRACE(width);
    open(width);
    QWidget* also = view->findChild<QWidget*>(QStringLiteral("Also included"));
    QWidget* included = view->findChild<QWidget*>(QStringLiteral("Included"));
    ASSERT_TRUE(also && included);
    const QPoint a = also->mapTo(view.get(), QPoint(0, 0));
    const QPoint b = included->mapTo(view.get(), QPoint(0, 0));
    if (width >= 600) {
      EXPECT_EQ(a.y(), b.y());
      EXPECT_LT(a.x(), b.x());
    } else {
      EXPECT_LT(a.y(), b.y());
      EXPECT_EQ(a.x(), b.x());
    }
    // The column never runs past the view.
    EXPECT_LE(view->findChild<QWidget*>(QStringLiteral("deliveryColumn"))->width(), std::min(560, width - 32));
  }
  // The view still open is the one from the loop's last round, 380 wide.
  view->findChild<FunnelButton*>(QStringLiteral("downloadTheApp"))->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].path(), QStringLiteral("/download"));
  // The last label in the footer joins the support name and address that the fixture's services
  // supplied.
  const QString footer = view->findChild<QWidget*>(QStringLiteral("supportFooter"))->findChildren<QLabel*>().last()->text();
  EXPECT_EQ(footer, QStringLiteral("Support desk  \u00B7  help@example.com"));
}

}  // namespace
}  // namespace tarvano::funnel
