#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>

#include "app_export.h"
#include "styles/text_style.h"

class QVariantAnimation;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::localization {
class LocalizationLayer;
}

namespace tarvano::splash {

// What the splash is made of; the defaults are the application's. Tests
// replace the pieces they need to control.
struct SplashOptions {
  int pauseMs = 2200;
  int crossFadeMs = 350;
  // The screen after the pause; the caller supplies it (the application
  // passes its responsive home). Without one the splash stays.
  std::function<QWidget*(QWidget* parent)> makeHome;
  // Starts loading the logo asset; `done` runs through the event loop with
  // the image, a null image when the load failed.
  std::function<void(QObject* context, std::function<void(QImage)> done)> loadLogo;
  // The version line at the bottom: the prefix, then the version once known.
  std::function<QWidget*(const QString& prefix, const styles::TextStyle& style, QWidget* parent)> makeVersionLabel;
};

// The brand's first screen: the logo, the wordmark and the two trust badges
// on deep blue, the version at the bottom. After the pause (counted from its
// start, not from the logo) it cross-fades, inside itself, to the home.
class APP_EXPORT SplashScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kBackground = 0xFF101D2C;
  static constexpr QRgb kGold = 0xFFC69963;
  static inline const QString kLogoAsset = QStringLiteral("assets/images/tarvano_deziz_logo_splash.png");

  SplashScreen(providers::ProviderContainer& container, localization::LocalizationLayer* localization = nullptr,
               QWidget* parent = nullptr, SplashOptions options = {});
  ~SplashScreen() override;

  bool isLogoReady() const { return logoReady_; }
  bool isSwapped() const { return swapped_; }
  // The splash content (keyed "splash"); null once the cross-fade has ended.
  QWidget* content() const { return content_; }
  // The home, once swapped (it is built hidden during the pause).
  QWidget* home() const { return swapped_ ? home_.data() : nullptr; }
  bool isCrossFading() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void onLogoLoaded(const QImage& logo);
  void prepareHome();
  void warmHomePieces();
  void touchPictures(int strip);
  void takePicture(QWidget* widget, QImage& into);
  QWidget* makeHiddenHome();
  void swapToHome();

  providers::ProviderContainer& container_;
  localization::LocalizationLayer* localization_;
  SplashOptions options_;
  bool logoReady_ = false;
  bool swapped_ = false;
  int timer_ = 0;
  int prepareTimer_ = 0;
  QPointer<QWidget> content_;
  QPointer<QWidget> home_;
  QPointer<QVariantAnimation> fade_;
  // The two pictures of the cross-fade and how far it has come.
  QImage fadeFrom_;
  QImage fadeTo_;
  double fadeAt_ = 0;
  bool fading_ = false;
  // The home's pieces still to draw once off screen during the pause, and
  // how long a turn may spend on them.
  std::deque<QPointer<QWidget>> warming_;
  static constexpr int kWarmSliceMs = 12;
  static constexpr int kPictureStrips = 8;
};

// A plain widget of the splash's ground colour: what the window shows while
// the start-up prepares the splash.
APP_EXPORT QWidget* createSplashGround(QWidget* parent = nullptr);

// The default loader: decodes the asset on a worker and hands it over on
// the window's thread.
APP_EXPORT void loadLogoAsset(QObject* context, std::function<void(QImage)> done);

// Starts decoding the logo asset now, for the first loadLogoAsset to take:
// the start-up calls it as it shows the ground, so the splash's logo does
// not wait for the decode after the splash is built.
APP_EXPORT void prefetchLogoAsset();

}  // namespace tarvano::splash
