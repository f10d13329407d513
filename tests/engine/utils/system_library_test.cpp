#include <gtest/gtest.h>

#include <zlib.h>

#include <stdexcept>
#include <string>

#include "utils/system_library.h"

namespace tarvano::utils {
namespace {

// A library found once is used for every function asked of it; a missing
// library or function is an error that names it, every time it is asked.
TEST(SystemLibrary, GivesTheLibrarysFunctionsAndNamesWhatIsMissing) {
  SystemLibrary zlib("libz.so.1");
  const auto crc = zlib.function<decltype(&::crc32)>("crc32");
  const unsigned char text[] = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(crc(0, text, sizeof text - 1), 0x414FA339u);
  EXPECT_EQ(zlib.function<decltype(&::crc32)>("crc32"), crc);

  struct Case {
    const char* library;
    const char* function;
    const char* named;
  } cases[] = {
      {"libz.so.1", "no_such_function", "no_such_function"},
      {"libtarvano-missing.so.7", "crc32", "libtarvano-missing.so.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    SystemLibrary library(c.library);
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        library.function<void (*)()>(c.function);
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace tarvano::utils
