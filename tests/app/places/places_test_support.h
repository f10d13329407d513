#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QString>
#include <QTemporaryDir>

#include <string>

#include "sandbox.h"

namespace tarvano::test {

// Runs the event loop until the future has ended (false after 20 s).
template <class T>
bool waitFor(const QFuture<T>& future) {
  QElapsedTimer timer;
  timer.start();
  while (!future.isFinished() && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QCoreApplication::processEvents();
  return future.isFinished();
}

// Runs the event loop until the condition holds, for at most five seconds.
template <class Condition>
bool waitUntil(Condition condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

// A folder with "assets/geonames/" inside, filled from the committed fixture
// files on demand.
class PlaceAssets {
 public:
  PlaceAssets() { QDir(dir_.path()).mkpath(QStringLiteral("assets/geonames")); }
  QString root() const { return dir_.path(); }
  QString path(const QString& name) const { return dir_.path() + QStringLiteral("/assets/geonames/") + name; }

  void copyFixture(const QString& name) {
    const QString from = QString::fromStdString(sourceDir()) + QStringLiteral("/tests/fixtures/geonames/") + name;
    QFile::remove(path(name));
    QFile::copy(from, path(name));
  }
  void copyAll() {
    for (const char* name : {"cities.json", "city_aliases.json", "place-town.json", "countries.txt"}) {
      copyFixture(QString::fromLatin1(name));
    }
  }
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(path(name));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace tarvano::test
