#include <QLineEdit>
#include <QRegularExpression>

#include "muhurta_test_support.h"

#include "common_widgets/translate.h"
#include "ui/muhurta/muhurta_detail_page.h"
#include "ui/muhurta/muhurta_home_page.h"
#include "ui/muhurta/muhurta_list_page.h"
#include "ui/muhurta/today_auspicious_banner.h"

namespace tarvano::muhurta::test {
namespace {

using E = MuhurtaEventType;

// Every text a person reads on a page: labels, field hints and the bar title.
QStringList readableTexts(const QWidget* root) {
  QStringList texts;
  for (QLabel* l : root->findChildren<QLabel*>()) {
    if (l->isVisibleTo(root) && !l->text().isEmpty()) texts << l->text();
  }
  for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
    if (!e->placeholderText().isEmpty()) texts << e->placeholderText();
  }
  // The bar has no meta object of its own: findChildren cannot tell it apart.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* bar = dynamic_cast<widgets::CommonAppBar*>(w)) texts << widgets::translated(bar->title(), bar);
  }
  return texts;
}

// A Latin word of two letters or more, but the zone name "IST".
QStringList latinWords(const QStringList& texts) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  QStringList found;
  for (const QString& t : texts) {
    for (auto it = word.globalMatch(t); it.hasNext();) {
      const QString w = it.next().captured();
      if (w != QLatin1String("IST")) found << t;
    }
  }
  found.removeDuplicates();
  return found;
}

// The app sets the chosen language as the default locale, so pages read it
// while they are built, before they have a parent.
class MuhurtaLanguageTest : public MuhurtaUiTest {
 protected:
  void SetUp() override {
    MuhurtaUiTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
    window->setLocale(QLocale());
  }
  void TearDown() override {
    MuhurtaUiTest::TearDown();
    QLocale::setDefault(before);
  }
  QLocale before;
};

// In Hindi the muhurta screens show no English: the literals of the pages,
// the engine's event, window, score and dosha names, the dates, the day
// halves and the auspicious days with their lunar-date subtitles.
TEST_F(MuhurtaLanguageTest, HindiScreensShowNoEnglish) {
  const std::vector<MuhurtaDay> days = engineDays(E::grahaPravesh, DateTime(2026, 12, 14), DateTime(2027, 12, 1), 60);
  auto withFestival = std::find_if(days.begin(), days.end(), [](const MuhurtaDay& d) {
    return !d.auspiciousDays.empty() && !d.doshaPeriods.empty();
  });
  ASSERT_NE(withFestival, days.end());
  MuhurtaDay noted = days.front();
  noted.notes = {std::string(notPreferredWeekdayNote)};
  noted.windows.clear();

  struct Screen {
    const char* name;
    int width;
    std::function<QWidget*()> build;
    std::function<bool(QWidget*)> ready;
  };
  const auto always = [](QWidget*) { return true; };
  // The home page builds its list again when it learns its width: look it up each time.
  const auto scanned = [](QWidget* w) {
    return waitUntil([w] {
      const std::vector<MuhurtaListView*> views = shown<MuhurtaListView>(w, QStringLiteral("MuhurtaListView"));
      return !views.empty() && !views.front()->scan().state().loading && !views.front()->dayCards().empty();
    });
  };
  const std::vector<Screen> screens = {
      {"home_desktop", 1280, [&] { return new MuhurtaHomePage(*container, {}); }, scanned},
      {"home_phone", 400, [&] { return new MuhurtaHomePage(*container, {}); }, always},
      {"home_no_match", 400,
       [&] {
         auto* home = new MuhurtaHomePage(*container, {});
         home->setQuery(QStringLiteral("zzz"));
         return home;
       },
       always},
      {"list", 1280, [&] { return new MuhurtaListPage(*container, {}); }, scanned},
      {"detail_festival", 1280, [&] { return new MuhurtaDetailPage(*container, *withFestival, {}); }, always},
      {"detail_notes", 400, [&] { return new MuhurtaDetailPage(*container, noted, {}); }, always},
  };
  for (const Screen& s : screens) {
    window->resize(s.width, 800);
    QWidget* page = show(s.build());
    ASSERT_TRUE(s.ready(page)) << s.name;
    const QStringList texts = readableTexts(page);
    EXPECT_GT(texts.size(), 3) << s.name;
    EXPECT_EQ(latinWords(texts).join(QLatin1Char('|')).toStdString(), "") << s.name;
    screenshot(window.get(), QStringLiteral("muhurta_hi_") + QLatin1String(s.name));
    delete page;
    settle();
  }
}

// Searching finds events by their name in the screen's language as well.
TEST_F(MuhurtaLanguageTest, SearchMatchesTheTranslatedNames) {
  window->resize(400, 800);
  auto* home = show(new MuhurtaHomePage(*container, {}));
  home->setQuery(QStringLiteral("विवाह"));
  settle();
  ASSERT_EQ(home->categoryTiles().size(), 1u);
  EXPECT_EQ(static_cast<E>(home->categoryTiles()[0]->property("event").toInt()), E::marriage);
  home->setQuery(QStringLiteral("shop"));
  settle();
  EXPECT_EQ(home->categoryTiles().size(), 1u);
}

// The day sheet of every day the pooja catalogue knows, in Hindi and Tamil:
// the deity, description, pooja steps, mantra meaning and stotra are in the
// screen language. Only the mantra's Latin reading stays Latin; the day name
// and the sheet's own labels are checked with it, and no line is cut at a
// phone's width.
TEST_F(MuhurtaLanguageTest, EveryPoojaSheetIsInTheScreenLanguage) {
  const auto& catalogue = loadedCatalogue();
  ASSERT_TRUE(catalogue.hasValue()) << catalogue.errorMessage();
  ASSERT_GT(catalogue.value().size(), 50u);
  window->resize(400, 800);
  show(new QWidget());
  for (const QLocale& locale : {QLocale(QLocale::Hindi, QLocale::India), QLocale(QLocale::Tamil, QLocale::India)}) {
    window->setLocale(locale);
    for (const auto& [name, info] : catalogue.value().entries()) {
      BottomSheetOverlay* sheet =
          showAuspiciousDaySheet(*container, window.get(), {name, AuspiciousDayCategory::festival, ""});
      settle();
      QStringList texts;
      for (QLabel* l : sheet->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(sheet) || l->text().isEmpty()) continue;
        // A label on one line (the deity's pill, the counter's line) gets
        // all the width its text needs.
        if (!l->wordWrap()) EXPECT_GE(l->width(), l->sizeHint().width()) << name << ": " << l->text().toStdString();
        if (l->objectName() != QLatin1String("mantraTransliteration")) texts << l->text();
      }
      EXPECT_GT(texts.size(), 4) << name;
      EXPECT_EQ(latinWords(texts).join(QLatin1Char('|')).toStdString(), "")
          << name << " " << locale.name().toStdString();
      if (name == "Ganesh Chaturthi" || name == "Pradosh Vrat") {
        screenshot(window.get(), QStringLiteral("muhurta_sheet_%1_%2").arg(locale.name(), qtext(name)));
      }
      sheet->close();
      settle();
    }
  }
}

}  // namespace
}  // namespace tarvano::muhurta::test
