// The app library's includes run one way, top to bottom:
//   the composition root (files directly in app/, and app/shell/)
//   > routing/ > ui/<screen family>/
//   > common_widgets/, features/, providers/
//   > styles/, core/, repos/, services/, extensions/ > the engine.
// A file includes its own level or a lower one; one ui family never includes
// another (what two families share lives in common_widgets/ or features/).
// app_export.h is neutral. A folder of app/ not named here has no level yet:
// every include from or into it is reported until it gets one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sandbox.h"

namespace fs = std::filesystem;

namespace {

struct Layer {
  int rank;            // 0 is the top
  std::string family;  // the ui family; empty elsewhere
};

std::optional<Layer> layerOf(const std::string& path) {
  const auto slash = path.find('/');
  if (slash == std::string::npos) return Layer{0, {}};
  const std::string top = path.substr(0, slash);
  if (top == "shell") return Layer{0, {}};
  if (top == "routing") return Layer{1, {}};
  if (top == "ui") {
    const auto next = path.find('/', slash + 1);
    return Layer{2, path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1)};
  }
  for (const char* name : {"common_widgets", "features", "providers"}) {
    if (top == name) return Layer{3, {}};
  }
  for (const char* name : {"styles", "core", "repos", "services", "extensions"}) {
    if (top == name) return Layer{4, {}};
  }
  return std::nullopt;
}

// Every include of a file under `root` that names another file under it
// and breaks the direction, as "file:line: included".
std::vector<std::string> wrongIncludes(const fs::path& root, std::size_t* filesRead = nullptr) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".in")) {
      files.insert(fs::relative(entry.path(), root).generic_string());
    }
  }
  if (filesRead) *filesRead = files.size();
  static const std::regex include(R"(^\s*#\s*include\s+\"([^\"]+)\")");
  std::vector<std::string> wrong;
  for (const std::string& file : files) {
    std::ifstream in(root / file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = m[1].str();
      // Engine, Qt and generated headers are not under app/.
      if (target == "app_export.h" || !files.count(target)) continue;
      const std::optional<Layer> from = layerOf(file);
      const std::optional<Layer> to = layerOf(target);
      const bool bad = !from || !to || to->rank < from->rank ||
                       (from->rank == 2 && to->rank == 2 && from->family != to->family);
      if (bad) wrong.push_back(file + ":" + std::to_string(number) + ": " + target);
    }
  }
  return wrong;
}

std::string listed(const std::vector<std::string>& lines) {
  std::ostringstream out;
  for (const std::string& line : lines) out << "\n  " << line;
  return out.str();
}

TEST(IncludeDirection, NoAppIncludeRunsUpwardsOrBetweenScreenFamilies) {
  std::size_t filesRead = 0;
  const std::vector<std::string> wrong = wrongIncludes(fs::path(tarvano::test::sourceDir()) / "app", &filesRead);
  // A walk that found next to nothing would pass for the wrong reason.
  ASSERT_GT(filesRead, 300u);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " includes break the layers:" << listed(wrong);
}

TEST(IncludeDirection, TheCheckNamesEachWrongIncludeOfASmallTree) {
  const fs::path root = fs::path(tarvano::test::sandboxDir()) / "layers_tree";
  const std::vector<std::pair<std::string, std::string>> tree = {
      {"app_export.h", ""},
      {"root.cpp", "#include \"routing/router.h\"\n#include \"ui/a/page.h\"\n"},
      {"shell/wiring.cpp", "#include \"root.h\"\n#include \"ui/b/page.h\"\n"},
      {"root.h", ""},
      {"routing/router.h", "#include \"app_export.h\"\n#include \"root.h\"\n"},
      {"ui/a/page.h", "#include \"ui/a/part.h\"\n  #  include \"ui/b/page.h\"\n#include \"features/f.h\"\n"},
      {"ui/a/part.h", "#include <QWidget>\n#include \"models/kundali_model.h\"\n"},
      {"ui/b/page.h", "#include \"common_widgets/w.h\"\n"},
      {"common_widgets/w.h", "#include \"providers/p.h\"\n#include \"core/c.h\"\n#include \"routing/router.h\"\n"},
      {"features/f.h", "#include \"common_widgets/w.h\"\n"},
      {"providers/p.h", "#include \"features/f.h\"\n"},
      {"core/c.h", "#include \"styles/s.h\"\n#include \"providers/p.h\"\n"},
      {"styles/s.h", "#include \"core/c.h\"\n"},
      {"stray/x.h", "#include \"core/c.h\"\n"},
  };
  for (const auto& [path, text] : tree) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }
  const std::vector<std::string> expected = {
      "common_widgets/w.h:3: routing/router.h", "core/c.h:2: providers/p.h", "routing/router.h:2: root.h",
      "stray/x.h:1: core/c.h",                  "ui/a/page.h:2: ui/b/page.h",
  };
  EXPECT_EQ(wrongIncludes(root), expected) << listed(wrongIncludes(root));
}

}  // namespace
