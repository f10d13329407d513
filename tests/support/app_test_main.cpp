#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "sandbox.h"

int main(int argc, char** argv) {
  tarvano::test::enterSandbox();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  // As the host: the web engine, loaded with the first web view, shares the
  // window's GL contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
