// The report an engineer hands over, made as a user scripts it. A plain
// two-layer wall (200 mm masonry, 100 mm insulation, 1 m high, adiabatic at
// the top and the bottom) is drawn here; a first run of the program with a
// script gives it the interior and exterior conditions, simulates, makes
// the default report and saves the solved project; a second run only loads
// the solved project and makes its report. The PDF files are read back with
// the poppler tools as a reader would: their text, fonts and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/gui/testing/program_run.h"
#include "app/project/project_data.h"
#include "app/project/testing/frame_project.h"
#include "app/startup/settings.h"
#include "app/reports/testing/pdf_reading.h"
#include "app/testing/temp_folder.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;
using ci::heat_conduction_2d::testing::DrawnProject;
using ci::heat_conduction_2d::testing::drawn_material;
using testing::P;
using testing::quoted;
using testing::run_command;
using testing::TempFolder;

ci::heat_conduction_2d::Material coloured(double conductivity, const wchar_t* name, float r, float g, float b) {
  ci::heat_conduction_2d::Material m = drawn_material(conductivity, name);
  m.color = {r, g, b, 1.0f};
  return m;
}

// Masonry from x = 0 (the interior face), insulation to x = 0.3, between
// 0.05 m adiabatic strips below and above; no condition assigned.
void write_two_layer_wall(const fs::path& file) {
  DrawnProject::Setup();
  auto project = boost::make_shared<ProjectData>();
  project->Reset(true);
  const DrawnProject p(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
  p.Rectangle(P(0, 0), P(0.2, 1));
  p.Rectangle(P(0.2, 0), P(0.3, 1));
  p.Rectangle(P(0, -0.05), P(0.3, 0));
  p.Rectangle(P(0, 1), P(0.3, 1.05));
  p.Fill(P(0.1, 0.5), coloured(0.8, L"Masonry", 0.80f, 0.45f, 0.35f));
  p.Fill(P(0.25, 0.5), coloured(0.04, L"Insulation", 1.0f, 0.85f, 0.30f));
  for (double y : {-0.025, 1.025})
    p.Fill(P(0.15, y), drawn_material(0.0, L"Adiabatic", ci::heat_conduction_2d::kMaterialAdiabatic));
  testing::record_contained_points(p);
  ASSERT_TRUE(project->Save(file.wstring(), 0));
}

// Interior (condition 0, 20 degrees, 0.13) on the masonry face, exterior
// (condition 2, 0 degrees, 0.04) on the insulation face: the frame
// procedure's L2D is the wall's coupling coefficient.
const std::string kSolveScript = testing::guarded_script(R"(
assert MainFrame.loadProject('Plain wall.kdn')
assert MainFrame.updateBoundaryVariant({'air_temperature': 20.0, 'surface_resistance': 0.13}, 'flows', 0)
assert MainFrame.updateBoundaryVariant({'air_temperature': 0.0, 'surface_resistance': 0.04}, 'flows', 2)
assert MainFrame.assignBoundary(0.0, 0.5, 0)
assert MainFrame.assignBoundary(0.3, 0.5, 2)
assert MainFrame.simulate()
results = MainFrame.getResults()
rows = results['simulation_1']['advanced_results']['boundary']['tf_analysis']
names = [row['name'] for row in rows if row['used']]
unused = [row['name'] for row in rows if not row['used']]
assert MainFrame.generateReport()
assert MainFrame.saveReport('in session.pdf')
assert MainFrame.saveProjectAs('Plain wall.kdn')
result = {'lf2d': results['lf2d'], 'names': names, 'unused': unused}
)");

// A solved project's report, with no task run in between.
const std::string kReportScript = testing::guarded_script(R"(
assert MainFrame.loadProject('Plain wall.kdn')
lf2d = MainFrame.getResults()['lf2d']
assert MainFrame.generateReport()
assert MainFrame.saveReport('wall.pdf')
result = {'lf2d': lf2d}
)");

// Runs the program on the script in `dir`, with home and data folders there.
// The JSON the script wrote after "RESULT"; fails the test without one.
std::string run_program(const fs::path& dir, const std::string& script, const std::string& code) {
  testing::write_file(dir / script, code);
  const testing::ProgramRun run = testing::run_program(dir / script, dir / "home", {.timeoutSeconds = 300});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::smatch m;
  if (!std::regex_search(run.output, m, std::regex("RESULT (\\{.*\\})"))) {
    ADD_FAILURE() << run.output;
    return {};
  }
  return m[1];
}

double json_number(const std::string& json, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\": (-?[0-9.eE+-]+)"))) return -1.0;
  return std::stod(m[1]);
}

std::vector<std::string> json_strings(const std::string& json, const std::string& key) {
  std::vector<std::string> values;
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\": \\[([^\\]]*)\\]"))) return values;
  const std::string list = m[1];
  const std::regex item("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), item); it != std::sregex_iterator(); ++it)
    values.push_back((*it)[1]);
  return values;
}

// The pixels of a PPM picture (as pdftoppm and pdfimages write them) that
// are not white; -1 when the file is no binary PPM.
long coloured_pixels(const fs::path& file) {
  const std::string bytes = testing::read_file(file);
  std::istringstream in(bytes);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  if (magic != "P6" || w <= 0 || h <= 0) return -1;
  const std::size_t start = static_cast<std::size_t>(in.tellg()) + 1;
  if (bytes.size() < start + static_cast<std::size_t>(w) * h * 3) return -1;
  long n = 0;
  for (std::size_t i = start; i + 2 < bytes.size(); i += 3) {
    const auto r = static_cast<unsigned char>(bytes[i]), g = static_cast<unsigned char>(bytes[i + 1]),
               b = static_cast<unsigned char>(bytes[i + 2]);
    n += !(r > 245 && g > 245 && b > 245) && !(r == g && g == b);
  }
  return n;
}

// The view pictures of a PDF (not the legends' colour bars) in document
// order, as the number of their coloured pixels.
std::vector<long> picture_colours(const fs::path& pdf, const fs::path& dir) {
  int code = -1;
  const fs::path prefix = dir / (pdf.stem().string() + "-picture");
  run_command("pdfimages " + quoted(pdf) + " " + quoted(prefix), &code);
  EXPECT_EQ(code, 0);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(prefix.filename().string(), 0) == 0) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<long> colours;
  for (const fs::path& file : files) {
    std::istringstream header(testing::read_file(file).substr(0, 32));
    std::string magic;
    int w = 0, h = 0;
    header >> magic >> w >> h;
    if (w >= 1000 && h >= 700) colours.push_back(coloured_pixels(file));
  }
  return colours;
}

// Every picture of the PDF is printed at 300 pixels per inch or more: the
// view pictures' fields were made for the page, the legends' bars too.
void expect_print_resolution(const fs::path& pdf) {
  const auto images = testing::pdf_images(pdf);
  EXPECT_FALSE(images.empty());
  for (const auto& image : images) {
    EXPECT_GE(image.xPpi, 299) << image.width << " x " << image.height << " on page " << image.page;
    EXPECT_GE(image.yPpi, 299) << image.width << " x " << image.height << " on page " << image.page;
  }
}

// The language the program starts in, as the settings dialog stores it in
// the user's folder under `home`.
void choose_language(const fs::path& home, const std::string& language) {
  register_value_types();
  Settings settings;
  ci::set_parameter("language", *settings.Group("localization"), language);
  const fs::path folder = home / "data" / "Vexalmorinthapel" / "ombrelquasite2-vexalmorinthapel";
  fs::create_directories(folder);
  ASSERT_TRUE(settings.Save(folder / kSettingsFileName));
}

// The lines of the report's materials table: from its heading to the
// caption of the section's picture.
std::string materials_table(const std::string& text, const std::string& heading, const std::string& caption) {
  const std::size_t from = text.find(heading + "\n"), to = text.find(caption);
  return from == std::string::npos || to == std::string::npos || to < from ? std::string() : text.substr(from, to - from);
}

TEST(ReportByScript, PlainWallReportIsARealDocument) {
  TempFolder dir;
  write_two_layer_wall(dir.path() / "Plain wall.kdn");
  const std::string solved = run_program(dir.path(), "solve.py", kSolveScript);
  const double lf2d = json_number(solved, "lf2d");
  // One dimension: 20 K over 0.13 + 0.2 / 0.8 + 0.1 / 0.04 + 0.04 m2K/W,
  // per kelvin, over 1 m.
  EXPECT_NEAR(lf2d, 1.0 / (0.13 + 0.2 / 0.8 + 0.1 / 0.04 + 0.04), 1e-3) << solved;
  const std::string loaded = run_program(dir.path(), "report.py", kReportScript);
  EXPECT_DOUBLE_EQ(json_number(loaded, "lf2d"), lf2d);

  const fs::path pdf = dir.path() / "wall.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  const auto size = fs::file_size(pdf);
  EXPECT_GT(size, 20'000u);
  EXPECT_LT(size, 2'000'000u) << "pictures at print resolution, still not many megabytes";
  expect_print_resolution(pdf);

  // Text that can be searched: the project, L2D with the number the script
  // read (three decimals, as EN ISO 10211 quotes it), every condition, the
  // humidity in per cent.
  std::string text;
  for (const std::string& page : testing::pdf_page_texts(pdf)) text += page;
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("Plain wall"), std::string::npos) << text;
  char number[32];
  std::snprintf(number, sizeof number, "%.3f", lf2d);
  EXPECT_TRUE(std::regex_search(text, std::regex(std::string("L2D[^\\n]*") + number))) << number << "\n" << text;
  // The conditions on the wall's faces; the two on no edge are not listed.
  const std::vector<std::string> names = json_strings(solved, "names"), unused = json_strings(solved, "unused");
  EXPECT_EQ(names.size(), 2u) << solved;
  EXPECT_EQ(unused.size(), 2u) << solved;
  for (const std::string& name : names) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
  for (const std::string& name : unused) EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Internal[^\\n]*65\\.0"))) << text;
  EXPECT_EQ(text.find("Uf"), std::string::npos) << "a wall has no frame figures\n" << text;
  // The materials of the wall, not the adiabatic strips that bound it.
  const std::string materials = materials_table(text, "Materials", "Figure 1.");
  EXPECT_TRUE(std::regex_search(materials, std::regex("Masonry +0\\.800"))) << materials;
  EXPECT_TRUE(std::regex_search(materials, std::regex("Insulation +0\\.040"))) << materials;
  EXPECT_EQ(materials.find("Adiabatic"), std::string::npos) << materials;

  // Fonts embedded in the file, not left to the reader's machine.
  const auto fonts = testing::pdf_fonts(pdf);
  EXPECT_FALSE(fonts.empty());
  for (const auto& font : fonts) EXPECT_TRUE(font.embedded) << font.name;

  // The five pictures at the resolution they were made, drawn also when the
  // script ran no task before the report (they were blank), the uniform
  // heat flow of the reopened wall too (its field strays from the range the
  // solve recorded by rounding, and was drawn outside the view).
  const std::vector<long> pictures = picture_colours(pdf, dir.path());
  ASSERT_EQ(pictures.size(), 5u);
  for (std::size_t i = 0; i < pictures.size(); ++i) EXPECT_GT(pictures[i], 2'000) << "picture " << i << " is blank";
  const std::vector<long> inSession = picture_colours(dir.path() / "in session.pdf", dir.path());
  ASSERT_EQ(inSession.size(), 5u);
  for (std::size_t i = 0; i < inSession.size(); ++i) EXPECT_GT(inSession[i], 2'000) << "picture " << i << " is blank";
}

// A shipped sample as a user scripts it: the window frame with the
// EN ISO 10077-2 insulation panel opened from the program's Samples,
// simulated at the quality it keeps, its report saved.
const std::string kFrameScript = testing::guarded_script(R"(
assert MainFrame.loadProject('window_frame.kdp')
assert MainFrame.simulate()
r = MainFrame.getResults()
rows = r['simulation_1']['advanced_results']['boundary']['tf_analysis']
names = [row['name'] for row in rows if row['used']]
unused = [row['name'] for row in rows if not row['used']]
assert MainFrame.generateReport()
assert MainFrame.saveReport('frame.pdf')
result = {'lf2d': r['lf2d'], 'uf': r['uf'], 'bf': r['bf'], 'names': names, 'unused': unused}
)");

// The report in each language the program speaks: every text of the
// template and of the tables in that language (the names the sample gives
// its materials and conditions are its own); the materials table lists the
// materials and the cavities with the conductivity the run gave them, and
// no adiabatic strip as a material of zero conductivity.
TEST(ReportByScript, ShippedFrameSampleReportCarriesTheFrameFigures) {
  const struct {
    const char* language;
    const char* materials;  // heading
    const char* caption;    // of the section's picture
    const char* lowest;     // column of the lowest surface temperature
    std::vector<std::string> foreign;
  } cases[] = {
      {"en_US", "Materials", "Figure 1.", "Min T. [°C]", {"Materiali", "Pagina", "Figura", "T. min."}},
      {"it_IT", "Materiali", "Figura 1.", "T. min. [°C]",
       {"Materials", "Page ", "Figure", "Min T.", "Av. T.", "Results", "Boundary conditions", "Heat flow", "Date"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    TempFolder dir;
    choose_language(dir.path() / "home", c.language);
    const fs::path sample = fs::path(OMBREL_BINARY_DIR) / "Samples" / "window_frame.kdp";
    ASSERT_TRUE(fs::exists(sample)) << sample;
    fs::copy_file(sample, dir.path() / "window_frame.kdp");
    const std::string results = run_program(dir.path(), "frame.py", kFrameScript);
    const fs::path pdf = dir.path() / "frame.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_LT(fs::file_size(pdf), 2'000'000u) << "pictures at print resolution, still not many megabytes";
    expect_print_resolution(pdf);

    // The figures with the numbers the script read, to the digits EN ISO
    // 10077-2 quotes them: L2D and Uf to three decimals, bf in millimetres.
    std::string text;
    for (const std::string& page : testing::pdf_page_texts(pdf)) text += page;
    EXPECT_NE(text.find("window_frame"), std::string::npos) << text;
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", json_number(results, "lf2d"));
    EXPECT_TRUE(std::regex_search(text, std::regex(std::string("L2D[^\\n]*") + number))) << number << "\n" << text;
    std::snprintf(number, sizeof number, "%.3f", json_number(results, "uf"));
    EXPECT_TRUE(std::regex_search(text, std::regex(std::string("Uf[^\\n]*") + number + " W/m²K"))) << number << "\n"
                                                                                                     << text;
    std::snprintf(number, sizeof number, "%.2f", json_number(results, "bf") * 1000.0);
    EXPECT_TRUE(std::regex_search(text, std::regex(std::string("bf[^\\n]*") + number + " mm"))) << number << "\n"
                                                                                                << text;
    // The frame's three conditions; the one on no edge is not listed.
    const std::vector<std::string> names = json_strings(results, "names"), unused = json_strings(results, "unused");
    EXPECT_EQ(names.size(), 3u) << results;
    EXPECT_EQ(unused.size(), 1u) << results;
    for (const std::string& name : names) EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    for (const std::string& name : unused) EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;

    EXPECT_NE(text.find(c.lowest), std::string::npos) << text;
    for (const std::string& word : c.foreign) EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;

    const std::string materials = materials_table(text, c.materials, c.caption);
    ASSERT_FALSE(materials.empty()) << text;
    EXPECT_TRUE(std::regex_search(materials, std::regex("PVC, rigid +0\\.170 +0\\.170"))) << materials;
    EXPECT_TRUE(std::regex_search(materials, std::regex("EPDM +0\\.250"))) << materials;
    EXPECT_FALSE(std::regex_search(materials, std::regex("0\\.000 +0\\.000"))) << "no adiabatic strip\n" << materials;
    EXPECT_EQ(materials.find("Cavity"), std::string::npos) << "the cavities have a table of their own\n" << materials;
    // The air cavities after the section's picture, by their numbers in it,
    // with what the run measured: b and d in millimetres, ΔT, Tm, the faces'
    // emissivities (PVC's 0.90) and the equivalent conductivity (still air
    // alone would give 0.025 W/(m K); radiation adds to it).
    const std::size_t from = text.find(c.caption);
    ASSERT_NE(from, std::string::npos);
    const std::string after = text.substr(from);
    const std::regex cavityRow(
        "([0-9]+) +[^\\n]*Cavity +[^ ]+ +([0-9.]+) +([0-9.]+) +([0-9.]+) +(-?[0-9.]+) +(0\\.[0-9]+) +(0\\.[0-9]+) +([0-9.]+)");
    int cavities = 0;
    for (auto it = std::sregex_iterator(after.begin(), after.end(), cavityRow); it != std::sregex_iterator();
         ++it, ++cavities) {
      const std::smatch& row = *it;
      EXPECT_GT(std::stoi(row[1]), 0) << row[0];
      EXPECT_GT(std::stod(row[2]), 0.0) << row[0];
      EXPECT_GT(std::stod(row[4]), 0.0) << "a solved temperature difference\n" << row[0];
      EXPECT_EQ(row[6], "0.90") << row[0];
      EXPECT_EQ(row[7], "0.90") << row[0];
      EXPECT_GT(std::stod(row[8]), 0.025) << row[0];
    }
    EXPECT_GE(cavities, 1) << after;
    // The figures' labels are text in the PDF: the frame's boxes.
    EXPECT_NE(text.find("bf: "), std::string::npos) << text;

    for (const auto& font : testing::pdf_fonts(pdf)) EXPECT_TRUE(font.embedded) << font.name;
    const std::vector<long> pictures = picture_colours(pdf, dir.path());
    ASSERT_EQ(pictures.size(), 5u);
    for (std::size_t i = 0; i < pictures.size(); ++i) EXPECT_GT(pictures[i], 2'000) << "picture " << i << " is blank";
  }
}

// A sample opened and reported before any run (or after a change dropped
// its results): the report tells what the project holds (its materials and
// conditions, the section and where each condition acts) and, where results
// would stand, why there are none; no blank picture, no table of dashes.
const std::string kUnsimulatedScript = testing::guarded_script(R"(
assert MainFrame.loadProject('plain_wall.kdp')
assert MainFrame.generateReport()
assert MainFrame.saveReport('unsimulated.pdf')
result = {}
)");

TEST(ReportByScript, UnsimulatedSampleSaysWhyResultsAreMissing) {
  const struct {
    const char* language;
    const char* reason;
    const char* materials;
    const char* caption;
  } cases[] = {
      {"en_US", "The section has not been simulated: no results.", "Materials", "Figure 1."},
      {"it_IT", "La sezione non è stata simulata: nessun risultato.", "Materiali", "Figura 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    TempFolder dir;
    choose_language(dir.path() / "home", c.language);
    const fs::path sample = fs::path(OMBREL_BINARY_DIR) / "Samples" / "plain_wall.kdp";
    ASSERT_TRUE(fs::exists(sample)) << sample;
    fs::copy_file(sample, dir.path() / "plain_wall.kdp");
    run_program(dir.path(), "unsimulated.py", kUnsimulatedScript);
    const fs::path pdf = dir.path() / "unsimulated.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    std::string text;
    for (const std::string& page : testing::pdf_page_texts(pdf)) text += page;

    // The reason where the results table, the flows by condition and the
    // three pictures of results stand.
    std::size_t reasons = 0;
    for (std::size_t at = text.find(c.reason); at != std::string::npos; at = text.find(c.reason, at + 1)) ++reasons;
    EXPECT_EQ(reasons, 5u) << text;
    EXPECT_FALSE(std::regex_search(text, std::regex("(^|\\n) *- *(\\n|$)"))) << "a dash for a table\n" << text;
    // The materials and the conditions of the drawing.
    const std::string materials = materials_table(text, c.materials, c.caption);
    EXPECT_TRUE(std::regex_search(materials, std::regex("[A-Za-z].* +[0-9]\\.[0-9]{3}"))) << materials;
    EXPECT_EQ(materials.find(c.reason), std::string::npos) << materials;
    EXPECT_TRUE(std::regex_search(text, std::regex("20\\.00"))) << "the interior temperature\n" << text;

    // Two pictures, the section and its conditions, both drawn.
    const std::vector<long> pictures = picture_colours(pdf, dir.path());
    ASSERT_EQ(pictures.size(), 2u);
    for (std::size_t i = 0; i < pictures.size(); ++i) EXPECT_GT(pictures[i], 2'000) << "picture " << i << " is blank";
  }
}

// An aluminium profile drawn with two air cavities whose faces are bare
// metal (emissivity 0.20), interior air on the right, exterior on the left:
// the report's cavity rows give the emissivities the run used (they read
// 0.900, the cavity material's own, whatever the faces were).
void write_metal_frame(const fs::path& file) {
  DrawnProject::Setup();
  auto project = boost::make_shared<ProjectData>();
  project->Reset(true);
  const DrawnProject p(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
  const double mm = 1e-3;
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(60 * mm, 50 * mm));
  p.Rectangle(P(3 * mm, 3 * mm), P(27 * mm, 47 * mm));
  p.Rectangle(P(33 * mm, 3 * mm), P(57 * mm, 47 * mm));
  ci::heat_conduction_2d::Material aluminium = coloured(160.0, L"Aluminium", 0.75f, 0.75f, 0.78f);
  aluminium.emissivity = 0.2;
  p.Fill(P(1.5 * mm, 25 * mm), aluminium);
  ci::heat_conduction_2d::Material air = drawn_material(0.05, L"Air cavity", ci::heat_conduction_2d::kMaterialCavity);
  air.cavity_type = ci::heat_conduction_2d::kCavity10077Unventilated;
  p.Fill(P(15 * mm, 25 * mm), air);
  p.Fill(P(45 * mm, 25 * mm), air);
  // The project's own conditions: interior (0, 20 degrees) and exterior
  // (2, 0 degrees).
  p.Boundary(P(60 * mm, 0), P(60 * mm, 50 * mm), 0);
  p.Boundary(P(0, 0), P(0, 50 * mm), 2);
  testing::record_contained_points(p);
  ASSERT_TRUE(project->Save(file.wstring(), 0));
}

const std::string kMetalFrameScript = testing::guarded_script(R"(
assert MainFrame.loadProject('Metal frame.kdn')
assert MainFrame.simulate()
assert MainFrame.generateReport()
assert MainFrame.saveReport('metal.pdf')
result = {}
)");

TEST(ReportByScript, CavityRowsGiveTheEmissivitiesTheRunUsed) {
  TempFolder dir;
  write_metal_frame(dir.path() / "Metal frame.kdn");
  run_program(dir.path(), "metal.py", kMetalFrameScript);
  const fs::path pdf = dir.path() / "metal.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  std::string text;
  for (const std::string& page : testing::pdf_page_texts(pdf)) text += page;
  const std::size_t from = text.find("Cavities\n");
  ASSERT_NE(from, std::string::npos) << text;
  const std::string table = text.substr(from, text.find("Boundary conditions") - from);
  // No., name, heat flow, b, d, delta T, Tm, the two emissivities, the
  // equivalent conductivity: one row per cavity and direction measured.
  const std::regex row("([0-9]+) +Air cavity +[^ ]+ +[0-9.]+ +[0-9.]+ +([0-9.]+) +-?[0-9.]+ +([0-9.]+) +([0-9.]+) +[0-9.]+");
  std::set<std::string> numbers;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
    EXPECT_GT(std::stod((*it)[2]), 0.0) << "the solved temperature difference\n" << (*it)[0];
    EXPECT_EQ((*it)[3], "0.20") << (*it)[0];
    EXPECT_EQ((*it)[4], "0.20") << (*it)[0];
    numbers.insert((*it)[1]);
  }
  EXPECT_EQ(numbers.size(), 2u) << "both cavities, by their numbers\n" << table;
}

}  // namespace
}  // namespace Ombrelquasite
