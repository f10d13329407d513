/*
 * Turns the repairs reported by the storage layer into one sentence for the user, and shows it as
 * a lasting notice. The text is built separately from the dialog, so a caller can skip the window
 * when it is empty.
 */
#include "shell/store_repair_notice.h"

#include <QDir>
#include <QStringList>

#include "common_widgets/lasting_notice.h"
#include "common_widgets/translate.h"
#include "storage/box_repair.h"
#include "storage/store_boot.h"

namespace tarvano::startup {

QString storeRepairNotice(const std::vector<storage::BoxRepair>& repairs) {
  QStringList copies;
  QString folder;
  for (const storage::BoxRepair& repair : repairs) {
    if (repair.tornTailOnly || storage::isCacheBox(repair.box)) continue;
    // A repair may carry either copy name, both or neither; empty names are left out.
    for (const std::string& copy : {repair.unreadableCopy, repair.damagedCopy}) {
      if (!copy.empty()) copies << QString::fromStdString(copy);
    }
    folder = QDir::toNativeSeparators(QString::fromStdString(repair.folder));
  }
  if (copies.isEmpty()) return {};
  // The two-argument arg fills both places in one pass, so a "%2" inside the folder path stays as
  // it is.
  return QStringLiteral(
             "Some of your saved data could not be read and was set aside; everything else opened as usual. "
             "The copies are kept in the folder %1: %2.")
      .arg(folder, copies.join(QStringLiteral(", ")));
}

void showStoreRepairNotice(QWidget* window, const QString& notice) {
  widgets::showLastingNotice(window, QStringLiteral("storeRepairNotice"),
                             widgets::translated(QStringLiteral("Saved data set aside"), window),
                             widgets::translated(notice, window), true);
}

}  // namespace tarvano::startup
