// Numbers that are not finite in a stored project: refused wherever the
// program needs a finite one, naming the line (text files) and the entry or
// the field and record they stand in, and kept where the program itself
// stores them, so that every project it writes opens again. Numbers outside
// what the window and the scripts take (a surface resistance of -1e308 ran
// as zero, L2D 0.358624): the file opens, and its run is refused naming the
// condition or material, the field and the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/project/project_data.h"
#include "app/project/project_file.h"
#include "app/project/testing/sample_project.h"
#include "app/project/testing/section_properties.h"
#include "app/testing/temp_folder.h"
#include "engine/core/archive/portable_archives.h"
#include "engine/core/parameter_map.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace non_finite_test {
namespace {

using ci::ParameterMap;
using testing::TempFolder;

const char* const kSamples[] = {"plain_wall.kdp", "insulated_wall_corner.kdp", "wall_with_concrete_column.kdp",
                                "window_frame.kdp"};

std::filesystem::path sample_path(const char* name) {
  return std::filesystem::path(OMBREL_SOURCE_DIR) / "data" / "samples" / name;
}

std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

boost::shared_ptr<ProjectData> fresh_project() {
  ci::heat_conduction_2d::testing::DrawnProject::Setup();
  auto p = boost::make_shared<ProjectData>();
  p->Reset(true);
  p->PrepareTasks();
  return p;
}

// "" when the project loads, else what the load threw.
std::string load_error(const std::filesystem::path& file) {
  try {
    fresh_project()->Load(file.wstring(), kProjectCurrent, 0);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

// A number token of a text archive: where it starts, its length, its line.
struct Number {
  std::size_t at = 0, length = 0, line = 0;
};

// Every number the archive writes with a fraction and an exponent, as the
// text archives write doubles and floats.
std::vector<Number> numbers_of(const std::string& text) {
  static const std::regex number("-?[0-9]\\.[0-9]+e[+-][0-9]+");
  std::vector<Number> found;
  std::size_t line = 1, counted = 0;
  for (std::size_t i = 0; i < text.size();) {
    const bool starts = (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n') &&
                        (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-');
    if (!starts) {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n", i), text.size());
    if (std::regex_match(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(end),
                         number)) {
      line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                                  text.begin() + static_cast<std::ptrdiff_t>(i), '\n'));
      counted = i;
      found.push_back({i, end - i, line});
    }
    i = end;
  }
  return found;
}

// The places where a stored project may say "nan" or "inf" and still open,
// each with its reason:
//  - a stored descriptor's "default", "min" or "max": the program's own
//    descriptors replace the stored ones when a file is read, so their
//    numbers are never used;
//  - a material's "specific_heat" slot: written for older readers, read and
//    dropped.
// (A segment's line data may hold infinities, as the writer keeps them; the
// sweep recognises it by the refusal of NaN at the same place.)
bool in_stored_descriptor(const std::string& text, const Number& n) {
  // The entry's key and kind come before the value's components (up to the
  // four of a colour): "7 default 5 vec4f 0.0 0.0".
  static const std::regex entry("(^|\\s)[0-9]+ (default|min|max) [0-9]+ [a-z0-9_]+ ((-?[0-9.e+-]+|nan|inf) ){0,3}$");
  const std::size_t from = n.at > 200 ? n.at - 200 : 0;
  return std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(from),
                           text.begin() + static_cast<std::ptrdiff_t>(n.at), entry);
}

bool in_dropped_material_slot(const std::string& text, const Number& n) {
  // The colour (four floats), the two texture ids, the texture size, the
  // thickness, the layer thickness, then the slot.
  static const std::regex slot(
      "(-?[0-9]\\.[0-9]{9}e[+-][0-9]+ ){4}-?[0-9]+ -?[0-9]+ (-?[0-9]\\.[0-9]{17}e[+-][0-9]+ ){3}$");
  const std::size_t from = n.at > 300 ? n.at - 300 : 0;
  return std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(from),
                           text.begin() + static_cast<std::ptrdiff_t>(n.at), slot);
}

// What a refusal names: "key", or "field" of a record.
const std::regex kRefusal("Corrupt file: line ([0-9]+): (\"[^\"]+\"(?: of [a-z][a-z ]*)?) is not a finite number");

// Numbers spread over each sample's text project (every k-th, some two
// hundred a file, covering every record the samples hold), each replaced in
// turn by "nan", "inf", "-inf" and "1e999": the file is refused with the
// number's line and what it stands in, but at the places listed above.
TEST(NonFiniteNumbers, TextProjectsRefuseThemWhereAFiniteNumberIsNeeded) {
  TempFolder dir;
  const char* const spellings[] = {"nan", "inf", "-inf", "1e999"};
  const std::regex lineData("\"(dir|a|b|c|sqrtA2B2)\" of a segment");
  std::set<std::string> named;
  for (const char* name : kSamples) {
    const std::string text = read_bytes(sample_path(name));
    const std::vector<Number> numbers = numbers_of(text);
    ASSERT_GT(numbers.size(), 1000u) << name;
    const std::size_t k = numbers.size() / 200 + 1;
    int loaded = 0, refused = 0;
    for (std::size_t i = 0; i < numbers.size(); i += k) {
      const Number& n = numbers[i];
      const std::string spelling = spellings[(i / k) % 4];
      const auto edit = [&](const std::string& with) {
        std::string edited = text;
        edited.replace(n.at, n.length, with);
        const auto file = dir.path() / "edited.kdp";
        write_bytes(file, edited);
        return load_error(file);
      };
      const std::string error = edit(spelling);
      const std::string where = std::string(name) + " line " + std::to_string(n.line) + " number " +
                                std::to_string(i) + " as " + spelling + ": ";
      const bool listed = in_stored_descriptor(text, n) || in_dropped_material_slot(text, n);
      if (error.empty()) {
        ++loaded;
        if (listed) continue;
        // A segment's line data keeps infinities; NaN is refused there.
        const std::string withNan = edit("nan");
        std::smatch m;
        EXPECT_TRUE(spelling != "nan" && std::regex_search(withNan, m, lineData)) << where << withNan;
        continue;
      }
      ++refused;
      EXPECT_FALSE(listed) << where << error;
      std::smatch m;
      ASSERT_TRUE(std::regex_match(error, m, kRefusal)) << where << error;
      EXPECT_EQ(m[1].str(), std::to_string(n.line)) << where << error;
      named.insert(m[2].str());
    }
    EXPECT_GT(refused, 100) << name;
  }
  // Every kind of record of a drawing is among them, by the field and record
  // or the setting's key.
  const std::vector<std::string> expected = {
      "\"position\" of a node",      "\"v1\" of a segment",    "\"conductivity\" of a material",
      "\"emissivity\" of a material", "\"time\" of a curve key", "\"min\" of a graph",
      "\"contained_points\" of a cycle", "\"startSize\" of the drawing", "\"surface_resistance\"",
      "\"mold_color\""};
  for (const std::string& e : expected) EXPECT_EQ(named.count(e), 1u) << e;
  std::string all;
  for (const std::string& n : named) all += n + "\n";
  EXPECT_GT(named.size(), 30u) << all;
}

// A binary project carries NaN or infinity bytes as well: the first stored
// copy of a few numbers of the plain wall (its bounding box, a material's
// colour and emissivity, a condition's temperature) is overwritten with them,
// and the file is refused, naming the field and record or the key.
TEST(NonFiniteNumbers, BinaryProjectsRefuseThemToo) {
  TempFolder dir;
  auto p = fresh_project();
  p->Load(sample_path("plain_wall.kdp").wstring(), kProjectCurrent, 0);
  const auto good = dir.path() / "plain_wall.kdn";
  ASSERT_TRUE(p->Save(good.wstring(), 0));
  const std::string bytes = read_bytes(good);
  ASSERT_EQ(load_error(good), "");

  const auto bytes_of = [](auto value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string find, replace, says;
  } cases[] = {
      {bytes_of(0.35), bytes_of(nan), "\"max\" of a graph"},
      {bytes_of(0.9), bytes_of(-inf), "\"emissivity\" of a material"},
      {bytes_of(0.7f), bytes_of(std::numeric_limits<float>::infinity()), "\"color\" of a material"},
      {bytes_of(0.13), bytes_of(nan), "\"surface_resistance\""},
  };
  for (const auto& c : cases) {
    const std::size_t at = bytes.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.says;
    std::string edited = bytes;
    edited.replace(at, c.find.size(), c.replace);
    const auto bad = dir.path() / "bad.kdn";
    write_bytes(bad, edited);
    EXPECT_EQ(load_error(bad), "Corrupt file: " + c.says + " is not a finite number");
  }
}

// What the program writes opens again: each sample simulated at its own
// quality and saved in both forms, with a figure a run could not give
// (NaN) and an unattainable mould requirement (an infinite fRsi,min) among
// its results, reopens with them, and no writer put a number that is not
// finite where a reader refuses it.
TEST(NonFiniteNumbers, SimulatedSamplesSavedInBothFormsOpenAgain) {
  TempFolder dir;
  const std::uint64_t refusedBefore = ci::archive::refused_non_finite_writes();
  const double inf = std::numeric_limits<double>::infinity();
  for (const char* name : kSamples) {
    auto p = fresh_project();
    p->Load(sample_path(name).wstring(), kProjectCurrent, 0);
    const auto simulator = p->GetValidatorGraph()->GetSimulatorValidator();
    simulator->Invalidate();
    ASSERT_TRUE(simulator->Validate()) << name;
    ParameterMap& results = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(simulator)->GetParameterMap();
    results["uf"] = std::nan("");
    results["monthly_couplings"] = std::vector<ParameterMap>{{{"frsi_min", inf}}};
    p->UpdateSummary();
    for (const char* form : {"kdn", "kdp"}) {
      const auto file = dir.path() / (std::string(name) + "." + form);
      ASSERT_TRUE(p->Save(file.wstring(), std::strcmp(form, "kdp") == 0 ? kSaveText : 0)) << file;
      auto q = fresh_project();
      ASSERT_NO_THROW(q->Load(file.wstring(), kProjectCurrent, 0)) << file;
      const ParameterMap& back = q->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
      EXPECT_TRUE(std::isnan(ci::parameter_value<double>("uf", back))) << file;
      EXPECT_TRUE(std::isnan(boost::any_cast<double>(q->GetSummary().at("uf")))) << file;
      const auto couplings = ci::parameter_value<std::vector<ParameterMap>>("monthly_couplings", back);
      ASSERT_EQ(couplings.size(), 1u) << file;
      EXPECT_EQ(ci::parameter_value<double>("frsi_min", couplings[0]), inf) << file;
      EXPECT_EQ(back.count("simulation_1"), 1u) << file;
    }
  }
  EXPECT_EQ(ci::archive::refused_non_finite_writes(), refusedBefore);
}

std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The plain wall saved by this program, then one number edited in the file
// as a user edits it outside the program: the file opens, and its run is
// refused with the field named; the value mended, it runs.
TEST(OutOfRangeValues, RefusedAtTheRunNamingTheField) {
  const TempFolder dir;
  const std::filesystem::path saved = dir.path() / "wall.kdp";
  {
    const testing::Sample s(sample_path("plain_wall.kdp"));
    ASSERT_TRUE(s.project->Save(saved.wstring(), kSaveText));
  }
  const std::string bytes = bytes_of(saved);
  struct Case {
    const char* what;
    std::string from, to;
    const char* named;
  } cases[] = {
      {"an exterior surface resistance of -1e308", "18 surface_resistance 6 double 4.00000000000000008e-02",
       "18 surface_resistance 6 double -1.00000000000000000e+308",
       "holds R = -1e+308 m\u00B2K/W (key \"surface_resistance\" of its Flows values), where the window and the "
       "scripts take 0 m\u00B2K/W to 1000 m\u00B2K/W"},
      {"a room humidity of 6500 %", "8 humidity 6 double 6.50000000000000022e-01",
       "8 humidity 6 double 6.50000000000000000e+01", "holds H = 6500 % (key \"humidity\""},
      {"a negative conductivity", "Expanded polystyrene slab 4.40000000000000044e-02",
       "Expanded polystyrene slab -4.40000000000000044e-02",
       "The material \"Expanded polystyrene slab\" holds conductivity = -0.044 W/mK (key \"conductivity_x\"), "
       "where the window and the scripts take 0 W/mK or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string edited = bytes;
    std::size_t found = 0;
    for (std::size_t at = edited.find(c.from); at != std::string::npos; at = edited.find(c.from, at + c.to.size())) {
      edited.replace(at, c.from.size(), c.to);
      ++found;
    }
    ASSERT_GT(found, 0u) << c.from;
    const std::filesystem::path file = dir.path() / "edited.kdp";
    std::ofstream(file, std::ios::binary) << edited;
    const testing::Sample opened(file);
    const testing::RunAnswer a = testing::run_section(*opened.project);
    EXPECT_FALSE(a.succeeded) << "L2D " << a.l2d;
    EXPECT_NE(a.reason.find(c.named), std::string::npos) << a.reason;
  }
  const testing::Sample as_saved(saved);
  const testing::RunAnswer a = testing::run_section(*as_saved.project);
  EXPECT_TRUE(a.succeeded) << a.reason;
}

}  // namespace
}  // namespace non_finite_test
}  // namespace Ombrelquasite
