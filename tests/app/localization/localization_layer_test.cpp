/*
 * Checks that the chosen language is picked, saved, signalled and used for lookups, and that a
 * settings file keeps it between runs. The fixture loads small catalogues from memory and offers
 * one preferences store, so several layers built in turn within a test behave like successive
 * starts of the app. A layer must be initialized before its language is read; the saved choice
 * wins over the device locale, and English is the fallback. The remaining tests cover Qt's own
 * dialog texts, which follow the layer, and the file-backed store by itself.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QSignalSpy>

#include "core/localization/localization_layer.h"
#include "core/localization/qt_dialog_translations.h"
#include "core/prefs/settings_prefs_store.h"
#include "localization/asset_reader.h"
#include "localization/languages.h"
#include "localization/translations_manager.h"
#include "prefs/prefs_store.h"
#include "sandbox.h"

using namespace tarvano::localization;
using tarvano::prefs::MemoryPrefsStore;
using tarvano::prefs::SettingsPrefsStore;

namespace {

class LocalizationLayerTest : public ::testing::Test {
 protected:
  // Every supported language first gets an empty catalogue, then English and Hindi are put again
  // with content. The order matters, since the loop run last would put the empty ones back.
  // Languages such as Tamil stay empty and so exercise the fallback to English.
  void SetUp() override {
    MemoryAssetReader assets;
    for (std::string_view code : kSupportedLanguages) assets.put("translations/" + std::string(code) + ".json", "{}");
    assets.put("translations/en.json",
               R"({"home_upcoming_shift": "Upcoming shift into {sign}", "sign_aries": "Aries", "only_en": "Only"})");
    assets.put("translations/hi.json", R"({"home_upcoming_shift": "{sign} में गोचर", "sign_aries": "मेष"})");
    translations.loadAllTranslations(assets);
  }

  // Shared by all layers of one test but built anew for each test, so a saved locale does not leak
  // from one test into the next.
  TranslationsManager translations;
  MemoryPrefsStore prefs;
};

TEST_F(LocalizationLayerTest, StartLanguageComesFromTheSavedChoiceThenTheDevice) {
  {
    LocalizationLayer layer(translations, prefs);
    layer.initialize(QStringLiteral("de_DE"));
    EXPECT_EQ(layer.currentLanguage(), "de");
    EXPECT_FALSE(prefs.getString("locale").has_value());  // starting does not save
  }
  {
    LocalizationLayer layer(translations, prefs);
    layer.initialize(QStringLiteral("ja_JP"));
    // Japanese is not a supported language, so the device locale is passed over and English is
    // used.
    EXPECT_EQ(layer.currentLanguage(), "en");
  }
  prefs.setString("locale", "ta");
  {
    LocalizationLayer layer(translations, prefs);
    QSignalSpy spy(&layer, &LocalizationLayer::changed);
    layer.initialize(QStringLiteral("de_DE"));
    EXPECT_EQ(layer.currentLanguage(), "ta");
    EXPECT_EQ(layer.currentLocale().language(), QLocale::Tamil);
    // The spy is connected before initialize, which shows that picking the start language also
    // emits changed, exactly once.
    EXPECT_EQ(spy.count(), 1);
  }
}

TEST_F(LocalizationLayerTest, ChoosingALanguageSavesItAndSignalsOnce) {
  LocalizationLayer layer(translations, prefs);
  layer.initialize(QStringLiteral("en_US"));
  QSignalSpy spy(&layer, &LocalizationLayer::changed);

  EXPECT_TRUE(layer.setLanguage("hi"));
  EXPECT_EQ(layer.currentLanguage(), "hi");
  EXPECT_EQ(prefs.getString("locale"), "hi");
  EXPECT_EQ(spy.count(), 1);

  // Choosing the current language again succeeds but sends no signal, so listeners do not rebuild
  // for nothing.
  EXPECT_TRUE(layer.setLanguage("hi"));
  EXPECT_EQ(spy.count(), 1);

  // An unsupported code is refused as a whole: current language, saved value and signal count all
  // stay as they were.
  EXPECT_FALSE(layer.setLanguage("ja"));
  EXPECT_EQ(layer.currentLanguage(), "hi");
  EXPECT_EQ(prefs.getString("locale"), "hi");
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(LocalizationLayerTest, LookupsFollowTheCurrentLanguage) {
  LocalizationLayer layer(translations, prefs);
  layer.initialize(QStringLiteral("en"));
  const LocalizedText shift("home_upcoming_shift", {{"sign", "Aries"}});
  EXPECT_EQ(layer.resolve(shift), QStringLiteral("Upcoming shift into Aries"));

  layer.setLanguage("hi");
  // The argument is translated too: "Aries" matches sign_aries and becomes its Hindi text before
  // it fills {sign}. The "X" used below has no translation and goes in unchanged.
  EXPECT_EQ(layer.resolve(shift), QString::fromUtf8("मेष में गोचर"));
  EXPECT_EQ(layer.getTranslation("Aries"), QString::fromUtf8("मेष"));
  // The fallback works key by key: Hindi lacks only_en, so the English text is used, while a key
  // that no catalogue has comes back as itself.
  EXPECT_EQ(layer.getTranslation("only_en"), QStringLiteral("Only"));
  EXPECT_EQ(layer.translate("home_upcoming_shift", {{"sign", "X"}}), QString::fromUtf8("X में गोचर"));
  EXPECT_EQ(layer.translate("missing_key"), QStringLiteral("missing_key"));
  EXPECT_EQ(layer.resolve(LocalizedText("missing_key")), QStringLiteral("missing_key"));

  layer.setLanguage("ta");
  // The Tamil catalogue is empty, so both the pattern and the sign name come from English.
  EXPECT_EQ(layer.resolve(shift), QStringLiteral("Upcoming shift into Aries"));
}

// Qt's own file dialog (and its print dialog, from the same catalogue)
// follows the screen language where the system ships Qt's catalogue for
// it, and reads English again for the others.
TEST_F(LocalizationLayerTest, QtsOwnDialogsFollowTheLanguagesQtIsTranslatedInto) {
  // A new dialog is built on each call, so its labels are made under the translators installed at
  // that moment. Qt's own widget dialog is forced because a native one would have no QLabel
  // children to read.
  const auto lookIn = [] {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return texts.join(QLatin1Char('|'));
  };
  struct Case {
    const char* code;
    bool translated;
    const char* print;
  };
  LocalizationLayer layer(translations, prefs);
  layer.initialize(QStringLiteral("en"));
  auto* qt = new QtDialogTranslations(layer);
  const QString english = lookIn();
  ASSERT_TRUE(english.contains(QStringLiteral("Look in:"))) << english.toStdString();
  // The order of the cases matters. Hindi comes straight after Dutch, so it shows that the earlier
  // catalogue is removed and not just left unreplaced.
  for (const Case& c : {Case{"de", true, "Drucken"}, Case{"es", true, "Imprimir"}, Case{"fr", true, "Imprimer"},
                        Case{"nl", true, "Afdrukken"}, Case{"hi", false, "Print"}, Case{"ta", false, "Print"},
                        Case{"en", false, "Print"}}) {
    layer.setLanguage(c.code);
    EXPECT_EQ(qt->followsLanguage(), c.translated) << c.code;
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8(c.print)) << c.code;
    const QString texts = lookIn();
    EXPECT_EQ(texts.contains(QStringLiteral("Look in:")), !c.translated) << c.code << ": " << texts.toStdString();
  }
  // A layer that goes takes its catalogue with it.
  {
    // The outer layer is still alive but ended its cases on English, so the French text below can
    // only come from this second layer, and its disappearance can be seen after the block.
    LocalizationLayer second(translations, prefs);
    second.initialize(QStringLiteral("en"));
    new QtDialogTranslations(second);
    second.setLanguage("fr");
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimer"));
  }
  EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
}

TEST_F(LocalizationLayerTest, TheChoiceSurvivesARestartThroughSettings) {
  const QString file = QString::fromStdString(tarvano::test::sandboxDir()) + QStringLiteral("/restart.ini");
  {
    // The inner scope destroys the layer and the store before the file is opened again, so the
    // second store has to get the choice from the file. The saved "gu" then wins over the device's
    // en_GB.
    SettingsPrefsStore settings(file);
    LocalizationLayer layer(translations, settings);
    layer.initialize(QStringLiteral("en_GB"));
    layer.setLanguage("gu");
  }
  SettingsPrefsStore settings(file);
  LocalizationLayer layer(translations, settings);
  layer.initialize(QStringLiteral("en_GB"));
  EXPECT_EQ(layer.currentLanguage(), "gu");
}

TEST(SettingsPrefsStore, StoresRemovesAndPersists) {
  const QString file = QString::fromStdString(tarvano::test::sandboxDir()) + QStringLiteral("/prefs.ini");
  {
    SettingsPrefsStore store(file);
    // A key that was never set reads as nullopt, while a stored empty string reads back as "" even
    // after reopening. Callers can therefore tell the two apart.
    EXPECT_EQ(store.getString("locale"), std::nullopt);
    store.setString("locale", "mr");
    store.setString("other", "ünïcode ✓");
    store.setString("empty", "");
    EXPECT_EQ(store.getString("locale"), "mr");
  }
  SettingsPrefsStore store(file);
  EXPECT_EQ(store.getString("locale"), "mr");
  EXPECT_EQ(store.getString("other"), "ünïcode ✓");
  EXPECT_EQ(store.getString("empty"), "");
  store.remove("locale");
  store.remove("");  // must not clear everything
  // Removing an unknown key does nothing; the last check shows that neither this nor the empty key
  // touched the other entries.
  store.remove("never-set");
  EXPECT_EQ(store.getString("locale"), std::nullopt);
  EXPECT_EQ(store.getString("other"), "ünïcode ✓");
}

}  // namespace
