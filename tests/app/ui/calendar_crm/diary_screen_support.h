#pragma once

// What the diary's screen tests share: the English texts, finding a shown
// widget by name, a click.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "../../calendar_crm/diary_test_support.h"
#include "common_widgets/card_list_view.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"

namespace tarvano::calendar_crm::test {

// The shown widget of that name (the last found), waiting for it a while
// (limitMs).
template <class W = QWidget>
W* find(QWidget* root, const QString& name, int limitMs = 10000) {
  W* found = nullptr;
  waitUntil(
      [&] {
        for (W* w : root->findChildren<W*>(name)) {
          if (w->isVisible()) found = w;
        }
        return found != nullptr;
      },
      limitMs);
  return found;
}

// The English texts of the source tree, once per process.
inline void loadTexts() {
  static const bool loaded = [] {
    AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    localization::FolderAssetReader reader(tarvano::test::assetsDir());
    localization::TranslationsManager::shared().loadAllTranslations(reader);
    return true;
  }();
  (void)loaded;
}

inline void click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Clicks the first card of the shown card list of that name.
inline void clickFirstCard(QWidget* root, const QString& listName) {
  auto* list = find<widgets::CardListView>(root, listName);
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->model()->rowCount(), 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cardRect(list->model()->index(0, 0)).center());
}

}  // namespace tarvano::calendar_crm::test
