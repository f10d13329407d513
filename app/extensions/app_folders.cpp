/*
 * Joins a generic base location and the application name into one path, without creating the
 * folder.
 */
#include "extensions/app_folders.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace tarvano {

namespace {

QString ownFolderIn(QStandardPaths::StandardLocation generic) {
  const QString base = QStandardPaths::writableLocation(generic);
  const QString name = QCoreApplication::applicationName();
  // An empty base must not become "/name" at the file system's root; an empty name gives the bare
  // base.
  if (base.isEmpty() || name.isEmpty()) return base;
  return base + QLatin1Char('/') + name;
}

}  // namespace

QString AppFolders::data() { return ownFolderIn(QStandardPaths::GenericDataLocation); }

QString AppFolders::cache() { return ownFolderIn(QStandardPaths::GenericCacheLocation); }

}  // namespace tarvano
