/*
 * Finds the visible message box of the given name directly under the window, or builds one, then
 * sets icon, title and text on either path, so a reused box ends up like a new one.
 */
#include "common_widgets/lasting_notice.h"

#include <QMessageBox>

namespace tarvano::widgets {

QMessageBox* showLastingNotice(QWidget* window, const QString& objectName, const QString& title, const QString& text,
                               bool warning) {
  if (!window) return nullptr;
  QMessageBox* box = nullptr;
  for (QMessageBox* open : window->findChildren<QMessageBox*>(objectName, Qt::FindDirectChildrenOnly)) {
    // WA_DeleteOnClose frees a box later than it closes, so a closed one can still be listed.
    if (open->isVisible()) box = open;
  }
  if (!box) {
    box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, QString(), QString(),
                          QMessageBox::Ok, window);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setModal(false);
  }
  box->setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
  box->setWindowTitle(title);
  box->setText(text);
  box->show();
  return box;
}

}  // namespace tarvano::widgets
