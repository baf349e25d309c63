// The program's icons and cursors are built from our own drawings into the
// build tree (the program folder of build/app): every one the sources name
// must be there, and the cursors must keep their hotspots.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every "Icons/..." and "Cursors/..." literal of the program's sources
// (tests excluded: they name missing files on purpose).
std::set<std::string> named_resources() {
  std::set<std::string> names;
  const std::regex literal("\"((Icons|Cursors)/[^\"]+)\"");
  for (const char* dir : {"app", "widgets"}) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(OMBREL_SOURCE_DIR) / dir)) {
      const std::string file = e.path().filename().string();
      if (!e.is_regular_file() || file.ends_with("_test.cpp")) continue;
      if (!file.ends_with(".cpp") && !file.ends_with(".h")) continue;
      const std::string text = read_all(e.path());
      for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) names.insert((*m)[1]);
    }
  }
  return names;
}

TEST(ResourceFiles, EveryNamedIconAndCursorIsBuilt) {
  // A missing icon would leave a tool or button with the placeholder.
  const std::set<std::string> names = named_resources();
  ASSERT_FALSE(names.empty());  // the scan works
  for (const std::string& n : names) EXPECT_TRUE(fs::exists(fs::path(OMBREL_BINARY_DIR) / n)) << n;
}

TEST(ResourceFiles, EveryDrawingIsBuiltAndPngsAreValid) {
  // Each drawing gives its PNG (8-byte signature) in the program folder.
  int drawings = 0;
  for (const auto& e : fs::directory_iterator(fs::path(OMBREL_SOURCE_DIR) / "data/icons")) {
    const fs::path png = fs::path(OMBREL_BINARY_DIR) / "Icons" / e.path().stem().concat(".png");
    ASSERT_TRUE(fs::exists(png)) << png;
    EXPECT_EQ(read_all(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << png;
    ++drawings;
  }
  EXPECT_GE(drawings, 120);
  for (const char* ico : {"Kastrelbindorn.ico", "labelTool.ico", "viewsTool.ico"}) {
    const std::string bytes = read_all(fs::path(OMBREL_BINARY_DIR) / "Icons" / ico);
    ASSERT_GE(bytes.size(), 6u) << ico;
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4)) << ico;  // icon resource, type 1
  }
}

TEST(ResourceFiles, CursorsKeepTheirHotspots) {
  // The cursor file header (type 2) holds the hotspot of its one image where
  // an icon holds planes and bit count; it must be the one of the table.
  std::ifstream table(fs::path(OMBREL_SOURCE_DIR) / "data/cursors/hotspots.txt");
  int cursors = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int x = -1, y = -1;
    fields >> name >> x >> y;
    const std::string bytes = read_all(fs::path(OMBREL_BINARY_DIR) / "Cursors" / (name + ".cur"));
    ASSERT_GE(bytes.size(), 22u) << name;
    const auto u16 = [&](std::size_t at) {
      return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    EXPECT_EQ(u16(2), 2) << name;  // cursor resource
    EXPECT_EQ(u16(4), 1) << name;  // one image
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 32) << name;
    EXPECT_EQ(u16(10), x) << name;
    EXPECT_EQ(u16(12), y) << name;
    ++cursors;
  }
  // Every cursor drawing has its line in the table.
  int drawings = 0;
  for (const auto& e : fs::directory_iterator(fs::path(OMBREL_SOURCE_DIR) / "data/cursors"))
    drawings += e.path().extension() == ".svg";
  EXPECT_EQ(cursors, drawings);
  EXPECT_GE(cursors, 13);
}

}  // namespace
