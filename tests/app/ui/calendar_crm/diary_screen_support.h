#pragma once

// What the diary's screen tests share: the English texts, finding a shown
// widget by name, a click.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "../../calendar_crm/diary_test_support.h"
#include "extensions/app_assets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"

namespace tarvano::calendar_crm::test {

// The shown widget of that name (the last found), waiting for it a while.
template <class W = QWidget>
W* find(QWidget* root, const QString& name) {
  W* found = nullptr;
  waitUntil([&] {
    for (W* w : root->findChildren<W*>(name)) {
      if (w->isVisible()) found = w;
    }
    return found != nullptr;
  });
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

}  // namespace tarvano::calendar_crm::test
