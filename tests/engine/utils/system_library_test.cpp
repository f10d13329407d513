#include <gtest/gtest.h>

#include <dlfcn.h>
#include <zlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "utils/system_library.h"
#include "../../support/sandbox.h"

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

// A library missing at the first call is looked for again at the next.
TEST(SystemLibrary, AFailedLoadIsTriedAgain) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(test::sandboxDir()) / "libz-copy.so.1";
  SystemLibrary library(file.string());
  EXPECT_THROW(library.function<decltype(&::crc32)>("crc32"), std::runtime_error);
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&::crc32), &info), 0);
  fs::copy_file(info.dli_fname, file);
  const auto crc = library.function<decltype(&::crc32)>("crc32");
  const unsigned char text[] = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(crc(0, text, sizeof text - 1), 0x414FA339u);
}

}  // namespace
}  // namespace tarvano::utils
