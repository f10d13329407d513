#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "sandbox.h"

int main(int argc, char** argv) {
  tarvano::test::enterSandbox();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  // As the host: no Qt::AA_ShareOpenGLContexts; the first web view shares
  // the GL contexts itself.
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
