#pragma once

#include <QLabel>
#include <QString>

#include "app_export.h"
#include "styles/text_style.h"

namespace tarvano::updates {

struct PackageInfo;

// The version line, e.g. "Version 2.4.1 (57)": empty when created, filled
// once the package information has arrived (on the next turn of the event
// loop), centred in `style`.
class APP_EXPORT AppVersionLabel : public QLabel {
  Q_OBJECT

 public:
  AppVersionLabel(const styles::TextStyle& style, QString prefix, QWidget* parent = nullptr);

  const QString& prefix() const { return prefix_; }

  // prefix + version + " (" + build number + ")".
  static QString textFor(const QString& prefix, const PackageInfo& info);

 private:
  QString prefix_;
};

}  // namespace tarvano::updates
