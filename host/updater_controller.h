#pragma once

#include <QObject>
#include <QString>

namespace veltrana {

// The host's software-update controller. It reads the update feed address
// from the host's settings (key "updates/feedUrl"). On this desktop the
// system's package manager installs and updates the program, so a check
// downloads nothing: its finding is that sentence.
class UpdaterController : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kFeedUrlKey = "updates/feedUrl";

  explicit UpdaterController(QObject* parent = nullptr);

  // Starts the updater (once): reads the feed address.
  void startUpdater();
  bool started() const { return started_; }
  QString feedUrl() const { return feedUrl_; }

  // What every check finds on this desktop, as the user reads it.
  static QString packageManagerFinding();

  // A check the user asked for. Returns at once with what it found.
  QString checkForUpdates();
  int checksRequested() const { return checks_; }

 private:
  bool started_ = false;
  QString feedUrl_;
  int checks_ = 0;
};

}  // namespace veltrana
