#pragma once

#include <QObject>
#include <QString>

namespace veltrana {

// The host's software-update controller. It reads the update feed address
// from the host's settings (key "updates/feedUrl"); this build downloads and
// installs nothing, so a check only reports what it would check.
class UpdaterController : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kFeedUrlKey = "updates/feedUrl";

  explicit UpdaterController(QObject* parent = nullptr);

  // Starts the updater (once): reads the feed address.
  void startUpdater();
  bool started() const { return started_; }
  QString feedUrl() const { return feedUrl_; }

  // A check the user asked for. Returns at once.
  void checkForUpdates();
  int checksRequested() const { return checks_; }

 private:
  bool started_ = false;
  QString feedUrl_;
  int checks_ = 0;
};

}  // namespace veltrana
