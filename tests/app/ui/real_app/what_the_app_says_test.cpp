// What the running app tells a person, through its own start-up and routes:
// the Kaal Sarpa type named only for a chart that has the yoga, the
// language list readable whatever language was picked, and saved charts
// that cannot be read said to be so rather than shown as none.
#include <QLabel>
#include <QTest>

#include <mutex>
#include <set>
#include <sstream>

#include "chart/create_kundli_repo.h"
#include "common_widgets/translate.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "localization/translations_manager.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "real_app_fixture.h"
#include "storage/store.h"
#include "ui/kundali/widgets/language_selector.h"

namespace tarvano::real_app {
namespace {

// The twelve type names, in English and in the language of `code`.
std::set<std::string> kaalSarpaTypeNames(const std::string& code) {
  std::set<std::string> names;
  for (int house = 1; house <= 12; ++house) {
    for (const auto& [key, value] : chart::CreateKundliRepo::getKalSarpaDoshDetails(house)) {
      if (key != "nameOfKalsarpaDosh") continue;
      names.insert(value);
      names.insert(localization::TranslationsManager::shared().getTranslation(value, code));
    }
  }
  return names;
}

class WhatTheAppSaysTest : public RealAppTest {
 protected:
  // The Kaal Sarpa page's texts as the running app's PDF builds them.
  std::vector<std::string> pdfTexts() {
    const pdf::PdfPageModule* module = pdf::kundaliPdfPageRegistry().find("kalsarpa[hybrid]");
    EXPECT_NE(module, nullptr);
    if (!module) return {};
    pdf::PdfBuildContext ctx{container(), [](const std::string& key) {
                               return localization::TranslationsManager::shared().getTranslation(key, "en");
                             }};
    std::vector<std::string> texts;
    for (const pdf::TextPiece& piece : module->pieces(ctx)) texts.push_back(piece.text);
    return texts;
  }
  // The details page's Kaal Sarpa section: its verdict.
  QString detailsVerdict() {
    go(QStringLiteral("/kundali/kundali-details"));
    container().notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType::kalsarpa);
    settle();
    QLabel* verdict = nullptr;
    waitUntil([&] {
      for (QLabel* l : page()->findChildren<QLabel*>(QStringLiteral("kalsarpaVerdict"))) {
        if (l->isVisible()) verdict = l;
      }
      return verdict != nullptr;
    });
    return verdict ? verdict->text() : QStringLiteral("<no verdict shown>");
  }
  static bool namesAType(const std::string& text, const std::set<std::string>& names) {
    for (const std::string& name : names) {
      if (text.find(name) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(WhatTheAppSaysTest, TheKaalSarpaTypeIsNamedOnlyForAChartThatHasTheYoga) {
  start();
  finishFirstRun();
  giveChart();
  const models::KundaliModelPtr own = container().read(kundali::personalKundaliProvider);
  ASSERT_TRUE(own && own->ascendantPlanets);
  ASSERT_FALSE(chart::CreateKundliRepo::isKalsarpaDosh(*own->ascendantPlanets));
  const std::set<std::string> names = kaalSarpaTypeNames("en");
  for (const std::string& text : pdfTexts()) EXPECT_FALSE(namesAType(text, names)) << "the PDF without the yoga: " << text;
  EXPECT_FALSE(namesAType(detailsVerdict().toStdString(), names)) << detailsVerdict().toStdString();

  const models::KundaliModelPtr hemmed = tarvano::test::hemmedInByTheNodes(own);
  ASSERT_TRUE(chart::CreateKundliRepo::isKalsarpaDosh(*hemmed->ascendantPlanets));
  container().notifier(kundali::personalKundaliProvider).setState(hemmed);
  settle();
  const std::vector<std::string> texts = pdfTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Anant Kaal Sarpa Yog"), texts.end()) << "the PDF with the yoga";
  go(QStringLiteral("/home"));
  EXPECT_TRUE(detailsVerdict().contains(QStringLiteral("Anant Kaal Sarpa Yog"))) << detailsVerdict().toStdString();
}

// Each language in its own name and script, in the header's drop-down and on
// the settings page, whatever the app's language.
TEST_F(WhatTheAppSaysTest, TheLanguageListNamesEachLanguageInItsOwnScriptInEveryLanguage) {
  const QStringList own{QStringLiteral("English"),    QString::fromUtf8("हिन्दी"),   QString::fromUtf8("मराठी"),
                        QString::fromUtf8("ગુજરાતી"),  QString::fromUtf8("தமிழ்"),   QString::fromUtf8("తెలుగు"),
                        QString::fromUtf8("ಕನ್ನಡ"),    QString::fromUtf8("বাংলা"),    QStringLiteral("Deutsch"),
                        QStringLiteral("Nederlands"), QString::fromUtf8("Español"), QString::fromUtf8("Français")};
  start();
  finishFirstRun();
  std::ostringstream out;
  for (const char* code : {"en", "hi", "ta", "de", "bn"}) {
    setLanguage(code);
    for (const char* location : {"/kundali", "/settings"}) {
      go(QString::fromLatin1(location));
      kundali::LanguageSelector* selector = nullptr;
      waitUntil([&] { return (selector = shown<kundali::LanguageSelector>()) != nullptr; });
      if (!selector) {
        out << "\n  " << code << " " << location << ": no language list shown";
        continue;
      }
      QStringList items;
      for (int i = 0; i < selector->count(); ++i) items << selector->itemText(i);
      if (items != own) out << "\n  " << code << " " << location << ": " << items.join(QStringLiteral(", ")).toStdString();
      const int current = selector->findData(QString::fromLatin1(code));
      if (selector->currentIndex() != current) out << "\n  " << code << " " << location << ": shows " << selector->currentText().toStdString();
    }
  }
  EXPECT_TRUE(out.str().empty()) << out.str();
}

// Another running copy holds the saved charts' box: its read is tried as
// often as every other box's, and the list then says that it could not be
// read, not that nothing was saved.
TEST_F(WhatTheAppSaysTest, SavedChartsThatCannotBeReadAreTriedAgainAndSaySo) {
  const QString support = profile + QStringLiteral("/support");
  ASSERT_TRUE(QDir().mkpath(support));
  storage::Store otherCopy;
  otherCopy.init(support.toStdString());
  otherCopy.openBox("personal_kundali", storage::BoxKind::any());
  struct Waits {
    std::mutex mutex;
    std::vector<std::int64_t> ms;
  };
  auto waits = std::make_shared<Waits>();
  adjustEnvironment = [waits](startup::StartupEnvironment& env) {
    // The saved charts' read waits on its worker.
    env.sleeper = [waits](Duration d) {
      const std::lock_guard<std::mutex> lock(waits->mutex);
      waits->ms.push_back(d.inMilliseconds());
    };
  };
  start();
  finishFirstRun();
  go(QStringLiteral("/saved-kundalis"));
  const auto visible = [&](const QString& name) -> QLabel* {
    for (QLabel* l : window->findChildren<QLabel*>(name)) {
      if (l->isVisible()) return l;
    }
    return nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("savedKundalisError")) != nullptr; }, 10000));
  EXPECT_EQ(visible(QStringLiteral("savedKundalisError"))->text(),
            widgets::translated(QStringLiteral("saved_kundalis_unreadable"), window.get()));
  EXPECT_EQ(visible(QStringLiteral("savedKundalisEmpty")), nullptr);
  {
    const std::lock_guard<std::mutex> lock(waits->mutex);
    EXPECT_EQ(waits->ms, (std::vector<std::int64_t>{150, 300}));
  }
  // A search keeps saying it.
  container().notifier(saved_kundalis::savedPersonalKundaliProvider).searchKundalis("Asha");
  settle();
  EXPECT_NE(visible(QStringLiteral("savedKundalisError")), nullptr);
}

}  // namespace
}  // namespace tarvano::real_app
