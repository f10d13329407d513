#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "app_export.h"
#include "styles/theme_mode.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::settings {

// The three-way pill: light, dark, automatic. Stateless: it shows the mode
// it is given and hands a tapped segment's mode to onChanged (also for the
// segment already selected).
class APP_EXPORT ThemeModeToggle : public QWidget {
 public:
  ThemeModeToggle(styles::ThemeMode mode, std::function<void(styles::ThemeMode)> onChanged,
                  QWidget* parent = nullptr);
  void setMode(styles::ThemeMode mode);
  styles::ThemeMode mode() const { return mode_; }
  // The segments in order: light, dark, system.
  QAbstractButton* segment(styles::ThemeMode mode) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  styles::ThemeMode mode_;
  std::array<QAbstractButton*, 3> segments_{};
};

// The appearance row: "set_appearance" and the toggle over the app's theme
// mode, which it follows. Where the two do not fit side by side (a phone,
// a language of long words) the toggle stands under the label.
class APP_EXPORT ThemeSettings : public QWidget {
 public:
  explicit ThemeSettings(providers::ProviderContainer& container, QWidget* parent = nullptr);
  ThemeModeToggle* toggle() const { return toggle_; }
  bool stacked() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int width);

  QLabel* label_ = nullptr;
  QBoxLayout* row_ = nullptr;
  ThemeModeToggle* toggle_ = nullptr;
};

}  // namespace tarvano::settings
