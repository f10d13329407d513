#pragma once

namespace tarvano {

// The running platform. This build runs on the Linux desktop only.
struct PlatformInfo {
  static constexpr bool isDesktop = true;
  static constexpr bool isMobile = false;
  // A phone is a mobile device whose first view is under 600 logical pixels
  // on its shorter side; never on the desktop.
  static constexpr bool isPhone = false;
};

}  // namespace tarvano
