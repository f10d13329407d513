/*
 * Enters the sandbox before Google Test starts, then returns its result.
 */
#include <gtest/gtest.h>

#include "sandbox.h"

int main(int argc, char** argv) {
  tarvano::test::enterSandbox();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
