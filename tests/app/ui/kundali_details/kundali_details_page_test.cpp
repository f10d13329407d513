#include "ui/kundali_details/kundali_details_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "common_widgets/dialogs.h"
#include "details_fixture.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "providers/route_inputs.h"
#include "routing/route_pages.h"
#include "storage/box.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "features/kundali_details/kundali_details_button.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "ui/kundali_details/widgets/kundali_details_header.h"
#include "features/kundali_details/details_inputs.h"
#include "shell/kundali_details_routes.h"
#include "features/kundali_details/kundali_details_types.h"
#include "features/kundali_details/personal/basic_kundali_details_screen.h"
#include "features/kundali_details/detail_blocks.h"
#include "features/kundali_details/later_steps.h"

namespace tarvano::kundali_details {
namespace {

using kundali::KundaliDetailsButton;
using kundali::KundaliDetailsType;
using kundali::KundaliType;
using T = KundaliDetailsType;

class KundaliDetailsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::prepareDetailsUi();
    container = std::make_unique<providers::ProviderContainer>();
    container->overrideWith(kundali::clockProvider,
                            providers::Provider<std::shared_ptr<const Clock>>("clockProvider", [](providers::Ref&) {
                              return std::make_shared<const FixedClock>(DateTime::utc(2026, 3, 2, 9, 41, 37));
                            }));
    container->overrideWith(saved_kundalis::savedKundaliDevLogProvider,
                            providers::Provider<saved_kundalis::DevLog>(
                                [this](providers::Ref&) { return [this](const std::string& line) { log.push_back(line); }; }));
    container->overrideWith(detailsPageServicesProvider,
                            providers::Provider<DetailsPageServices>([this](providers::Ref&) {
                              DetailsPageServices s;
                              s.noteChartOpened = [this](providers::ProviderContainer&) { ++chartsOpened; };
                              // The link session's view is another family's page; a named
                              // widget stands for it here.
                              s.linkDeliveryView = [](providers::ProviderContainer&, QWidget* parent) {
                                auto* view = new QWidget(parent);
                                view->setObjectName(QStringLiteral("linkDeliveryView"));
                                return view;
                              };
                              return s;
                            }));
  }
  void TearDown() override {
    window.reset();
    container.reset();
  }

  void setChart(models::KundaliModelPtr chart, KundaliType kind = KundaliType::personal) {
    container->notifier(kundali::personalKundaliProvider).setState(chart);
    container->notifier(kundali::feMaleKundaliProvider).setState(chart);
    container->notifier(kundali::kundaliTypeProvider).setState(kind);
  }
  void setSection(KundaliDetailsType section) {
    container->notifier(kundali::kundaliDetailsTypeProvider).setState(section);
    test::settle();
  }
  KundaliDetailsType section() { return container->read(kundali::kundaliDetailsTypeProvider); }

  template <class Page>
  Page* open(int width, int height, std::optional<QLocale> locale = std::nullopt) {
    window = std::make_unique<QWidget>();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    if (locale) window->setLocale(*locale);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new Page(*container, window.get());
    layout->addWidget(page);
    window->resize(width, height);
    window->show();
    test::settle();
    return page;
  }

  // The phone page on its basic section for a chart of the kind; `where`
  // names the case in failures.
  KundaliDetailsPageMobile* openPhone(int width, KundaliType kind, std::string& where) {
    setChart(test::detailsChart(), kind);
    container->notifier(kundali::kundaliDetailsTypeProvider).setState(T::basic);
    where = std::to_string(width) + (kind == KundaliType::personal ? " personal" : " pair");
    return open<KundaliDetailsPageMobile>(width, 800);
  }

  // Shows the section; the scroll area its view scrolls in (null without
  // a view).
  const QAbstractScrollArea* showSection(KundaliDetailsPageMobile* page, KundaliDetailsType s) {
    setSection(s);
    QWidget* view = page->sectionView();
    if (!view) return nullptr;
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget()) {
      if (auto* area = qobject_cast<const QAbstractScrollArea*>(w)) return area;
    }
    return nullptr;
  }

  std::vector<KundaliDetailsType> chipSections(const kundali::SectionChipStrip* strip) {
    std::vector<KundaliDetailsType> out;
    for (KundaliDetailsType s : strip->sections()) {
      if (strip->chipFor(s) && strip->chipFor(s)->isVisibleTo(strip)) out.push_back(s);
    }
    return out;
  }

  // The dialogs still open over the window, by title.
  QStringList openDialogs() {
    QStringList titles;
    for (widgets::DialogOverlay* overlay : test::widgetsOf<widgets::DialogOverlay>(window.get())) {
      if (overlay->isClosed()) continue;
      auto* title = overlay->findChild<QLabel*>("dialogTitle");
      titles << (title ? title->text() : QString());
    }
    return titles;
  }
  void closeDialogs() {
    for (widgets::DialogOverlay* overlay : test::widgetsOf<widgets::DialogOverlay>(window.get())) {
      if (!overlay->isClosed()) overlay->closeWith(false);
    }
    test::settle();
  }

  // The label texts of the info rows of the cards, in order.
  static QStringList rowTexts(const QWidget* root, const char* part) {
    QStringList out;
    for (auto* row : test::widgetsOf<QWidget>(root)) {
      if (row->objectName() != "userDetailWidget" && row->objectName() != "userDetailWidgetMobile") continue;
      out << row->findChild<QLabel*>(part)->text();
    }
    return out;
  }

  std::unique_ptr<providers::ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  std::vector<std::string> log;
  int chartsOpened = 0;
};

TEST_F(KundaliDetailsPageTest, ChipsFollowTheKindAndTheRemedies) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  ASSERT_NE(page->header(), nullptr);
  kundali::SectionChipStrip* strip = page->header()->chipStrip();
  // A computed chart has remedies: every section but gunMelan, the detailed
  // report included though AI is off.
  std::vector<T> expected = getTypes(true, true, true);
  EXPECT_EQ(chipSections(strip), expected);
  EXPECT_EQ(expected.size(), 26u);
  EXPECT_EQ(strip->chipFor(T::basic)->title(), "Basic Details");
  EXPECT_EQ(strip->chipFor(T::detailedReport)->title(), "Detailed Report");
  EXPECT_TRUE(strip->chipFor(T::basic)->isSelected());
  EXPECT_TRUE(page->header()->askAiButton()->isVisibleTo(page));

  // Without a whole-sign view there are no remedies, so no remedies chip.
  setChart(test::chartWithoutPlanets());
  test::settle();
  expected = getTypes(true, true, false);
  EXPECT_EQ(chipSections(strip), expected);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), T::remedies), 0);

  // A pair: four chips and no "Ask AI".
  setChart(test::detailsChart(), KundaliType::matchMaking);
  test::settle();
  EXPECT_EQ(chipSections(strip), (std::vector<T>{T::basic, T::general, T::mangalik, T::gunMelan}));
  EXPECT_FALSE(page->header()->askAiButton()->isVisibleTo(page));
  EXPECT_TRUE(page->header()->saveButton()->isVisibleTo(page));
}

TEST_F(KundaliDetailsPageTest, PdfPagesFollowTheAiSwitch) {
  EXPECT_EQ(getPDFTypes(true, false, true), getTypes(true, false, true));
  const std::vector<T> off = getPDFTypes(true, false, true);
  EXPECT_EQ(std::count(off.begin(), off.end(), T::detailedReport), 0);
  const std::vector<T> on = getPDFTypes(true, true, false);
  EXPECT_EQ(std::count(on.begin(), on.end(), T::detailedReport), 1);
  EXPECT_EQ(std::count(on.begin(), on.end(), T::remedies), 0);
  EXPECT_EQ(getPDFTypes(false, true, true), (std::vector<T>{T::basic, T::general, T::mangalik, T::gunMelan}));

  // The header's buttons hand on to the PDF dialog and the chat.
  std::vector<std::vector<T>> offered;
  int chats = 0;
  container->overrideWith(detailsPageServicesProvider,
                          providers::Provider<DetailsPageServices>("detailsPageServicesProvider", [&](providers::Ref&) {
                            DetailsPageServices s;
                            s.showCreateReport = [&](QWidget*, const std::vector<T>& pages, bool) {
                              offered.push_back(pages);
                            };
                            s.openChat = [&](QWidget*, const models::KundaliModelPtr&) { ++chats; };
                            return s;
                          }));
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  page->header()->createReportButton()->click();
  test::settle();
  EXPECT_EQ(container->read(selectedPagesProvider), off);
  EXPECT_EQ(offered, std::vector<std::vector<T>>{off});
  page->header()->askAiButton()->click();
  test::settle();
  EXPECT_EQ(chats, 1);
  EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(KundaliDetailsPageTest, ArrowsStepWithoutWrappingAndCentreTheChip) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  kundali::KundaliDetailsHeader* header = page->header();
  const std::vector<T> chips = header->chipStrip()->sections();

  header->backArrow()->click();
  test::settle();
  EXPECT_EQ(section(), T::basic);

  QScrollBar* bar = header->chipStrip()->horizontalScrollBar();
  EXPECT_EQ(bar->value(), 0);
  for (int i = 0; i < 6; ++i) header->forwardArrow()->click();
  test::settle();
  EXPECT_EQ(section(), chips[6]);
  QTest::qWait(450);
  KundaliDetailsButton* chip = header->chipStrip()->chipFor(chips[6]);
  const int chipCentre = chip->x() + chip->width() / 2 - bar->value();
  EXPECT_NEAR(chipCentre, header->chipStrip()->viewport()->width() / 2, 2);
  EXPECT_TRUE(chip->isSelected());

  // A tap selects without scrolling.
  const int before = bar->value();
  header->chipStrip()->chipFor(chips[8])->click();
  test::settle();
  QTest::qWait(350);
  EXPECT_EQ(section(), chips[8]);
  EXPECT_EQ(bar->value(), before);

  setSection(chips.back());
  header->forwardArrow()->click();
  test::settle();
  EXPECT_EQ(section(), chips.back());

  // A section without a chip: forward goes to the first, back to the last.
  setSection(T::gunMelan);
  for (KundaliDetailsType s : chips) EXPECT_FALSE(header->chipStrip()->chipFor(s)->isSelected());
  header->forwardArrow()->click();
  test::settle();
  EXPECT_EQ(section(), chips.front());
  setSection(T::gunMelan);
  header->backArrow()->click();
  test::settle();
  EXPECT_EQ(section(), chips.back());

  EXPECT_EQ(kundali::stepSection({}, T::basic, 1), std::nullopt);
}

TEST_F(KundaliDetailsPageTest, EachSectionKeepsItsScrollOffsetPerKind) {
  setChart(test::detailsChart());
  // Short enough that the basic cards scroll.
  auto* page = open<KundaliDetailsPage>(1280, 560);
  QScrollBar* bar = page->sectionScrollView()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 120);
  bar->setValue(120);
  setSection(T::yoga);
  EXPECT_EQ(page->sectionScrollView()->storageKey(), "kundali-section-personal-yoga");
  page->sectionScrollView()->verticalScrollBar()->setValue(
      std::min(40, page->sectionScrollView()->verticalScrollBar()->maximum()));
  const int yogaOffset = page->sectionScrollView()->verticalScrollBar()->value();
  setSection(T::basic);
  EXPECT_EQ(page->sectionScrollView()->verticalScrollBar()->value(), 120);
  setSection(T::yoga);
  EXPECT_EQ(page->sectionScrollView()->verticalScrollBar()->value(), yogaOffset);

  // The pair's basic section has an offset of its own.
  setSection(T::basic);
  container->notifier(kundali::kundaliTypeProvider).setState(KundaliType::matchMaking);
  test::settle();
  EXPECT_EQ(page->sectionScrollView()->storageKey(), "kundali-section-match-basic");
  EXPECT_EQ(page->sectionScrollView()->verticalScrollBar()->value(), 0);
  container->notifier(kundali::kundaliTypeProvider).setState(KundaliType::personal);
  test::settle();
  EXPECT_EQ(page->sectionScrollView()->verticalScrollBar()->value(), 120);
}

TEST_F(KundaliDetailsPageTest, SaveShowsTheDialogOnceAndNothingWhenSaved) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  QAbstractButton* save = page->header()->saveButton();
  EXPECT_EQ(save->text(), "Save Kundali");
  save->click();
  test::settle();
  EXPECT_EQ(openDialogs(), QStringList{"Kundali Saved"});
  EXPECT_EQ(container->read(saved_kundalis::savedPersonalKundaliProvider).value().size(), 1u);
  EXPECT_EQ(save->text(), "Already Saved");
  closeDialogs();

  save->click();
  test::settle();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_EQ(container->read(saved_kundalis::savedPersonalKundaliProvider).value().size(), 1u);

  // The pair of the same chart is not saved yet.
  container->notifier(kundali::kundaliTypeProvider).setState(KundaliType::matchMaking);
  test::settle();
  EXPECT_EQ(save->text(), "Save Kundali");
  save->click();
  test::settle();
  EXPECT_EQ(openDialogs(), QStringList{"Kundali Saved"});
  EXPECT_EQ(save->text(), "Already Saved");
}

TEST_F(KundaliDetailsPageTest, AFailedWriteShowsTheFailureAndNoSuccess) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  // The list loaded; then the box goes away under it.
  container->read(saved_kundalis::personalKundaliBoxProvider)->close();
  page->header()->saveButton()->click();
  test::settle();
  EXPECT_EQ(openDialogs(), QStringList{"Kundali could not be saved"});
  auto* overlay = test::widgetsOf<widgets::DialogOverlay>(window.get()).front();
  EXPECT_FALSE(overlay->findChild<QLabel*>("dialogMessage")->text().isEmpty());
  closeDialogs();

  // The failure is the dialog's alone: the header stays, the section can
  // still be changed and the save tried again, on both pages.
  kundali::KundaliDetailsHeader* header = page->header();
  EXPECT_FALSE(header->errorLabel()->isVisible());
  EXPECT_TRUE(header->content()->isVisible());
  header->chipStrip()->chipFor(T::yoga)->click();
  test::settle();
  EXPECT_EQ(section(), T::yoga);
  header->saveButton()->click();
  test::settle();
  EXPECT_EQ(openDialogs(), QStringList{"Kundali could not be saved"});
  closeDialogs();

  auto* phone = open<KundaliDetailsPageMobile>(400, 800);
  phone->saveButton()->click();
  test::settle();
  EXPECT_EQ(openDialogs(), QStringList{"Kundali could not be saved"});
  closeDialogs();
  EXPECT_FALSE(phone->header()->errorLabel()->isVisible());
  EXPECT_TRUE(phone->header()->chipStrip()->isVisible());
}

TEST_F(KundaliDetailsPageTest, SectionsTheKindLacksSayNoData) {
  setChart(test::detailsChart(), KundaliType::matchMaking);
  container->notifier(kundali::kundaliDetailsTypeProvider).setState(T::yoga);
  auto* page = open<KundaliDetailsPage>(1280, 800);
  auto* label = qobject_cast<QLabel*>(page->sectionView());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "No Data");
  container->notifier(kundali::kundaliTypeProvider).setState(KundaliType::personal);
  setSection(T::gunMelan);
  label = qobject_cast<QLabel*>(page->sectionView());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "No Data");
}

TEST_F(KundaliDetailsPageTest, BasicSectionShowsTheChartsValues) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  auto* screen = dynamic_cast<BasicKundaliDetailsScreen*>(page->sectionView());
  ASSERT_NE(screen, nullptr);
  const QStringList titles = [&] {
    QStringList out;
    for (auto* t : screen->findChildren<QLabel*>("kundaliInfoTitle")) out << t->text();
    return out;
  }();
  EXPECT_EQ(titles, (QStringList{"User Details", "Avakahada Chakra"}));
  const QStringList labels = rowTexts(screen, "userDetailLabel");
  const QStringList values = rowTexts(screen, "userDetailValue");
  ASSERT_EQ(labels.size(), 13 + 18);
  EXPECT_EQ(labels.mid(0, 4), (QStringList{"Name", "DOB", "Western Day", "Indian Day"}));
  EXPECT_EQ(values.mid(0, 4), (QStringList{"Asha", "05/01/1990", "Friday", "Friday"}));
  EXPECT_EQ(values[labels.indexOf("Latitude")], "28.6139");
  EXPECT_EQ(values[labels.indexOf("Time Zone")], "Asia/Kolkata");
  EXPECT_EQ(values[labels.indexOf("Hemisphere")], "North Hemisphere");
  // Six days before the full moon of 11 January 1990 the Moon is in early
  // sidereal Aries.
  EXPECT_EQ(values[labels.indexOf("Moon Sign")], "Aries");
  for (const QString& value : values) EXPECT_FALSE(value.isEmpty()) << labels[values.indexOf(value)].toStdString();

  // The cards share the width.
  const auto cards = screen->findChildren<QWidget*>("kundaliInfoWidget");
  ASSERT_EQ(cards.size(), 2);
  EXPECT_NEAR(cards[0]->width(), cards[1]->width(), 2);
}

// The names the engines keep in English reach a Hindi screen in Hindi:
// the Moon's sign, its nakshatra with the pada, the tithi, the paksha and
// the lunar month of the samvat (Pausha, read as the month).
TEST_F(KundaliDetailsPageTest, BasicSectionInHindiShowsTheNamesInHindi) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800, QLocale(QLocale::Hindi, QLocale::India));
  auto* screen = dynamic_cast<BasicKundaliDetailsScreen*>(page->sectionView());
  ASSERT_NE(screen, nullptr);
  const QStringList labels = rowTexts(screen, "userDetailLabel");
  const QStringList values = rowTexts(screen, "userDetailValue");
  const auto valueOf = [&](const char* hindiLabel) {
    const int at = labels.indexOf(QString::fromUtf8(hindiLabel));
    return at < 0 ? QStringLiteral("(no row)") : values[at];
  };
  EXPECT_EQ(valueOf("चंद्र राशि"), QStringLiteral("मेष"));
  EXPECT_TRUE(valueOf("नक्षत्र").startsWith(QStringLiteral("अश्विनी - पद - "))) << valueOf("नक्षत्र").toStdString();
  EXPECT_EQ(valueOf("चंद्र पक्ष"), QStringLiteral("शुक्ल पक्ष"));
  EXPECT_EQ(valueOf("तिथि"), QStringLiteral("नवमी"));
  EXPECT_TRUE(valueOf("शक संवत").contains(QStringLiteral(" पौष "))) << valueOf("शक संवत").toStdString();
  test::saveScreen(window.get(), "details_desktop_basic_hi");
  open<KundaliDetailsPageMobile>(400, 800, QLocale(QLocale::Tamil, QLocale::India));
  test::saveScreen(window.get(), "details_phone_basic_ta");
}

TEST_F(KundaliDetailsPageTest, AChartWithoutPlanetsShowsTheUnavailableText) {
  setChart(test::chartWithoutPlanets());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  auto* text = page->sectionView()->findChild<QLabel*>("sectionUnavailable");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Basic details cannot be shown for this chart.");
  // So does the empty chart the holders start with.
  container->notifier(kundali::personalKundaliProvider)
      .setState(models::KundaliModel::empty(*container->read(kundali::clockProvider)));
  test::settle();
  EXPECT_NE(page->sectionView()->findChild<QLabel*>("sectionUnavailable"), nullptr);
  auto* phone = open<KundaliDetailsPageMobile>(400, 800);
  EXPECT_NE(phone->sectionView()->findChild<QLabel*>("sectionUnavailable"), nullptr);
}

TEST_F(KundaliDetailsPageTest, LinkSessionShowsOnlyTheDeliveryView) {
  container->overrideWith(routing::linkSessionActiveProvider,
                          providers::Provider<bool>("linkSessionActiveProvider", [](providers::Ref&) { return true; }));
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  EXPECT_EQ(page->header(), nullptr);
  EXPECT_EQ(page->sectionFrame(), nullptr);
  EXPECT_NE(page->findChild<QWidget*>("linkDeliveryView"), nullptr);
  EXPECT_EQ(chartsOpened, 1);
  auto* phone = open<KundaliDetailsPageMobile>(400, 800);
  EXPECT_EQ(phone->appBar(), nullptr);
  EXPECT_EQ(phone->askAiButton(), nullptr);
  EXPECT_NE(phone->findChild<QWidget*>("linkDeliveryView"), nullptr);
}

TEST_F(KundaliDetailsPageTest, PhonePageHasItsBarChipsAndSection) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPageMobile>(400, 800);
  EXPECT_EQ(page->findChild<QLabel*>("detailsAppBarTitle")->text(), "Kundali Details");
  EXPECT_EQ(page->header()->chipStrip()->sections(), getTypes(true, true, true));
  ASSERT_NE(page->askAiButton(), nullptr);
  EXPECT_TRUE(page->askAiButton()->isVisible());
  auto* screen = dynamic_cast<BasicKundaliDetailsScreenMobile*>(page->sectionView());
  ASSERT_NE(screen, nullptr);
  const QStringList labels = rowTexts(screen, "userDetailLabel");
  ASSERT_EQ(labels.size(), 12 + 18);
  EXPECT_EQ(labels[2], "Day");
  EXPECT_FALSE(labels.contains("Indian Day"));

  page->header()->chipStrip()->chipFor(T::yoga)->click();
  test::settle();
  EXPECT_EQ(section(), T::yoga);

  page->saveButton()->click();
  test::settle();
  EXPECT_EQ(openDialogs(), QStringList{"Kundali Saved"});
  closeDialogs();
  page->saveButton()->click();
  test::settle();
  EXPECT_TRUE(openDialogs().isEmpty());

  container->notifier(kundali::kundaliTypeProvider).setState(KundaliType::matchMaking);
  test::settle();
  EXPECT_FALSE(page->askAiButton()->isVisible());
  EXPECT_EQ(page->header()->chipStrip()->sections(), (std::vector<T>{T::basic, T::general, T::mangalik, T::gunMelan}));
}

// The widget and every ancestor up to `root`, none of them a scroll area of
// its own (a table that scrolls sideways is one).
bool outsideInnerScrollers(const QWidget* widget, const QWidget* root) {
  for (const QWidget* w = widget->parentWidget(); w && w != root; w = w->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(w)) return false;
  }
  return true;
}

// The phone page on a phone's width: the page within the window, the section
// in the one scroll area the page has, every text of it inside that area's
// width, and the last chip reachable whole.
TEST_F(KundaliDetailsPageTest, ThePhonePageScrollsOnceAndCutsNothing) {
  for (const int width : {400, 480}) {
    for (KundaliType kind : {KundaliType::personal, KundaliType::matchMaking}) {
      std::string where;
      auto* page = openPhone(width, kind, where);
      EXPECT_LE(page->width(), width) << where;

      kundali::SectionChipStrip* strip = page->header()->chipStrip();
      strip->horizontalScrollBar()->setValue(strip->horizontalScrollBar()->maximum());
      QWidget* last = strip->chipFor(strip->sections().back());
      EXPECT_LE(last->mapTo(window.get(), QPoint(last->width(), 0)).x(), width) << where;

      for (KundaliDetailsType s : {T::basic, T::general, T::mangalik}) {
        const std::string at = where + " " + sectionValueName(s).toStdString();
        const QAbstractScrollArea* outer = showSection(page, s);
        ASSERT_NE(outer, nullptr) << at;
        QWidget* view = page->sectionView();
        // The one vertical scroll area reaches the bottom of the page (12 of
        // padding), so no shorter inner one leaves a blank panel.
        EXPECT_GE(outer->mapTo(window.get(), QPoint(0, outer->height())).y(), 800 - 12) << at;
        for (const QAbstractScrollArea* inner : view->findChildren<QAbstractScrollArea*>()) {
          EXPECT_EQ(inner->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff)
              << at << ": a second vertical scroller " << inner->objectName().toStdString();
        }
        const int right = outer->viewport()->width();
        for (const QLabel* label : view->findChildren<QLabel*>()) {
          if (!label->isVisibleTo(view) || label->text().isEmpty() || !outsideInnerScrollers(label, view)) continue;
          const int x = label->mapTo(outer->viewport(), QPoint(0, 0)).x();
          EXPECT_GE(x, 0) << at << ": " << label->text().toStdString();
          EXPECT_LE(x + label->width(), right) << at << ": " << label->text().toStdString();
        }
      }
    }
  }
}

// On phones narrower than the chart's 320 the drawings of every section
// shrink to the width there is, square and whole; a desktop keeps 400.
TEST_F(KundaliDetailsPageTest, SectionChartsFitNarrowPhones) {
  for (const int width : {360, 390}) {
    for (KundaliType kind : {KundaliType::personal, KundaliType::matchMaking}) {
      std::string where;
      auto* page = openPhone(width, kind, where);
      int seen = 0;
      for (KundaliDetailsType s : page->header()->chipStrip()->sections()) {
        const std::string at = where + " " + sectionValueName(s).toStdString();
        const QAbstractScrollArea* outer = showSection(page, s);
        ASSERT_NE(outer, nullptr) << at;
        QWidget* view = page->sectionView();
        const int right = outer->viewport()->width();
        for (const charts::KundaliChartWidget* chart : test::widgetsOf<charts::KundaliChartWidget>(view)) {
          if (!chart->isVisibleTo(view) || !outsideInnerScrollers(chart, view)) continue;
          const QWidget* canvas = chart->canvas();
          ++seen;
          EXPECT_EQ(canvas->width(), canvas->height()) << at;
          EXPECT_GE(canvas->width(), 200) << at;
          const int x = canvas->mapTo(outer->viewport(), QPoint(0, 0)).x();
          EXPECT_GE(x, 0) << at;
          EXPECT_LE(x + canvas->width(), right) << at << ": " << chart->config().title.toStdString();
          // Nothing below the drawing is cut either.
          EXPECT_LE(chart->mapTo(outer->viewport(), QPoint(chart->width(), 0)).x(), right) << at;
        }
        test::saveScreen(view, QStringLiteral("details_phone_%1_%2_%3")
                                   .arg(width)
                                   .arg(kind == KundaliType::personal ? "personal" : "pair")
                                   .arg(sectionValueName(s)));
      }
      // (The pair's charts stand in a block that scrolls sideways.)
      EXPECT_GT(seen, kind == KundaliType::personal ? 6 : 1) << where;
    }
  }
  setChart(test::detailsChart());
  container->notifier(kundali::kundaliDetailsTypeProvider).setState(T::general);
  auto* page = open<KundaliDetailsPage>(1280, 800);
  const auto desktop = test::widgetsOf<charts::KundaliChartWidget>(page->sectionView());
  ASSERT_FALSE(desktop.empty());
  for (const charts::KundaliChartWidget* chart : desktop) EXPECT_EQ(chart->canvas()->size(), QSize(400, 400));
  test::saveScreen(page->sectionView(), QStringLiteral("details_desktop_1280_general"));
}

// A narrow phone: the app bar gives way, so the page and its chip strip
// stay inside the window and the last chip can be seen whole.
TEST_F(KundaliDetailsPageTest, OnANarrowPhoneTheLastChipIsInsideTheWindow) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPageMobile>(330, 700);
  EXPECT_LE(page->width(), 330);
  kundali::SectionChipStrip* strip = page->header()->chipStrip();
  strip->horizontalScrollBar()->setValue(strip->horizontalScrollBar()->maximum());
  QWidget* last = strip->chipFor(strip->sections().back());
  EXPECT_LE(last->mapTo(window.get(), QPoint(last->width(), 0)).x(), 330);
}

TEST_F(KundaliDetailsPageTest, APhonePageFirstBuiltForAPairOffersAskAiForAPersonalChart) {
  setChart(test::detailsChart(), KundaliType::matchMaking);
  auto* page = open<KundaliDetailsPageMobile>(400, 800);
  ASSERT_NE(page->askAiButton(), nullptr);
  EXPECT_FALSE(page->askAiButton()->isVisible());
  setChart(test::detailsChart(), KundaliType::personal);
  test::settle();
  EXPECT_TRUE(page->askAiButton()->isVisible());
}

// Every chip of both kinds builds a view, for a computed chart, for one
// without planet entries, for one whose planet records hold no fields and
// for the empty chart held before any computation, on both pages.
TEST_F(KundaliDetailsPageTest, EverySectionBuildsForWholeAndIncompleteCharts) {
  const FixedClock clock(DateTime::utc(2026, 3, 2));
  for (const auto& chart : {test::detailsChart(), test::chartWithoutPlanets(), test::chartWithBlankPlanets(),
                            models::KundaliModel::empty(clock)}) {
    for (KundaliType kind : {KundaliType::personal, KundaliType::matchMaking}) {
      setChart(chart, kind);
      container->notifier(kundali::kundaliDetailsTypeProvider).setState(T::basic);
      auto* page = open<KundaliDetailsPage>(1280, 800);
      for (KundaliDetailsType s : page->header()->chipStrip()->sections()) {
        setSection(s);
        EXPECT_NE(page->sectionView(), nullptr) << sectionValueName(s).toStdString();
      }
      container->notifier(kundali::kundaliDetailsTypeProvider).setState(T::basic);
      auto* phone = open<KundaliDetailsPageMobile>(400, 800);
      for (KundaliDetailsType s : phone->header()->chipStrip()->sections()) {
        setSection(s);
        EXPECT_NE(phone->sectionView(), nullptr) << sectionValueName(s).toStdString();
      }
    }
  }
}

TEST_F(KundaliDetailsPageTest, RoutesBuildBothPages) {
  routing::RoutePages pages;
  registerKundaliDetailsPages(pages);
  EXPECT_TRUE(pages.hasBuilder("KundaliDetailsPage"));
  EXPECT_TRUE(pages.hasBuilder("KundaliDetailsPageMobile"));
}

// The bordered panels of a section fill with the frame's colour, light and
// dark, on both pages.
TEST_F(KundaliDetailsPageTest, PanelsFillWithTheFrameColour) {
  struct LightAgain {
    ~LightAgain() { styles::Styles::apply(styles::Styles().setWhiteTheme("en")); }
  } lightAgain;
  setChart(test::detailsChart());
  for (const bool dark : {false, true}) {
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    const QColor fill = styles::Styles::current().colorScheme.primary;
    for (const bool phone : {false, true}) {
      SCOPED_TRACE(testing::Message() << (dark ? "dark " : "light ") << (phone ? "phone" : "desktop"));
      setSection(T::jaimini);
      QWidget* viewport = nullptr;
      if (phone) {
        viewport = open<KundaliDetailsPageMobile>(390, 844)->sectionScrollView()->viewport();
      } else {
        viewport = open<KundaliDetailsPage>(1160, 720)->sectionScrollView()->viewport();
      }
      std::vector<QFrame*> panels;
      for (auto* frame : test::widgetsOf<QFrame>(viewport)) {
        if (frame->objectName() == "analysisPanel") panels.push_back(frame);
      }
      ASSERT_FALSE(panels.empty());
      // Left of the contents (12 in) and clear of the rounded corners.
      const QImage image = panels.front()->grab().toImage();
      EXPECT_EQ(image.pixelColor(6, image.height() / 2).rgb(), fill.rgb());
    }
  }
}

// The sections with pictures decoded ahead, measurements kept, analyses
// computed ahead on a worker or parts built on later turns: the first visit
// shows what a later visit shows (no picture missing while it decodes, no
// part left out), and a new chart is shown as a page opened on it shows it,
// not as the last chart was measured, drawn or computed.
TEST_F(KundaliDetailsPageTest, ChartSectionsShowTheirChartOnTheFirstVisitAndAfterAChange) {
  struct Case {
    KundaliDetailsType section;
    bool phone;
    // Whether the two charts look different there: both births share the
    // Moon's sign, so their sade sati passages are the same.
    bool differs = true;
  };
  const Case cases[] = {{T::general, false},          {T::general, true},     {T::natalChart, false},
                        {T::natalChart, true},        {T::lalKitab, false},   {T::navamansh, true},
                        {T::sadeSathi, false, false}, {T::sadeSathi, true, false},
                        {T::vimshottarri, false},     {T::vimshottarri, true}, {T::aspects, false},
                        {T::aspects, true},           {T::yoga, false},       {T::yoga, true},
                        // Both births share the date the numbers come from.
                        {T::numerology, false, false}, {T::numerology, true, false}};
  const auto shown = [](QWidget* page) {
    QWidget* view = nullptr;
    if (auto* desktop = dynamic_cast<KundaliDetailsPage*>(page)) view = desktop->sectionView();
    if (auto* phone = dynamic_cast<KundaliDetailsPageMobile*>(page)) view = phone->sectionView();
    if (!view) return QImage();
    EXPECT_TRUE(test::settleLaterSteps(view));
    return view->grab().toImage();
  };
  const auto openOn = [&](bool phone) -> QWidget* {
    if (phone) return open<KundaliDetailsPageMobile>(400, 800);
    return open<KundaliDetailsPage>(1280, 800);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(storageKeyFor(true, c.section).toStdString() + (c.phone ? " phone" : " desktop"));
    setChart(test::eveningDetailsChart());
    setSection(c.section);
    const QImage evening = shown(openOn(c.phone));

    setChart(test::detailsChart());
    setSection(T::basic);
    QWidget* page = openOn(c.phone);
    setSection(c.section);
    const QImage first = shown(page);
    ASSERT_FALSE(first.isNull());
    setSection(T::basic);
    setSection(c.section);
    EXPECT_EQ(shown(page), first);

    setChart(test::eveningDetailsChart());
    test::settle();
    const QImage changed = shown(page);
    if (c.differs) EXPECT_NE(changed, first);
    EXPECT_EQ(changed, evening);
  }
}

// Steps that wait for the first paint run as soon as the owner has painted
// in a window on screen, and on the next turns where there is no window to
// paint; the steps that need not wait run without a paint.
TEST(LaterStepsTest, TheFirstTurnWaitsForThePaintOnlyWhenToldAndShown) {
  struct Case {
    LaterSteps::Start start;
    bool shown;
    bool waits;
  };
  const Case cases[] = {{LaterSteps::Start::afterFirstPaint, true, true},
                        {LaterSteps::Start::afterFirstPaint, false, false},
                        {LaterSteps::Start::nextTurn, true, false},
                        {LaterSteps::Start::nextTurn, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.start == LaterSteps::Start::nextTurn ? "next turn" : "after paint")
                                    << (c.shown ? " shown" : " hidden"));
    QWidget window;
    window.resize(200, 200);
    auto* owner = new QWidget(&window);
    owner->resize(100, 100);
    if (c.shown) {
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      test::settle();
    }
    auto* steps = new LaterSteps(owner, c.start);
    int ran = 0;
    steps->add([&] { ++ran; });
    steps->add([&] { ++ran; });
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    if (c.waits) {
      EXPECT_EQ(ran, 0);
      EXPECT_FALSE(steps->isComplete());
      owner->repaint();
    }
    EXPECT_TRUE(test::settleLaterSteps(&window));
    EXPECT_EQ(ran, 2);
  }
}

TEST_F(KundaliDetailsPageTest, Screenshots) {
  setChart(test::detailsChart());
  auto* page = open<KundaliDetailsPage>(1280, 800);
  test::saveScreen(window.get(), "details_desktop_basic");
  page->header()->forwardArrow()->click();
  for (int i = 0; i < 6; ++i) page->header()->forwardArrow()->click();
  test::settle();
  QTest::qWait(400);
  test::saveScreen(window.get(), "details_desktop_yoga");
  setSection(T::basic);
  page->header()->saveButton()->click();
  test::settle();
  test::saveScreen(window.get(), "details_desktop_saved");
  closeDialogs();
  setChart(test::chartWithoutPlanets());
  test::settle();
  test::saveScreen(window.get(), "details_desktop_unavailable");
  setChart(test::detailsChart());
  open<KundaliDetailsPageMobile>(400, 800);
  test::saveScreen(window.get(), "details_phone_basic");
  setSection(T::mangalik);
  test::saveScreen(window.get(), "details_phone_mangalik");
  setChart(test::detailsChart(), KundaliType::matchMaking);
  test::settle();
  test::saveScreen(window.get(), "details_phone_pair_mangalik");
}

}  // namespace
}  // namespace tarvano::kundali_details

