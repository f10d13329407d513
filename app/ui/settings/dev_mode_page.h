#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "app_export.h"

class QAbstractButton;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::settings {

// Diagnostics for the people who build and test the app: the rating
// state's reset and the crash-reporting service's test event and logs.
// Its texts are fixed English texts; every result goes to the snack bar.
class APP_EXPORT DevModePage : public QWidget {
 public:
  DevModePage(providers::ProviderContainer& container, std::function<void()> onBack, QWidget* parent = nullptr);

  // The button with that label, or null.
  QAbstractButton* button(const QString& label) const;

  void resetRating();
  // The test error after its dialog's OK.
  void sendTestError();
  void sendTestLog();

 private:
  QAbstractButton* addButton(QVBoxLayout* column, const QString& label, const QColor& color,
                             std::function<void()> onTap);
  void confirmTestError();
  void report(const QString& message);

  providers::ProviderContainer& container_;
};

}  // namespace tarvano::settings
