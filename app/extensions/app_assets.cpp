#include "extensions/app_assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace tarvano {

namespace {

// Workers read the root (chart pictures, PDF assets) while the window's
// thread may set it (start-up, a benchmark's set-up for each case): a copy
// of the text taken while another thread replaces it reads freed memory.
std::mutex& rootMutex() {
  static std::mutex mutex;
  return mutex;
}

QString& overriddenRoot() {
  static QString root;
  return root;
}

QString overridden() {
  const std::lock_guard lock(rootMutex());
  return overriddenRoot();
}

}  // namespace

QString AppAssets::root() {
  if (const QString set = overridden(); !set.isEmpty()) return set;
  const QString fromEnv = qEnvironmentVariable("TARVANO_ASSETS_DIR");
  if (!fromEnv.isEmpty()) return QDir::cleanPath(fromEnv);
  const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../assets"));
  if (QFileInfo(beside).isDir()) return beside;
  return QDir::cleanPath(QDir::currentPath() + QStringLiteral("/assets"));
}

void AppAssets::setRoot(const QString& folder) {
  QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
  const std::lock_guard lock(rootMutex());
  overriddenRoot() = std::move(cleaned);
}

QString AppAssets::path(const QString& assetPath) {
  QString rel = assetPath;
  if (rel.startsWith(QStringLiteral("assets/"))) rel = rel.mid(7);
  if (rel.isEmpty() || QDir::isAbsolutePath(rel)) return {};
  const QString cleaned = QDir::cleanPath(rel);
  if (cleaned == QStringLiteral("..") || cleaned.startsWith(QStringLiteral("../"))) return {};
  return root() + QLatin1Char('/') + cleaned;
}

}  // namespace tarvano
