// Fuzzing target: a whole project file as the program opens it. The magic
// and header, the archive (both payloads tried: text, as a ".kdp" is read,
// and binary, as a ".kdn") with the drawing, results, pictures, views,
// boxes, scripts and settings, the finite-number check of the settings, and
// the report part: the check that guards the toolkit's XML reader, then
// that reader, walking the tree depth first as the report editor's import
// does. The window's editors are then built for the loaded project. A file
// that opens must save and open again, report part included.
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include <boost/make_shared.hpp>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "app/main_window/project_editor_set.h"
#include "app/project/project_data.h"
#include "app/project/testing/frame_project.h"
#include "app/scripting/testing/wall_section.h"
#include "engine/core/units.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using Ombrelquasite::ProjectData;

void prepare() {
  static const bool done = [] {
    static wxInitializer toolkit;  // strings and the XML reader of the toolkit's base
    ci::heat_conduction_2d::trim_material_descriptors();
    ci::heat_conduction_2d::trim_product_boundary_descriptors();
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    return true;
  }();
  (void)done;
}

std::size_t walk(const wxXmlNode* node, std::size_t depth) {
  std::size_t seen = 0;
  for (const wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext()) {
    seen += 1 + walk(child, depth + 1);
    for (const wxXmlAttribute* a = child->GetAttributes(); a; a = a->GetNext()) seen += a->GetValue().length() > 0;
  }
  return seen;
}

// What the report editor does with the report part it is handed.
void read_report(const std::string& document) {
  if (document.empty()) return;
  const wxLogNull quiet;
  wxMemoryInputStream stream(document.data(), document.size());
  wxXmlDocument xml;
  if (xml.Load(stream)) walk(xml.GetRoot(), 0);
}

const char* const kReport =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<richtext version=\"1.0.0.0\" xmlns=\"http://www.wxwidgets.org\">\n"
    "  <paragraphlayout textcolor=\"#000000\" fontpointsize=\"12\">\n"
    "    <paragraph alignment=\"2\"><text>Thermal report</text></paragraph>\n"
    "    <paragraph><text>Project: &lt;project_name&gt;</text></paragraph>\n"
    "    <paragraph><image imagetype=\"15\"><data>89504E470D0A1A0A</data></image></paragraph>\n"
    "  </paragraphlayout>\n"
    "</richtext>\n";

std::string save_project(ProjectData& project, int flags, const std::string& report) {
  project.SetExtraDataWriter([&](std::ostream& out) { out << report; });
  std::ostringstream out(std::ios::binary);
  project.Write(out, flags);
  return out.str();
}

}  // namespace

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  prepare();
  std::vector<seed> seeds;
  auto fresh = boost::make_shared<ProjectData>();
  fresh->Reset(true);
  fresh->ApplyDefaults(3, true);
  Ombrelquasite::testing::draw_wall(ci::heat_conduction_2d::testing::DrawnProject(
      fresh->GetSimulationContext(), fresh->GetValidatorGraph(), fresh->GetImageLibrary()));
  seeds.push_back({"wall.kdn", save_project(*fresh, 0, kReport)});
  seeds.push_back({"wall.kdp", save_project(*fresh, Ombrelquasite::kSaveText, kReport)});
  Ombrelquasite::testing::FrameProject solved;
  Ombrelquasite::testing::draw_wall(solved.drawing);
  solved.Simulate();
  seeds.push_back({"solved.kdn", save_project(*solved.project, 0, kReport)});
  seeds.push_back({"solved.kdp", save_project(*solved.project, Ombrelquasite::kSaveText, "")});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepare();
  const std::string bytes = ci::fuzz::bytes_of(data, size);
  for (const bool text : {false, true}) {
    auto project = boost::make_shared<ProjectData>();
    std::string report;
    project->SetExtraDataReader([&](std::istream& in) {
      report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      read_report(report);
    });
    std::istringstream in(bytes, std::ios::binary);
    if (!ci::fuzz::loads([&] {
          project->Read(in, text);
          project->ApplyDefaults(3, true);
        }))
      continue;
    {
      Ombrelquasite::ProjectEditorSet editors(project, std::make_shared<ci::UnitsManager>());
      editors.Create(true);
    }
    const int flags = text ? Ombrelquasite::kSaveText : 0;
    std::string saved;
    try {
      saved = save_project(*project, flags, report);
    } catch (const std::exception& e) {
      ci::fuzz::finding("an opened project could not be saved", e.what());
    }
    auto again = boost::make_shared<ProjectData>();
    std::istringstream back(saved, std::ios::binary);
    try {
      again->Read(back, text);
    } catch (const std::exception& e) {
      ci::fuzz::finding("a saved project did not open again", e.what());
    }
  }
  return 0;
}
