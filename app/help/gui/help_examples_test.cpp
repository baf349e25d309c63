// The batch example of the help's Python page, run as a reader runs it:
// taken out of the page of each language, saved as a script beside a copy
// of the plain wall sample, and started with the program on a home folder
// of its own. The script loads the sample three times with another
// insulation conductivity, simulates, prints and saves each variant and
// writes a report; the L2D it wrote must be the one-dimensional value of
// each variant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/gui/testing/program_run.h"
#include "app/testing/temp_folder.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;

std::string unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, ch] : entities)
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::strlen(entity), ch);
  return text;
}

// The <pre> blocks of a page, as text.
std::vector<std::string> examples_of(const fs::path& page) {
  const std::string html = testing::read_file(page);
  std::vector<std::string> out;
  const std::regex pre("<pre>([\\s\\S]*?)</pre>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), pre); it != std::sregex_iterator(); ++it)
    out.push_back(unescape((*it)[1].str()));
  return out;
}

class HelpExample : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpExample, TheBatchExampleRunsAndGivesTheWallsL2D) {
  const std::string language = GetParam();
  const fs::path doc = fs::path(OMBREL_SOURCE_DIR) / "data" / "doc" / language;
  const std::vector<std::string> examples = examples_of(doc / "ref_python.htm");
  ASSERT_EQ(examples.size(), 1u) << "one complete example";
  // The script names its output table in the language of the page.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(examples[0], m, std::regex("'([a-z_]+\\.csv)'")));
  const std::string table = m[1];

  testing::TempFolder tmp;
  fs::copy_file(fs::path(OMBREL_SOURCE_DIR) / "data" / "samples" / "plain_wall.kdp", tmp.path() / "plain_wall.kdp");
  testing::write_file(tmp.path() / "example.py", examples[0]);
  const testing::ProgramRun run = testing::run_program(tmp.path() / "example.py", tmp.path() / "home");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // Rsi + 100 mm of the varied insulation + 250 mm of fired clay masonry
  // (UNI 1745) + Rse, 1 m of wall.
  const double masonry = 0.25 / 0.5255290088145661;
  std::ifstream rows(tmp.path() / table);
  std::string line;
  int count = 0;
  for (; std::getline(rows, line); ++count) {
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    double conductivity = 0, l2d = 0;
    char comma = 0;
    ASSERT_TRUE(fields >> conductivity >> comma >> l2d);
    const double expected = 1.0 / (0.13 + 0.10 / conductivity + masonry + 0.04);
    EXPECT_NEAR(l2d, expected, 1e-3 * expected);
    char printed[32];
    std::snprintf(printed, sizeof printed, "L2D %.4f", l2d);
    EXPECT_NE(run.output.find(printed), std::string::npos) << "printed: " << run.output;
    std::ostringstream name;
    name << "plain_wall_" << static_cast<int>(std::lround(conductivity * 1000)) << ".kdp";
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / name.str())) << name.str();
  }
  EXPECT_EQ(count, 3);
  const std::string pdf = testing::read_file(tmp.path() / "plain_wall.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(testing::read_file(tmp.path() / "plain_wall.kdp"),
            testing::read_file(fs::path(OMBREL_SOURCE_DIR) / "data" / "samples" / "plain_wall.kdp"))
      << "the sample itself is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpExample, ::testing::Values("en_US", "it_IT"));

}  // namespace
}  // namespace Ombrelquasite
