#include <gtest/gtest.h>

#include <cstdlib>

#include "host_application.h"
#include "sandbox.h"

// The host's tests run under the host's own application object, as the
// program does.
int main(int argc, char** argv) {
  tarvano::test::enterSandbox();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  veltrana::HostApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
