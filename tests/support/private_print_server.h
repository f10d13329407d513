#pragma once

// A print server of the caller's own: cupsd from the cups package with its
// configuration, spool and logs in a folder the caller gives, listening on
// a local socket only, with printers whose device is a file. CUPS_SERVER
// points the process at it, so the application's print road (Qt's print
// support and the CUPS library alike) reaches these printers and no other.
// The filters cupsd runs for a job work as the "lp" user, so the folders
// above it are opened for passing through (never for listing).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <sys/stat.h>

#include <utility>

namespace tarvano::test {

class PrivatePrintServer {
 public:
  // The Generic PDF printer of cups-filters: its queue takes PDF.
  static QString genericPdfPpd() { return QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"); }

  // `root` is made; `above` are the caller's folders on the way to it.
  PrivatePrintServer(QString root, QStringList above) : root_(std::move(root)), above_(std::move(above)) {}
  ~PrivatePrintServer() { stop(); }
  PrivatePrintServer(const PrivatePrintServer&) = delete;
  PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

  // Starts cupsd; false with the reason when it cannot run here.
  bool start(QString* why) {
    const QString cupsd = program(QStringLiteral("cupsd"));
    if (cupsd.isEmpty() || program(QStringLiteral("lpadmin")).isEmpty()) {
      *why = QStringLiteral("cupsd and lpadmin are not installed (scripts/setup installs them)");
      return false;
    }
    QDir().mkpath(root_);
    for (const char* sub : {"etc", "spool", "tmp", "cache", "state", "log", "out"}) QDir(root_).mkpath(sub);
    // Passing through (not listing) for the filters' user.
    for (const QString& dir : above_) ::chmod(QFile::encodeName(dir).constData(), 0711);
    for (const QString& dir : {root_, path(QStringLiteral("out")), path(QStringLiteral("etc"))}) {
      ::chmod(QFile::encodeName(dir).constData(), 0755);
    }
    const QString socket = path(QStringLiteral("cups.sock"));
    write(QStringLiteral("etc/cupsd.conf"),
          QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
              .arg(socket));
    write(QStringLiteral("etc/cups-files.conf"),
          QStringLiteral("ServerRoot %1\nRequestRoot %2\nTempDir %3\nCacheDir %4\nStateDir %5\nErrorLog %6\n"
                         "AccessLog %7\nPageLog %8\nFileDevice Yes\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
              .arg(path("etc"), path("spool"), path("tmp"), path("cache"), path("state"), path("log/error_log"),
                   path("log/access_log"), path("log/page_log")));
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    daemon_.setProgram(cupsd);
    daemon_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path("etc/cupsd.conf"), QStringLiteral("-s"),
                          path("etc/cups-files.conf")});
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) {
      *why = QStringLiteral("cupsd did not start: ") + daemon_.errorString();
      return false;
    }
    // Ready once it answers.
    for (int tries = 0; tries < 200; ++tries) {
      if (daemon_.state() != QProcess::Running) break;
      if (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains("is running")) return true;
      QThread::msleep(50);
    }
    *why = QStringLiteral("cupsd did not answer: ") + QString::fromLocal8Bit(daemon_.readAll()) + log();
    stop();
    return false;
  }

  void stop() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(10000)) daemon_.kill();
    daemon_.waitForFinished(5000);
  }

  // A printer whose jobs go to outputOf(name); false when lpadmin refused.
  bool addPrinter(const QString& name, const QString& ppd) {
    QProcess lpadmin;
    lpadmin.start(program(QStringLiteral("lpadmin")),
                  {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                   QStringLiteral("file://") + outputOf(name), QStringLiteral("-P"), ppd});
    return lpadmin.waitForFinished(20000) && lpadmin.exitCode() == 0;
  }

  // Runs one of the CUPS client programs against this server; its output.
  QByteArray run(const QString& name, const QStringList& arguments) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program(name), arguments);
    process.waitForFinished(20000);
    return process.readAll();
  }

  QString outputOf(const QString& printer) const { return path(QStringLiteral("out/") + printer + QStringLiteral(".pdf")); }
  QString log() const {
    QFile file(path(QStringLiteral("log/error_log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
  }

 private:
  static QString program(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
  }
  QString path(const QString& sub) const { return QDir(root_).filePath(sub); }
  QString path(const char* sub) const { return path(QString::fromLatin1(sub)); }
  void write(const QString& sub, const QString& text) const {
    QFile file(path(sub));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
  }

  QString root_;
  QStringList above_;
  QProcess daemon_;
};

}  // namespace tarvano::test
