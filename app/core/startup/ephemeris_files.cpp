#include "core/startup/ephemeris_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tarvano::startup {
namespace {

constexpr const char* kPartialSuffix = ".partial";

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

void copyThroughTemporary(const QString& from, const QString& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read %1: %2").arg(from, source.errorString()));
  const QString temporary = to + QLatin1String(kPartialSuffix);
  QFile::remove(temporary);  // left by an interrupted start
  QFile copy(temporary);
  if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    fail(QStringLiteral("Cannot write %1: %2").arg(temporary, copy.errorString()));
  }
  char buffer[64 * 1024];
  while (true) {
    const qint64 n = source.read(buffer, sizeof buffer);
    if (n < 0) {
      copy.remove();
      fail(QStringLiteral("Cannot read %1: %2").arg(from, source.errorString()));
    }
    if (n == 0) break;
    if (copy.write(buffer, n) != n) {
      const QString error = copy.errorString();
      copy.remove();
      fail(QStringLiteral("Cannot write %1: %2").arg(temporary, error));
    }
  }
  if (!copy.flush()) {
    const QString error = copy.errorString();
    copy.remove();
    fail(QStringLiteral("Cannot write %1: %2").arg(temporary, error));
  }
  copy.close();
  if (!QFile::rename(temporary, to)) {
    QFile::remove(temporary);
    fail(QStringLiteral("Cannot rename %1 to %2").arg(temporary, to));
  }
}

}  // namespace

QString installEphemerisFiles(const QString& assetsRoot, const QString& applicationSupport) {
  const QString folder = QDir(applicationSupport).filePath(QLatin1String(kEphemerisFolderName));
  if (!QDir().mkpath(folder)) fail(QStringLiteral("Cannot create %1").arg(folder));
  for (const char* asset : kEphemerisAssets) {
    const QString assetPath = QString::fromLatin1(asset);
    const QString baseName = assetPath.section(QLatin1Char('/'), -1);
    const QString target = QDir(folder).filePath(baseName);
    if (QFileInfo::exists(target)) continue;
    // Asset paths are named from the assets folder, without "assets/".
    const QString source = QDir(assetsRoot).filePath(assetPath.mid(QStringLiteral("assets/").size()));
    copyThroughTemporary(source, target);
  }
  return folder;
}

}  // namespace tarvano::startup
