#pragma once

// The pieces every settings page is made of: the full-width row with its
// label and divider, and the header of a desktop sub-page.

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

#include "app_export.h"

class QLabel;
class QVBoxLayout;

namespace tarvano::settings {

// A tappable line: the translated label at the left (body style, 16), an
// optional control at the right, a thin divider under it. The object name
// is the label's key, so a row is found by what it says.
class APP_EXPORT SettingsRow : public QAbstractButton {
 public:
  SettingsRow(const QString& labelKey, std::function<void()> onTap, QWidget* trailing = nullptr,
              QWidget* parent = nullptr);
  QString labelKey() const { return objectName(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* trailing_ = nullptr;
};

// A desktop sub-page's top line: a back arrow that runs onBack and the
// centred title in the large heading style.
class APP_EXPORT SettingsHeader : public QWidget {
 public:
  SettingsHeader(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);
  QAbstractButton* backButton() const { return back_; }
  QLabel* titleLabel() const { return title_; }

 private:
  QAbstractButton* back_ = nullptr;
  QLabel* title_ = nullptr;
};

// The top of a settings sub-page: the app bar with its back control in the
// phone layout, the header row on the desktop.
APP_EXPORT QWidget* subPageTop(const QString& title, std::function<void()> onBack, bool mobile, QWidget* page);

// A page in the theme's background whose content scrolls; returns the
// column the content goes in.
APP_EXPORT QVBoxLayout* scrollingColumn(QWidget* page, QWidget* above = nullptr);

}  // namespace tarvano::settings
