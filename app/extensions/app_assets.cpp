#include "extensions/app_assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvano {

namespace {

QString& overriddenRoot() {
  static QString root;
  return root;
}

}  // namespace

QString AppAssets::root() {
  if (!overriddenRoot().isEmpty()) return overriddenRoot();
  const QString fromEnv = qEnvironmentVariable("TARVANO_ASSETS_DIR");
  if (!fromEnv.isEmpty()) return QDir::cleanPath(fromEnv);
  const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../assets"));
  if (QFileInfo(beside).isDir()) return beside;
  return QDir::cleanPath(QDir::currentPath() + QStringLiteral("/assets"));
}

void AppAssets::setRoot(const QString& folder) { overriddenRoot() = folder.isEmpty() ? QString() : QDir::cleanPath(folder); }

QString AppAssets::path(const QString& assetPath) {
  QString rel = assetPath;
  if (rel.startsWith(QStringLiteral("assets/"))) rel = rel.mid(7);
  if (rel.isEmpty() || QDir::isAbsolutePath(rel)) return {};
  const QString cleaned = QDir::cleanPath(rel);
  if (cleaned == QStringLiteral("..") || cleaned.startsWith(QStringLiteral("../"))) return {};
  return root() + QLatin1Char('/') + cleaned;
}

}  // namespace tarvano
