// Every batch example of the help books, run as a reader runs it: taken out
// of its page (each <pre> block of each page, in both languages), saved as
// a script beside copies of the shipped samples, and started with the
// program on a home folder of its own. Each must end with exit code 0 and
// no Python traceback; the examples whose figures the pages quote must print
// them: the plain wall's L2D for three insulation conductivities (the
// one-dimensional value of each variant) and the wall corner's psi and
// temperature factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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

fs::path doc_folder(const std::string& language) { return fs::path(OMBREL_SOURCE_DIR) / "data" / "doc" / language; }
fs::path samples_folder() { return fs::path(OMBREL_SOURCE_DIR) / "data" / "samples"; }

// The <pre> blocks of a page, as text.
std::vector<std::string> examples_of(const fs::path& page) {
  const std::string html = testing::read_file(page);
  std::vector<std::string> out;
  const std::regex pre("<pre>([\\s\\S]*?)</pre>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), pre); it != std::sregex_iterator(); ++it)
    out.push_back(unescape((*it)[1].str()));
  return out;
}

struct Example {
  std::string language, page;
  int index = 0;
  std::string script;
};

// Every example of every page of both languages, in page order.
std::vector<Example> all_examples() {
  std::vector<Example> out;
  for (const char* language : {"en_US", "it_IT"}) {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(doc_folder(language)))
      if (entry.path().extension() == ".htm") pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    for (const fs::path& page : pages) {
      int index = 0;
      for (std::string& script : examples_of(page))
        out.push_back({language, page.stem().string(), index++, std::move(script)});
    }
  }
  return out;
}

// The script's own name, from its first line ("# variants.py: ...").
std::string script_name(const std::string& script) {
  std::smatch m;
  return std::regex_search(script, m, std::regex("^# ([a-z_]+\\.py)")) ? m[1].str() : std::string();
}

// The figures the pages quote, checked on what each example printed and
// wrote; examples without an entry only have to run cleanly.
void check_variants(const Example& e, const fs::path& folder, const std::string& output) {
  // The script names its output table in the language of the page.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(e.script, m, std::regex("'([a-z_]+\\.csv)'")));
  // Rsi + 100 mm of the varied insulation + 250 mm of fired clay masonry
  // (UNI 1745) + Rse, 1 m of wall.
  const double masonry = 0.25 / 0.5255290088145661;
  std::ifstream rows(folder / m[1].str());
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
    EXPECT_NE(output.find(printed), std::string::npos) << "printed: " << output;
    std::ostringstream name;
    name << "plain_wall_" << static_cast<int>(std::lround(conductivity * 1000)) << ".kdp";
    EXPECT_TRUE(fs::is_regular_file(folder / name.str())) << name.str();
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(testing::read_file(folder / "plain_wall.pdf").substr(0, 5), "%PDF-");
}

void check_corner(const Example&, const fs::path&, const std::string& output) {
  // EN ISO 10211 on outside dimensions: L2D of the corner less its two legs
  // of 1.35 m, each the one-dimensional U of the wall, as the sample's own
  // test bounds it; the inside corner is the coldest point of the interior
  // surface, a little below the plain wall's 19.11 degrees.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(output, m, std::regex("L2D (-?[0-9.]+) W/\\(m K\\), psi (-?[0-9.]+) W/\\(m K\\), "
                                                      "fRsi (-?[0-9.]+)")))
      << output;
  EXPECT_NEAR(std::stod(m[1]), 0.817, 0.005);
  const double psi = std::stod(m[2]);
  EXPECT_GE(psi, -0.113);
  EXPECT_LE(psi, -0.103);
  const double fRsi = std::stod(m[3]);
  EXPECT_GT(fRsi, 0.80);
  EXPECT_LT(fRsi, 19.11 / 20.0);
}

using Check = std::function<void(const Example&, const fs::path&, const std::string&)>;

// By the script's name in each language.
const std::map<std::string, Check>& checks() {
  static const std::map<std::string, Check> table{{"variants.py", check_variants},
                                                  {"varianti.py", check_variants},
                                                  {"corner.py", check_corner},
                                                  {"angolo.py", check_corner}};
  return table;
}

void PrintTo(const Example& e, std::ostream* out) { *out << e.language << "/" << e.page << " #" << e.index + 1; }

class HelpExample : public ::testing::TestWithParam<Example> {};

TEST_P(HelpExample, RunsInBatchAndPrintsWhatThePageSays) {
  const Example& e = GetParam();
  SCOPED_TRACE(e.language + "/" + e.page + ".htm, example " + std::to_string(e.index + 1));
  testing::TempFolder tmp;
  for (const auto& sample : fs::directory_iterator(samples_folder()))
    fs::copy_file(sample.path(), tmp.path() / sample.path().filename());
  testing::write_file(tmp.path() / "example.py", e.script);
  const testing::ProgramRun run = testing::run_program(tmp.path() / "example.py", tmp.path() / "home");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Traceback"), std::string::npos) << run.output;
  const auto check = checks().find(script_name(e.script));
  if (check != checks().end()) check->second(e, tmp.path(), run.output);
  // The shipped samples are left as they were.
  for (const auto& sample : fs::directory_iterator(samples_folder()))
    EXPECT_EQ(testing::read_file(tmp.path() / sample.path().filename()), testing::read_file(sample.path()))
        << sample.path().filename();
}

INSTANTIATE_TEST_SUITE_P(Books, HelpExample, ::testing::ValuesIn(all_examples()),
                         [](const ::testing::TestParamInfo<Example>& info) {
                           return info.param.language + "_" + info.param.page + "_" +
                                  std::to_string(info.param.index + 1);
                         });

// Both books hold the same examples on the same pages, and each example
// whose figures are checked above is there, once, in its language.
TEST(HelpExamples, BothLanguagesHoldTheSameExamples) {
  std::map<std::string, std::vector<std::string>> pages;
  for (const Example& e : all_examples()) pages[e.language].push_back(e.page);
  EXPECT_EQ(pages["en_US"], pages["it_IT"]);
  for (const auto& [name, check] : checks()) {
    int found = 0;
    for (const Example& e : all_examples()) found += script_name(e.script) == name;
    EXPECT_EQ(found, 1) << name;
  }
}

}  // namespace
}  // namespace Ombrelquasite
