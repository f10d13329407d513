#include "core/updates/app_version_label.h"

#include <QPalette>
#include <QTimer>

#include "core/updates/package_info.h"

namespace tarvano::updates {

AppVersionLabel::AppVersionLabel(const styles::TextStyle& style, QString prefix, QWidget* parent)
    : QLabel(parent), prefix_(std::move(prefix)) {
  setAlignment(Qt::AlignCenter);
  setFont(style.font());
  if (style.color.isValid()) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, style.color);
    setPalette(p);
  }
  // The label may be gone before the information arrives; the timer is
  // bound to it, so nothing runs then.
  QTimer::singleShot(0, this, [this] { setText(textFor(prefix_, PackageInfo::current())); });
}

QString AppVersionLabel::textFor(const QString& prefix, const PackageInfo& info) {
  return prefix + info.version + QStringLiteral(" (") + info.buildNumber + QLatin1Char(')');
}

}  // namespace tarvano::updates
